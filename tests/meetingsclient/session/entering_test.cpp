#include "tests/meetingsclient/session/inspection.h"

namespace halvane::test {
namespace {

const standin::ConferenceSettings kBehindWaitingRoom{.restrictions = standin::kWaitingRoom};

class Entering : public OnEachChannel {};
INSTANTIATE_TEST_SUITE_P(On, Entering, Entering::channels(), Entering::nameOf);

TEST_P(Entering, TheHostStarts) {
  TestMeeting meeting({.messaging = GetParam()});
  meeting.init();
  EXPECT_EQ(valueOf(meeting.call(&Client::getMeetingState)), OndriMeetingState::NOT_STARTED);
  // Opened before connecting, which is why both an audio and a video offer are expected below.
  meeting.openDevices();
  meeting.connect();

  EXPECT_TRUE(meeting.server.isActive());
  // The order of the connections is left open. The data channel makes an offer but is not among
  // those that send an "/answer".
  EXPECT_THAT(connectionTypes(meeting, "/offer"), UnorderedElementsAre("audio", "video", "datachannel"));
  EXPECT_THAT(connectionTypes(meeting, "/answer"), UnorderedElementsAre("audio", "video"));
  EXPECT_EQ(current(meeting.client->getMeetingTitle()), "Review");
  EXPECT_EQ(current(meeting.client->getPrimaryAdminNameObservable()), "Ada");
  EXPECT_TRUE(current(meeting.client->getMeetingStartTime()));
  const auto self = valueOf(meeting.call(&Client::getCurrentMember));
  EXPECT_EQ(self.role, MemberRole::PRIMARY_ADMIN);
  EXPECT_TRUE(self.audioEnabled && self.videoEnabled && self.meetingVideo);

  // Six seconds go past the five after which an unconfirmed start is retried, so an empty list
  // shows that the start counted as confirmed.
  advanceAndFlush(meeting, 6s);
  EXPECT_THAT(meeting.requests("/retry"), IsEmpty());
}

TEST_P(Entering, AParticipantJoins) {
  TestMeeting meeting({.user = kParticipant, .conference = {.recording = true}, .messaging = GetParam()});
  const auto coHost = meeting.server.addMembers(1, {.name = "Co-host", .role = standin::Role::CoHost}).front();
  meeting.enter();

  EXPECT_EQ(meeting.server.member(meeting.userId()).presence, standin::Presence::Joined);
  // Both offers confirm the join, and still each connection starts once.
  EXPECT_THAT(meeting.engine->connections(), SizeIs(5));
  EXPECT_THAT(connectionTypes(meeting, "/offer"), UnorderedElementsAre("audio", "video", "datachannel"));
  EXPECT_TRUE(current(meeting.client->getIsRecordingState()));
  // Not const, because looking up a role with `[]` may insert an empty entry.
  auto roles = current(meeting.client->getMeetingMembers("", false));
  EXPECT_THAT(idsOf(roles[MemberRole::PRIMARY_ADMIN]), ElementsAre(meeting.hostId));
  EXPECT_THAT(idsOf(roles[MemberRole::SECONDARY_ADMIN]), ElementsAre(coHost));
  EXPECT_THAT(idsOf(roles[MemberRole::PARTICIPANT]), ElementsAre(meeting.userId()));

  // Joins have the same five-second check, which asks through "/reconnect" instead of "/retry".
  advanceAndFlush(meeting, 6s);
  EXPECT_THAT(meeting.requests("/reconnect"), IsEmpty());
}

TEST_P(Entering, AParticipantWaitsUntilAdmitted) {
  TestMeeting meeting({.user = kParticipant, .conference = kBehindWaitingRoom, .messaging = GetParam()});
  meeting.init();
  // Observed from before the state is fetched, so that the first status is seen as well as the
  // later ones.
  const auto status = observe(meeting.client->getWaitingRoomRequestStatus());
  EXPECT_EQ(valueOf(meeting.call(&Client::getMeetingState)), OndriMeetingState::ACTIVE);
  EXPECT_TRUE(becomes(status, WaitingRoomStatus::YET_TO_REQUEST));
  EXPECT_EQ(current(meeting.client->getPrimaryAdminNameObservable()), "Hana");
  // An active meeting is not enough: joining is refused until the status is ALLOWED.
  EXPECT_EQ(outcomeOf(meeting.call(&Client::joinMeeting, std::nullopt)), "un authorized join request");

  ASSERT_TRUE(succeeded(meeting.call(&Client::requestToJoinMeeting, "Ada L.")));
  EXPECT_TRUE(becomes(status, WaitingRoomStatus::PENDING));
  EXPECT_EQ(meeting.server.member(meeting.userId()).presence, standin::Presence::Waiting);
  EXPECT_EQ(meeting.server.member(meeting.userId()).name, "Ada L.");
  // Waiting for the host is not an unanswered join. The check at the end shows that these six
  // seconds led to no reconnect.
  meeting.clock->advance(6s);

  meeting.server.act(meeting.hostId, "POST", "/peers/" + meeting.userId() + "/approvejoin");
  ASSERT_TRUE(becomes(status, WaitingRoomStatus::ALLOWED));
  // Approval ends the asking: another request is an error, and the next step is to connect.
  EXPECT_EQ(outcomeOf(meeting.call(&Client::requestToJoinMeeting, std::nullopt)), "meeting request already approved");
  meeting.connect();
  EXPECT_THAT(meeting.requests("/reconnect"), IsEmpty());
}

TEST(WaitingRoom, AVerdictThatOvertakesTheAnswerToTheRequestStands) {
  TestMeeting meeting({.user = kParticipant, .conference = kBehindWaitingRoom});
  meeting.init();
  meeting.call(&Client::getMeetingState);
  // Holds the answer to the request, so that the host's approval reaches the client first.
  meeting.server.https().answerOnce(pathEndsWith("/requesttojoin"), standin::Response::silence());
  const auto request = meeting.begin(&Client::requestToJoinMeeting, std::nullopt);
  const auto held = meeting.server.https().next(pathEndsWith("/requesttojoin"));
  meeting.server.act(meeting.hostId, "POST", "/peers/" + meeting.userId() + "/approvejoin");
  ASSERT_TRUE(becomes(meeting.client->getWaitingRoomRequestStatus(), WaitingRoomStatus::ALLOWED));

  // The late success would normally mean PENDING. It must not overwrite the ALLOWED that is
  // already there, or the user would appear to be waiting again.
  held->respond(standin::Response::json("{}"));
  ASSERT_TRUE(succeeded(request.get()));
  EXPECT_EQ(current(meeting.client->getWaitingRoomRequestStatus()), WaitingRoomStatus::ALLOWED);
}

TEST(Starting, SendsTheDevicesTheLayoutAndAnActionId) {
  TestMeeting meeting;
  // Set before init, and seen afterwards both in the body of the start and in the client's layout.
  meeting.server.configure([](auto& settings) { settings.features.insert("IS_DEFAULT_GRID_VIEW_ENABLED"); });
  meeting.init();
  // Only a microphone is made. The start therefore reports video as muted, and no video connection
  // is offered.
  meeting.call(&Client::createAudioInput, false, false);
  ASSERT_TRUE(succeeded(meeting.call(&Client::startMeeting, "Review", "Ada L.")));

  const auto body = meeting.bodies("/initiate").at(0);
  EXPECT_EQ(body.at("dname"), "Ada L.");
  EXPECT_FALSE(standin::mutedAt(body, "audio"));
  EXPECT_TRUE(standin::mutedAt(body, "video"));
  EXPECT_EQ(body.at("default_view"), "grid");
  EXPECT_EQ(body.at("grid_subscriber_enable"), true);
  EXPECT_TRUE(meeting.requests("/initiate").at(0).header("x-action-id"));
  EXPECT_EQ(current(meeting.client->getMeetingLayout()), MeetingLayout::GRID);
  EXPECT_TRUE(becomes(meeting.client->isMeetingConnectionEstablished(), true));
  EXPECT_THAT(connectionTypes(meeting, "/offer"), UnorderedElementsAre("audio", "datachannel"));
}

TEST(Starting, NeedsThePermission) {
  TestMeeting meeting({.user = kParticipant});
  meeting.init();
  EXPECT_EQ(outcomeOf(meeting.call(&Client::startMeeting, "Mine", std::nullopt)), "You are not allowed to start.");
  // The refusal comes from the client itself, before a request is sent.
  EXPECT_THAT(meeting.requests("/initiate"), IsEmpty());
}

TEST(Starting, IsRetriedEveryFiveSecondsUntilItIsConfirmed) {
  TestMeeting meeting;
  meeting.init();
  // The request to start succeeds, but the event that confirms it never arrives, which leaves the
  // retry as the only way on.
  dropEvents(meeting, "handleConferenceStart");
  ASSERT_TRUE(succeeded(meeting.call(&Client::startMeeting, "Review", std::nullopt)));
  // One millisecond short of the limit nothing may be sent. The single millisecond below completes
  // the five seconds.
  advanceAndFlush(meeting, 4'999ms);
  EXPECT_THAT(meeting.requests("/retry"), IsEmpty());
  // The first retry fails, to show that a refusal does not end the retrying.
  meeting.server.https().answerOnce(pathEndsWith("/retry"), refusal());
  meeting.clock->advance(1ms);
  awaitBody(meeting, "/retry");

  // Stands in for the earlier filter and matches no event of that name, so the confirmation can
  // now come through.
  dropEvents(meeting, "nothing");
  // The next timer is set only once the refused retry has been dealt with. Advancing the clock
  // earlier could pass before the timer exists, and the second retry would not come.
  ASSERT_TRUE(eventually([&] { return meeting.clock->hasTimerIn(5s); }));
  meeting.clock->advance(5s);
  ASSERT_TRUE(becomes(meeting.client->isMeetingConnectionEstablished(), true));
  advanceAndFlush(meeting, 6s);
  // One refused and one successful retry, and none in the six seconds after the confirmation.
  EXPECT_THAT(meeting.requests("/retry"), SizeIs(2));
}

TEST(Joining, AsksAgainOnlyForTheOfferThatIsMissing) {
  TestMeeting meeting({.user = kParticipant});
  meeting.init();
  const Recorder<bool> dropped;
  // Drops the first video event and lets everything else through, including the video offer that
  // the reconnect brings. The copy held by the filter and the recorder outside share their record,
  // so the test can wait for the drop.
  meeting.server.filterEvents([dropped](const auto&, auto& event) {
    if (event["connectionType"] != "video" || dropped.size() > 0) return true;
    dropped(true);
    return false;
  });
  ASSERT_TRUE(succeeded(meeting.call(&Client::joinMeeting, std::nullopt)));
  ASSERT_TRUE(becomes(dropped, true));
  // Audio has to be answered and its candidates sent before the clock moves. Otherwise its
  // connection could look unfinished at the five-second check and be asked for too.
  awaitBody(meeting, "/answer");
  awaitBody(meeting, "/icecandidate", 2);

  meeting.clock->advance(5s);
  EXPECT_TRUE(becomes(meeting.client->isMeetingConnectionEstablished(), true));
  EXPECT_THAT(connectionTypes(meeting, "/reconnect"), ElementsAre("video"));
  // The first answer was for audio, so the second must belong to the video offer that was asked
  // for again.
  EXPECT_EQ(awaitBody(meeting, "/answer", 2).at("connection_type"), "video");
}

TEST(Joining, SendsOnlyWhatTheServerAllows) {
  // Both flags default to false, so a row names only the stream that may still be sent. With
  // "on_demand" and "audio", for example, the microphone is held back and sendsVideo alone is
  // true. The first row varies the user and leaves the offer as it is.
  const struct {
    standin::User user = kParticipant;
    boost::json::object offer;
    bool sendsAudio = false;
    bool sendsVideo = false;
  } cases[] = {
      {.user = {.name = "Ada", .silent = true}},
      {.offer = {{"isForceMuted", true}}, .sendsVideo = true},
      {.offer = {{"memberConnectionMode", "on_demand"}, {"muteDataMode", "audiovideo"}}},
      {.offer = {{"memberConnectionMode", "on_demand"}, {"muteDataMode", "audio"}}, .sendsVideo = true},
      {.offer = {{"memberConnectionMode", "on_demand"}, {"muteDataMode", "video"}}, .sendsAudio = true},
      {.offer = {{"conferenceACL", int{standin::kNoUnmutingVideo}}}, .sendsAudio = true},
      {.offer = {{"conferenceACL", int{standin::kNoVideo}}}, .sendsAudio = true},
  };
  for (const auto& each : cases) {
    // Names the row in a failure by its changes to the offer. The first row shows as an empty
    // object.
    SCOPED_TRACE(boost::json::serialize(each.offer));
    TestMeeting meeting({.user = each.user});
    meeting.init();
    meeting.openDevices();
    // The changes are copied into the filter and merged into offers only, while other events pass
    // untouched.
    meeting.server.filterEvents([changes = each.offer](const auto&, auto& event) {
      if (event["opr"] == "handleOfferSDP") event = standin::merged(event, changes);
      return true;
    });
    ASSERT_TRUE(succeeded(meeting.call(&Client::joinMeeting, std::nullopt)));
    // For a silent user the test waits for the two answers, not for an established connection.
    if (each.user.silent) {
      awaitBody(meeting, "/answer", 2);
    } else {
      ASSERT_TRUE(becomes(meeting.client->isMeetingConnectionEstablished(), true));
    }
    // An up connection that should not exist could still be on its way, so the client catches up
    // before its absence is checked.
    meeting.catchUp();
    EXPECT_EQ(meeting.connection(Link::AudioUp) != nullptr, each.sendsAudio);
    EXPECT_EQ(meeting.connection(Link::VideoUp) != nullptr, each.sendsVideo);
    if (each.user.silent) continue;
    EXPECT_EQ(isMicrophoneOn(meeting), each.sendsAudio);
    EXPECT_EQ(isCameraOn(meeting), each.sendsVideo);
  }
}

TEST(Refused, AStartOrJoinGivesTheServersErrorAndIsNotRetried) {
  for (const bool starts : {true, false}) {
    // A new meeting for each round keeps the requests and the log of the start apart from those of
    // the join.
    TestMeeting meeting(starts ? MeetingSetup() : MeetingSetup{.user = kParticipant});
    meeting.init();
    meeting.server.https().answerOnce(pathEndsWith(starts ? "/initiate" : "/join"), refusal());
    const auto result = starts ? meeting.call(&Client::startMeeting, "Review", std::nullopt)
                               : meeting.call(&Client::joinMeeting, std::nullopt);
    ASSERT_TRUE(result.error());
    // Status, error and code are the ones that refusal() puts in its answer, passed on unchanged.
    EXPECT_EQ(result.error()->responseCode, 503);
    EXPECT_EQ(result.error()->error, "unavailable");
    EXPECT_EQ(result.error()->code, 7);

    advanceAndFlush(meeting, 6s);
    EXPECT_THAT(meeting.requests("/retry"), IsEmpty());
    EXPECT_THAT(meeting.requests("/reconnect"), IsEmpty());
    // The log is read from an upload, and closing the session brings that about.
    meeting.call(&Client::closeMeetingSession);
    EXPECT_THAT(uploadedEvents(meeting), Contains(starts ? "START FAILED" : "JOIN FAILED"));
  }
}

TEST(MeetingState, AnAnswerWithoutTheConferenceIdLeavesTheSessionUsable) {
  TestMeeting meeting({.user = kParticipant});
  meeting.init();
  // Replaces one answer of the conference request with a body that has no id. The replacement
  // serves a single call, so each use sets its own.
  const auto stateFor = [&](std::string answer) {
    meeting.server.https().answerOnce(pathEndsWith("/conference-1"), standin::Response::json(std::move(answer)));
    return valueOf(meeting.call(&Client::getMeetingState));
  };
  EXPECT_EQ(stateFor(R"({"is_active":false})"), OndriMeetingState::ENDED);
  EXPECT_EQ(stateFor(R"({"is_active":true,"title":"Plans"})"), OndriMeetingState::ACTIVE);
  EXPECT_EQ(current(meeting.client->getMeetingTitle()), "Plans");
  // Neither answer, not even the ENDED one, may stop the client from joining afterwards.
  meeting.connect();
}

TEST(MeetingState, ReportsTheMediaServersThatCannotBeReachedAndTellsThemAtTheJoin) {
  using Report = MediaServerReachabilityReport;
  TestMeeting meeting({.user = kParticipant});
  meeting.configs.ipVersion = "ipv4";
  meeting.init();
  // With this script the test of the media servers does not get through: the report is INITIATED
  // at first and, three seconds later, COMPLETED with its one address BLOCKED.
  meeting.engine->setScript({.automation = Automation::Completes});
  ASSERT_TRUE(succeeded(meeting.call(&Client::getMeetingState)));
  EXPECT_EQ(current(meeting.client->getMediaServerReachabilityReport()).testStatus, Report::Status::INITIATED);

  meeting.clock->advance(3s);
  const auto report = current(meeting.client->getMediaServerReachabilityReport());
  EXPECT_EQ(report.testStatus, Report::Status::COMPLETED);
  ASSERT_THAT(report.ipStates, SizeIs(1));
  EXPECT_EQ(report.ipStates[0].status, Report::MediaServerIPState::Status::BLOCKED);

  // The default script is put back before connecting, since the meeting's own connections have to
  // succeed. The join then carries the result, keyed by address.
  meeting.engine->setScript({});
  meeting.connect();
  EXPECT_TRUE(meeting.bodies("/join").at(0).at("address_map").as_object().contains("127.0.0.1"));
}

TEST(TimeLimit, EachWarningShowsOnceWhenItIsDue) {
  TestMeeting meeting(
      {.conference = {.timeLimit = 3min, .minutesOfWarnings = {2, 1}}, .messaging = Messaging::HostSession});
  meeting.enter();
  const auto banner = [&] { return current(meeting.client->getShowLimitExpiryBannerNotifierState()); };
  EXPECT_FALSE(banner());
  // Milliseconds left at the two warnings. The clock moves a second at a time, so a warning may
  // show up to one second early: the first is accepted above 120,000 and up to 121,000.
  for (const std::int64_t remaining : {120'000, 60'000}) {
    for (int second = 0; second < 120 && !banner(); ++second) meeting.clock->advance(1s);
    ASSERT_TRUE(banner());
    EXPECT_GT(banner()->remainingDuration, remaining);
    EXPECT_LE(banner()->remainingDuration, remaining + 1'000);
    // Without this the old banner would stop the next round's loop at once, and its 120,000 or
    // more would fail the upper limit of 61,000.
    meeting.client->dismissExpiryBannerNotifierState();
  }
  // About half a minute is left by now, and a dismissed warning must not return.
  meeting.clock->advance(30s);
  EXPECT_FALSE(banner());
}

}  // namespace
}  // namespace halvane::test
