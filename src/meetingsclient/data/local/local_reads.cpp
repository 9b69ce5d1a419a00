/*
 * Builds the read side of the member database. A read takes one path: a table's query is prepared
 * with the conference id and any further filters, a converter turns its rows into the public types
 * where they differ, and `reads_` wraps it as a `Read`. The wrapper chosen sets the shape of the
 * answer: `oneOrNone` for an optional, `list` for a vector, `flag` for a plain bool. The
 * converters differ in how they treat spotlight and stream data, so the one a read uses decides
 * which fields of a member can be relied on.
 */
#include <fmt/format.h>

#include "meetingsclient/data/local/tables.h"

namespace halvane {
namespace {

using Store = MeetingsLocalDataSource;

// The common base of the member converters that start from a full member row. It moves the strings
// out of the row and leaves `isInSpotlight` at its default, so a read that maps with it directly
// does not tell whether the member is in the spotlight.
OndriMeetingsMember plainMember(MemberColumns<>&& row) {
  return {.ondriUserId = std::move(row.userId),
          .name = std::move(row.name),
          .viewType = row.viewType,
          .memberType = row.memberType,
          .role = row.role,
          .audioEnabled = row.audioEnabled,
          .enableAudioRestricted = row.enableAudioRestricted,
          .videoEnabled = row.videoEnabled,
          .speaking = row.speaking,
          .stageStreamId = std::move(row.stageStreamId),
          .gridStreamId = std::move(row.gridStreamId),
          .ringing = row.ringing};
}

OndriMeetingsMember joinedMember(SpotlightJoinColumns&& row) {
  // A value in `userId_` marks the member as being in the spotlight. It is read before the row is
  // given away as an rvalue, so the flag cannot depend on what the conversion moves out.
  const bool isInSpotlight = row.userId_.has_value();
  auto member = plainMember(std::move(row));
  member.isInSpotlight = isInSpotlight;
  return member;
}

OndriMeetingsMember gridPageMember(MeetingsMemberEntity&& row) {
  // A member read for a grid page carries its grid stream alone, even if the stored row also has a
  // stage stream. The reset touches this copy of the row and not the database.
  row.stageStreamId.reset();
  return plainMember(std::move(row));
}

// The member columns are optional in this row, so a spotlight entry without member data still
// becomes a usable member: an active participant of the user view with its media flags off. The id
// comes from `userId_`, not from a member column. Name and stream ids get no substitute and are
// passed on as they are.
OndriMeetingsMember spotlightMember(GetSpotLightMembersList&& row) {
  return {.ondriUserId = std::move(row.userId_),
          .name = std::move(row.name),
          .viewType = row.viewType.value_or(ViewType::USER),
          .memberType = row.memberType.value_or(MemberType::ACTIVE),
          .role = row.role.value_or(MemberRole::PARTICIPANT),
          .audioEnabled = row.audioEnabled.value_or(false),
          .enableAudioRestricted = row.enableAudioRestricted.value_or(false),
          .videoEnabled = row.videoEnabled.value_or(false),
          .speaking = row.speaking.value_or(false),
          .stageStreamId = std::move(row.stageStreamId),
          .gridStreamId = std::move(row.gridStreamId),
          .ringing = row.ringing.value_or(false),
          .isInSpotlight = true};
}

// The request type is taken from the row, since the waiting table stores it with the request.
OndriMeetingRequest joinRequest(GetWaitingRequestMembersList&& row) {
  return {.ondriUserId = std::move(row.userId), .name = std::move(row.name), .requestType = row.requestType};
}

// Here the type is a constant, so both kinds of request can share one public type and still be
// told apart.
OndriMeetingRequest speakRequest(GetSpeakRequestMembersList&& row) {
  return {.ondriUserId = std::move(row.userId), .name = std::move(row.name), .requestType = RequestType::SPEAK};
}

// Queries count in 64 bits while `Count` holds 32. The cast keeps the value as long as it is at
// most 2,147,483,647.
std::int32_t narrowed(std::int64_t count) { return static_cast<std::int32_t>(count); }

// Turns "ann" into "%ann%", a LIKE pattern that finds the text at any position. An empty search
// gives "%%", which matches any text and so does not narrow the list.
std::string containing(std::string_view searchText) { return fmt::format("%{}%", searchText); }

}  // namespace

// `reads_` takes its driver from `tables_`, so `tables_` must be built first. The order in which
// the class declares the two members ensures this, not the order of this list; swapping the
// declarations would read an unset pointer.
Store::MeetingsLocalDataSource(std::function<std::int64_t()> serverTime)
    : tables_(std::make_shared<Tables>(std::move(serverTime))),
      reads_{std::make_shared<platform::SqlExecutors>(tables_->driver)} {}

Read<std::optional<Store::Member>> Store::getSingleUserTypeMember(std::string_view confId,
                                                                  std::string_view userId) const {
  // The joined converter is used, so the result also tells whether the member is in the spotlight.
  return reads_.oneOrNone(tables_->members.getSingleUserTypeMeetingMember(confId, userId).map(joinedMember));
}

Read<std::optional<Store::Member>> Store::getMeetingMemberById(std::string_view confId, std::string_view userId) const {
  return reads_.oneOrNone(tables_->members.getMeetingMemberById(confId, userId).map(joinedMember));
}

Read<Store::Members> Store::getMeetingMembers(std::string_view confId, std::string_view searchText) const {
  // Callers pass the bare text; the wildcards are added here and in the other searches, once for
  // each query.
  return reads_.list(tables_->members.getMeetingMembers(confId, containing(searchText)).map(joinedMember));
}

Read<Store::Members> Store::getMeetingMembersExcludingGuestsWithMemberRoleNone(std::string_view confId,
                                                                               std::string_view searchText) const {
  return reads_.list(tables_->members.getMeetingMembersExcludingGuestsWithMemberRoleNone(confId, containing(searchText))
                         .map(joinedMember));
}

Read<Store::Members> Store::getMeetingMembersExcludingStageMembers(std::string_view confId, std::int64_t speakerCount,
                                                                   std::string_view searchText) const {
  return reads_.list(
      tables_->members.getMeetingMembersExcludingStageMembers(confId, speakerCount, containing(searchText))
          .map(joinedMember));
}

Read<Store::Members> Store::getMeetingMembersExcludingStageMembersAndGuestsWithMemberRoleNone(
    std::string_view confId, std::int64_t speakerCount, std::string_view searchText) const {
  return reads_.list(tables_->members
                         .getMeetingMembersExcludingStageMembersAndGuestsWithMemberRoleNone(confId, speakerCount,
                                                                                            containing(searchText))
                         .map(joinedMember));
}

Read<Store::Members> Store::getMeetingMembersByIdsSortedByAudio(std::string_view confId, const UserIds& userIds) const {
  // No sorting is done here. The order comes from the query, so a caller must not match the
  // results to `userIds` by position.
  return reads_.list(tables_->members.getMeetingMembersByIdsSortedByAudio(confId, userIds).map(joinedMember));
}

Read<Store::Members> Store::getAssignPrimaryAdminMembersList(std::string_view confId) const {
  return reads_.list(tables_->members.getAssignPrimaryAdminMembersList(confId).map(joinedMember));
}

Read<Store::Members> Store::getStageMembers(std::string_view confId, std::int64_t speakerCount) const {
  // `plainMember` leaves the spotlight flag unfilled, here and in the grid and screen share reads.
  // A caller that needs the flag has to use one of the joined reads.
  return reads_.list(tables_->members.getStageMembers(confId, speakerCount).map(plainMember));
}

Read<Store::Members> Store::getGridMembers(std::string_view confId) const {
  return reads_.list(tables_->members.getGridMembers(confId).map(plainMember));
}

Read<Store::Members> Store::getPageWiseGridMembers(std::string_view confId,
                                                   std::optional<std::int64_t> gridPageNumber) const {
  // An absent page number is handed to the query as it is and gets no default here. Unlike
  // `getGridMembers`, this read drops the stage stream from its members.
  return reads_.list(tables_->members.getPageWiseGridMembers(confId, gridPageNumber).map(gridPageMember));
}

Read<std::optional<Store::Member>> Store::getScreenShare(std::string_view confId) const {
  return reads_.oneOrNone(tables_->members.getScreenShare(confId).map(plainMember));
}

Read<Store::Members> Store::getSpotLightMembersList(std::string_view confId) const {
  // This list starts from the spotlight table and not from the members, which is why it needs a
  // converter that copes with missing member columns.
  return reads_.list(tables_->spotlight.getSpotLightMembersList(confId).map(spotlightMember));
}

Read<Store::Requests> Store::getWaitingRoomRequest(std::string_view confId) const {
  return reads_.list(tables_->waiting.getWaitingRequestMembersList(confId).map(joinRequest));
}

Read<Store::Requests> Store::getSpeakRequest(std::string_view confId) const {
  return reads_.list(tables_->speak.getSpeakRequestMembersList(confId).map(speakRequest));
}

Read<std::vector<bool>> Store::getMembersAudioStatusExcludingAdmins(std::string_view confId) const {
  // The query already yields bools, so no converter is needed. The values come without user ids
  // and cannot be traced back to a member.
  return reads_.list(tables_->members.getMembersAudioStatusExcludingAdmins(confId));
}

Read<bool> Store::isMeetingsMemberRinging(std::string_view confId, std::string_view userId) const {
  // A plain bool leaves no room for "no such member"; a caller who must tell that apart from "not
  // ringing" needs a read that gives an optional.
  return reads_.flag(tables_->members.isMeetingsMemberRinging(confId, userId));
}

Read<Store::UserIds> Store::getWaitingRoomRequestUserIds(std::string_view confId) const {
  return reads_.list(tables_->waiting.getWaitingRequestMembersUserIdList(confId));
}

Read<std::optional<MemberRole>> Store::getSingleUserTypeMeetingMemberRole(std::string_view confId,
                                                                          std::string_view userId) const {
  return reads_.oneOrNone(tables_->members.getSingleUserTypeMeetingMemberRole(confId, userId));
}

Read<std::optional<MemberType>> Store::getMemberTypeById(std::string_view confId, std::string_view userId) const {
  return reads_.oneOrNone(tables_->members.getMemberTypeById(confId, userId));
}

Read<std::optional<bool>> Store::getAudioStatusById(std::string_view confId, std::string_view userId) const {
  // The optional keeps three cases apart: audio on, audio off, and no value found for this user.
  // Testing only whether it holds a value would take a muted member for one with audio on.
  return reads_.oneOrNone(tables_->members.getAudioStatusById(confId, userId));
}

Read<std::optional<bool>> Store::getVideoStatusById(std::string_view confId, std::string_view userId) const {
  return reads_.oneOrNone(tables_->members.getVideoStatusById(confId, userId));
}

Read<Store::UserIds> Store::getEnableAudioRestrictedMembersIds(std::string_view confId) const {
  return reads_.list(tables_->members.getEnableAudioRestrictedMembersIds(confId));
}

Read<Store::UserIds> Store::getSecondaryAdminUserIds(std::string_view confId) const {
  return reads_.list(tables_->members.getSecondaryAdminUserIds(confId));
}

Read<Store::UserIds> Store::getAdminsUserIds(std::string_view confId) const {
  return reads_.list(tables_->members.getAdminsUserIds(confId));
}

Read<Store::UserIds> Store::getSpotLightMembersUserIdList(std::string_view confId) const {
  return reads_.list(tables_->spotlight.getSpotLightMembersUserIdList(confId));
}

Read<bool> Store::isAssignPrimaryAdminMembersAvailable(std::string_view confId) const {
  // Answers whether there are candidates without building the members that
  // `getAssignPrimaryAdminMembersList` would return.
  return reads_.flag(tables_->members.isAssignPrimaryAdminMembersAvailable(confId));
}

Read<Store::Count> Store::getMeetingMembersCount(std::string_view confId) const {
  // The count is narrowed row by row, before the result becomes an optional. Callers should be
  // ready for an empty optional as well as for 0, here and in the other counts.
  return reads_.oneOrNone(tables_->members.getMeetingMembersCount(confId).map(narrowed));
}

Read<Store::Count> Store::getMeetingMembersCountExcludingMemberRoleNone(std::string_view confId) const {
  return reads_.oneOrNone(tables_->members.getMeetingMembersCountExcludingMemberRoleNone(confId).map(narrowed));
}

Read<Store::Count> Store::getMeetingMembersCountExcludingGuestsWithMemberRoleNone(std::string_view confId) const {
  return reads_.oneOrNone(
      tables_->members.getMeetingMembersCountExcludingGuestsWithMemberRoleNone(confId).map(narrowed));
}

Read<Store::Count> Store::getWaitingRequestMembersCount(std::string_view confId) const {
  return reads_.oneOrNone(tables_->waiting.getWaitingRequestMembersCount(confId).map(narrowed));
}

Read<Store::Count> Store::getSpeakRequestMembersCount(std::string_view confId) const {
  return reads_.oneOrNone(tables_->speak.getSpeakRequestMembersCount(confId).map(narrowed));
}

Read<Store::Count> Store::getSpotlightMembersCount(std::string_view confId) const {
  return reads_.oneOrNone(tables_->spotlight.getSpotlightMembersCount(confId).map(narrowed));
}

Read<bool> Store::isMemberRequestedToSpeak(std::string_view confId, std::string_view userId) const {
  // Asks the table of speak requests, not the members, so the answer changes with the requests
  // stored there.
  return reads_.flag(tables_->speak.isMemberRequestedToSpeak(confId, userId));
}

Read<bool> Store::isSpotLightMembersAvailable(std::string_view confId) const {
  return reads_.flag(tables_->spotlight.isSpotLightMembersAvailable(confId));
}

}  // namespace halvane
