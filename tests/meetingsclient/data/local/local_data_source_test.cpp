/*
 * Runs the local meeting store against a real database on a test platform and checks what its
 * queries return after given writes. A typical test fills conference "c" through blocking writes,
 * then reads back lists, counts or single rows; the lists are flattened to one string, so
 * membership and order are compared together. Later tests cover live streams, writes that are
 * still queued, and when the database file closes. The fixture's store gets a counting clock, so
 * results that depend on time come out the same on each run.
 */
#include "meetingsclient/data/local/local_data_source.h"

#include <gmock/gmock.h>

#include "tests/support/recorder.h"
#include "tests/support/test_platform.h"
#include "tests/support/wait.h"

namespace halvane::test {
namespace {

using enum MemberRole;
using testing::ElementsAre;
using testing::IsEmpty;
using Member = OndriMeetingsMember;

// The id doubles as the name, so expected texts written as ids also show the order when a list is
// sorted by name.
Member member(std::string id, MemberRole role = PARTICIPANT) {
  return {.ondriUserId = id, .name = id, .memberType = MemberType::ACTIVE, .role = role};
}

// Takes a single value from a read and blocks until it is there, in contrast to the streams
// observed further down.
template <class T>
T now(const Read<T>& read) {
  return blockOn(read.once());
}

// Joins the ids in the order returned, with a space before each one but the first. An empty list
// gives "", so that is also a valid expectation.
template <class T>
std::string ids(const Read<std::vector<T>>& read) {
  std::string text;
  for (const auto& each : now(read)) text += (text.empty() ? "" : " ") + each.ondriUserId;
  return text;
}

class StoreTest : public testing::Test {
 protected:
  void add(std::vector<Member> members) { blockOn(store.updateMembersInfo("c", std::move(members))); }
  // A missing row makes value() throw, so a test that asks for an absent member fails instead of
  // comparing against defaults.
  Member stored(std::string_view id) { return now(store.getMeetingMemberById("c", id)).value(); }

