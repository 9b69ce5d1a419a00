/*
 * Checks how the client reaches the service that pushes meeting events, how it handles those
 * events, and what it logs or sends in return. Pushing repeats its tests for each way the events
 * can arrive, while the other suites deal with one way or with a single feature. An event is a
 * JSON object whose opr entry names the operation; its effect is read from the client's views,
 * from the requests the server received or from the log. Timeouts follow the meeting's clock, so a
 * test advances it instead of waiting.
 */
#include "tests/meetingsclient/session/inspection.h"

namespace halvane::test {
namespace {

boost::json::object newTitle(std::string title) { return {{"opr", "handleUpdateConferenceTitle"}, {"title", title}}; }

// Counts log lines, because handling an event twice may leave no other trace. It matches a part of
// the line, so an operation whose name merely begins with opr is counted too.
auto timesHandled(const TestMeeting& meeting, const std::string& opr) {
  return std::ranges::count_if(meeting.logs.tagged("OndriTolmMessage"),
                               [&](const std::string& line) { return line.find("opr=" + opr) != line.npos; });
}

class Pushing : public OnEachChannel {};
INSTANTIATE_TEST_SUITE_P(On, Pushing, Pushing::channels(), Pushing::nameOf);

TEST_P(Pushing, FindsTheMessagingServiceUnderEitherKindOfDomain) {
  // A custom domain turns the service from a host of its own, tolm.example.test, into a path below
  // the meeting's domain, meet.example.test/tolmsrv. The host's session is given the address in
  // two parts, which are joined with a dot here; for the other channels it is read from the
  // request they made.
  for (const bool isCustom : {false, true}) {
    TestMeeting meeting({.messaging = GetParam()});
    meeting.configs.isCustomDomain = isCustom;
    meeting.init();
    if (GetParam() == Messaging::HostSession) {
      const auto registration = *meeting.hostSession.registrations.last();
      EXPECT_EQ(registration.subDomain + "." + registration.domain,
                isCustom ? "meet.example.test/tolmsrv" : "tolm.example.test");
      EXPECT_EQ(registration.userName, "Ada");
      EXPECT_EQ(registration.configuration, 15);
      EXPECT_THAT(registration.clientAccessToken, testing::StartsWith(std::string(standin::kSecretPrefix)));
      EXPECT_THAT(registration.headers, ElementsAre(testing::Pair("x-kiv-lifetime", "0")));
    } else {
      const std::string path = GetParam() == Messaging::Socket ? "/pconnect" : "/register";
      const auto requests = meeting.requests(path);
      ASSERT_THAT(requests, SizeIs(1));
      EXPECT_EQ(requests[0].serverName + requests[0].path(),
                (isCustom ? "meet.example.test/tolmsrv" : "tolm.example.test") + path);
    }
  }
}

TEST_P(Pushing, LogsNeitherCredentialsNorDescriptionsNorCandidates) {
  TestMeeting meeting({.user = kParticipant, .messaging = GetParam()});
  meeting.enter();
  // The first event has an unknown operation and carries its values one level down; the second has
  // a known operation and carries them at the top. Hiding them may therefore depend neither on the
  // depth nor on a handler.
  meeting.push({{"opr", "unheardOf"}, {"deep", {{"answerSdp", "v=0 secret-"}, {"turnCredential", "secret-"}}}});
  meeting.push({{"opr", "handleOfferSDP"}, {"offerSdp", "v=0 secret-"}, {"members", 5}});
  meeting.call(&Client::endMeeting, std::nullopt);

  const auto upload = boost::json::serialize(awaitBody(meeting, "/clientlogs"));
  // The first text marks the values pushed above. The others are typical parts of the session
  // descriptions and ICE candidates that the meeting's own connections exchange, so those are
  // covered as well.
  for (const std::string secret : {"secret-", "ice-pwd", "v=0", "typ host", "typ srflx"}) {
    for (const auto& line : meeting.logs.lines()) EXPECT_THAT(line.message, Not(HasSubstr(secret)));
    EXPECT_THAT(upload, Not(HasSubstr(secret)));
  }
  // Without this the test would also pass if the events had never reached the log.
  EXPECT_GT(timesHandled(meeting, "handleOfferSDP"), 0);
}

TEST(Socket, AfterATimedOutAttemptEachEventIsStillHandledOnce) {
  TestMeeting meeting;
  meeting.init();
  auto& https = meeting.server.https();
  const auto isSilent = std::make_shared<std::atomic<bool>>(true);
  // Each answerOnce serves one request, so several are queued to cover repeated attempts. The
  // condition reads the shared flag when a request comes in, which is why clearing the flag later
  // also disarms the answers that are left over.
  for (int attempt = 0; attempt < 20; ++attempt) {
    https.answerOnce([isSilent](const auto& request) { return *isSilent && request.isUpgrade(); },
                     standin::Response::silence());
  }
  meeting.server.socketOf(meeting.userId())->cut();
  // The client has to notice the cut before the meeting is started, or the start would still find
  // a connection that counts as open.
  ASSERT_TRUE(
      eventually([&] { return meeting.logs.tagged("VrelKiv").back().find("=Connected") == std::string::npos; }));

  const auto start = meeting.begin(&Client::startMeeting, "Review", std::nullopt);
  meeting.clock->advance(10s);
  EXPECT_EQ(outcomeOf(start.get()), "Web socket connection timeout.");
  EXPECT_EQ(outcomeOf(meeting.call(&Client::endMeeting, std::nullopt)), "Meeting not yet started!");

  *isSilent = false;
  // If the attempt that timed out had left a listener behind, it would handle the event too and
  // the count would be 2.
  meeting.connect();
  EXPECT_EQ(timesHandled(meeting, "handleConferenceStart"), 1);
}

TEST(Polling, FailsWhenTheRegistrationYieldsNoSession) {
  TestMeeting meeting({.messaging = Messaging::Polling});
  // Registration can fail in two ways: the request is refused, or it succeeds with a body that
  // holds no session. Initialization must stop there, which the absence of any request for
  // participant details confirms.
  for (const auto& answer : {refusal(), standin::Response::json("[]")}) {
    meeting.server.https().answer(pathEndsWith("/register"), answer);
    EXPECT_FALSE(meeting.beginInit().get().isSuccess()) << answer.body;
  }
  EXPECT_THAT(meeting.requests("/getparticipantsdetails"), IsEmpty());
}

TEST(HostSession, TimesOutWhenTheHostNeverAnswers) {
  TestMeeting meeting({.messaging = Messaging::HostSession});
  // A bare recorder takes the place of the host's function, so the registration is noted but never
  // answered.
  meeting.tolmConfiguration->registerTolmSession = meeting.hostSession.registrations;
  const auto init = meeting.beginInit();
  // The clock may move only after the registration has reached the host; otherwise the time could
  // pass before anything is waiting for it.
  ASSERT_TRUE(eventually([&] { return meeting.hostSession.registrations.size() == 1; }));
  meeting.clock->advance(9'999ms);
  EXPECT_FALSE(init.isDone());
  meeting.clock->advance(1ms);
  EXPECT_THAT(outcomeOf(init.get()), HasSubstr("Web socket connection timeout."));
}

TEST(Dispatch, ABadOrForeignEventHarmsNothing) {
  TestMeeting meeting({.messaging = Messaging::HostSession});
  meeting.enter();
  // The texts run from an empty one through truncated JSON to an opr that is not a string. The
  // last differs from the usual spelling in its capital letter, and operation names are matched
  // with their case.
  for (const auto* text : {"", "[1]", "{\"opr\":", "{}", R"({"opr":{}})", R"({"opr":"HandleConferenceEnd"})"}) {
    meeting.hostSession.registrations.last()->onMessage(text);
  }
  // An event for another conference and a second start of a running one are ignored, without being
  // logged as exceptions.
  meeting.push(standin::merged(newTitle("Foreign"), {{"conferenceId", "another"}}));
  meeting.push({{"opr", "handleConferenceStart"}, {"title", "Again"}});
  EXPECT_THAT(meeting.logs.tagged("TolmException"), IsEmpty());

  // These two do concern this meeting but hold values of the wrong form. Each is logged as one
  // exception and has no further effect.
  meeting.push(standin::merged(newTitle("Misnumbered"), {{"actionid", "12a"}}));
  meeting.push({{"opr", "handleUserIn"}, {"audio", 5}});
  EXPECT_THAT(meeting.logs.tagged("TolmException"), SizeIs(2));
  EXPECT_EQ(current(meeting.client->getMeetingTitle()), "Review");
  EXPECT_THAT(meeting.engine->connections(), SizeIs(5));

  // A valid event at the end shows that the failures before it did not stop the dispatch.
  meeting.push(newTitle("Plans"));
  EXPECT_EQ(current(meeting.client->getMeetingTitle()), "Plans");
}

TEST(Statistics, FullBatchesAndTheLastOneReachTheServerOverTheSocket) {
  // With two samples to a report, two seconds complete one report for each of the four streams.
  // Ending the meeting sends one more for each, which makes eight.
  TestMeeting meeting({.conference = {.statistics = standin::StatisticsSettings{.samplesPerReport = 2}}});
  meeting.enter();
  const auto hasReports = [&](std::size_t count) {
    return eventually([&] { return meeting.server.socketRequests().size() == count; });
  };
  // Audio and video, up and down.
  meeting.clock->advance(2s);
  ASSERT_TRUE(hasReports(4));
  EXPECT_THAT(boost::json::serialize(meeting.server.socketRequests()[0]), HasSubstr("teg@QV:ondriclientstats"));
  meeting.call(&Client::endMeeting, std::nullopt);
  EXPECT_TRUE(hasReports(8));
}

TEST(Statistics, GoThroughTheHostsSessionBeforeItIsDisconnected) {
  TestMeeting meeting(
      {.conference = {.statistics = standin::StatisticsSettings()}, .messaging = Messaging::HostSession});
  const Recorder<bool> wasConnected;
  // The configuration is copied before its dispatcher is replaced, so the copy still holds the
  // original function. Calling it through the live configuration would lead back into this lambda
  // without end.
  meeting.tolmConfiguration->tolmMessageDispatcher = [wasConnected, host = *meeting.tolmConfiguration](auto message) {
    wasConnected(host.isTolmSessionConnected(message.senderUserId));
    host.tolmMessageDispatcher(message);
  };
  meeting.enter();
  meeting.call(&Client::closeMeetingSession);

  // One message for each of the four streams, and each found the session still connected when it
  // was sent.
  EXPECT_THAT(wasConnected.all(), ElementsAre(true, true, true, true));
  const auto message = meeting.hostSession.messages.all().at(0);
  EXPECT_EQ(message.type, "ondriclientstats");
  EXPECT_THAT(message.extraKeys, ElementsAre(testing::Pair("ondri_rkey", "conference-1")));
  EXPECT_EQ(textAt(boost::json::parse(message.body).as_object(), "userid"), meeting.userId());
}

TEST(TokenRefresh, MayItselfCauseARequest) {
  TestMeeting meeting({.user = {.name = "Ada", .role = standin::Role::CoHost},
                       .conference = {.restrictions = standin::kNoUnmutingVideo}});
  meeting.enter();
  ASSERT_TRUE(isCameraOn(meeting));

  // The demotion refreshes the token, whose new permissions turn the camera off, which the server is told.
  meeting.server.act(meeting.hostId, "DELETE", "/peers/" + meeting.userId() + "/cohost");
  EXPECT_TRUE(eventually([&] { return meeting.server.member(meeting.userId()).videoMuted; }));
  EXPECT_FALSE(isCameraOn(meeting));
  // The request must carry the token obtained after the demotion, not the one used for joining.
  EXPECT_NE(meeting.requests("/mutevideo").at(0).header("x-client-access-token"),
            meeting.requests("/join").at(0).header("x-client-access-token"));
}

}  // namespace
}  // namespace halvane::test
