/*
 * Tests the member database on a real SQLite file: its creation, migration from older layouts,
 * transactions, change listeners, errors, and queries on members, ring logs and waiting requests.
 * The fixture builds the database on the platform's driver, and the tests work through the
 * generated queries. To see what really reached the file, they read it again over a second
 * connection that knows nothing of the driver.
 */
#include <fstream>
#include <future>

#include <gmock/gmock.h>

#include <halvane/member_database.h>

#include "platform/sql/connection.h"
#include "platform/sql/reads.h"
#include "runtime/scope.h"
#include "tests/support/test_platform.h"

namespace halvane::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::ThrowsMessage;
using testing::UnorderedElementsAre;

// A member of the meeting "c" who is off stage and whose name equals the user id, so that tests
// need to set only what they check.
MeetingsMemberEntity row(std::string userId, MemberRole role = MemberRole::PARTICIPANT) {
  return {{.confId = "c", .userId = userId, .name = userId, .role = role, .stagePosition = kOffStage}};
}

class DatabaseTest : public testing::Test {
 protected:
  /// The first column of a select on the file itself.
  std::vector<std::string> raw(std::string text) {
    std::vector<std::string> texts;
    platform::SqliteConnection(file).run({text}, [&](const sql::Row& each) { texts.emplace_back(*each.text(0)); });
    return texts;
  }

  // The order of these members matters: the file's path comes from the platform, and the database
  // is built on the driver.
  TestPlatform platform;
  std::filesystem::path file = platform.directory() / "databases/ondri_meetings_database.db";
  std::shared_ptr<sql::Driver> driver = DatabaseDriverFactory().createDriver();
  OndriMeetingsDatabase database{driver};
  const MeetingsMemberEntityQueries& members = database.meetingsMemberEntityQueries;
};

TEST_F(DatabaseTest, TheFirstStatementCreatesTheFile) {
  // Building a query does not touch the disk; the file appears only when the query is executed.
  const auto count = members.getMeetingMembersCount("c");
  EXPECT_FALSE(exists(file));
  EXPECT_EQ(count.executeAsOne(), 0);
  EXPECT_THAT(raw("PRAGMA user_version"), ElementsAre("7"));
  EXPECT_THAT(raw("PRAGMA journal_mode"), ElementsAre("wal"));
  // `sqlite_master` lists indexes as well as tables, so the count is higher than the number of
  // tables. SQLite's own entries are left out.
  EXPECT_THAT(raw("SELECT count(*) FROM sqlite_master WHERE name NOT LIKE 'sqlite_%'"), ElementsAre("9"));
}

TEST_F(DatabaseTest, OfTransactionsThatShareACommitOnlyTheFailedOneIsUndone) {
  const auto executors = std::make_shared<platform::SqlExecutors>(driver);
  const auto insert = [&](std::string userId) {
    return executors->transact([=, this] {
      members.insertOrIgnoreMeetingMember(std::nullopt, row(userId));
      if (userId == "bad") throw sql::Error("Refused");
    });
  };
  // The first transaction waits at this gate, so that the three inserts are all queued behind it
  // before any can run. Without it, each might be committed alone and the test would not show what
  // happens in a shared commit.
  std::promise<void> allQueued;
  auto holdingBack = executors->transact([gate = allQueued.get_future().share()] { gate.wait(); });
  auto before = insert("before");
  auto bad = insert("bad");
  auto after = insert("after");
  allQueued.set_value();

  blockOn(std::move(before));
  // The error reaches only the caller whose transaction threw; the ones queued before and after it
  // succeed.
  EXPECT_THROW(blockOn(std::move(bad)), sql::Error);
  blockOn(std::move(after));
  EXPECT_THAT(raw("SELECT userId FROM MeetingsMemberEntity ORDER BY pkId"), ElementsAre("before", "after"));
}

class MigrationTest : public DatabaseTest, public testing::WithParamInterface<int> {};

