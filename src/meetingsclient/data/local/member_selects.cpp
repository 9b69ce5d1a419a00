/*
 * Builds the read queries on the member table from shared SQL pieces and passes them to select()
 * with a name, the tables they read, the text and the arguments. A query starts from kJoined,
 * which adds the spotlight, from kCount or from from(), and then adds conditions, an order and a
 * limit. The order of the pieces fixes the order of the arguments: a repeated ?1 takes no new
 * number, and each bare ? takes the next. Which members count as present, admitted or on the stage
 * is settled by these conditions, so a change to one constant reaches all queries built on it.
 */
#include "meetingsclient/data/local/statements.h"

namespace halvane {
namespace {

// Each statement binds the conference id first, so that its sub-selects can name it as ?1.

std::string from(std::string_view columns) { return fmt::format("SELECT {} FROM MeetingsMemberEntity m", columns); }

// The LEFT JOIN keeps members who are not in the spotlight and gives them NULL in the last column,
// so a value there marks a spotlighted member. Both tables have userId and confId, so conditions
// and orders used with this piece must write m.userId.
const std::string kJoined =
    "SELECT m.*, s.userId FROM MeetingsMemberEntity m LEFT JOIN SpotLightMemberEntity s ON s.userId = m.userId AND "
    "s.confId = m.confId";
const std::string kActive = " AND memberType != 'silent'";
const std::string kHasRole = " AND role != 'NONE'";
// A member without a waiting request passes, and so does one whose request is approved. A request
// of another type hides the member.
const std::string kAdmitted =
    " AND m.userId NOT IN (SELECT userId FROM WaitingRequestMemberEntity WHERE confId = ?1 AND requestType != "
    "'approved_waiting_room')";
// A guest's id begins with "QV_2_" as it stands: GLOB, unlike LIKE, takes "_" literally and keeps the case.
const std::string kNoAbsentGuest = " AND (m.userId NOT GLOB 'QV_2_*' OR role != 'NONE')";
const std::string kNotInSpotlight = " AND m.userId NOT IN (SELECT userId FROM SpotLightMemberEntity WHERE confId = ?1)";
// Leaves out the first members by stage position, as many as the LIMIT says. With a, b and c at
// positions 1, 2 and 3 and a limit of 2, c is still listed. The limit is a bare ?, so its argument
// comes before that of any later piece.
const std::string kNotInStageSet =
    " AND m.userId NOT IN (SELECT userId FROM MeetingsMemberEntity WHERE confId = ?1 AND memberType != 'silent' AND "
    "role != 'NONE' ORDER BY stagePosition ASC, userId LIMIT ?)";

const std::string kOnScreen = kUserRows + kActive + kHasRole;
// The caller supplies the LIKE pattern, wildcards included. A member whose name is NULL matches no
// pattern, not even "%".
const std::string kSearched = kAdmitted + " AND name LIKE ?";
// Both the list of candidates and the test for their existence use this, so the two agree.
const std::string kPossibleHosts = kUserRows + kActive + " AND role IN ('CALL_PARTICIPANT', 'CALL_SECONDARY_ADMIN')";
const std::string kCount = "SELECT COUNT(pkId) FROM MeetingsMemberEntity m" + kUserRows + kAdmitted;

// Ties decide who is on the stage, so every order ends in the user id and none is left to the query plan.
const std::string kByName = " ORDER BY name GLOB '[A-Za-z]*' DESC, Upper(name), m.userId";
// Uses a bare userId, so it fits statements on the member table alone and not kJoined.
const std::string kByArrival = " ORDER BY firstJoinedTime ASC, userId";

// These lists must follow the text of the query: kJoined, kNotInSpotlight and their like add the
// spotlight table, and kAdmitted adds the waiting requests. Adding such a piece to a query means
// moving to the list that names its table.
constexpr auto kMembers = {kMemberTable};
constexpr auto kWithSpotlight = {kMemberTable, kSpotlightTable};
constexpr auto kWithRequests = {kMemberTable, kSpotlightTable, kWaitingTable};
constexpr auto kCounted = {kMemberTable, kWaitingTable};

}  // namespace

MeetingsMemberEntityQueries::MeetingsMemberEntityQueries(std::shared_ptr<sql::Driver> driver,
                                                         MeetingsMemberEntity::Adapter adapter)
    : EntityQueries(std::move(driver), kMemberTable, {std::move(adapter), {}}) {}

sql::Query<GetSingleUserTypeMeetingMember> MeetingsMemberEntityQueries::getSingleUserTypeMeetingMember(
    Text confId, Text userId) const {
  return select<GetSingleUserTypeMeetingMember>(__func__, kWithSpotlight, kJoined + kOfUser, confId, userId);
}

// Returns the given users who have a role, the most frequent speakers first. Silent members are
// not filtered out here.
sql::Query<GetMeetingMembersByIdsSortedByAudio> MeetingsMemberEntityQueries::getMeetingMembersByIdsSortedByAudio(
    Text confId, const UserIds& userIds) const {
  return select<GetMeetingMembersByIdsSortedByAudio>(
      __func__, kWithSpotlight,
      kJoined + kUserRows + kHasRole + " AND m.userId IN ?* ORDER BY audioWeight DESC, m.userId", confId, userIds);
}

sql::Query<MemberRole> MeetingsMemberEntityQueries::getSingleUserTypeMeetingMemberRole(Text confId, Text userId) const {
  return select<MemberRole>(__func__, kMembers, from("role") + kOfUser, confId, userId);
}

// The arguments land as follows: the conference id is ?1 and serves the sub-selects too, the LIMIT
// inside kNotInStageSet is the second, and the LIKE pattern from kSearched is the third. Putting
// kSearched first would swap the last two.
sql::Query<GetMeetingMembersExcludingStageMembers> MeetingsMemberEntityQueries::getMeetingMembersExcludingStageMembers(
    Text confId, std::int64_t speakerCount, Text searchQuery) const {
  return select<GetMeetingMembersExcludingStageMembers>(__func__, kWithRequests,
                                                        kJoined + kUserRows + kNotInStageSet + kSearched + kByName,
                                                        confId, speakerCount, searchQuery);
}

sql::Query<GetMeetingMembersExcludingStageMembersAndGuestsWithMemberRoleNone>
MeetingsMemberEntityQueries::getMeetingMembersExcludingStageMembersAndGuestsWithMemberRoleNone(
    Text confId, std::int64_t speakerCount, Text searchQuery) const {
  return select<GetMeetingMembersExcludingStageMembersAndGuestsWithMemberRoleNone>(
      __func__, kWithRequests, kJoined + kUserRows + kNotInStageSet + kSearched + kNoAbsentGuest + kByName, confId,
      speakerCount, searchQuery);
}

// Searches the whole roster, stage included, so there is no speaker count to bind.
sql::Query<GetMeetingMembers> MeetingsMemberEntityQueries::getMeetingMembers(Text confId, Text searchQuery) const {
  return select<GetMeetingMembers>(__func__, kWithRequests, kJoined + kUserRows + kSearched + kByName, confId,
                                   searchQuery);
}

sql::Query<GetMeetingMembersExcludingGuestsWithMemberRoleNone>
MeetingsMemberEntityQueries::getMeetingMembersExcludingGuestsWithMemberRoleNone(Text confId, Text searchQuery) const {
  return select<GetMeetingMembersExcludingGuestsWithMemberRoleNone>(
      __func__, kWithRequests, kJoined + kUserRows + kSearched + kNoAbsentGuest + kByName, confId, searchQuery);
}

sql::Query<std::string> MeetingsMemberEntityQueries::getSortedUserIdsForGrid(Text confId) const {
  // SQLite sorts NULL first in ascending order, so without NULLS LAST the members who are not
  // pinned would come before the pinned ones. Values of 2, NULL and 1 come out as 1, 2, NULL.
  return select<std::string>(
      __func__, kMembers,
      from("userId") + kOnScreen + " ORDER BY pinnedSeq ASC NULLS LAST, firstJoinedTime ASC, userId", confId);
}

// No order is given, so rows must be matched by the userId they carry and not by their place in
// userIds.
sql::Query<GetStreamIdsForGrid> MeetingsMemberEntityQueries::getStreamIdsForGrid(Text confId,
                                                                                 const UserIds& userIds) const {
  return select<GetStreamIdsForGrid>(__func__, kMembers, from("userId, gridStreamId") + kUserRows + " AND userId IN ?*",
                                     confId, userIds);
}

// The conditions apply before the limit, so a spotlighted or waiting member frees a place for the
// next one. Members reset to 9999 are not excluded: with a at 1, b at 2, x and y at 9999 and a
// count of 3, the result is a, b and x.
sql::Query<MeetingsMemberEntity> MeetingsMemberEntityQueries::getStageMembers(Text confId,
                                                                              std::int64_t speakerCount) const {
  return select<MeetingsMemberEntity>(
      __func__, kWithRequests,
      from("*") + kOnScreen + kNotInSpotlight + kAdmitted + " ORDER BY stagePosition ASC, userId LIMIT ?", confId,
      speakerCount);
}

sql::Query<GetPinnedMembers> MeetingsMemberEntityQueries::getPinnedMembers(Text confId) const {
  return select<GetPinnedMembers>(
      __func__, kMembers, from("*") + kOnScreen + " AND pinnedSeq IS NOT NULL ORDER BY pinnedSeq ASC, userId", confId);
}

sql::Query<MeetingsMemberEntity> MeetingsMemberEntityQueries::getGridMembers(Text confId) const {
  return select<MeetingsMemberEntity>(__func__, kMembers, from("*") + kOnScreen + kByArrival, confId);
}

// IS, unlike =, also matches NULL, so nullopt finds the members who are on no page.
sql::Query<MeetingsMemberEntity> MeetingsMemberEntityQueries::getPageWiseGridMembers(
    Text confId, OptionalInteger gridPageNumber) const {
  return select<MeetingsMemberEntity>(
      __func__, kMembers, from("*") + kOnScreen + " AND gridPageNumber IS ?" + kByArrival, confId, gridPageNumber);
}

// Gives the row only if the member is beyond the stage. With a speaker count of 4, position 3
// yields nothing, while 5 or 9999 yields the row.
sql::Query<MeetingsMemberEntity> MeetingsMemberEntityQueries::getMeetingMemberByIdIfOutOfStage(
    Text confId, Text userId, std::int64_t speakerCount) const {
  return select<MeetingsMemberEntity>(__func__, kMembers, from("*") + kOfUser + " AND stagePosition > ?", confId,
                                      userId, speakerCount);
}

sql::Query<GetMeetingMemberById> MeetingsMemberEntityQueries::getMeetingMemberById(Text confId, Text userId) const {
  return select<GetMeetingMemberById>(__func__, kWithSpotlight, kJoined + kOfUser, confId, userId);
}

// No order is set, so if several shares are active, which one is returned is not fixed.
sql::Query<MeetingsMemberEntity> MeetingsMemberEntityQueries::getScreenShare(Text confId) const {
  return select<MeetingsMemberEntity>(
      __func__, kMembers,
      from("*") + " WHERE confId = ? AND viewType = 'screen_share'" + kActive + kHasRole + " LIMIT 1", confId);
}

// A member who is not stored gives false rather than an empty result, and hasMember relies on
// that.
sql::Query<bool> MeetingsMemberEntityQueries::isMemberUserViewTypeAvailable(Text confId, Text userId) const {
  return select<bool>(__func__, kMembers, exists(from("1") + kOfUser), confId, userId);
}

// The condition doesn't look at the view type, so any row of the user with this role counts.
sql::Query<bool> MeetingsMemberEntityQueries::isMemberAlreadyParticipant(Text confId, Text userId) const {
  return select<bool>(__func__, kMembers,
                      exists(from("1") + " WHERE confId = ? AND userId = ? AND role = 'CALL_PARTICIPANT'"), confId,
                      userId);
}

// Reads the column itself, so an unknown member gives no row at all, which is different from
// false.
sql::Query<bool> MeetingsMemberEntityQueries::getAudioStatusById(Text confId, Text userId) const {
  return select<bool>(__func__, kMembers, from("audioEnabled") + kOfUser, confId, userId);
}

sql::Query<bool> MeetingsMemberEntityQueries::getVideoStatusById(Text confId, Text userId) const {
  return select<bool>(__func__, kMembers, from("videoEnabled") + kOfUser, confId, userId);
}

sql::Query<MemberType> MeetingsMemberEntityQueries::getMemberTypeById(Text confId, Text userId) const {
  return select<MemberType>(__func__, kMembers, from("memberType") + kOfUser, confId, userId);
}

sql::Query<std::string> MeetingsMemberEntityQueries::getEnableAudioRestrictedMembersIds(Text confId) const {
  return select<std::string>(__func__, kMembers,
                             from("userId") + kUserRows + kHasRole + " AND enableAudioRestricted = 1", confId);
}

// The three counts differ over members with role 'NONE': this one leaves them all out,
// getMeetingMembersCount includes them, and the third leaves out just the guests among them. With
// two participants, one absent guest and one other absent member they give 2, 4 and 3.
sql::Query<std::int64_t> MeetingsMemberEntityQueries::getMeetingMembersCountExcludingMemberRoleNone(Text confId) const {
  return select<std::int64_t>(__func__, kCounted, kCount + kHasRole, confId);
}

sql::Query<std::int64_t> MeetingsMemberEntityQueries::getMeetingMembersCount(Text confId) const {
  return select<std::int64_t>(__func__, kCounted, kCount, confId);
}

sql::Query<std::int64_t> MeetingsMemberEntityQueries::getMeetingMembersCountExcludingGuestsWithMemberRoleNone(
    Text confId) const {
  return select<std::int64_t>(__func__, kCounted, kCount + kNoAbsentGuest, confId);
}

// Gives one value per participant, in name order, and not a single combined status.
sql::Query<bool> MeetingsMemberEntityQueries::getMembersAudioStatusExcludingAdmins(Text confId) const {
  return select<bool>(__func__, kMembers,
                      from("audioEnabled") + kUserRows + kActive + " AND role = 'CALL_PARTICIPANT'" + kByName, confId);
}

// Includes the primary admin, while getSecondaryAdminUserIds does not.
sql::Query<std::string> MeetingsMemberEntityQueries::getAdminsUserIds(Text confId) const {
  return select<std::string>(
      __func__, kMembers,
      from("userId") + kUserRows + kActive + " AND role IN ('CALL_PRIMARY_ADMIN', 'CALL_SECONDARY_ADMIN')", confId);
}

sql::Query<std::string> MeetingsMemberEntityQueries::getSecondaryAdminUserIds(Text confId) const {
  return select<std::string>(__func__, kMembers,
                             from("userId") + kUserRows + kActive + " AND role = 'CALL_SECONDARY_ADMIN'", confId);
}

// The present primary admin and members with role 'NONE' are not candidates.
sql::Query<GetAssignPrimaryAdminMembersList> MeetingsMemberEntityQueries::getAssignPrimaryAdminMembersList(
    Text confId) const {
  return select<GetAssignPrimaryAdminMembersList>(__func__, kWithSpotlight, kJoined + kPossibleHosts, confId);
}

sql::Query<bool> MeetingsMemberEntityQueries::isAssignPrimaryAdminMembersAvailable(Text confId) const {
  return select<bool>(__func__, kMembers, exists(from("1") + kPossibleHosts), confId);
}

sql::Query<bool> MeetingsMemberEntityQueries::isMeetingsMemberRinging(Text confId, Text userId) const {
  return select<bool>(__func__, kMembers, from("ringing") + kOfUser, confId, userId);
}

}  // namespace halvane
