/*
 * Checks how a meeting's media connections are set up, recover and end. Failures are injected by
 * setting a connection's ICE state, refusing requests, removing the network or breaking the store.
 * Recovery runs on a test clock, so a retry happens only when the test advances it. Each test
 * enters the meeting first and injects the failure afterwards, because otherwise the initial
 * offers would meet it.
 */
#include "tests/meetingsclient/session/inspection.h"

namespace halvane::test {
namespace {

// Ties a link to what its recovery looks like from outside, so that one test body can serve
// different links. The getter is a const member pointer, called through std::invoke with the
// client.
struct Recovery {
  Link link;
  Result<Observable<bool>> (Client::*isReconnecting)() const;
  std::string connectionType;
  /// An up-stream sends a new offer, and a down-stream asks for one.
  std::string request;
};

// Screen links are left out, as they exist only while someone shares.
const Recovery kRecoveries[] = {
    {Link::AudioUp, &Client::getIsAudioUpStreamReconnectingState, "audio", "/offer"},
    {Link::VideoUp, &Client::getIsVideoUpStreamReconnectingState, "video", "/offer"},
    {Link::Data, &Client::getIsDataChannelReconnectingState, "datachannel", "/offer"},
    {Link::AudioDown, &Client::getIsAudioDownStreamReconnectingState, "audio", "/reconnect"},
    {Link::VideoDown, &Client::getIsVideoDownStreamReconnectingState, "video", "/reconnect"},
};

// The relay comes from the conference settings and must reach each connection. Local candidates
// travel the other way in batches, one per connection, so five connections give five requests.
TEST(Connections, GetTheServersRelayAndExchangeTheirCandidates) {
  TestMeeting meeting({.conference = {.turn = {.servers = {{"turn:relay.example.test"}}}}});
  meeting.enter();
  for (const auto& connection : meeting.engine->connections()) {
    EXPECT_THAT(connection->configuration().iceServers.at(0).urls, ElementsAre("turn:relay.example.test"));
    EXPECT_THAT(connection->log().remoteCandidates, SizeIs(1));
  }

  awaitBody(meeting, "/icecandidate", 5);
  std::vector<std::string> batches;
  for (const auto& body : meeting.bodies("/icecandidate")) {
    // Builds labels such as "audio up", because the same type occurs in both directions.
    batches.push_back(textAt(body, "connection_type") + (body.at("is_upstream").as_bool() ? " up" : " down"));
    EXPECT_THAT(standin::listAt(body, "ice_candidates"), ElementsAre(kHostCandidate.sdp));
  }
  // Compared without order, since the connections gather independently.
  EXPECT_THAT(batches, UnorderedElementsAre("audio up", "video up", "datachannel up", "audio down", "video down"));

  meeting.connection(Link::VideoDown)->gather(kRelayCandidate);
  // A candidate found after the first batch waits for the clock before it is sent as the sixth
  // request, and it holds only the new candidate.
  meeting.clock->advance(1s);
  const auto late = awaitBody(meeting, "/icecandidate", 6);
  EXPECT_THAT(standin::listAt(late, "ice_candidates"), ElementsAre(kRelayCandidate.sdp));
  EXPECT_EQ(late.at("is_upstream"), false);
}

TEST(Connections, EachShowsThatItIsReconnectingUntilItIsBack) {
  for (const auto& [link, isReconnecting, connectionType, request] : kRecoveries) {
    SCOPED_TRACE(connectionType + request);
    TestMeeting meeting;
    meeting.enter();
    const auto reconnecting = observe(std::invoke(isReconnecting, meeting.client));
    // Entering has already sent requests to some of these paths. If there were three offers, the
    // recovery's is the fourth.
    const auto before = meeting.requests(request).size();
    // Installed after entering, so that it hits the first recovery attempt and not the initial
    // offer. The refusal keeps the link reconnecting long enough to be observed.
    meeting.server.https().answerOnce(pathEndsWith(request), refusal());
    meeting.connection(link)->setIceState(IceConnectionState::Failed);
    meeting.clock->advance(2s);
    ASSERT_TRUE(becomes(reconnecting, true));
    const auto attempt = awaitBody(meeting, request, before + 1);
    EXPECT_EQ(textAt(attempt, "connection_type"), connectionType);
    // Marks the offer as a restart of an existing up-stream.
    if (request == "/offer") EXPECT_EQ(attempt.at("type"), "restart");

    // Lets the retry after the refused attempt run, and this one is answered normally.
    meeting.clock->advance(5s);
    EXPECT_TRUE(becomes(reconnecting, false));
  }
}

TEST(Connections, ADownStreamAsksForNothingWhileTheNetworkIsAway) {
  TestMeeting meeting;
  meeting.enter();
  meeting.setNetworkAvailable(false);
  ASSERT_TRUE(becomes(meeting.client->getIsNetworkAvailableState(), false));
  meeting.connection(Link::AudioDown)->setIceState(IceConnectionState::Failed);
  advanceAndFlush(meeting, 3s);
  // The log line proves that the reconnect was really tried with the network away; without it, the
  // empty request list could merely mean that nothing had happened yet.
  EXPECT_TRUE(meeting.logs.contains("onReconnect mediaConnectionMode=AUDIO, isNetworkAvailable=false"));
  EXPECT_THAT(meeting.requests("/reconnect"), IsEmpty());

  meeting.setNetworkAvailable(true);
  // The link recovers without failing a second time, so the earlier failure was remembered.
  meeting.clock->advance(5s);
  EXPECT_TRUE(becomes(meeting.client->getIsAudioDownStreamReconnectingState(), false));
}

TEST(Connections, NoneIsReconnectingOnceTheSessionHasEnded) {
  TestMeeting meeting;
  meeting.enter();
  // Refused each time, not just once, so no link can recover by itself and closing the session
  // must be what clears the states.
  meeting.server.https().answer(pathEndsWith("/offer"), refusal());
  meeting.server.https().answer(pathEndsWith("/reconnect"), refusal());
  for (const auto& each : kRecoveries) meeting.connection(each.link)->setIceState(IceConnectionState::Failed);
  meeting.clock->advance(2s);
  for (const auto& each : kRecoveries) ASSERT_TRUE(becomes(std::invoke(each.isReconnecting, meeting.client), true));

  meeting.call(&Client::closeMeetingSession);
  for (const auto& each : kRecoveries) EXPECT_FALSE(current(std::invoke(each.isReconnecting, meeting.client)));
}

TEST(Connections, AFailingStoreStopsNeitherThemNorTheSpeakerReports) {
  for (const bool starts : {true, false}) {
    TestMeeting meeting(starts ? MeetingSetup() : MeetingSetup{.user = kParticipant});
    meeting.init();
    meeting.openDevices();
    // Broken after the init, which needs the store to write its first rows. Connecting and the
    // first speaker report then run against failing inserts and updates.
    breakStore(meeting, "INSERT");
    breakStore(meeting, "UPDATE");
    meeting.connect();
    meeting.server.reportSpeaking(meeting.userId());
    meeting.catchUp();
    // Shows that the store error did occur and was logged instead of thrown.
    EXPECT_TRUE(meeting.logs.contains("The disk is full"));

    // Repairs updates alone. The next report must get through, so the earlier failure may not have
    // ended the handling of reports.
    openStore(meeting).run("DROP TRIGGER brokenUPDATE");
    meeting.server.reportSpeaking(meeting.userId());
    EXPECT_TRUE(
        becomes(meeting.client->getCurrentMemberObservable(), [](auto& self) { return self && self->speaking; }));
  }
}

TEST(Connections, NoVideoIsReceivedWhileTheConferenceHasNone) {
  TestMeeting meeting({.user = kParticipant, .conference = {.restrictions = standin::kNoVideo}});
  meeting.init();
  // Creating and replacing a video input are each refused with their own message before the user
  // connects.
  EXPECT_EQ(outcomeOf(meeting.call(&Client::createVideoInput, kCaptureSpec)),
            "Cannot create video track as video has been restricted at conference level.");
  EXPECT_EQ(outcomeOf(meeting.call(&Client::replaceVideoInput, kCaptureSpec)),
            "Cannot replace video track as video has been restricted at conference level.");
  meeting.connect();
  // An exact list: a video answer beside the audio one would fail it.
  EXPECT_THAT(connectionTypes(meeting, "/answer"), ElementsAre("audio"));
}

}  // namespace
}  // namespace halvane::test