// Builds a file at the version under test, then lets the real driver open it and bring it to
// version 7. The first half of the migration runs through `OldFile`, the second through the
// driver.
TEST_P(MigrationTest, BringsAnOlderFileToTheCurrentLayout) {
  // A bare driver for `migrate`, which here needs only `execute`; the other operations do nothing.
  struct OldFile : sql::Driver {
    explicit OldFile(const std::filesystem::path& path) : connection(path) {}
    void execute(const sql::Statement& statement) override { connection.run(statement); }
    void query(const sql::Statement&, const std::function<void(const sql::Row&)>&) override {}
    void transaction(const std::function<void()>&) override {}
    Subscription listen(sql::Tables, std::function<void()>) override { return {}; }
    platform::SqliteConnection connection;
  } old(file);
  // These two tables stand for layout 1, with just the columns that the test needs.
  // `RequestsEntity` is missing from the list of tables at the end, so the migrations must have
  // removed it.
  old.connection.run("CREATE TABLE RequestsEntity (x)");
  old.connection.run("CREATE TABLE MeetingsMemberEntity (confId, userId, addedTime)");
  // Runs the steps from 1 up to the version under test. For 4 the file gets the layout of version
  // 4, and the steps from 4 to 7 are left to the driver.
  OndriMeetingsDatabase::Schema.migrate(old, 1, GetParam(), {});
  old.connection.run("INSERT INTO MeetingsMemberEntity (confId, userId, addedTime) VALUES ('c', 'old', 1)");
  // The driver reads this number to decide where to start, so it must match the layout made above
  // and be set before the first query.
  old.connection.run("PRAGMA user_version = " + std::to_string(GetParam()));

  auto added = row("new");
  added.pinnedSeq = 3;
  // The first statement through the driver, and so the one that opens the file and migrates it.
  members.insertOrReplaceMeetingMember(std::nullopt, added);
  database.speakRequestMemberEntityQueries.insertOrReplaceSpeakRequestMember(std::nullopt, "c", "new", 5);

  // The table was created without `pinnedSeq`, so reading 3 back shows that a migration added the
  // column.
  EXPECT_EQ(members.getPinnedMembers("c").executeAsOne().pinnedSeq, 3);
  EXPECT_EQ(database.speakRequestMemberEntityQueries.getSpeakRequestMembersList("c").executeAsOne().addedTime, 5);
  // The old row was inserted in the layout of the starting version. Its view type is missing when
  // that version is 1 to 3 and available when it is 4 to 6.
  EXPECT_EQ(members.isMemberUserViewTypeAvailable("c", "old").executeAsOne(), GetParam() > 3);
  EXPECT_THAT(raw("PRAGMA user_version"), ElementsAre("7"));
  EXPECT_THAT(raw("SELECT name FROM sqlite_master WHERE name LIKE '%Entity' ORDER BY name"),
              ElementsAre("MeetingsMemberEntity", "MeetingsMemberRingLogEntity", "SpeakRequestMemberEntity",
                          "SpotLightMemberEntity", "WaitingRequestMemberEntity"));
}

// The upper bound is excluded, so the versions are 1 to 6, each older than the current 7.
INSTANTIATE_TEST_SUITE_P(FromEveryVersion, MigrationTest, testing::Range(1, 7));

