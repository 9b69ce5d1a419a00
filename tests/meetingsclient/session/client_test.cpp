/*
 * Checks the life of the client object and the initialisation of its session: what works before a
 * session exists, what an init must deliver, how it fails, and what a close or a second init
 * leaves behind. The tests run against a local server whose answers can be replaced for one
 * request. An init first checks the base URL, then validates the credentials, then loads the
 * participants, and the failures are placed along that path. A refused init leaves a session that
 * answers simple getters, whereas a refused URL leaves none.
 */
#include <future>
#include <set>

#include "tests/meetingsclient/session/inspection.h"

namespace halvane::test {
namespace {

// Compared as a whole, so a changed word in the client's message fails these tests.
constexpr auto kNotInitialised =
    "OndriMeetingsClient has not been initialized! Please invoke init before invoking this API.";

// Closing the session retires the client, and the next call to instance() creates another. Eight
// threads ask at the same moment, and the set must shrink to one element, so the creation may not
// race.
TEST(Client, IsOneObjectUntilItsSessionEnds) {
  TestMeeting meeting;
  meeting.init();
  EXPECT_EQ(Client::instance(), meeting.client);
  ASSERT_TRUE(succeeded(meeting.call(&Client::closeMeetingSession)));

  std::vector<std::future<std::shared_ptr<Client>>> askers(8);
  // The async policy forces real threads; the default one could run the calls one after another in
  // get().
  for (auto& asker : askers) asker = std::async(std::launch::async, Client::instance);
  std::set<std::shared_ptr<Client>> clients;
  for (auto& asker : askers) clients.insert(asker.get());
  ASSERT_THAT(clients, SizeIs(1));
  // meeting.client still holds the old object, so a new one cannot reuse its address and the
  // comparison is meaningful.
  EXPECT_NE(*clients.begin(), meeting.client);
  EXPECT_EQ(outcomeOf(Client::instance()->getMeetingLayout()), kNotInitialised);
}

// Covers the different call shapes: an observable getter, a direct command, an operation that
// finishes later, and one that reports through a callback.
TEST(Client, RefusesEachKindOfOperationAtOnceWithoutASession) {
  TestMeeting meeting;
  EXPECT_EQ(outcomeOf(meeting.client->getStageMembers()), kNotInitialised);
  EXPECT_EQ(outcomeOf(meeting.client->updateOutputAudioStatus(true)), kNotInitialised);
  const auto start = meeting.begin(&Client::startMeeting, "Review", std::nullopt);
  // Has to be finished already, because without a session there is nothing that could complete it
  // later.
  ASSERT_TRUE(start.isDone());
  EXPECT_EQ(outcomeOf(start.get()), kNotInitialised);
  EXPECT_TRUE(start.get().error()->cause);
  // Has no outcome to compare; the call must just cope with an empty callback.
  meeting.client->endMeeting(std::nullopt, {});
}

TEST(Client, ChecksTheBaseUrlBeforeAnythingElse) {
  TestMeeting meeting;
  // Ends in a slash below, its only error, so the check has to get through 200,000 characters
  // before it can refuse the URL.
  const std::string longPath(200'000, 'a');
  for (const std::string& url : std::vector<std::string>{
           "", "meet.example.test", "ftp://meet.example.test", "https://meet.example.test/", "https://localhost",
           "https://meet.example.test:8443", "https://meet.example.test ", "https://a.test/" + longPath + "/"}) {
    meeting.configs.baseUrl = url;
    EXPECT_THAT(outcomeOf(meeting.beginInit().get()), HasSubstr("https://www.")) << url.substr(0, 40);
    EXPECT_EQ(outcomeOf(meeting.client->getMeetingLayout()), kNotInitialised);
  }
  // Zero connections show that the bad URLs were refused before any network use.
  EXPECT_EQ(meeting.server.https().connectionCount(), 0);

  // A path with a hyphen and an underscore is accepted. The init still fails, but only after its
  // validate request has gone out with that path in front.
  meeting.configs.baseUrl = "https://meet.example.test/a-path/v_2";
  EXPECT_FALSE(meeting.beginInit().get().isSuccess());
  EXPECT_THAT(meeting.requests("/validate").at(0).target, testing::StartsWith("/a-path/v_2/"));
}

TEST(Initialisation, GivesTheConferenceAndItsConfiguration) {
  TestMeeting meeting({.conference = {.restrictions = standin::kWaitingRoom, .recording = true}});
  meeting.server.addUser({.name = "Bob", .skipsWaitingRoom = true});
  meeting.server.addUser({.name = "Cy"});
  EXPECT_EQ(valueOf(meeting.beginInit().get()), "conference-1");

  const auto configuration = valueOf(meeting.client->getOndriMeetingsConfigurations());
  EXPECT_EQ(configuration->userId(), meeting.userId());
  EXPECT_EQ(configuration->username(), "Ada");
  EXPECT_TRUE(configuration->recordingEnabled());
  EXPECT_TRUE(configuration->isStartActionAllowed());
  EXPECT_TRUE(configuration->globalSettings()->isGridSubscriberEnabled);
  // The test's clock is years behind the server's.
  EXPECT_GT(configuration->serverTimeInMillis(), configuration->localTimeInMillis() + 1'000'000);
  EXPECT_EQ(details(MemberRole::SECONDARY_ADMIN)->collectiveName, "Co-hosts");
  EXPECT_EQ(current(meeting.client->getMeetingLayout()), MeetingLayout::STAGE);
  // Network state arrives asynchronously and is waited for, unlike the values read at once around
  // it.
  EXPECT_TRUE(becomes(meeting.client->getIsNetworkAvailableState(), true));
  EXPECT_EQ(meeting.requests("/getparticipantsdetails").at(0).header("x-ondri-session-id"), "session-1");
  // Cy must pass the waiting room first.
  EXPECT_EQ(current(meeting.client->getMeetingsMemberCount(false)), 2);
}

TEST(Initialisation, ARefusalLeavesASessionThatCanBeClosedOrTriedAgain) {
  TestMeeting meeting;
  // Puts in the wrong password and keeps the right one for the last attempt.
  const auto otp = std::exchange(meeting.credentials.clientOtp, "wrong");
  EXPECT_THAT(outcomeOf(meeting.beginInit().get()), HasSubstr("invalid_credentials"));
  // value_or treats missing data and a null configuration alike.
  EXPECT_FALSE(meeting.client->getOndriMeetingsConfigurations().data().value_or(nullptr));
  EXPECT_TRUE(succeeded(meeting.client->getMeetingLayout()));
  EXPECT_FALSE(meeting.call(&Client::getMeetingState).isSuccess());
  EXPECT_TRUE(succeeded(meeting.call(&Client::closeMeetingSession)));

  // This second refusal is not followed by a close, so enter() must also succeed on top of a
  // failed session.
  EXPECT_FALSE(meeting.beginInit().get().isSuccess());
  meeting.credentials.clientOtp = otp;
  meeting.enter();
}

// Each body lacks something different, from the whole document to the user id or the access token.
// Client statistics may be absent, as in the last request of this test, but an empty object for
// them fails.
TEST(Initialisation, FailsForAnAnswerThatLacksWhatItNeeds) {
  TestMeeting meeting;
  for (const auto* answer : {
           "",
           "{}",
           R"({"confid":"c","clientaccesstoken":"t","user":{}})",
           R"({"confid":"c","user":{"userid":"QV_1_1"}})",
           R"({"confid":"c","clientaccesstoken":"t","user":{"userid":"QV_1_1"},"clientstats":{}})",
       }) {
    meeting.server.https().answerOnce(pathEndsWith("/validate"), standin::Response::json(answer));
    EXPECT_FALSE(meeting.beginInit().get().isSuccess()) << answer;
  }
  // The answer is now sufficient, so the init gets as far as the polling client, which was never
  // supplied.
  meeting.configs.usePolling = true;
  meeting.server.https().answerOnce(
      pathEndsWith("/validate"),
      standin::Response::json(R"({"confid":"c","clientaccesstoken":"t","user":{"userid":"QV_1_1"}})"));
  EXPECT_THAT(outcomeOf(meeting.beginInit().get()), HasSubstr("tolmPollingClient is null"));
}

TEST(Initialisation, ACustomDomainNeedsASubDomain) {
  TestMeeting meeting;
  // Makes the bare domain reachable at the test server. With only two labels, "example.test" has
  // nothing in front that could serve as the subdomain.
  meeting.platform.reach({"example.test"}, meeting.server.https().port(), meeting.server.https().certificatePem());
  meeting.configs.baseUrl = "https://example.test";
  meeting.configs.isCustomDomain = true;
  EXPECT_EQ(outcomeOf(meeting.beginInit().get()),
            "Unable to extract subdomain, Invalid URL! either replace the baseUrl or set isCustomDomain as false");
}

// The refused participants request must not fail the init. Addresses are requested once by the
// user who may start the meeting and not at all by a plain participant.
TEST(Initialisation, GoesOnWithoutParticipantsAndAsksForAddressesOnlyBeforeAStart) {
  for (const bool starts : {true, false}) {
    TestMeeting meeting(starts ? MeetingSetup() : MeetingSetup{.user = kParticipant});
    meeting.configs.ipVersion = "ipv4";
    meeting.server.https().answerOnce(pathEndsWith("/getparticipantsdetails"), refusal());
    meeting.init();
    EXPECT_THAT(meeting.requests("/ipdetails"), SizeIs(starts ? 1 : 0));
  }
}

TEST(Initialisation, ASecondOneClosesTheSessionBeforeItButKeepsTheClient) {
  TestMeeting meeting;
  meeting.enter();
  const auto client = meeting.client;
  // Fetched before the second init, while the user's socket is still that of the first session.
  const auto socket = meeting.server.socketOf(meeting.userId());

  // The added slash makes the URL invalid. Such an init is refused before it touches the running
  // session, so the audio link stays open.
  meeting.configs.baseUrl += "/";
  EXPECT_FALSE(meeting.beginInit().get().isSuccess());
  EXPECT_FALSE(meeting.connection(Link::AudioUp)->closed());

  meeting.configs.baseUrl.pop_back();
  meeting.init();
  // Unlike an explicit close, a second init keeps the same client object, so references held by
  // the host program stay valid.
  EXPECT_EQ(Client::instance(), client);
  EXPECT_TRUE(eventually([&] { return hasReleasedMedia(meeting); }));
  socket->waitUntilEnded();
  // The old session's media has been released, so devices are opened again before connecting.
  meeting.openDevices();
  meeting.connect();
  EXPECT_TRUE(becomes(client->getCurrentMemberRoleObservable(), MemberRole::PRIMARY_ADMIN));
}

TEST(Initialisation, ForgetsTheRowsThatACrashLeft) {
  TestMeeting meeting;
  meeting.enter();
  auto store = openStore(meeting);
  // A temporary table belongs to its database connection, so the store must stay open until the
  // rows are put back. They are copied while the session still runs and inserted after the close,
  // as if it had never cleaned up.
  store.run("CREATE TEMP TABLE ghosts AS SELECT * FROM MeetingsMemberEntity");
  meeting.call(&Client::closeMeetingSession);
  // Another user id keeps the leftovers distinguishable from the row that the new session writes.
  store.run("UPDATE ghosts SET userId = 'QV_1_404'");
  store.run("INSERT INTO MeetingsMemberEntity SELECT * FROM ghosts");

  meeting.init();
  EXPECT_EQ(storedMembers(meeting), 1);
  EXPECT_THAT(current(meeting.client->getGridMembers()), IsEmpty());
}

TEST(Client, TheHostNamesTheMembers) {
  TestMeeting meeting({.user = kParticipant});
  // Set before entering, so the names are there when the grid is built. Its answer names only
  // Hana, and Ada must keep her own name.
  meeting.client->setOnGetDisplayNameListener(
      [](const std::vector<std::string>&, const auto& answer) { answer(DisplayNames{{"1", "Dr Hana"}}); });
  meeting.enter();
  const auto grid = current(meeting.client->getGridMembers());
  ASSERT_THAT(grid, SizeIs(2));
  for (const auto& member : grid) EXPECT_EQ(member.name, member.ondriUserId == meeting.hostId ? "Dr Hana" : "Ada");
}

}  // namespace
}  // namespace halvane::test
