/*
 * Changes the member table by putting SQL text together from shared pieces: an UPDATE head from
 * set() or a role constant, a condition that picks the rows, and at times a guard on the current
 * role or value. Updates and deletes go through change() with their arguments in the order of the
 * placeholders, so the values to set come first, then the conference id, then the user or list of
 * users. Inserts take their full text from constants and bind a whole row through insertion().
 * Swapping pieces or arguments is not noticed by the compiler where the types agree, so text and
 * arguments must be changed together.
 */
#include "meetingsclient/data/local/statements.h"

namespace halvane {
namespace {

// The alias m is the one the select statements use, so the same row conditions fit both. The text
// ends without a space, and the conditions added to it begin with one.
std::string set(std::string_view columns) { return fmt::format("UPDATE MeetingsMemberEntity AS m SET {}", columns); }

// ?* is the place of a whole list of ids, passed as a single argument after the conference id.
const std::string kOfUsers = kUserRows + " AND userId IN ?*";
const std::string kOfOthers = kUserRows + " AND userId NOT IN ?*";
const std::string kMakeParticipant = "UPDATE MeetingsMemberEntity AS m SET role = 'CALL_PARTICIPANT'";
const std::string kMakeCoHost = "UPDATE MeetingsMemberEntity AS m SET role = 'CALL_SECONDARY_ADMIN'";
// Guards the invitee changes against demoting an admin: the primary and secondary admin rows are
// passed over.
const std::string kNoAdmin = " AND role NOT IN ('CALL_PRIMARY_ADMIN', 'CALL_SECONDARY_ADMIN')";
// Passes over the primary admin and members whose role is still 'NONE', so a change of role can
// neither unseat the host nor make someone appear to have joined.
const std::string kJoinedAndNotHost = " AND role NOT IN ('CALL_PRIMARY_ADMIN', 'NONE')";

// A roster writes one of these for each member, so their texts are made once.
const std::string kInto = " INTO MeetingsMemberEntity VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
// Strings in a file are initialised from top to bottom, so kInto must stay above the three texts
// built from it.
const std::string kReplace = "INSERT OR REPLACE" + kInto;
const std::string kIgnore = "INSERT OR IGNORE" + kInto;
// On a conflict the columns listed here are updated and the others, such as stagePosition,
// pinnedSeq, audioWeight and addedTime, keep their stored values. The conflict target needs a
// unique constraint on these three columns. IFNULL(?, x) keeps the stored x when NULL is bound:
// with audioEnabled stored as 1, NULL leaves 1 and 0 sets 0. The four extra placeholders follow
// those of the row, so their values must be bound after it.
const std::string kRefresh =
    "INSERT" + kInto +
    " ON CONFLICT (confId, userId, viewType) DO UPDATE SET memberType = excluded.memberType, role = excluded.role,"
    " ringing = excluded.ringing, firstJoinedTime = excluded.firstJoinedTime, joinedTime = excluded.joinedTime,"
    " name = IFNULL(?, name), audioEnabled = IFNULL(?, audioEnabled),"
    " enableAudioRestricted = IFNULL(?, enableAudioRestricted), videoEnabled = IFNULL(?, videoEnabled)";

// Binds a row in the order in which forEachColumn visits it, which must be the column order of the
// table, since the INSERT names no columns.
sql::Statement insertion(const std::string& text, std::optional<std::int64_t> pkId, const MeetingsMemberEntity& row,
                         const ColumnAdapters& adapters) {
  sql::Statement statement{.text = text, .tables = {kMemberTable}};
  statement.arguments.reserve(32);
  forEachColumn(row, [&](const auto& column) { bindArgument(statement, column, adapters); });
  // Overwrites the first bound value, so pkId must be the first column visited. The key comes from
  // the argument and not from the row, and nullopt binds an empty value.
  statement.arguments.front() = pkId ? sql::Value(*pkId) : sql::Value();
  return statement;
}

}  // namespace

// OR REPLACE deletes the row in the way and inserts a new one, so nothing of the old row is kept.
void MeetingsMemberEntityQueries::insertOrReplaceMeetingMember(OptionalInteger pkId,
                                                               const MeetingsMemberEntity& row) const {
  driver_->execute(insertion(kReplace, pkId, row, *adapters_));
}

// If a row is in the way it stays unchanged and the new one is dropped without an error.
void MeetingsMemberEntityQueries::insertOrIgnoreMeetingMember(OptionalInteger pkId,
                                                              const MeetingsMemberEntity& row) const {
  driver_->execute(insertion(kIgnore, pkId, row, *adapters_));
}

void MeetingsMemberEntityQueries::deleteMeetingMember(Text confId, Text userId, ViewType viewType) const {
  change("DELETE FROM MeetingsMemberEntity WHERE confId = ? AND userId = ? AND viewType = ?", confId, userId, viewType);
}

void MeetingsMemberEntityQueries::clearMeetingMembers() const { change("DELETE FROM MeetingsMemberEntity"); }

// Also applies to a role of 'NONE', which kJoinedAndNotHost would pass over.
void MeetingsMemberEntityQueries::changeInviteeAsParticipant(Text confId, Text userId) const {
  change(kMakeParticipant + kOfUser + kNoAdmin, confId, userId);
}

void MeetingsMemberEntityQueries::changeInviteesAsParticipants(Text confId, const UserIds& userIds) const {
  change(kMakeParticipant + kOfUsers + kNoAdmin, confId, userIds);
}

// The condition also lets participants through, for whom the update changes nothing. Members with
// role 'NONE' stay as they are.
void MeetingsMemberEntityQueries::changeSecondaryAdminsAsParticipants(Text confId, const UserIds& userIds) const {
  change(kMakeParticipant + kOfUsers + kJoinedAndNotHost, confId, userIds);
}

// Promotes participants who have joined, in contrast to changeInviteeAsSecondaryAdmin, which
// leaves participants alone.
void MeetingsMemberEntityQueries::changeMemberRolesAsSecondaryAdmins(Text confId, const UserIds& userIds) const {
  change(kMakeCoHost + kOfUsers + kJoinedAndNotHost, confId, userIds);
}

void MeetingsMemberEntityQueries::changeInviteeAsSecondaryAdmin(Text confId, Text userId) const {
  // Someone already a participant is not promoted by this path, but a member with role 'NONE' is.
  change(kMakeCoHost + kOfUser + " AND role NOT IN ('CALL_PRIMARY_ADMIN', 'CALL_PARTICIPANT')", confId, userId);
}

// Has no guard on the current role, so it can also demote the primary admin.
void MeetingsMemberEntityQueries::updateMemberRole(MemberRole role, Text confId, Text userId) const {
  change(set("role = ?") + kOfUser, role, confId, userId);
}

void MeetingsMemberEntityQueries::updateMemberType(MemberType memberType, Text confId, Text userId) const {
  change(set("memberType = ?") + kOfUser, memberType, confId, userId);
}

// A nullopt name is written as NULL and erases the stored one. Callers without a usable name
// should use updateMemberType.
void MeetingsMemberEntityQueries::updateNameAndMemberType(MemberType memberType, OptionalText name, Text confId,
                                                          Text userId) const {
  change(set("memberType = ?, name = ?") + kOfUser, memberType, name, confId, userId);
}

void MeetingsMemberEntityQueries::updateNameMemberTypeMemberRoleAndJoinedTimes(MemberType memberType, OptionalText name,
                                                                               MemberRole role, JoinedTimes times,
                                                                               Text confId, Text userId) const {
  change(set("memberType = ?, name = ?, role = ?, firstJoinedTime = ?, joinedTime = ?") + kOfUser, memberType, name,
         role, times.firstJoinedTime, times.joinedTime, confId, userId);
}

void MeetingsMemberEntityQueries::updateMemberTypeMemberRoleAndJoinedTimes(MemberType memberType, MemberRole role,
                                                                           JoinedTimes times, Text confId,
                                                                           Text userId) const {
  change(set("memberType = ?, role = ?, firstJoinedTime = ?, joinedTime = ?") + kOfUser, memberType, role,
         times.firstJoinedTime, times.joinedTime, confId, userId);
}

// The counterpart of updateNameMemberTypeMicCamStatusRoleAndJoinedTimes for a member whose name is
// not known: the name column is not mentioned, so it keeps its value.
void MeetingsMemberEntityQueries::updateMemberTypeMicCamStatusRoleAndJoinedTimes(MemberType memberType,
                                                                                 MediaFlags flags, MemberRole role,
                                                                                 JoinedTimes times, Text confId,
                                                                                 Text userId) const {
  change(set("memberType = ?, audioEnabled = ?, enableAudioRestricted = ?, videoEnabled = ?, role = ?, firstJoinedTime "
             "= ?, joinedTime = ?") +
             kOfUser,
         memberType, flags.audioEnabled, flags.enableAudioRestricted, flags.videoEnabled, role, times.firstJoinedTime,
         times.joinedTime, confId, userId);
}

void MeetingsMemberEntityQueries::updateNameMemberTypeMicCamStatusRoleAndJoinedTimes(OptionalText name,
                                                                                     MemberType memberType,
                                                                                     MediaFlags flags, MemberRole role,
                                                                                     JoinedTimes times, Text confId,
                                                                                     Text userId) const {
  change(set("name = ?, memberType = ?, audioEnabled = ?, enableAudioRestricted = ?, videoEnabled = ?, role = ?, "
             "firstJoinedTime = ?, joinedTime = ?") +
             kOfUser,
         name, memberType, flags.audioEnabled, flags.enableAudioRestricted, flags.videoEnabled, role,
         times.firstJoinedTime, times.joinedTime, confId, userId);
}

// 9999 sorts behind the positions counted up from 1, so these members come last when the stage is
// ordered. The last condition skips rows that are already there and need no write. The
// stageStreamId is left as it was.
void MeetingsMemberEntityQueries::resetStagePosition(Text confId, const UserIds& excludedUserIds) const {
  change(set("stagePosition = 9999") + kOfOthers + " AND stagePosition != 9999", confId, excludedUserIds);
}

void MeetingsMemberEntityQueries::updateStageStreamIdsPosition(std::int64_t stagePosition, OptionalText stageStreamId,
                                                               Text confId, Text userId) const {
  change(set("stagePosition = ?, stageStreamId = ?") + kOfUser, stagePosition, stageStreamId, confId, userId);
}

// The same id goes into both stream columns, hence the argument given twice. The condition is
// written out because the target is the screen share row, not the user's own.
void MeetingsMemberEntityQueries::updateScreenShareStreamId(OptionalText streamId, Text confId, Text userId) const {
  change(set("stageStreamId = ?, gridStreamId = ?") + " WHERE confId = ? AND userId = ? AND viewType = 'screen_share'",
         streamId, streamId, confId, userId);
}

// Rows where both columns are already NULL are skipped. The OR needs its brackets, because AND
// binds tighter and the conference and user conditions would otherwise not cover the second test.
void MeetingsMemberEntityQueries::resetGridPageDetails(Text confId, const UserIds& excludedUserIds) const {
  change(set("gridPageNumber = NULL, gridStreamId = NULL") + kOfOthers +
             " AND (gridPageNumber IS NOT NULL OR gridStreamId IS NOT NULL)",
         confId, excludedUserIds);
}

void MeetingsMemberEntityQueries::updateGridPageDetails(OptionalInteger gridPageNumber, OptionalText gridStreamId,
                                                        Text confId, Text userId) const {
  change(set("gridPageNumber = ?, gridStreamId = ?") + kOfUser, gridPageNumber, gridStreamId, confId, userId);
}

// Leaves audioWeight alone, so a member who falls silent keeps the rank earned by speaking.
void MeetingsMemberEntityQueries::resetSpeaking(Text confId, Text userId) const {
  change(set("speaking = 0") + kOfUser, confId, userId);
}

// The weight grows by one per call, from 4 to 5 for example, and
// getMeetingMembersByIdsSortedByAudio sorts by it. An id listed twice still counts once, since IN
// matches the row once.
void MeetingsMemberEntityQueries::updateAudioWeightAndSpeaking(Text confId, const UserIds& userIds) const {
  change(set("audioWeight = audioWeight + 1, speaking = 1") + kOfUsers, confId, userIds);
}

void MeetingsMemberEntityQueries::updateMicStatus(bool audioEnabled, Text confId, Text userId) const {
  change(set("audioEnabled = ?") + kOfUser, audioEnabled, confId, userId);
}

// Admins are muted too unless their ids are in the excluded list.
void MeetingsMemberEntityQueries::disableMicStatusForAll(Text confId, const UserIds& excludedUserIds) const {
  change(set("audioEnabled = 0") + kOfOthers, confId, excludedUserIds);
}

void MeetingsMemberEntityQueries::updateCameraStatus(bool videoEnabled, Text confId, Text userId) const {
  change(set("videoEnabled = ?") + kOfUser, videoEnabled, confId, userId);
}

void MeetingsMemberEntityQueries::updateEnableAudioRestrictedStatus(bool enableAudioRestricted, Text confId,
                                                                    Text userId) const {
  change(set("enableAudioRestricted = ?") + kOfUser, enableAudioRestricted, confId, userId);
}

void MeetingsMemberEntityQueries::updateEnableAudioRestrictedStatusForAll(bool enableAudioRestricted, Text confId,
                                                                          const UserIds& excludedUserIds) const {
  change(set("enableAudioRestricted = ?") + kOfOthers, enableAudioRestricted, confId, excludedUserIds);
}

void MeetingsMemberEntityQueries::updateRingingStatus(bool isRinging, Text confId, Text userId) const {
  change(set("ringing = ?") + kOfUser, isRinging, confId, userId);
}

// Writes the given flag to all but the excluded users, so it can start or stop the ringing.
void MeetingsMemberEntityQueries::updateRingingAllStatus(bool isRinging, Text confId,
                                                         const UserIds& excludedUserIds) const {
  change(set("ringing = ?") + kOfOthers, isRinging, confId, excludedUserIds);
}

// Touches just the rows that are ringing and, unlike updateRingingAllStatus, spares nobody.
void MeetingsMemberEntityQueries::updateStopRingingAllStatus(Text confId) const {
  change(set("ringing = 0") + kUserRows + " AND ringing = 1", confId);
}

void MeetingsMemberEntityQueries::insertOrRefreshMeetingMember(const MeetingsMemberEntity& row,
                                                               const Refresh& refresh) const {
  auto statement = insertion(kRefresh, std::nullopt, row, *adapters_);
  bindArgument(statement, refresh.name, *adapters_);
  // The order name, audio, restriction, video must match the IFNULL terms at the end of kRefresh.
  // The three flags have the same type, so a swap would compile and store values in the wrong
  // columns.
  for (const auto& flag : {refresh.audioEnabled, refresh.enableAudioRestricted, refresh.videoEnabled}) {
    bindArgument(statement, flag, *adapters_);
  }
  driver_->execute(statement);
}

}  // namespace halvane