// The same driver meets one unusable file after another. Each read fails with the error of the
// file that lies there now, so a failed opening leaves nothing behind that later reads would use.
TEST_F(DatabaseTest, AFileThatCannotBeUsedGivesAClearErrorEachTime) {
  const auto read = [&] { members.getGridMembers("c").executeAsList(); };
  // A directory in the file's place cannot be opened as a database.
  create_directory(file);
  EXPECT_THAT(read, ThrowsMessage<sql::Error>("Could not open the database in read/write mode"));
  remove(file);

  std::ofstream(file) << std::string(4096, 'x');
  EXPECT_THAT(read, ThrowsMessage<sql::Error>(HasSubstr("not a database")));
  remove(file);

  // The file was just removed, so this creates an empty database that claims a version above 7.
  raw("PRAGMA user_version = 8");
  for (int i = 0; i < 2; ++i)
    EXPECT_THAT(read, ThrowsMessage<sql::Error>("Database version 8 newer than config version 7"));
  // The refused database was left as it was: no table was created in it.
  EXPECT_THAT(raw("SELECT count(*) FROM sqlite_master"), ElementsAre("0"));

  // The path leads through a regular file, so no directory can be made there. This fails while the
  // driver is being created, before any statement.
  configurePlatform([&](PlatformSettings& settings) { settings.dataDirectory = file / "below a file"; });
  EXPECT_THAT([] { DatabaseDriverFactory().createDriver(); },
              ThrowsMessage<OndriMeetingsClientException>(HasSubstr("Cannot make the data directory")));
}

// Four changes follow, but only two are heard. The rollback and the change to the spotlight table
// stay silent; the reset writes to the members table, which is still empty, and gives 0; the last
// transaction inserts two rows and is heard once, with 2.
TEST_F(DatabaseTest, ListenersHearOnceOfACommitToTheirTablesAndNotOfARollback) {
  const auto grid = members.getGridMembers("c");
  std::vector<std::size_t> seen;
  const auto listening = grid.addListener([&] { seen.push_back(grid.executeAsList().size()); });
  const auto insertTwo = [&] {
    for (const auto* id : {"a", "b"}) members.insertOrIgnoreMeetingMember(std::nullopt, row(id));
  };
  EXPECT_ANY_THROW(database.transaction([&] {
    insertTwo();
    throw std::runtime_error("broken");
  }));
  database.spotLightMemberEntityQueries.clearSpotLightMembers();
  members.resetStagePosition("c", {});
  database.transaction(insertTwo);
  EXPECT_THAT(seen, ElementsAre(0, 2));
}

TEST_F(DatabaseTest, TheSelectsThatOnlyAHostUsesYieldTheirRecords) {
  auto pinned = row("b");
  pinned.pinnedSeq = 1;
  pinned.gridStreamId = "g";
  // The key is given here, so that the record can be recognised below by `pkId=5`; with no key the
  // database chooses one.
  members.insertOrReplaceMeetingMember(5, pinned);
  members.insertOrReplaceMeetingMember(std::nullopt, row("a", MemberRole::NONE));
  members.changeInviteeAsParticipant("c", "a");
  database.meetingsMemberRingLogEntityQueries.insertOrIgnoreMeetingMemberRingLog(std::nullopt, "c", "a", true, 10);
  const auto& waiting = database.waitingRequestMemberEntityQueries;
  waiting.insertOrReplaceWaitingRequestMember(std::nullopt, "c", "w", RequestType::APPROVED_WAITING_ROOM, 1);
  waiting.insertOrReplaceWaitingRequestMember(std::nullopt, "c", "p", RequestType::WAITING_ROOM, 2);

  EXPECT_THAT(members.getSortedUserIdsForGrid("c").executeAsList(), ElementsAre("b", "a"));
  // "x" is not stored, so exactly one record comes back, as `executeAsOne` requires.
  EXPECT_EQ(toString(members.getStreamIdsForGrid("c", {"b", "x"}).executeAsOne()),
            "GetStreamIdsForGrid(userId=b, gridStreamId=g)");
  EXPECT_THAT(
      toString(members.getMeetingMemberById("c", "b").executeAsOne()),
      testing::MatchesRegex(R"(GetMeetingMemberById\(pkId=5, .*role=PARTICIPANT.*pinnedSeq=1, userId_=null\))"));
  EXPECT_TRUE(members.getMeetingMemberByIdIfOutOfStage("c", "a", 7).executeAsOneOrNull());
  EXPECT_EQ(members.getPageWiseGridMembers("c", std::nullopt).executeAsList().size(), 2);
  // Two members match, and `executeAsOne` refuses more than one row.
  EXPECT_THROW(members.getGridMembers("c").executeAsOne(), sql::Error);
  EXPECT_EQ(database.meetingsMemberRingLogEntityQueries.isValidRingLogEntry(10, "c", "a").executeAsOne(), 0);
  const auto admittedOrWaiting = [&] {
    return waiting.getRequestMemberAlreadyApprovedOrInWaitingRoomUserIdList("c").executeAsList();
  };
  EXPECT_THAT(admittedOrWaiting(), UnorderedElementsAre("w", "p"));
  waiting.changeAllWaitingRequestAsRejected("c");
  EXPECT_THAT(admittedOrWaiting(), ElementsAre("w")) << "only the waiting are rejected";
  // "p" is already rejected, so nobody is waiting and nothing changes. An update that ignored the
  // current state would bring "p" back into the list.
  waiting.changeAllWaitingRequestAsApproved("c");
  EXPECT_THAT(admittedOrWaiting(), ElementsAre("w")) << "only the waiting are approved";
}

