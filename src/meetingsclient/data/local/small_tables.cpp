/*
 * Holds the SQL for the ring log, speak request, spotlight and waiting request tables. Writes go
 * through change, which executes them at once, while reads go through select, which returns a
 * query object that maps result rows to values. Arguments are bound by position, so they must be
 * passed in the order of the question marks in the text. The lists that show member data join the
 * member table, and their column order must match the field list of the row type they return.
 */
#include "meetingsclient/data/local/statements.h"

namespace halvane {
namespace {

// Only the member's own row is joined: with a shared screen's as well, the member would be listed twice.
const std::string kJoinMember =
    " LEFT JOIN MeetingsMemberEntity m ON m.userId = r.userId AND m.confId = r.confId AND m.viewType = 'user'";
// The userId tie-break keeps the cut at seven stable when several rows share an addedTime. It
// needs the alias r, even in a query without a join.
const std::string kOldestSeven = " ORDER BY r.addedTime ASC, r.userId LIMIT 7";
// Starts with AND, so it has to follow a WHERE clause. The bare column name also works in the
// join, as the member columns include no requestType.
const std::string kPending = " AND requestType = 'waiting_room'";
// Callers must append a further condition, or every request of the conference changes state. The
// state is spelt out here while inserts write what the request type adapter encodes, so the two
// spellings have to agree.
const std::string kApprove =
    "UPDATE WaitingRequestMemberEntity SET requestType = 'approved_waiting_room' WHERE confId = ?";
const std::string kReject =
    "UPDATE WaitingRequestMemberEntity SET requestType = 'rejected_waiting_room' WHERE confId = ?";

}  // namespace

// The adapters are shared because the row mapper of a query keeps its own pointer to them and may
// be used after this object is gone.
EntityQueries::EntityQueries(std::shared_ptr<sql::Driver> driver, std::string_view table, ColumnAdapters adapters)
    : Transacter(std::move(driver)), table_(table), adapters_(std::make_shared<ColumnAdapters>(std::move(adapters))) {}

// No adapters are needed, as this table has no enum column: ringing is bound as an integer.
MeetingsMemberRingLogEntityQueries::MeetingsMemberRingLogEntityQueries(std::shared_ptr<sql::Driver> driver)
    : EntityQueries(std::move(driver), kRingLogTable, {}) {}

// On a uniqueness conflict the stored row stays as it is, including its messageTime, and no error
// is raised. An empty pkId is bound as null.
void MeetingsMemberRingLogEntityQueries::insertOrIgnoreMeetingMemberRingLog(OptionalInteger pkId, Text confId,
                                                                            Text userId, bool ringing,
                                                                            std::int64_t messageTime) const {
  change(
      "INSERT OR IGNORE INTO MeetingsMemberRingLogEntity (pkId, confId, userId, ringing, messageTime) VALUES (?, ?, ?, "
      "?, ?)",
      pkId, confId, userId, ringing, messageTime);
}

void MeetingsMemberRingLogEntityQueries::clearMeetingsMemberRingLogs() const {
  change("DELETE FROM MeetingsMemberRingLogEntity");
}

// Yields 1 only if messageTime is strictly later than the latest one logged for this user in this
// conference. With 100 and 250 stored, 250 gives 0 and 251 gives 1. Without a stored row the
// maximum counts as 0, so a positive time passes. Nothing is written here; the caller has to
// insert the entry itself.
sql::Query<std::int64_t> MeetingsMemberRingLogEntityQueries::isValidRingLogEntry(std::int64_t messageTime, Text confId,
                                                                                 Text userId) const {
  return select<std::int64_t>(
      __func__, {kRingLogTable},
      "SELECT CASE WHEN (? > (SELECT IFNULL(MAX(messageTime), 0) FROM MeetingsMemberRingLogEntity WHERE confId = ? AND "
      "userId = ?)) THEN CAST(1 AS INTEGER) ELSE CAST(0 AS INTEGER) END",
      messageTime, confId, userId);
}

SpeakRequestMemberEntityQueries::SpeakRequestMemberEntityQueries(std::shared_ptr<sql::Driver> driver)
    : EntityQueries(std::move(driver), kSpeakTable, {}) {}

// A conflicting row is replaced as a whole, addedTime included, so a repeated request can move the
// member within the list that is sorted by that time.
void SpeakRequestMemberEntityQueries::insertOrReplaceSpeakRequestMember(OptionalInteger pkId, Text confId, Text userId,
                                                                        std::int64_t addedTime) const {
  change("INSERT OR REPLACE INTO SpeakRequestMemberEntity (pkId, confId, userId, addedTime) VALUES (?, ?, ?, ?)", pkId,
         confId, userId, addedTime);
}

void SpeakRequestMemberEntityQueries::deleteSpeakRequest(Text confId, Text userId) const {
  change("DELETE FROM SpeakRequestMemberEntity WHERE confId = ? AND userId = ?", confId, userId);
}

// Empties the table for all conferences, unlike deleteSpeakRequest, which removes one user's
// request from one conference.
void SpeakRequestMemberEntityQueries::clearSpeakRequestMembers() const {
  change("DELETE FROM SpeakRequestMemberEntity");
}

sql::Query<bool> SpeakRequestMemberEntityQueries::isMemberRequestedToSpeak(Text confId, Text userId) const {
  return select<bool>(__func__, {kSpeakTable},
                      exists("SELECT 1 FROM SpeakRequestMemberEntity WHERE confId = ? AND userId = ?"), confId, userId);
}

// Newest request first. The left join keeps a request whose user has no member row, with a null
// name. The columns are listed one by one to fit the row's fields: the three common ones, then
// addedTime, then name.
sql::Query<GetSpeakRequestMembersList> SpeakRequestMemberEntityQueries::getSpeakRequestMembersList(Text confId) const {
  return select<GetSpeakRequestMembersList>(
      __func__, {kSpeakTable, kMemberTable},
      "SELECT r.pkId, r.confId, r.userId, r.addedTime, m.name FROM SpeakRequestMemberEntity r" + kJoinMember +
          " WHERE r.confId = ? ORDER BY r.addedTime DESC",
      confId);
}

// COUNT gives a row even when nothing matches, so an empty conference reads as 0 and not as a
// missing result.
sql::Query<std::int64_t> SpeakRequestMemberEntityQueries::getSpeakRequestMembersCount(Text confId) const {
  return select<std::int64_t>(__func__, {kSpeakTable},
                              "SELECT COUNT(pkId) FROM SpeakRequestMemberEntity WHERE confId = ?", confId);
}

// The member adapter is needed because getSpotLightMembersList reads whole member rows with their
// enum columns. The request type adapter stays empty, since no query here touches that column.
SpotLightMemberEntityQueries::SpotLightMemberEntityQueries(std::shared_ptr<sql::Driver> driver,
                                                           MeetingsMemberEntity::Adapter adapter)
    : EntityQueries(std::move(driver), kSpotlightTable, {std::move(adapter), {}}) {}

void SpotLightMemberEntityQueries::insertOrReplaceSpotlightMember(OptionalInteger pkId, Text confId, Text userId,
                                                                  std::int64_t addedTime) const {
  change("INSERT OR REPLACE INTO SpotLightMemberEntity (pkId, confId, userId, addedTime) VALUES (?, ?, ?, ?)", pkId,
         confId, userId, addedTime);
}

void SpotLightMemberEntityQueries::deleteSpotLightMember(Text confId, Text userId) const {
  change("DELETE FROM SpotLightMemberEntity WHERE confId = ? AND userId = ?", confId, userId);
}

void SpotLightMemberEntityQueries::clearSpotLightMembers() const { change("DELETE FROM SpotLightMemberEntity"); }

// Limited to one conference, whereas clearSpotLightMembers empties the whole table.
void SpotLightMemberEntityQueries::deleteAllSpotLightMembers(Text confId) const {
  change("DELETE FROM SpotLightMemberEntity WHERE confId = ?", confId);
}

sql::Query<bool> SpotLightMemberEntityQueries::isSpotLightMembersAvailable(Text confId) const {
  return select<bool>(__func__, {kSpotlightTable}, exists("SELECT 1 FROM SpotLightMemberEntity WHERE confId = ?"),
                      confId);
}

// Not capped like the two lists: with nine spotlighted users this gives 9 while
// getSpotLightMembersUserIdList returns seven ids.
sql::Query<std::int64_t> SpotLightMemberEntityQueries::getSpotlightMembersCount(Text confId) const {
  return select<std::int64_t>(__func__, {kSpotlightTable},
                              "SELECT COUNT(pkId) FROM SpotLightMemberEntity WHERE confId = ?", confId);
}

sql::Query<std::string> SpotLightMemberEntityQueries::getSpotLightMembersUserIdList(Text confId) const {
  return select<std::string>(__func__, {kSpotlightTable},
                             "SELECT userId FROM SpotLightMemberEntity r WHERE confId = ?" + kOldestSeven, confId);
}

// The viewType test in WHERE discards rows for which the left join found no member, so a null
// never reaches a column that must have a value. It applies before the limit: a spotlighted user
// without a member row takes none of the seven places here, but does take one in
// getSpotLightMembersUserIdList.
sql::Query<GetSpotLightMembersList> SpotLightMemberEntityQueries::getSpotLightMembersList(Text confId) const {
  return select<GetSpotLightMembersList>(__func__, {kSpotlightTable, kMemberTable},
                                         "SELECT m.*, r.userId FROM SpotLightMemberEntity r" + kJoinMember +
                                             " WHERE r.confId = ? AND m.viewType = 'user'" + kOldestSeven,
                                         confId);
}

// Only the request type adapter is filled. The one joined query takes just the member's name,
// which is plain text.
WaitingRequestMemberEntityQueries::WaitingRequestMemberEntityQueries(std::shared_ptr<sql::Driver> driver,
                                                                     WaitingRequestMemberEntity::Adapter adapter)
    : EntityQueries(std::move(driver), kWaitingTable, {{}, std::move(adapter)}) {}

void WaitingRequestMemberEntityQueries::insertOrReplaceWaitingRequestMember(OptionalInteger pkId, Text confId,
                                                                            Text userId, RequestType requestType,
                                                                            std::int64_t addedTime) const {
  change(
      "INSERT OR REPLACE INTO WaitingRequestMemberEntity (pkId, confId, userId, requestType, addedTime) VALUES (?, ?, "
      "?, ?, ?)",
      pkId, confId, userId, requestType, addedTime);
}

// The current state is not tested, so a request that was already rejected becomes approved as
// well.
void WaitingRequestMemberEntityQueries::changeRequestAsApproved(Text confId, Text userId) const {
  change(kApprove + " AND userId = ?", confId, userId);
}

// The list marker grows to one placeholder per id, so three ids give IN (?,?,?). An empty list
// gives IN (), which matches no row.
void WaitingRequestMemberEntityQueries::changeRequestsAsApproved(Text confId, const UserIds& userIds) const {
  change(kApprove + " AND userId IN ?*", confId, userIds);
}

// Only requests still in the waiting room change; ones already rejected keep their state.
void WaitingRequestMemberEntityQueries::changeAllWaitingRequestAsApproved(Text confId) const {
  change(kApprove + kPending, confId);
}

void WaitingRequestMemberEntityQueries::changeRequestAsRejected(Text confId, Text userId) const {
  change(kReject + " AND userId = ?", confId, userId);
}

void WaitingRequestMemberEntityQueries::changeRequestsAsRejected(Text confId, const UserIds& userIds) const {
  change(kReject + " AND userId IN ?*", confId, userIds);
}

void WaitingRequestMemberEntityQueries::changeAllWaitingRequestAsRejected(Text confId) const {
  change(kReject + kPending, confId);
}

// Removes the user's request whatever its state, approved and rejected ones included.
void WaitingRequestMemberEntityQueries::deleteWaitingRequests(Text confId, Text userId) const {
  change("DELETE FROM WaitingRequestMemberEntity WHERE confId = ? AND userId = ?", confId, userId);
}

void WaitingRequestMemberEntityQueries::clearWaitingRequestMembers() const {
  change("DELETE FROM WaitingRequestMemberEntity");
}

// Rejected users are left out, so they don't count as having a request. The order of the ids is
// unspecified.
sql::Query<std::string> WaitingRequestMemberEntityQueries::getRequestMemberAlreadyApprovedOrInWaitingRoomUserIdList(
    Text confId) const {
  return select<std::string>(__func__, {kWaitingTable},
                             "SELECT userId FROM WaitingRequestMemberEntity WHERE confId = ? AND requestType IN "
                             "('waiting_room', 'approved_waiting_room')",
                             confId);
}

// r.* relies on the table's own column order being pkId, confId, userId, requestType, addedTime,
// with the joined name after them. A request without a member row is still listed, with a null
// name.
sql::Query<GetWaitingRequestMembersList> WaitingRequestMemberEntityQueries::getWaitingRequestMembersList(
    Text confId) const {
  return select<GetWaitingRequestMembersList>(__func__, {kWaitingTable, kMemberTable},
                                              "SELECT r.*, m.name FROM WaitingRequestMemberEntity r" + kJoinMember +
                                                  " WHERE r.confId = ?" + kPending + " ORDER BY r.addedTime DESC",
                                              confId);
}

// Has the same filter and sort key as getWaitingRequestMembersList but needs no join, so member
// data plays no part in it.
sql::Query<std::string> WaitingRequestMemberEntityQueries::getWaitingRequestMembersUserIdList(Text confId) const {
  return select<std::string>(
      __func__, {kWaitingTable},
      "SELECT userId FROM WaitingRequestMemberEntity WHERE confId = ?" + kPending + " ORDER BY addedTime DESC", confId);
}

// Counts pending requests only; approved and rejected rows remain in the table but are not
// included.
sql::Query<std::int64_t> WaitingRequestMemberEntityQueries::getWaitingRequestMembersCount(Text confId) const {
  return select<std::int64_t>(__func__, {kWaitingTable},
                              "SELECT COUNT(pkId) FROM WaitingRequestMemberEntity WHERE confId = ?" + kPending, confId);
}

}  // namespace halvane
