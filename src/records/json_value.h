#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <boost/json/value.hpp>

#include <halvane/exception.h>

namespace halvane {

/// Any JSON, held unchanged. Objects keep their order, and integers all their 64 bits.
using JsonValue = boost::json::value;
using JsonObject = boost::json::object;
using JsonArray = boost::json::array;

/// A JSON value kept as the text it came in, for one that is handed on whole and read later, if at all.
struct JsonText {
  std::string text = "null";

  bool operator==(const JsonText&) const = default;
};

/// Names what was wrong, the key and the offset. It never quotes the input, since errors are logged and uploaded.
struct JsonError : OndriMeetingsClientException {
  using OndriMeetingsClientException::OndriMeetingsClientException;
};

/// Reads standard JSON. Throws `JsonError`.
JsonValue parseStrict(std::string_view text);
/// Also accepts unquoted keys and texts. Throws `JsonError`.
JsonValue parseLenient(std::string_view text);

/// Without any white space. Bytes that are not UTF-8 are written as U+FFFD.
std::string writeCompact(const JsonValue& json);
/// A line for each value, indented by four blanks.
std::string writePretty(const JsonValue& json);

/// A string's characters, or the literal of a number, a Boolean or null. Absent for an object or an array.
std::optional<std::string> primitiveText(const JsonValue& json);

}  // namespace halvane