TEST_F(DatabaseTest, TheRoleChangesThatOnlyAHostUsesSpareTheAdmins) {
  using enum MemberRole;
  for (const auto& [id, role] : {std::pair{"host", PRIMARY_ADMIN},
                                 {"cohost", SECONDARY_ADMIN},
                                 {"invitee", NONE},
                                 {"other", NONE},
                                 {"guest", PARTICIPANT}}) {
    members.insertOrReplaceMeetingMember(std::nullopt, row(id, role));
  }
  const auto stored = [&](const char* id) { return members.getMeetingMemberById("c", id).executeAsOne(); };

  // Both changes apply only to members whose role is NONE. The first turns "invitee" into a
  // participant and passes over the two admins; the second makes "other" a secondary admin and
  // passes over "host" and "guest".
  members.changeInviteesAsParticipants("c", {"host", "cohost", "invitee"});
  for (const char* id : {"host", "guest", "other"}) members.changeInviteeAsSecondaryAdmin("c", id);
  const std::pair<const char*, MemberRole> roles[] = {{"host", PRIMARY_ADMIN},
                                                      {"cohost", SECONDARY_ADMIN},
                                                      {"invitee", PARTICIPANT},
                                                      {"other", SECONDARY_ADMIN},
                                                      {"guest", PARTICIPANT}};
  for (const auto& [id, role] : roles) EXPECT_EQ(stored(id).role, role) << id;
  EXPECT_TRUE(members.isMemberAlreadyParticipant("c", "invitee").executeAsOne());
  EXPECT_FALSE(members.isMemberAlreadyParticipant("c", "other").executeAsOne());

  // Unlike the changes above, these two also write the given role to a participant: "guest" goes
  // to NONE and "invitee" to SECONDARY_ADMIN. The pair holds the first joined time and the joined
  // time, in that order.
  members.updateNameMemberTypeMemberRoleAndJoinedTimes(MemberType::ACTIVE, "Ann", NONE, {1, 2}, "c", "guest");
  members.updateMemberTypeMemberRoleAndJoinedTimes(MemberType::SILENT, SECONDARY_ADMIN, {3, std::nullopt}, "c",
                                                   "invitee");
  const auto guest = stored("guest");
  EXPECT_EQ(std::tuple(guest.name, guest.memberType, guest.role, guest.firstJoinedTime, guest.joinedTime),
            std::tuple("Ann", MemberType::ACTIVE, NONE, 1, 2));
  const auto invitee = stored("invitee");
  EXPECT_EQ(std::tuple(invitee.name, invitee.memberType, invitee.role, invitee.firstJoinedTime, invitee.joinedTime),
            std::tuple("invitee", MemberType::SILENT, SECONDARY_ADMIN, 3, std::nullopt))
      << "an absent time clears the column, and the name stays";
}

}  // namespace
}  // namespace halvane::test
