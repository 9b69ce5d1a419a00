#include "records/json_reader.h"

#include <cmath>
#include <span>

#include <boost/json/parser.hpp>
#include <fmt/format.h>

#include "support/text.h"

namespace halvane {
namespace {

constexpr int kMaxDepth = 64;

bool isWhiteSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

bool endsBareWord(char c) {
  return static_cast<unsigned char>(c) <= ' ' || std::string_view(",:{}[]\"\\").find(c) != std::string_view::npos;
}

/// Whether `word` starts as a JSON number does, which "007" and "inf" do not.
bool startsLikeNumber(std::string_view word) {
  const auto isDigitAt = [&](std::size_t i) { return i < word.size() && word[i] >= '0' && word[i] <= '9'; };
  if (word.starts_with('-')) word.remove_prefix(1);
  return isDigitAt(0) && !(word[0] == '0' && isDigitAt(1));
}

/// What a bare word stands for. A number too large to hold exactly keeps its digits as a text.
JsonValue valueOfWord(std::string_view word) {
  if (word == "null") return nullptr;
  if (word == "true" || word == "false") return word == "true";
  if (startsLikeNumber(word)) {
    if (const auto integer = parseNumber<std::int64_t>(word)) return *integer;
    if (const auto large = parseNumber<std::uint64_t>(word)) return *large;
    if (const auto fraction = parseNumber<double>(word); fraction && word.find_first_of(".eE") != word.npos) {
      return *fraction;
    }
  }
  return JsonValue(word);
}

void appendUtf8(std::string& out, char32_t code) {
  const int trailing = code < 0x80 ? 0 : code < 0x800 ? 1 : code < 0x10000 ? 2 : 3;
  constexpr unsigned kLead[] = {0x00, 0xC0, 0xE0, 0xF0};
  out += static_cast<char>(kLead[trailing] | code >> 6 * trailing);
  for (int i = trailing - 1; i >= 0; --i) out += static_cast<char>(0x80 | (code >> 6 * i & 0x3F));
}

}  // namespace

JsonValue parseStrict(std::string_view text) {
  boost::json::parse_options options;
  options.max_depth = kMaxDepth;
  boost::json::parser parser({}, options);
  boost::json::error_code error;
  const auto offset = parser.write(text, error);
  if (error) throw JsonError(fmt::format("Invalid JSON: {} at offset {}", error.message(), offset));
  return parser.release();
}

JsonValue parseLenient(std::string_view text) {
  JsonReader reader(text, {.isLenient = true});
  auto json = reader.readRaw();
  reader.expectEnd();
  return json;
}

bool JsonReader::readNull() {
  if (peek() != 'n') return false;
  const auto start = offset_;
  if (readBare() == "null") return true;
  offset_ = start;
  return false;
}

bool JsonReader::nextIsString() { return peek() == '"'; }

std::string JsonReader::readText() {
  if (nextIsString()) return readQuoted();
  if (!settings_.isLenient || endsBareWord(peek()) || readNull()) fail("expected a text");
  return std::string(readBare());
}

bool JsonReader::readBoolean() {
  const auto literal = readLiteral();
  if (equalsIgnoringCase(literal, "true")) return true;
  if (!equalsIgnoringCase(literal, "false")) fail("expected true or false");
  return false;
}

std::int64_t JsonReader::readInteger(std::int64_t min, std::int64_t max) {
  const auto number = parseNumber<std::int64_t>(readLiteral());
  if (!number || *number < min || *number > max) fail(fmt::format("expected an integer from {} to {}", min, max));
  return *number;
}

double JsonReader::readFraction() {
  const auto number = parseNumber<double>(readLiteral());
  if (!number || !std::isfinite(*number)) fail("expected a number");
  return *number;
}

JsonValue JsonReader::readRaw() {
  if (peek() == '{') return readRawObject();
  if (peek() == '[') {
    JsonArray array;
    readArray([&] { array.push_back(readRaw()); });
    return array;
  }
  if (nextIsString()) return JsonValue(readQuoted());
  const auto word = readBare();
  auto json = valueOfWord(word);
  if (json.is_string() && !settings_.isLenient && !startsLikeNumber(word)) fail("expected a value");
  return json;
}

JsonObject JsonReader::readRawObject() {
  // Gathered first, since an object that grows is copied and hashed anew for almost every member.
  const auto first = gathered_.size();
  readObject([&](std::string key) { gathered_.emplace_back(std::move(key), readRaw()); });

  JsonObject object(gathered_.size() - first);
  for (auto& [key, json] : std::span(gathered_).subspan(first)) object.insert_or_assign(key, std::move(json));
  gathered_.resize(first);
  return object;
}

std::string_view JsonReader::readSpan() {
  const auto start = (peek(), offset_);
  skipValue();
  return text_.substr(start, offset_ - start);
}

void JsonReader::skipValue() {
  if (peek() == '{') return readObject([&](const std::string&) { skipValue(); });
  if (peek() == '[') return readArray([&] { skipValue(); });
  readRaw();
}

void JsonReader::expectEnd() {
  peek();
  if (offset_ < text_.size()) fail("expected the end of the text");
}

void JsonReader::fail(std::string_view problem) const {
  const auto key = blamedKey_.empty() ? "" : fmt::format(" for key \"{}\"", blamedKey_);
  throw JsonError(fmt::format("Invalid JSON: {}{} at offset {}", problem, key, offset_));
}

char JsonReader::peek() {
  while (offset_ < text_.size() && isWhiteSpace(text_[offset_])) ++offset_;
  return offset_ < text_.size() ? text_[offset_] : '\0';
}

void JsonReader::expect(char wanted) {
  if (peek() != wanted) fail(fmt::format("expected '{}'", wanted));
  ++offset_;
}

bool JsonReader::enter(char open, char close) {
  expect(open);
  if (++depth_ > kMaxDepth) fail("too deeply nested");
  return peek() != close || proceed(close);
}

bool JsonReader::proceed(char close) {
  if (peek() == ',') {
    ++offset_;
    return true;
  }
  expect(close);
  --depth_;
  return false;
}

std::string JsonReader::readKey() {
  auto key = nextIsString() || !settings_.isLenient ? readQuoted() : std::string(readBare());
  expect(':');
  return key;
}

std::string JsonReader::readQuoted() {
  expect('"');
  std::string out;
  for (auto run = offset_;;) {
    if (offset_ == text_.size()) fail("unterminated text");
    const char next = text_[offset_];
    if (next != '"' && next != '\\') {
      skipCharacter();
      continue;
    }
    out += text_.substr(run, offset_++ - run);
    if (next == '"') return out;
    readEscape(out);
    run = offset_;
  }
}

void JsonReader::readEscape(std::string& out) {
  constexpr std::string_view kLetters = "\"\\/bfnrt";
  constexpr std::string_view kMeanings = "\"\\/\b\f\n\r\t";
  if (offset_ == text_.size()) fail("unterminated text");
  const char letter = text_[offset_++];
  if (const auto known = kLetters.find(letter); known != kLetters.npos) {
    out += kMeanings[known];
    return;
  }
  if (letter != 'u') fail("invalid escape");

  auto code = readHexQuad();
  if (code >= 0xD800 && code < 0xDC00 && text_.substr(offset_).starts_with("\\u")) {
    const auto afterHigh = offset_;
    offset_ += 2;
    if (const auto low = readHexQuad(); low >= 0xDC00 && low < 0xE000) {
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    } else {
      offset_ = afterHigh;
    }
  }
  // A server that cuts a name short can leave half a pair, which should not cost the whole message.
  appendUtf8(out, code >= 0xD800 && code < 0xE000 ? U'\uFFFD' : code);
}

char32_t JsonReader::readHexQuad() {
  const auto digits = text_.substr(offset_, 4);
  std::uint16_t code = 0;
  const auto* end = digits.data() + digits.size();
  if (digits.size() < 4 || std::from_chars(digits.data(), end, code, 16).ptr != end) fail("invalid escape");
  offset_ += 4;
  return code;
}

std::string_view JsonReader::readBare() {
  if (endsBareWord(peek())) fail("expected a value");
  const auto start = offset_;
  while (offset_ < text_.size() && !endsBareWord(text_[offset_])) skipCharacter();
  return text_.substr(start, offset_ - start);
}

std::string JsonReader::readLiteral() { return nextIsString() ? readQuoted() : std::string(readBare()); }

void JsonReader::skipCharacter() {
  const auto length = static_cast<unsigned char>(text_[offset_]) < 0x80 ? 1 : utf8SequenceLength(text_.substr(offset_));
  if (length == 0) fail("invalid UTF-8");
  offset_ += length;
}

}  // namespace halvane
