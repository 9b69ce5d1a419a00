#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <halvane/enums.h>
#include <halvane/record.h>

// The closed vocabularies of a meeting, and the rules for user ids.
namespace halvane {

/// The host, a co-host, a participant, or someone who has not joined yet.
enum class MemberRole { PRIMARY_ADMIN, SECONDARY_ADMIN, PARTICIPANT, NONE };

template <>
struct Wire<MemberRole> {
  static constexpr std::string_view values[] = {"CALL_PRIMARY_ADMIN", "CALL_SECONDARY_ADMIN", "CALL_PARTICIPANT",
                                                "NONE"};
  static constexpr auto fallback = MemberRole::NONE;
};

/// An active member may speak and send media; a silent one listens.
enum class MemberType { ACTIVE, SILENT };

template <>
struct Wire<MemberType> {
  static constexpr std::string_view values[] = {"active", "silent"};
  static constexpr auto fallback = MemberType::SILENT;
};

/// A member's own tile, or that of the screen which the member shares.
enum class ViewType { USER, SCREEN_SHARE };

template <>
struct Wire<ViewType> {
  static constexpr std::string_view values[] = {"user", "screen_share"};
  static constexpr auto fallback = ViewType::USER;
};

enum class MeetingLayout { STAGE, GRID };

template <>
struct Wire<MeetingLayout> {
  static constexpr std::string_view values[] = {"stage", "grid"};
  static constexpr auto fallback = MeetingLayout::STAGE;
};

/// The kinds of media connection.
enum class MeetingConnectionMode { AUDIO, VIDEO, DATA_CHANNEL, SCREEN_SHARE };

template <>
struct Wire<MeetingConnectionMode> {
  static constexpr std::string_view values[] = {"audio", "video", "datachannel", "screen"};
  static constexpr auto fallback = MeetingConnectionMode::DATA_CHANNEL;
};

/// Which status a change is about.
enum class AVStatusMode { AUDIO, VIDEO };

template <>
struct Wire<AVStatusMode> {
  static constexpr std::string_view values[] = {"audio", "video"};
  static constexpr auto fallback = AVStatusMode::VIDEO;
};

/// A pending or settled request to join, or a request to speak.
enum class RequestType {
  YET_TO_JOIN_WAITING_ROOM,
  WAITING_ROOM,
  REJECTED_WAITING_ROOM,
  APPROVED_WAITING_ROOM,
  SPEAK,
  NONE
};

template <>
struct Wire<RequestType> {
  static constexpr std::string_view values[] = {"yet_to_join_waiting_room", "waiting_room", "rejected_waiting_room",
                                                "approved_waiting_room",    "speak",        "none"};
  static constexpr auto fallback = RequestType::NONE;
};

/// The client's own connection to the meeting.
enum class OndriMeetingsState { NONE, WAITING, CONNECTING, CONNECTED };

/// The meeting's state as the server reports it.
enum class OndriMeetingState { NOT_STARTED, ACTIVE, ENDED };

/// The state of the local user's own request to join.
enum class WaitingRoomStatus { YET_TO_REQUEST, PENDING, ALLOWED, REJECTED };

enum class CameraFace { FRONT, BACK };

/// The display labels of the roles, which the server chooses.
struct HALVANE_EXPORT UserRoles {
  struct UserRoleDetails {
    std::optional<std::string> resourceKey;
    std::optional<std::string> name;
    std::optional<std::string> collectiveName;

    bool operator==(const UserRoleDetails&) const = default;
  };

  std::optional<UserRoleDetails> callPrimaryAdmin;
  std::optional<UserRoleDetails> callSecondaryAdmin;
  std::optional<UserRoleDetails> callParticipant;

  bool operator==(const UserRoles&) const = default;
};

/// The role's labels as the latest session's server gave them. `NONE` is always "Yet to join".
HALVANE_EXPORT std::optional<UserRoles::UserRoleDetails> details(MemberRole role);

/// A user id is "QV_", a type number, "_" and the plain account id. The type number 2 marks a guest.
constexpr bool isGuestUserId(std::string_view ondriUserId) { return ondriUserId.starts_with("QV_2_"); }

/// The plain account id. Throws `OndriMeetingsClientException` for a text that is no user id.
HALVANE_EXPORT std::string getOriginalUserIdFromOndriUserId(std::string_view ondriUserId);

}  // namespace halvane
