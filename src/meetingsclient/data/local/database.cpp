/*
 * Defines the tables of the meetings database, brings older files up to the present version, and
 * opens the file. A new file gets its whole schema from create, while an older one passes through
 * stepFrom once for each version it is behind. Both routes build their SQL from the same column
 * lists and helpers, so an edit to a shared list also changes what the old steps produce.
 * DatabaseDriverFactory hands the schema to the driver, and OndriMeetingsDatabase then places its
 * query objects on such a driver.
 */
#include <algorithm>

#include <fmt/format.h>

#include <halvane/member_database.h>

#include "meetingsclient/data/local/row_fields.h"
#include "platform/settings.h"
#include "platform/sql/sqlite_driver.h"
#include "records/exported.h"

namespace halvane {
namespace {

using Statements = std::vector<std::string>;

// These lists go straight after the common columns in table, which supplies the comma before them,
// so they neither begin nor end with one.
constexpr std::string_view kAddedTime = "addedTime INTEGER NOT NULL";
constexpr std::string_view kTypedRequest = "requestType TEXT NOT NULL DEFAULT 'none', addedTime INTEGER NOT NULL";
constexpr std::string_view kRingEvent = "ringing INTEGER NOT NULL DEFAULT 0, messageTime INTEGER NOT NULL";
// This list must stay as it is: step 3 creates the table from it and step 6 adds three columns.
// Were pinnedSeq put in here, a file coming from version 3 would fail in step 6 on a duplicate
// column.
constexpr std::string_view kMemberOfVersion4 =
    "name TEXT, viewType TEXT NOT NULL DEFAULT 'user', memberType TEXT NOT NULL DEFAULT 'silent', "
    "role TEXT NOT NULL DEFAULT 'NONE', audioEnabled INTEGER NOT NULL DEFAULT 1, "
    "enableAudioRestricted INTEGER NOT NULL DEFAULT 0, videoEnabled INTEGER NOT NULL DEFAULT 1, "
    "speaking INTEGER NOT NULL DEFAULT 0, ringing INTEGER NOT NULL DEFAULT 0, addedTime INTEGER NOT NULL, "
    "audioWeight INTEGER NOT NULL DEFAULT 0, stagePosition INTEGER NOT NULL DEFAULT 9999, stageStreamId TEXT, "
    "gridStreamId TEXT, gridPageNumber INTEGER";

// IF NOT EXISTS leaves an existing table untouched even when its columns differ, so a step that
// changes a table's shape this way has to drop it first.
std::string table(std::string_view name, std::string_view columns) {
  return fmt::format(
      "CREATE TABLE IF NOT EXISTS {} (pkId INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, confId TEXT NOT NULL, "
      "userId TEXT NOT NULL, {})",
      name, columns);
}

// Allows one row per user and conference. Further columns must bring their own leading comma, as
// the member index does with viewType, which lets one user have a row for each view type.
std::string uniqueIndex(std::string_view name, std::string_view table, std::string_view moreColumns = "") {
  return fmt::format("CREATE UNIQUE INDEX IF NOT EXISTS {} ON {} (confId, userId{})", name, table, moreColumns);
}

// These four are all the indexes: another one, or ANALYZE, would change the order of the rows that no ORDER BY sorts.
const auto kMemberIndex = uniqueIndex("IndexParticipantConfIdUserIdViewType", "MeetingsMemberEntity", ", viewType");
const auto kSpeakIndex = uniqueIndex("IndexSpeakRequestConfIdUserId", "SpeakRequestMemberEntity");
const auto kSpotlightIndex = uniqueIndex("IndexSpotlightConfIdUserId", "SpotLightMemberEntity");
const auto kWaitingIndex = uniqueIndex("IndexWaitingRequestConfIdUserId", "WaitingRequestMemberEntity");

/// What brings a file from `version` to the next.
Statements stepFrom(std::int64_t version) {
  // The steps that drop a table do not copy its rows. Dropping a table in SQLite also drops its
  // indexes, which is why step 3 creates the member index again.
  switch (version) {
    case 2:
      return {"DROP TABLE IF EXISTS RequestsEntity", table("RequestMemberEntity", kTypedRequest),
              uniqueIndex("IndexRequestConfIdUserIdRequestType", "RequestMemberEntity", ", requestType"),
              table("SpotLightMemberEntity", kAddedTime), kSpotlightIndex};
    case 3:
      return {"DROP TABLE IF EXISTS MeetingsMemberEntity", table("MeetingsMemberEntity", kMemberOfVersion4),
              kMemberIndex};
    case 4:
      return {table("MeetingsMemberRingLogEntity", kRingEvent)};
    case 5:
      // The single request table gives way to one for waiting and one for speaking. The speaking
      // table made here has a requestType column that create leaves out, and its default fills it
      // when an insert does not name it.
      return {"DROP TABLE IF EXISTS RequestMemberEntity", table("WaitingRequestMemberEntity", kTypedRequest),
              kWaitingIndex, table("SpeakRequestMemberEntity", kTypedRequest), kSpeakIndex};
    case 6:
      return {"ALTER TABLE MeetingsMemberEntity ADD COLUMN firstJoinedTime INTEGER",
              "ALTER TABLE MeetingsMemberEntity ADD COLUMN joinedTime INTEGER",
              "ALTER TABLE MeetingsMemberEntity ADD COLUMN pinnedSeq INTEGER"};
    default:
      return {};
  }
}

// The order matters, because an index can be created only after its table.
void run(sql::Driver& driver, const Statements& statements) {
  for (const auto& text : statements) driver.execute({.text = text, .isReusable = false});
}

// The three columns appended here are those that step 6 adds to an older file, in the same order.
// The ring log gets no unique index, so it can hold several rows for one user.
void create(sql::Driver& driver) {
  const auto member =
      fmt::format("{}, firstJoinedTime INTEGER, joinedTime INTEGER, pinnedSeq INTEGER", kMemberOfVersion4);
  run(driver,
      {table("MeetingsMemberEntity", member), table("MeetingsMemberRingLogEntity", kRingEvent),
       table("SpeakRequestMemberEntity", kAddedTime), table("SpotLightMemberEntity", kAddedTime),
       table("WaitingRequestMemberEntity", kTypedRequest), kMemberIndex, kSpeakIndex, kSpotlightIndex, kWaitingIndex});
}

void migrate(sql::Driver& driver, std::int64_t oldVersion, std::int64_t newVersion,
             std::vector<sql::Schema::AfterVersion> callbacks) {
  // A file at version 4 runs steps 4, 5 and 6 and ends at 7. A negative version counts as 0, and
  // versions without a case change nothing, though their callbacks still run.
  for (auto version = std::max<std::int64_t>(oldVersion, 0); version < newVersion; ++version) {
    run(driver, stepFrom(version));
    for (const auto& callback : callbacks) {
      // A callback for version 4 runs after step 4, so it sees the tables of version 5 and not yet
      // those of later steps.
      if (callback.version == version) callback.action(driver);
    }
  }
}

}  // namespace

// The version is one more than the last case in stepFrom. A schema change needs a new case, a
// higher version and the same change in create.
const sql::Schema OndriMeetingsDatabase::Schema{.version = 7, .create = create, .migrate = migrate};

// All the query objects share one driver with the Transacter base, and the spotlight queries take
// the member adapter as well.
OndriMeetingsDatabase::OndriMeetingsDatabase(const std::shared_ptr<sql::Driver>& driver,
                                             const MeetingsMemberEntity::Adapter& memberAdapter,
                                             const WaitingRequestMemberEntity::Adapter& waitingRequestAdapter)
    : Transacter(driver),
      meetingsMemberEntityQueries(driver, memberAdapter),
      meetingsMemberRingLogEntityQueries(driver),
      speakRequestMemberEntityQueries(driver),
      spotLightMemberEntityQueries(driver, memberAdapter),
      waitingRequestMemberEntityQueries(driver, waitingRequestAdapter) {}

std::shared_ptr<sql::Driver> DatabaseDriverFactory::createDriver() const {
  const auto directory = platform::dataDirectory() / "databases";
  std::error_code error;
  // A directory that already exists is no error. The error code form is used so that a failure
  // reaches the caller as sql::Error, with the path in its message.
  std::filesystem::create_directories(directory, error);
  if (error) throw sql::Error(fmt::format("Cannot make the directory {}: {}", directory.string(), error.message()));
  return platform::makeSqliteDriver(directory / "ondri_meetings_database.db", OndriMeetingsDatabase::Schema);
}

// Explicit instantiation generates the template's members for these record types in this
// translation unit.
template struct ExportedRecords<MeetingsMemberEntity, MeetingsMemberRingLogEntity, SpeakRequestMemberEntity,
                                SpotLightMemberEntity, WaitingRequestMemberEntity, GetSingleUserTypeMeetingMember,
                                GetMeetingMembersByIdsSortedByAudio, GetMeetingMembersExcludingStageMembers,
                                GetMeetingMembersExcludingStageMembersAndGuestsWithMemberRoleNone, GetMeetingMembers,
                                GetMeetingMembersExcludingGuestsWithMemberRoleNone, GetMeetingMemberById,
                                GetAssignPrimaryAdminMembersList, GetPinnedMembers, GetSpotLightMembersList,
                                GetSpeakRequestMembersList, GetWaitingRequestMembersList, GetStreamIdsForGrid>;

}  // namespace halvane
