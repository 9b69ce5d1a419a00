#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <halvane/json_settings.h>

#include "records/json_value.h"

namespace halvane {

/// Reads JSON text value by value, straight into whatever the caller expects. Every operation throws `JsonError`.
class JsonReader {
 public:
  JsonReader(std::string_view text, const JsonSettings& settings) : text_(text), settings_(settings) {}

  const JsonSettings& settings() const { return settings_; }

  /// Takes a null if one comes next.
  bool readNull();
  bool nextIsString();
  /// A lenient reader gives a bare word, number or Boolean as its literal text.
  std::string readText();
  // Each of these may also be quoted.
  bool readBoolean();
  std::int64_t readInteger(std::int64_t min, std::int64_t max);
  double readFraction();

  JsonValue readRaw();
  /// The text of the next value, which is checked but not built.
  std::string_view readSpan();
  void skipValue();
  void expectEnd();

  /// Calls `readMember(key)` for each member of an object; it must take the value.
  template <class F>
  void readObject(F readMember) {
    for (bool more = enter('{', '}'); more; more = proceed('}')) readMember(readKey());
  }

  template <class F>
  void readArray(F readElement) {
    for (bool more = enter('[', ']'); more; more = proceed(']')) readElement();
  }

  /// Sets the key that errors name and returns the one before. It is a declared key, never a piece of the input.
  std::string_view blame(std::string_view key) { return std::exchange(blamedKey_, key); }
  [[noreturn]] void fail(std::string_view problem) const;

 private:
  /// The next character that is not white space, or NUL at the end.
  char peek();
  void expect(char wanted);
  bool enter(char open, char close);
  bool proceed(char close);
  JsonObject readRawObject();
  std::string readKey();
  std::string readQuoted();
  void readEscape(std::string& out);
  char32_t readHexQuad();
  std::string_view readBare();
  std::string readLiteral();
  void skipCharacter();

  const std::string_view text_;
  const JsonSettings settings_;
  std::size_t offset_ = 0;
  int depth_ = 0;
  std::string_view blamedKey_;
  /// The members so far of the raw objects that are open, the innermost last.
  std::vector<std::pair<std::string, JsonValue>> gathered_;
};

}  // namespace halvane