  // Must stay above the store: members are built in this order and destroyed in reverse, so the
  // platform outlives the database that runs on it.
  TestPlatform platform;
  // Each call returns the next integer, starting at 1. No two timestamps are equal, which
  // newest-first queries need for a fixed order.
  MeetingsLocalDataSource store{[time = std::int64_t{0}]() mutable { return ++time; }};
};

TEST_F(StoreTest, ListsSearchSortAndHideWhomTheyShould) {
  // Each member stands for one rule: a guest without a role, someone still in the waiting room,
  // someone without a name, and names starting with a digit or an accented letter.
  add({member("bob"),
       member("Émile"),
       member("Alice", PRIMARY_ADMIN),
       member("3D"),
       member("QV_2_guest", NONE),
       member("waiting"),
       {.ondriUserId = "nameless"}});
  blockOn(store.updateMembersInfo("other", {member("elsewhere")}));
  blockOn(store.insertOrReplaceWaitingRequestMember("c", RequestType::WAITING_ROOM, "waiting"));

  // Case is ignored, so bob comes before QV_2_guest, and names with a plain letter first precede
  // 3D and Émile. The waiting and the nameless member are hidden.
  EXPECT_EQ(ids(store.getMeetingMembers("c", "")), "Alice bob QV_2_guest 3D Émile");
  // The underscore in a search stands for any one character and case does not matter: "L_c" finds
  // the "lic" in Alice.
  EXPECT_EQ(ids(store.getMeetingMembers("c", "L_c")), "Alice");
  EXPECT_EQ(ids(store.getMeetingMembersExcludingGuestsWithMemberRoleNone("c", "")), "Alice bob 3D Émile");
  // Nobody has a stage position yet, so the first two by id, 3D and Alice, make up the stage. Of
  // the rest, the search for "e" matches QV_2_guest and Émile but not bob.
  EXPECT_EQ(ids(store.getMeetingMembersExcludingStageMembers("c", 2, "e")), "QV_2_guest Émile");
  EXPECT_EQ(ids(store.getMeetingMembersExcludingStageMembersAndGuestsWithMemberRoleNone("c", 2, "")), "bob Émile");
  // The grid is ordered by plain id here and, unlike the member lists, keeps the one with a
  // pending waiting request. The guest without a role and the nameless member stay out.
  EXPECT_EQ(ids(store.getGridMembers("c")), "3D Alice bob waiting Émile");
  EXPECT_EQ(ids(store.getAssignPrimaryAdminMembersList("c")), "3D bob waiting Émile");
  EXPECT_TRUE(now(store.isAssignPrimaryAdminMembersAvailable("c")));
  EXPECT_THAT(now(store.getAdminsUserIds("c")), ElementsAre("Alice"));
  // Seven rows of "c" less the waiting one make 6, so the nameless member counts although the
  // lists hide it. Without QV_2_guest it is 5; the strictest count is 4, which equals Alice, bob,
  // 3D and Émile.
  EXPECT_EQ(now(store.getMeetingMembersCount("c")), 6);
  EXPECT_EQ(now(store.getMeetingMembersCountExcludingGuestsWithMemberRoleNone("c")), 5);
  EXPECT_EQ(now(store.getMeetingMembersCountExcludingMemberRoleNone("c")), 4);

  // Approval ends the pending state, so the waiting member joins the count and 6 becomes 7.
  blockOn(store.changeWaitingRequestAsApproved("c", "waiting"));
  EXPECT_EQ(now(store.getMeetingMembersCount("c")), 7);
}

TEST_F(StoreTest, OnlyTheGuestPrefixItselfHidesAMemberWhoHasNotJoined) {
  // The near misses catch a prefix test done as a loose pattern: in QV_2X5 the second underscore
  // is replaced, and qv_2_5 differs in case alone. Both have no role and must still be shown.
  add({member("QV_2_5", NONE), member("QV_21_5", NONE), member("QV_2X5", NONE), member("qv_2_5", NONE),
       member("QV_1_5")});
  const auto* shown = "QV_1_5 QV_21_5 QV_2X5 qv_2_5";
  EXPECT_EQ(ids(store.getMeetingMembersExcludingGuestsWithMemberRoleNone("c", "")), shown);
  // With a stage of size 0 nobody is removed for being on it, so the result has to equal the plain
  // list above.
  EXPECT_EQ(ids(store.getMeetingMembersExcludingStageMembersAndGuestsWithMemberRoleNone("c", 0, "")), shown);
  EXPECT_EQ(now(store.getMeetingMembersCountExcludingGuestsWithMemberRoleNone("c")), 4);
}

TEST_F(StoreTest, TheStageFollowsPositionsThenIdsAndLeavesOutTheSpotlight) {
  add({member("e"), member("d"), member("c"), member("b"), member("a")});
  // Users and stream ids are matched by index: d takes position 0 with s1, b position 1 with s2.
  blockOn(store.updateStageParticipants("c", {"d", "b"}, {"s1", "s2"}));
  blockOn(store.insertOrReplaceSpotlightMembers("c", {"e", "stranger", "a"}));
  // After the positioned d and b, the third place is filled by id. That would be a, but a and e
  // are in the spotlight, so c gets it.
  EXPECT_EQ(ids(store.getStageMembers("c", 3)), "d b c");
  // The stranger has no member row, so it is missing from the list of members, yet the count and
  // the id list below include it.
  EXPECT_EQ(ids(store.getSpotLightMembersList("c")), "e a");
  EXPECT_EQ(now(store.getSpotlightMembersCount("c")), 3);
  EXPECT_THAT(now(store.getSpotLightMembersUserIdList("c")), ElementsAre("e", "stranger", "a"));
  EXPECT_TRUE(stored("e").isInSpotlight);

  // Two users with one stream id cannot be paired, so the call throws. The row of c, listed first,
  // shows whether a partial write was left behind.
  EXPECT_THROW(blockOn(store.updateStageParticipants("c", {"c", "b"}, {"s9"})), OndriMeetingsClientException);
  EXPECT_EQ(stored("c").stageStreamId, std::nullopt) << "a failed write rolls back whole";

  blockOn(store.deleteAllSpotLightMembers("c"));
  // A new stage replaces the old one: were the positions of d and b kept, d would still rank ahead
  // of a. With the spotlight emptied, e and a may appear again.
  blockOn(store.updateStageParticipants("c", {"e"}, {"s1"}));
  EXPECT_EQ(ids(store.getStageMembers("c", 3)), "e a b");
  EXPECT_FALSE(now(store.isSpotLightMembersAvailable("c")));
}

TEST_F(StoreTest, GridPagesAndSpeakers) {
  add({member("a"), member("b"), member("c")});
  blockOn(store.updateGridPageDetails("c", 1, {{"g0", "b"}, {"g9", "c"}}, {}));
  // The last argument names members to leave alone: b keeps g0 from page 1 instead of taking g2.
  // Since c is not on the new page, it loses its stream.
  blockOn(store.updateGridPageDetails("c", 2, {{"g1", "a"}, {"g2", "b"}}, {"b"}));
  EXPECT_EQ(ids(store.getPageWiseGridMembers("c", 2)), "a");
  EXPECT_EQ(stored("b").gridStreamId, "g0");
  EXPECT_EQ(stored("c").gridStreamId, std::nullopt);

  // After these calls c is the latest speaker. Resetting b ends its speaking flag but not its
  // weight, so b still sorts ahead of a, who never spoke.
  blockOn(store.updateAudioWeightAndSpeaking("c", {"c", "b"}));
  blockOn(store.updateAudioWeightAndSpeaking("c", {"c"}));
  blockOn(store.resetSpeaking("c", "b"));
  EXPECT_EQ(ids(store.getMeetingMembersByIdsSortedByAudio("c", {"a", "b", "c"})), "c b a");
  EXPECT_EQ(ids(store.getMeetingMembersByIdsSortedByAudio("c", {})), "");
  EXPECT_TRUE(stored("c").speaking && !stored("b").speaking);
}

TEST_F(StoreTest, RoleChangesSpareTheHostAndThoseWhoHaveNotJoined) {
  add({member("host", PRIMARY_ADMIN), member("in"), member("out", NONE)});
  const std::vector<std::string> all{"host", "in", "out"};
  // Reads the three rows anew on each call, so the same lambda serves before and after the second
  // change.
  const auto roles = [&] { return std::array{stored("host").role, stored("in").role, stored("out").role}; };
  blockOn(store.changeMemberRolesAsSecondaryAdmins("c", all));
  EXPECT_THAT(roles(), ElementsAre(PRIMARY_ADMIN, SECONDARY_ADMIN, NONE));
  EXPECT_THAT(now(store.getSecondaryAdminUserIds("c")), ElementsAre("in"));
  blockOn(store.changeSecondaryAdminsAsParticipants("c", all));
  EXPECT_THAT(roles(), ElementsAre(PRIMARY_ADMIN, PARTICIPANT, NONE));
}

TEST_F(StoreTest, WritesForAllSpareTheExcluded) {
  add({member("a"), member("b")});
  // The id lists name those to skip, so muting spares a and restricting spares b, while the empty
  // list makes both ring.
  blockOn(
      allOf({store.disableMicStatusForAll("c", {"a"}), store.updateEnableAudioRestrictedStatusForAll("c", true, {"b"}),
             store.updateRingingAllStatus("c", true, {})}));
  EXPECT_THAT(now(store.getMembersAudioStatusExcludingAdmins("c")), ElementsAre(true, false));
  EXPECT_THAT(now(store.getEnableAudioRestrictedMembersIds("c")), ElementsAre("a"));

  // The name "unknown" must not overwrite a real one. The rest of the row is taken over: the
  // restriction set on a above falls back to its default, whereas b goes on ringing.
  blockOn(store.updateSingleMember("c", {.ondriUserId = "a", .name = "unknown", .videoEnabled = false}, {}));
  EXPECT_EQ(stored("a"), (Member{.ondriUserId = "a", .name = "a", .videoEnabled = false}));
  EXPECT_TRUE(now(store.isMeetingsMemberRinging("c", "b")));
  blockOn(store.updateStopRingingAllStatus("c"));
  EXPECT_FALSE(stored("b").ringing);
}

TEST_F(StoreTest, RequestsAreNewestFirstAndASharerIsListedOnce) {
  // A second entry for the same user, differing in view type, stands beside the ordinary one. A
  // request query that joined on the user id alone would list a twice.
  auto screen = member("a");
  screen.viewType = ViewType::SCREEN_SHARE;
  add({member("a")});
  blockOn(
      allOf({store.insertOrReplaceMeetingMember("c", screen), store.updateScreenShareStreamId("c", "a", "s"),
             store.insertOrReplaceWaitingRequestMembers("c", RequestType::WAITING_ROOM, {"a", "stranger", "late"}),
             store.changeWaitingRequestsAsRejected("c", {"late"}), store.insertOrReplaceSpeakRequestMember("c", "a"),
             store.insertOrReplaceSpeakRequestMember("c", "stranger")}));
  EXPECT_EQ(now(store.getScreenShare("c"))->gridStreamId, "s");
  // The stranger is listed although it has no member row. Within one call the later id counts as
  // newer, and the rejected "late" is gone.
  EXPECT_EQ(ids(store.getWaitingRoomRequest("c")), "stranger a");
  EXPECT_EQ(ids(store.getSpeakRequest("c")), "stranger a");
  EXPECT_EQ(now(store.getWaitingRequestMembersCount("c")), 2);

  blockOn(
      allOf({store.changeWaitingRequestsAsApproved("c", {"a", "stranger"}), store.deleteSpeakRequests("c", {"a"})}));
  EXPECT_THAT(now(store.getWaitingRoomRequestUserIds("c")), IsEmpty());
  EXPECT_FALSE(now(store.isMemberRequestedToSpeak("c", "a")));
  EXPECT_EQ(now(store.getSpeakRequestMembersCount("c")), 1);
}

TEST_F(StoreTest, TheBatchSyncTakesOverTheListedMembers) {
  // The starting rows differ from the batch on purpose: known has no role and its camera off,
  // demoted is an admin, and both are ringing.
  add({member("known", NONE), member("demoted", SECONDARY_ADMIN)});
  blockOn(allOf({store.updateCameraStatus("c", "known", false), store.updateRingingAllStatus("c", true, {})}));

  // Absent flags and the empty name test what is kept, while roles come from the batch. A listed
  // member without a role ends up as a participant, as demoted shows.
  blockOn(store.syncMembers(
      "c", {{.member = member("host", PRIMARY_ADMIN), .times = {9, 9}, .status = {.videoEnabled = false}},
            {.member = member("cohost", SECONDARY_ADMIN), .times = {2, 2}, .hasRequestedToSpeak = true},
            {.member = {.ondriUserId = "known", .name = ""}, .status = {false, true}},
            {.member = member("demoted", NONE), .times = {1, 3}}}));

  struct Expected {
    const char* id;
    MemberRole role;
    bool audioEnabled, enableAudioRestricted, videoEnabled;
  };
  for (const auto& [id, role, audio, restricted, video] :
       {Expected{"host", PRIMARY_ADMIN, true, false, false}, Expected{"cohost", SECONDARY_ADMIN, true, false, true},
        Expected{"known", PARTICIPANT, false, true, false}, Expected{"demoted", PARTICIPANT, true, false, true}}) {
    const auto row = stored(id);
    EXPECT_EQ(row.name, id) << "an empty name keeps the stored one";
    EXPECT_EQ(row.role, role) << id;
    EXPECT_EQ(std::tuple(row.audioEnabled, row.enableAudioRestricted, row.videoEnabled),
              std::tuple(audio, restricted, video))
        << id << ": an absent flag keeps the stored one";
    EXPECT_FALSE(row.ringing) << id;
  }
  // The first of the two times decides the order: 1, 2, 9. By the second, cohost with 2 would
  // precede demoted with 3. The entry of known gives no times, and it is not in the grid.
  EXPECT_EQ(ids(store.getGridMembers("c")), "demoted cohost host");
  EXPECT_EQ(ids(store.getSpeakRequest("c")), "cohost");
}

TEST_F(StoreTest, ObserversFollowTheirTablesAndEndWithTheLatest) {
  const Observed first(store.getMeetingMembersCount("c").stream());
  settle();
  // Speak requests do not feed the member count, so this write must not cause another emission.
  blockOn(store.insertOrReplaceSpeakRequestMember("c", "a"));
  settle();
  EXPECT_THAT(first.all(), ElementsAre(0));
  blockOn(store.updateMicStatus("c", "nobody", true));
  settle();
  EXPECT_THAT(first.all(), ElementsAre(0, 0)) << "a write that changes nothing still notifies";

  // The returned tasks are dropped unawaited, yet the writes still run: ids 0 to 199 plus "last"
  // make 201. A stream opened right after must already see them.
  for (int i = 0; i < 200; ++i) std::ignore = store.updateMembersInfo("c", {member(std::to_string(i))});
  add({member("last")});
  EXPECT_EQ(blockOn(store.getMeetingMembersCount("c").stream().first()), 201) << "a shared run is never a stale one";
  settle();
  // Looks at the final value alone, since it is left open how many intermediate counts reach the
  // observer.
  EXPECT_EQ(first.last(), 201);

  blockOn(store.clearAll());
  settle();
  EXPECT_EQ(first.last(), 0);
}

TEST_F(StoreTest, ARingEventCountsFromTheMomentItIsQueued) {
  EXPECT_FALSE(store.isValidRingLogEntry("c", "a", 0));
  // The write is not awaited before the checks, so they pass only if the entry counts at once. A
  // later event must be strictly newer: 1000 is refused, 1001 accepted. Other users are
  // unaffected.
  auto logged = store.insertOrIgnoreMeetingMemberRingLog("c", true, "a", 1000);
  EXPECT_FALSE(store.isValidRingLogEntry("c", "a", 1000));
  EXPECT_TRUE(store.isValidRingLogEntry("c", "a", 1001));
  EXPECT_TRUE(store.isValidRingLogEntry("c", "b", 1));
  // Finishes the pending write before the fixture is torn down.
  blockOn(std::move(logged));
}

TEST(StoreLifetimeTest, TheFileClosesWithItsLastOwner) {
  const TestPlatform platform;
  const auto journal = platform.directory() / "databases/ondri_meetings_database.db-wal";
  {
    // The data source is a temporary that is gone at the end of this statement, which leaves the
    // stream as the last owner of the database.
    auto stream = MeetingsLocalDataSource([] { return 1; }).getGridMembers("c").stream();
    EXPECT_THAT(blockOn(stream.first()), IsEmpty());
    // SQLite keeps its write-ahead log while a connection is open and removes it when the last one
    // closes normally, so the file shows whether the database is still open.
    EXPECT_TRUE(exists(journal));
  }
  settle();
  EXPECT_FALSE(exists(journal));
}

}  // namespace
}  // namespace halvane::test
