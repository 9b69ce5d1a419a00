#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <halvane/record.h>
#include <halvane/result.h>

namespace halvane {

/// The push event "handleRemoveUser": members were removed from the meeting. No operation takes or gives one; it
/// serves a host that runs its own messaging session and reads the events itself.
struct HALVANE_EXPORT HandleRemoveUserResponse {
  static Result<HandleRemoveUserResponse> fromJson(std::string_view message);
  std::string toJson() const;

  std::optional<std::string> conferenceId;
  std::optional<std::string> module;
  /// May hold the user's own id.
  std::optional<std::vector<std::string>> userIds;
  std::optional<std::int64_t> messageTime;
  std::optional<std::string> actionId;

  bool operator==(const HandleRemoveUserResponse&) const = default;
};

}  // namespace halvane
