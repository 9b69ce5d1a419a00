#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

#include <halvane/record.h>
#include <halvane/sql.h>
#include <halvane/vocabulary.h>

// The rows of the member database and of its queries. Fields stand in the order of their columns.
namespace halvane {

/// The stage position of a member who is not on the stage.
inline constexpr std::int64_t kOffStage = 9999;

/// The columns of the member table. `Column` wraps those that only an outer join can leave absent.
template <template <class> class Column = std::type_identity_t, class PinnedSeq = std::optional<std::int64_t>>
struct MemberColumns {
  Column<std::int64_t> pkId{};
  Column<std::string> confId{};
  Column<std::string> userId{};
  std::optional<std::string> name;
  Column<ViewType> viewType{};
  Column<MemberType> memberType{};
  Column<MemberRole> role{};
  Column<bool> audioEnabled{};
  Column<bool> enableAudioRestricted{};
  Column<bool> videoEnabled{};
  Column<bool> speaking{};
  Column<bool> ringing{};
  Column<std::int64_t> addedTime{};
  /// How often the member was reported as speaking.
  Column<std::int64_t> audioWeight{};
  /// From 1, or `kOffStage`.
  Column<std::int64_t> stagePosition{};
  std::optional<std::string> stageStreamId;
  std::optional<std::string> gridStreamId;
  std::optional<std::int64_t> gridPageNumber;
  std::optional<std::int64_t> firstJoinedTime;
  std::optional<std::int64_t> joinedTime;
  PinnedSeq pinnedSeq{};

  bool operator==(const MemberColumns&) const = default;
};

/// One row for each member, and one more for a member's shared screen.
struct HALVANE_EXPORT MeetingsMemberEntity : MemberColumns<> {
  struct Adapter {
    sql::ColumnAdapter<ViewType> viewTypeAdapter;
    sql::ColumnAdapter<MemberType> memberTypeAdapter;
    sql::ColumnAdapter<MemberRole> roleAdapter;
  };
};

struct HALVANE_EXPORT MeetingsMemberRingLogEntity {
  std::int64_t pkId = 0;
  std::string confId;
  std::string userId;
  bool ringing = false;
  std::int64_t messageTime = 0;

  bool operator==(const MeetingsMemberRingLogEntity&) const = default;
};

/// The columns of a table that only says who was added when.
struct EntryColumns {
  std::int64_t pkId = 0;
  std::string confId;
  std::string userId;
  std::int64_t addedTime = 0;

  bool operator==(const EntryColumns&) const = default;
};

struct HALVANE_EXPORT SpeakRequestMemberEntity : EntryColumns {};
struct HALVANE_EXPORT SpotLightMemberEntity : EntryColumns {};

struct HALVANE_EXPORT WaitingRequestMemberEntity {
  struct Adapter {
    sql::ColumnAdapter<RequestType> requestTypeAdapter;
  };

  std::int64_t pkId = 0;
  std::string confId;
  std::string userId;
  RequestType requestType = RequestType::NONE;
  std::int64_t addedTime = 0;

  bool operator==(const WaitingRequestMemberEntity&) const = default;
};

/// A member row joined with the spotlight. Each query that yields it has a record of its own name.
struct SpotlightJoinColumns : MemberColumns<> {
  /// Present exactly when the member is in the spotlight.
  std::optional<std::string> userId_;

  bool operator==(const SpotlightJoinColumns&) const = default;
};

struct HALVANE_EXPORT GetSingleUserTypeMeetingMember : SpotlightJoinColumns {};
struct HALVANE_EXPORT GetMeetingMembersByIdsSortedByAudio : SpotlightJoinColumns {};
struct HALVANE_EXPORT GetMeetingMembersExcludingStageMembers : SpotlightJoinColumns {};
struct HALVANE_EXPORT GetMeetingMembersExcludingStageMembersAndGuestsWithMemberRoleNone : SpotlightJoinColumns {};
struct HALVANE_EXPORT GetMeetingMembers : SpotlightJoinColumns {};
struct HALVANE_EXPORT GetMeetingMembersExcludingGuestsWithMemberRoleNone : SpotlightJoinColumns {};
struct HALVANE_EXPORT GetMeetingMemberById : SpotlightJoinColumns {};
struct HALVANE_EXPORT GetAssignPrimaryAdminMembersList : SpotlightJoinColumns {};

struct HALVANE_EXPORT GetPinnedMembers : MemberColumns<std::type_identity_t, std::int64_t> {};

struct HALVANE_EXPORT GetSpotLightMembersList : MemberColumns<std::optional> {
  std::string userId_;

  bool operator==(const GetSpotLightMembersList&) const = default;
};

struct HALVANE_EXPORT GetSpeakRequestMembersList : EntryColumns {
  std::optional<std::string> name;

  bool operator==(const GetSpeakRequestMembersList&) const = default;
};

struct HALVANE_EXPORT GetWaitingRequestMembersList : WaitingRequestMemberEntity {
  std::optional<std::string> name;

  bool operator==(const GetWaitingRequestMembersList&) const = default;
};

struct HALVANE_EXPORT GetStreamIdsForGrid {
  std::string userId;
  std::optional<std::string> gridStreamId;

  bool operator==(const GetStreamIdsForGrid&) const = default;
};

}  // namespace halvane
