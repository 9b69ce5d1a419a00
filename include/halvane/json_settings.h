#pragma once

#include <string>

namespace halvane {

/// How records are read from JSON and written to it. Under any settings, unknown keys are ignored, a missing key
/// leaves the field's default, and an absent value is not written.
struct JsonSettings {
  /// Accepts unquoted keys and texts, and a bare number or Boolean where a text is expected.
  bool isLenient = false;
  /// Writes a field even if it equals its default.
  bool encodeDefaults = false;
  /// Reads a null for a field that cannot be absent, and an unknown enum name, as the field's default.
  bool coerceInputValues = false;
  /// Writes a line for each value, indented by four blanks.
  bool prettyPrint = false;
};

/// For REST bodies, push records and the event log.
inline constexpr JsonSettings OndriJson{.isLenient = true, .prettyPrint = true};

/// For the messaging socket's own messages.
inline constexpr JsonSettings KivJson{.isLenient = true, .encodeDefaults = true, .coerceInputValues = true};

/// A JSON array, held as its compact text.
struct JsonArrayText {
  std::string text = "[]";

  const std::string& toString() const { return text; }
  bool operator==(const JsonArrayText&) const = default;
};

}  // namespace halvane
