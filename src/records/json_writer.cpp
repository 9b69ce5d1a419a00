/*
 * Turns a JSON tree into text by recursive descent. `value` picks a branch by kind, and `array`
 * and `object` come back to it through `items`. All of them append to one string, and compact and
 * pretty output differ only by a flag that `newLine` and the colon after a key look at.
 */
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "records/json_value.h"
#include "support/text.h"

namespace halvane {
namespace {

/// Whether the byte is a whole character that stands for itself inside a JSON string.
bool isPlain(unsigned char byte) { return byte >= ' ' && byte < 0x80 && byte != '"' && byte != '\\'; }

class Writer {
 public:
  explicit Writer(bool isPretty) : isPretty_(isPretty) {}

  // Moves the result out, so it is callable only on a temporary or moved writer, and a writer
  // serves for one document.
  std::string write(const JsonValue& json) && {
    value(json);
    return std::move(out_);
  }

 private:
  void value(const JsonValue& json) {
    using boost::json::kind;
    switch (json.kind()) {
      case kind::null:
        return append("null");
      case kind::bool_:
        return append(json.get_bool() ? "true" : "false");
      case kind::int64:
        // The digits lie inside the temporary formatter, which lives until this statement ends;
        // `append` has copied them by then.
        return append(fmt::format_int(json.get_int64()).c_str());
      case kind::uint64:
        return append(fmt::format_int(json.get_uint64()).c_str());
      case kind::double_:
        return fraction(json.get_double());
      case kind::string:
        return string(json.get_string());
      case kind::array:
        return array(json.get_array());
      case kind::object:
        return object(json.get_object());
    }
  }

  void fraction(double number) {
    // JSON has no literal for infinity or NaN.
    if (!std::isfinite(number)) return append("null");
    const auto text = fmt::to_string(number);
    append(text);
    // Keeps a whole number recognizable as a double when it is read back: "2" becomes "2.0", while
    // "0.5" and "1e+30" stay as they are.
    if (text.find_first_of(".e") == text.npos) append(".0");
  }

  void string(std::string_view text) {
    // The two strings run in parallel: a tab is at index 6 of the first, and index 6 of the second
    // holds the `t` of its escape.
    constexpr std::string_view kEscaped = "\"\\\b\f\n\r\t";
    constexpr std::string_view kLetters = "\"\\bfnrt";
    out_ += '"';
    while (!text.empty()) {
      const auto first = static_cast<unsigned char>(text.front());
      std::size_t length = 1;
      if (first >= 0x80) {
        length = utf8SequenceLength(text);
        append(length > 0 ? text.substr(0, length) : "\uFFFD");
      } else if (isPlain(first)) {
        // Takes the longest plain run in one piece, so ordinary text is not appended byte by byte.
        length = std::ranges::find_if_not(text, isPlain) - text.begin();
        append(text.substr(0, length));
      } else if (const auto escape = kEscaped.find(text.front()); escape != kEscaped.npos) {
        out_ += {'\\', kLetters[escape]};
      } else {
        append(fmt::format("\\u{:04x}", first));
      }
      // A length of 0 marks a malformed sequence. One byte is skipped for it, since the loop would
      // otherwise never end.
      text.remove_prefix(std::max<std::size_t>(length, 1));
    }
    out_ += '"';
  }

  void array(const JsonArray& elements) {
    out_ += '[';
    items(elements, [&](const JsonValue& element) { value(element); });
    newLine();
    out_ += ']';
  }

  void object(const JsonObject& members) {
    out_ += '{';
    items(members, [&](const auto& member) {
      string(member.key());
      append(isPretty_ ? ": " : ":");
      value(member.value());
    });
    newLine();
    out_ += '}';
  }

  void items(const auto& all, const auto& writeOne) {
    ++depth_;
    bool isFirst = true;
    for (const auto& item : all) {
      if (!std::exchange(isFirst, false)) out_ += ',';
      newLine();
      writeOne(item);
    }
    // Lowered before the caller's last `newLine`, so the closing bracket lines up with the line
    // that opened it.
    --depth_;
  }

  void newLine() {
    if (isPretty_) out_.append(1, '\n').append(4 * depth_, ' ');
  }

  void append(std::string_view text) { out_ += text; }

  const bool isPretty_;
  std::size_t depth_ = 0;
  std::string out_;
};

}  // namespace

std::string writeCompact(const JsonValue& json) { return Writer(false).write(json); }

std::string writePretty(const JsonValue& json) { return Writer(true).write(json); }

std::optional<std::string> primitiveText(const JsonValue& json) {
  if (json.is_structured()) return std::nullopt;
  return json.is_string() ? std::string(json.get_string()) : writeCompact(json);
}

}  // namespace halvane
