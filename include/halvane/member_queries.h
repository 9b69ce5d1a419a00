/*
 * Wraps the SQL of the member database in typed calls. A select hands back a `sql::Query` of a row
 * record or of a single column, and a change returns nothing. The table classes share a base that
 * keeps the table's name and the column adapters, and that has one protected template for each
 * kind of statement. Rows are addressed by conference and user; in the member table the view type
 * also separates a member from the screen that the member shares. Some selects join another table,
 * so their records carry a spotlight mark or a name beside the table's own columns.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <halvane/export.h>
#include <halvane/member_rows.h>
#include <halvane/sql.h>

// The statements of the member database, one class for each table. A host that only holds meetings never needs them.
namespace halvane {

// Both columns are nullable in the member table. Two values of one type travel under their names
// here, so a call cannot swap them unnoticed.
struct JoinedTimes {
  std::optional<std::int64_t> firstJoinedTime;
  std::optional<std::int64_t> joinedTime;
};

// A plain `bool` cannot say "leave as it is", unlike the optionals of `Refresh`, so the caller has
// to fill in all three. Left at the defaults, they stand for audio and video on and no
// restriction.
struct MediaFlags {
  bool audioEnabled = true;
  bool enableAudioRestricted = false;
  bool videoEnabled = true;
};

// One object carries the converters of all four enum columns, so the base class needs a single
// type for every table. A table without such columns can leave them at their defaults.
struct ColumnAdapters : MeetingsMemberEntity::Adapter, WaitingRequestMemberEntity::Adapter {};

/// A select yields its own record, or through `Query::map` whatever the caller makes of it. A change runs at once, and
/// tells the listeners of its table even if no row changed. Only the clears reach beyond one conference.
class HALVANE_EXPORT EntityQueries : public sql::Transacter {
 public:
  using Text = std::string_view;
  using OptionalText = const std::optional<std::string>&;
  using OptionalInteger = std::optional<std::int64_t>;
  using UserIds = std::vector<std::string>;

 protected:
  // `table` is kept as a view, so its characters must outlive this object; a string literal does.
  EntityQueries(std::shared_ptr<sql::Driver> driver, std::string_view table, ColumnAdapters adapters);

  // No parameter mentions `T`, so a call has to name it, as in `select<bool>(...)`, while the
  // argument types are deduced. The tables are given apart from the text because a join reads more
  // than `table_`.
  template <class T, class... Arguments>
  sql::Query<T> select(std::string_view name, sql::Tables tables, std::string text,
                       const Arguments&... arguments) const;
  // Takes no table, so `table_` is the one it can announce. A statement that also wrote to another
  // table would leave the listeners of that one unaware.
  template <class... Arguments>
  void change(std::string text, const Arguments&... arguments) const;

  // Not owned; see the constructor.
  std::string_view table_;
  // Shared and immutable, so whoever copies the pointer can go on decoding rows after this object
  // is gone.
  std::shared_ptr<const ColumnAdapters> adapters_;
};

/// The members. Unless its name says otherwise, a statement concerns a member's own row and not that of a shared
/// screen.
class HALVANE_EXPORT MeetingsMemberEntityQueries : public EntityQueries {
 public:
  // The adapter covers the view type, member type and role. The other columns are integers,
  // strings and flags.
  MeetingsMemberEntityQueries(std::shared_ptr<sql::Driver> driver, MeetingsMemberEntity::Adapter adapter);

  // Selects. A search is a LIKE pattern. Members whose request to join is not approved are left out of the searchable
  // lists, the stage and the counts.
  sql::Query<GetSingleUserTypeMeetingMember> getSingleUserTypeMeetingMember(Text confId, Text userId) const;
  // `userIds` narrows the members of one conference; it does not replace `confId`, since the same
  // user may be stored for several.
  sql::Query<GetMeetingMembersByIdsSortedByAudio> getMeetingMembersByIdsSortedByAudio(Text confId,
                                                                                      const UserIds& userIds) const;
  sql::Query<MemberRole> getSingleUserTypeMeetingMemberRole(Text confId, Text userId) const;
  // The pattern needs its own wildcards: `%` matches any name, `%ann%` finds "Joanna", and a bare
  // `ann` does not. A `%` or `_` that a user types acts as a wildcard unless it is escaped.
  sql::Query<GetMeetingMembersExcludingStageMembers> getMeetingMembersExcludingStageMembers(Text confId,
                                                                                            std::int64_t speakerCount,
                                                                                            Text searchQuery) const;
  // Both conditions must hold for a member to be dropped: a guest with a role stays, and so does a
  // non-guest without one.
  sql::Query<GetMeetingMembersExcludingStageMembersAndGuestsWithMemberRoleNone>
  getMeetingMembersExcludingStageMembersAndGuestsWithMemberRoleNone(Text confId, std::int64_t speakerCount,
                                                                    Text searchQuery) const;
  sql::Query<GetMeetingMembers> getMeetingMembers(Text confId, Text searchQuery) const;
  sql::Query<GetMeetingMembersExcludingGuestsWithMemberRoleNone> getMeetingMembersExcludingGuestsWithMemberRoleNone(
      Text confId, Text searchQuery) const;
  sql::Query<std::string> getSortedUserIdsForGrid(Text confId) const;
  // A stream id may be absent, so each row also names its user; do not match the results to
  // `userIds` by position.
  sql::Query<GetStreamIdsForGrid> getStreamIdsForGrid(Text confId, const UserIds& userIds) const;
  // Stage positions count from 1, and a member off the stage holds 9999. With a `speakerCount` of
  // 4, position 4 is on the stage and 9999 is not.
  sql::Query<MeetingsMemberEntity> getStageMembers(Text confId, std::int64_t speakerCount) const;
  // `pinnedSeq` is a plain integer in this record and an optional in the other member rows, so a
  // member without one cannot appear. No update below names that column; it arrives with an
  // inserted row.
  sql::Query<GetPinnedMembers> getPinnedMembers(Text confId) const;
  sql::Query<MeetingsMemberEntity> getGridMembers(Text confId) const;
  // The page is a stored column, set by `updateGridPageDetails`, so the result is only as current
  // as the last assignment.
  sql::Query<MeetingsMemberEntity> getPageWiseGridMembers(Text confId, OptionalInteger gridPageNumber) const;
  // Being off the stage depends on its size: position 5 is outside a stage of 4 and inside one of
  // 6.
  sql::Query<MeetingsMemberEntity> getMeetingMemberByIdIfOutOfStage(Text confId, Text userId,
                                                                    std::int64_t speakerCount) const;
  sql::Query<GetMeetingMemberById> getMeetingMemberById(Text confId, Text userId) const;
  // An exception to the class's rule: this is the row of a shared screen. The conference alone
  // finds it, and the row tells who shares.
  sql::Query<MeetingsMemberEntity> getScreenShare(Text confId) const;
  sql::Query<bool> isMemberUserViewTypeAvailable(Text confId, Text userId) const;
  sql::Query<bool> isMemberAlreadyParticipant(Text confId, Text userId) const;
  sql::Query<bool> getAudioStatusById(Text confId, Text userId) const;
  sql::Query<bool> getVideoStatusById(Text confId, Text userId) const;
  sql::Query<MemberType> getMemberTypeById(Text confId, Text userId) const;
  sql::Query<std::string> getEnableAudioRestrictedMembersIds(Text confId) const;
  // The three member counts differ in how they treat `MemberRole::NONE`. Take five members, of
  // whom one guest and one non-guest have that role: this one gives 3, the next 5, and the one
  // that excludes only guests 4.
  sql::Query<std::int64_t> getMeetingMembersCountExcludingMemberRoleNone(Text confId) const;
  sql::Query<std::int64_t> getMeetingMembersCount(Text confId) const;
  sql::Query<std::int64_t> getMeetingMembersCountExcludingGuestsWithMemberRoleNone(Text confId) const;
  sql::Query<bool> getMembersAudioStatusExcludingAdmins(Text confId) const;
  sql::Query<std::string> getAdminsUserIds(Text confId) const;
  sql::Query<std::string> getSecondaryAdminUserIds(Text confId) const;
  sql::Query<GetAssignPrimaryAdminMembersList> getAssignPrimaryAdminMembersList(Text confId) const;
  sql::Query<bool> isAssignPrimaryAdminMembersAvailable(Text confId) const;
  sql::Query<bool> isMeetingsMemberRinging(Text confId, Text userId) const;

  // Changes. An insert takes its key from `pkId`, not from the row; the database assigns an absent one.
  void insertOrReplaceMeetingMember(OptionalInteger pkId, const MeetingsMemberEntity& row) const;
  // On a conflict with a stored row, ignoring keeps that row untouched, while replacing drops it
  // together with its stage position, stream ids and audio weight unless `row` carries them.
  void insertOrIgnoreMeetingMember(OptionalInteger pkId, const MeetingsMemberEntity& row) const;
  // The view type picks one of a user's two rows. Deleting the `USER` row leaves a `SCREEN_SHARE`
  // row in place, and the reverse.
  void deleteMeetingMember(Text confId, Text userId, ViewType viewType) const;
  void clearMeetingMembers() const;
  void changeInviteeAsParticipant(Text confId, Text userId) const;
  void changeInviteesAsParticipants(Text confId, const UserIds& userIds) const;
  void changeSecondaryAdminsAsParticipants(Text confId, const UserIds& userIds) const;
  void changeMemberRolesAsSecondaryAdmins(Text confId, const UserIds& userIds) const;
  void changeInviteeAsSecondaryAdmin(Text confId, Text userId) const;
  // In the updates the new values come first and the keys last. Both keys are `Text`, so swapping
  // them compiles and addresses the wrong row.
  void updateMemberRole(MemberRole role, Text confId, Text userId) const;
  void updateMemberType(MemberType memberType, Text confId, Text userId) const;
  void updateNameAndMemberType(MemberType memberType, OptionalText name, Text confId, Text userId) const;
  // One statement sets all these columns, so listeners are told once and never read a new role
  // beside old joined times. Separate updates would lose that.
  void updateNameMemberTypeMemberRoleAndJoinedTimes(MemberType memberType, OptionalText name, MemberRole role,
                                                    JoinedTimes times, Text confId, Text userId) const;
  void updateMemberTypeMemberRoleAndJoinedTimes(MemberType memberType, MemberRole role, JoinedTimes times, Text confId,
                                                Text userId) const;
  void updateMemberTypeMicCamStatusRoleAndJoinedTimes(MemberType memberType, MediaFlags flags, MemberRole role,
                                                      JoinedTimes times, Text confId, Text userId) const;
  void updateNameMemberTypeMicCamStatusRoleAndJoinedTimes(OptionalText name, MemberType memberType, MediaFlags flags,
                                                          MemberRole role, JoinedTimes times, Text confId,
                                                          Text userId) const;
  // The ids are the members to spare, not those to reset, so an empty list spares nobody. The
  // other methods with `excludedUserIds` follow the same rule.
  void resetStagePosition(Text confId, const UserIds& excludedUserIds) const;
  // The position is not optional: a member off the stage is stored as `kOffStage`, not as null.
  void updateStageStreamIdsPosition(std::int64_t stagePosition, OptionalText stageStreamId, Text confId,
                                    Text userId) const;
  void updateScreenShareStreamId(OptionalText streamId, Text confId, Text userId) const;
  void resetGridPageDetails(Text confId, const UserIds& excludedUserIds) const;
  // Unlike the stage position, the page has no marker value; a member on no page has an absent
  // one.
  void updateGridPageDetails(OptionalInteger gridPageNumber, OptionalText gridStreamId, Text confId, Text userId) const;
  void resetSpeaking(Text confId, Text userId) const;
  // Takes no weight because the column counts reports: a member at 3 who is reported again goes to
  // 4.
  void updateAudioWeightAndSpeaking(Text confId, const UserIds& userIds) const;
  void updateMicStatus(bool audioEnabled, Text confId, Text userId) const;
  void disableMicStatusForAll(Text confId, const UserIds& excludedUserIds) const;
  void updateCameraStatus(bool videoEnabled, Text confId, Text userId) const;
  void updateEnableAudioRestrictedStatus(bool enableAudioRestricted, Text confId, Text userId) const;
  void updateEnableAudioRestrictedStatusForAll(bool enableAudioRestricted, Text confId,
                                               const UserIds& excludedUserIds) const;
  void updateRingingStatus(bool isRinging, Text confId, Text userId) const;
  void updateRingingAllStatus(bool isRinging, Text confId, const UserIds& excludedUserIds) const;
  void updateStopRingingAllStatus(Text confId) const;

  /// What a list of the server says of a member who is already stored; an absent part stays as it is.
  struct Refresh {
    // Absent keeps the stored name, so a refresh cannot erase one.
    std::optional<std::string> name;
    // Three states: absent keeps the stored flag, while `false` overwrites it. Test for presence,
    // not for the value.
    std::optional<bool> audioEnabled;
    std::optional<bool> enableAudioRestricted;
    std::optional<bool> videoEnabled;
  };

  /// Inserts `row`, or gives the stored one its member type, role, ringing and joined times, and `refresh`.
  void insertOrRefreshMeetingMember(const MeetingsMemberEntity& row, const Refresh& refresh) const;
};

/// The ring events that were applied.
class HALVANE_EXPORT MeetingsMemberRingLogEntityQueries : public EntityQueries {
 public:
  // Needs no adapter, as a ring log row has no enum column.
  explicit MeetingsMemberRingLogEntityQueries(std::shared_ptr<sql::Driver> driver);

  // Ask `isValidRingLogEntry` before logging. Once an event at time 100 is stored, the same time
  // is no longer later than every entry, and the answer turns to 0.
  void insertOrIgnoreMeetingMemberRingLog(OptionalInteger pkId, Text confId, Text userId, bool ringing,
                                          std::int64_t messageTime) const;
  // With an empty log any time counts as later, so an old ring event would pass again.
  void clearMeetingsMemberRingLogs() const;

  // 1 if `messageTime` is later than every event logged for the user, else 0.
  sql::Query<std::int64_t> isValidRingLogEntry(std::int64_t messageTime, Text confId, Text userId) const;
};

/// The requests to speak.
class HALVANE_EXPORT SpeakRequestMemberEntityQueries : public EntityQueries {
 public:
  explicit SpeakRequestMemberEntityQueries(std::shared_ptr<sql::Driver> driver);

  void insertOrReplaceSpeakRequestMember(OptionalInteger pkId, Text confId, Text userId, std::int64_t addedTime) const;
  void deleteSpeakRequest(Text confId, Text userId) const;
  void clearSpeakRequestMembers() const;
  sql::Query<bool> isMemberRequestedToSpeak(Text confId, Text userId) const;
  // `name` is not a column of the request and may be absent, so the caller needs a fallback.
  sql::Query<GetSpeakRequestMembersList> getSpeakRequestMembersList(Text confId) const;
  sql::Query<std::int64_t> getSpeakRequestMembersCount(Text confId) const;
};

/// The members in the spotlight.
class HALVANE_EXPORT SpotLightMemberEntityQueries : public EntityQueries {
 public:
  // Takes the member adapter although its own table has no enum column, because
  // `getSpotLightMembersList` returns member columns.
  SpotLightMemberEntityQueries(std::shared_ptr<sql::Driver> driver, MeetingsMemberEntity::Adapter adapter);

  // `addedTime` decides who is listed: of nine entries, the two added last are missing from both
  // lists below.
  void insertOrReplaceSpotlightMember(OptionalInteger pkId, Text confId, Text userId, std::int64_t addedTime) const;
  void deleteSpotLightMember(Text confId, Text userId) const;
  void clearSpotLightMembers() const;
  // Ends the spotlight of one conference, where `clearSpotLightMembers` empties the table.
  void deleteAllSpotLightMembers(Text confId) const;
  sql::Query<bool> isSpotLightMembersAvailable(Text confId) const;
  sql::Query<std::int64_t> getSpotlightMembersCount(Text confId) const;

  // The seven oldest entries.
  sql::Query<std::string> getSpotLightMembersUserIdList(Text confId) const;
  // The spotlight leads this join, so `userId_` is set in every row, while the member columns are
  // absent for an entry that has no member row. Check them before use.
  sql::Query<GetSpotLightMembersList> getSpotLightMembersList(Text confId) const;
};

/// The requests to join.
class HALVANE_EXPORT WaitingRequestMemberEntityQueries : public EntityQueries {
 public:
  WaitingRequestMemberEntityQueries(std::shared_ptr<sql::Driver> driver, WaitingRequestMemberEntity::Adapter adapter);

  void insertOrReplaceWaitingRequestMember(OptionalInteger pkId, Text confId, Text userId, RequestType requestType,
                                           std::int64_t addedTime) const;
  // Approval changes the stored request and does not delete it, because later selects still read
  // its state. `deleteWaitingRequests` removes it.
  void changeRequestAsApproved(Text confId, Text userId) const;
  void changeRequestsAsApproved(Text confId, const UserIds& userIds) const;
  void changeAllWaitingRequestAsApproved(Text confId) const;
  void changeRequestAsRejected(Text confId, Text userId) const;
  void changeRequestsAsRejected(Text confId, const UserIds& userIds) const;
  void changeAllWaitingRequestAsRejected(Text confId) const;
  // Concerns one user, despite the plural.
  void deleteWaitingRequests(Text confId, Text userId) const;
  void clearWaitingRequestMembers() const;
  // Covers approved and pending requests together; a rejected user is in neither group.
  sql::Query<std::string> getRequestMemberAlreadyApprovedOrInWaitingRoomUserIdList(Text confId) const;

  // The requests that are still pending, newest first.
  sql::Query<GetWaitingRequestMembersList> getWaitingRequestMembersList(Text confId) const;
  sql::Query<std::string> getWaitingRequestMembersUserIdList(Text confId) const;
  sql::Query<std::int64_t> getWaitingRequestMembersCount(Text confId) const;
};

}  // namespace halvane
