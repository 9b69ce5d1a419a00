#include "tests/meetingsclient/session/inspection.h"

namespace halvane::test {
namespace {

/// The event log notes a completed start or join this much later.
constexpr auto kEntryDelay = 100ms;

// The stored rows are counted once, without waiting, so they have to be gone by the time the
// instance is replaced and the media released. The clock then moves on a second to let short
// timers run out. A timer still pending after that, such as one that keeps setting itself again,
// fails the check.
void expectTornDown(TestMeeting& meeting) {
  EXPECT_TRUE(eventually([&] { return Client::instance() != meeting.client; }));
  EXPECT_TRUE(eventually([&] { return hasReleasedMedia(meeting); }));
  EXPECT_EQ(storedMembers(meeting), 0);
  // A meeting may have no socket for the user, and the wait is then skipped. The check of the
  // host's session below depends in the same way on there being a configuration.
  if (const auto socket = meeting.server.socketOf(meeting.userId())) socket->waitUntilEnded();
  if (meeting.tolmConfiguration) EXPECT_FALSE(meeting.tolmConfiguration->isTolmSessionConnected(meeting.userId()));
  meeting.clock->advance(1s);
  EXPECT_TRUE(eventually([&] { return meeting.clock->pendingTimers() == 0; }));
}

class Ending : public OnEachChannel {};
INSTANTIATE_TEST_SUITE_P(On, Ending, Ending::channels(), Ending::nameOf);

TEST_P(Ending, AParticipantLeaves) {
  TestMeeting meeting({.user = kParticipant, .messaging = GetParam()});
  meeting.enter();
  const auto ended = observe(meeting.client->getIsMeetingEndedState());
  // Without this step the upload could lack "JOIN COMPLETED", which is expected below.
  meeting.clock->advance(kEntryDelay);
  // Read while the user is still in the meeting, to compare with the header of the leave request
  // afterwards.
  const auto session = meeting.server.sessionOf(meeting.userId());
  // A participant names a successor here, but only a host can hand a meeting over: the request
  // must not carry the id, and the meeting goes on.
  ASSERT_TRUE(succeeded(meeting.call(&Client::endMeeting, meeting.hostId)));

  const auto leave = meeting.requests("/leave").at(0);
  EXPECT_EQ(leave.header("session_id"), session);
  EXPECT_THAT(leave.body, Not(HasSubstr("host_id")));
  EXPECT_TRUE(meeting.server.isActive());
  EXPECT_TRUE(becomes(ended, true));
  EXPECT_THAT(uploadedEvents(meeting), testing::IsSupersetOf({"JOIN COMPLETED", "LEAVE INITIATED", "LEAVE COMPLETED"}));
  expectTornDown(meeting);
  EXPECT_EQ(outcomeOf(meeting.call(&Client::endMeeting, std::nullopt)), "Meeting not yet started!");
}

TEST_P(Ending, TheHostEndsItForAll) {
  TestMeeting meeting({.messaging = GetParam()});
  meeting.enter();
  meeting.clock->advance(kEntryDelay);
  ASSERT_TRUE(succeeded(meeting.call(&Client::endMeeting, std::nullopt)));
  EXPECT_FALSE(meeting.server.isActive());
  EXPECT_THAT(uploadedEvents(meeting), testing::IsSupersetOf({"START COMPLETED", "END COMPLETED"}));
  expectTornDown(meeting);
}

TEST_P(Ending, TheServerEndsIt) {
  TestMeeting meeting({.user = kParticipant, .messaging = GetParam()});
  meeting.enter();
  const auto ended = observe(meeting.client->getIsMeetingEndedState());
  // The host acts directly on the server, so the client learns of the end from the server and not
  // from a call of its own.
  meeting.server.act(meeting.hostId, "DELETE", "");
  EXPECT_TRUE(becomes(ended, true));
  expectTornDown(meeting);
  // Looked at after the teardown, so that a leave sent in answer to the server's event would have
  // been counted.
  EXPECT_THAT(meeting.requests("/leave"), IsEmpty());
}

TEST_P(Ending, ClosingTellsTheServerNothing) {
  TestMeeting meeting({.messaging = GetParam()});
  meeting.enter();
  ASSERT_TRUE(succeeded(meeting.call(&Client::closeMeetingSession)));
  expectTornDown(meeting);
  EXPECT_TRUE(meeting.server.isActive());
  // A local close is no leave: the server still holds the user as joined and the meeting as
  // active.
  EXPECT_EQ(meeting.server.member(meeting.userId()).presence, standin::Presence::Joined);
  EXPECT_EQ(meeting.engine->log().tlsCleanUps, 1);
}

TEST(Leaving, TheHostHandsTheMeetingOver) {
  TestMeeting meeting;
  const auto successor = meeting.server.addMembers(1).front();
  meeting.enter();
  // The same argument that is dropped for a participant takes effect for the host: the successor
  // gets the host's role, and the meeting stays active.
  ASSERT_TRUE(succeeded(meeting.call(&Client::endMeeting, successor)));
  EXPECT_TRUE(meeting.server.isActive());
  EXPECT_EQ(meeting.server.member(successor).role, standin::Role::Host);
  EXPECT_THAT(uploadedEvents(meeting), Contains("ASSIGN_AND_LEAVE COMPLETED"));
}

TEST(Leaving, WorksFromTheWaitingRoomButNotBeforeIt) {
  TestMeeting meeting({.user = kParticipant, .conference = {.restrictions = standin::kWaitingRoom}});
  meeting.init();
  // After init alone there is nothing to leave. A request to join is enough to change that, even
  // though nobody has admitted the user yet.
  EXPECT_EQ(outcomeOf(meeting.call(&Client::endMeeting, std::nullopt)), "Meeting not yet started!");
  meeting.call(&Client::getMeetingState);
  ASSERT_TRUE(succeeded(meeting.call(&Client::requestToJoinMeeting, std::nullopt)));
  ASSERT_TRUE(succeeded(meeting.call(&Client::endMeeting, std::nullopt)));
  EXPECT_EQ(meeting.server.member(meeting.userId()).presence, standin::Presence::Left);
}

TEST(Leaving, TheDevicesAreOffBeforeTheServerAnswersAndStayOffWhenItRefuses) {
  TestMeeting meeting({.user = kParticipant});
  meeting.enter();
  // The answer is held back, so the media check below runs while the leave is still under way.
  meeting.server.https().answerOnce(pathEndsWith("/leave"), standin::Response::silence());
  const auto leaving = meeting.begin(&Client::endMeeting, std::nullopt);
  const auto held = meeting.server.https().next(pathEndsWith("/leave"));
  EXPECT_TRUE(eventually([&] { return hasReleasedMedia(meeting); }));

  // The refusal decides only the outcome and the log entry. The session is torn down just as after
  // a successful leave.
  held->respond(refusal());
  EXPECT_EQ(outcomeOf(leaving.get()), "Try later");
  EXPECT_THAT(uploadedEvents(meeting), Contains("LEAVE FAILED"));
  expectTornDown(meeting);
}

TEST(Closing, RunsEveryStepAndGivesTheFirstError) {
  TestMeeting meeting({.messaging = Messaging::HostSession});
  // Shared with the replacement function, and false at first, so that disconnecting works normally
  // until the test sets it.
  const auto isFailing = std::make_shared<std::atomic<bool>>();
  auto& disconnect = meeting.tolmConfiguration->disconnectTolmSession;
  // Capturing the reference by value copies the function it refers to, so the inner call reaches
  // the former function. A capture by reference would make the replacement call itself without
  // end.
  disconnect = [isFailing, disconnect](const std::string& userId) {
    if (*isFailing) throw std::runtime_error("The host failed");
    disconnect(userId);
  };
  meeting.enter();
  *isFailing = true;
  // A second failure, in deleting the stored members. The outcome has to be the host's error and
  // not this one, while the media is still released. expectTornDown does not fit here, since the
  // rows cannot be deleted.
  breakStore(meeting, "DELETE");

  EXPECT_EQ(outcomeOf(meeting.call(&Client::closeMeetingSession)), "The host failed");
  EXPECT_TRUE(eventually([&] { return hasReleasedMedia(meeting); }));
  EXPECT_NE(Client::instance(), meeting.client);
}

TEST(Closing, AgainLeavesTheNextSessionAlone) {
  TestMeeting meeting;
  meeting.enter();
  // Keeps the first client, because entering again puts another one in `meeting.client`.
  const auto first = meeting.client;
  meeting.call(&Client::closeMeetingSession);
  // The first session's log upload is awaited before the next session begins, so the two do not
  // overlap.
  awaitBody(meeting, "/clientlogs");
  meeting.enter();

  const Pending<> closing;
  // Closing the old client again succeeds, but the current instance, its stored member and its
  // ability to send requests must all survive.
  first->closeMeetingSession(closing);
  EXPECT_TRUE(succeeded(closing.get()));
  EXPECT_EQ(Client::instance(), meeting.client);
  EXPECT_EQ(storedMembers(meeting), 1);
  ASSERT_TRUE(succeeded(meeting.call(&Client::updateAudioStatus, false)));
  EXPECT_TRUE(meeting.requests("/updateconnectionstatus").at(0).header("x-action-id"));
}

TEST(Closing, FailsOperationsUnderWayAndDropsLaterEvents) {
  TestMeeting meeting({.messaging = Messaging::HostSession});
  meeting.init();
  // Holds the start open, so that the close meets an operation that has not finished.
  meeting.server.https().answerOnce(pathEndsWith("/initiate"), standin::Response::silence());
  const auto start = meeting.begin(&Client::startMeeting, "Review", std::nullopt);
  const auto held = meeting.server.https().next(pathEndsWith("/initiate"));

  ASSERT_TRUE(succeeded(meeting.call(&Client::closeMeetingSession)));
  EXPECT_FALSE(start.get().isSuccess());
  held->waitUntilAbandoned();
  // A user arrives through the old registration after the close. If the event were still handled,
  // that member could be stored, and expectTornDown requires zero rows.
  meeting.hostSession.registrations.last()->onMessage(
      R"({"opr":"handleUserIn","conferenceId":"conference-1","userId":"QV_1_9","userName":"Late","memberType":"active"})");
  EXPECT_FALSE(meeting.call(&Client::createVideoInput, kCaptureSpec).isSuccess());
  settle();
  expectTornDown(meeting);
  // The start completes once, with the failure from the close, and nothing later completes it
  // again.
  EXPECT_EQ(start.size(), 1);
}

TEST(Closing, WorksFromInsideAnObserver) {
  TestMeeting meeting;
  meeting.enter();
  const Pending<> closing;
  // Nothing else in this test closes the meeting, so the wait below ends only if the callback can
  // close the session that is notifying it. The subscription is held in a variable to keep it in
  // place until then.
  const auto subscription = valueOf(meeting.client->getMeetingTitle()).subscribe([&](const auto&) {
    meeting.client->closeMeetingSession(closing);
  });
  EXPECT_TRUE(succeeded(closing.get()));
  expectTornDown(meeting);
}

}  // namespace
}  // namespace halvane::test
