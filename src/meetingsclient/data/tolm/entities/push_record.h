#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "records/fields.h"

namespace halvane {

/// What every push event carries.
struct PushRecord {
  std::optional<std::string> conferenceId;
  /// The server's time stamp.
  std::optional<std::int64_t> messageTime;
  /// The decimal id of the command that caused the event.
  std::optional<std::string> actionId;

  bool operator==(const PushRecord&) const = default;
};

inline constexpr Field kConferenceIdField{"conferenceId", &PushRecord::conferenceId};
inline constexpr Field kMessageTimeField{"messageTime", &PushRecord::messageTime};
inline constexpr Field kActionIdField{"actionid", &PushRecord::actionId};

// The values of "connectionDataMode".
inline constexpr std::int32_t kAudioMode = 51;
inline constexpr std::int32_t kVideoMode = 52;

/// A numeric code, and the word that logs show in its place.
struct CodeWord {
  std::int32_t code;
  std::string_view word;
};

/// A field's printer. A code without a word prints as its number.
template <const auto& Words>
std::string wordOf(const std::optional<std::int32_t>& code) {
  if (!code) return "null";
  for (const CodeWord& each : Words) {
    if (each.code == *code) return std::string(each.word);
  }
  return std::to_string(*code);
}

}  // namespace halvane
