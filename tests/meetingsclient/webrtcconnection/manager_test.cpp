/*
 * Checks the manager behind media, which owns the up- and down-streams for audio, video and screen
 * sharing as well as the data channel. A scripted engine takes the place of the real one: a test
 * starts or connects a link, plays the far end through peer(), which is the connection made last,
 * and reads the events, the event log or the engine's records. Calls reach the manager through on
 * and await. Timers follow a clock that moves when a test advances it, so a delay is tested to the
 * millisecond.
 */
#include <future>

#include "tests/meetingsclient/webrtcconnection/scripted_session.h"
#include "tests/support/started.h"

namespace halvane::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

class Manager : public ScriptedSession {
 protected:
  /// Calls `meanwhile` on the strand while `operation` waits for the main thread.
  template <class T>
  T interrupt(Task<T> operation, std::function<void()> meanwhile) {
    std::promise<void> release;
    // Occupies the main thread until release is set, so the operation gets stuck at the first step
    // it needs that thread for.
    Executor::mainThread().post([released = release.get_future()] { released.wait(); });
    Started started(std::move(operation), scope.executor());
    blockOn(scope.run([](std::function<void()> action) -> Task<> {
      // The yields let the operation run up to the point where it waits, so that the action falls
      // in the middle of it and not before its start.
      for (int turn = 0; turn < 20; ++turn) co_await yield();
      action();
    }(std::move(meanwhile))));
    // The main thread is freed only after the action has finished. Waiting for the result any
    // earlier would block forever.
    release.set_value();
    const auto result = started.get();
    // Lets work that was put off to a later time run before the caller looks at the outcome.
    clock.advance(1s);
    return result;
  }

  // A finished test adds two texts to verdicts, first the result for all servers and then the one
  // for those that failed, so the entries are read in pairs.
  void probe(const AddressMap& addresses) {
    on([&] {
      media->startReachabilityTest(addresses, tolmConnected, [this](const JsonObject& all, const JsonObject& failed) {
        verdicts(writeCompact(all));
        verdicts(writeCompact(failed));
      });
    });
  }

  bool areAllClosed() const { return std::ranges::all_of(engine->connections(), &ScriptedConnection::closed); }

  Recorder<std::string> verdicts;
};

TEST_F(Manager, WithoutConnectionsOnlyTheFlipAndTheUpStreamsFail) {
  on([&] { media->dispose(); });
  EXPECT_TRUE(await([&] { return media->createAudioTrack(); }).isSuccess());
  on([&] {
    // A successful createAudioTrack does not mean that the microphone counts as on.
    EXPECT_FALSE(media->getMicStatus());
    EXPECT_FALSE(media->flipCamera().isSuccess());
    EXPECT_EQ(media->setVideoRemoteIceCandidates({}), SetAnswerData{});
    EXPECT_EQ(media->setDataChannelAnswerSDP("answer", {}, {}), SetAnswerData{});
    EXPECT_TRUE(media->dispose().isSuccess());
  });
  // An up-stream has nothing to send and says so, whereas a down-stream without its connection
  // simply ends.
  EXPECT_THAT(start(Link::AudioUp).end.all(), ElementsAre("Audio track is not created"));
  EXPECT_THAT(start(Link::ScreenUp).end.all(), ElementsAre("Screen share track is not created"));
  EXPECT_THAT(start(Link::AudioDown).end.all(), ElementsAre("ended"));
}

TEST_F(Manager, EachConnectionNamesItsStreamInTheEventLog) {
  std::vector<std::string> names;
  on([&] {
    const MediaConnection* connections[] = {
        media->audioUpStreamConnection.get(),       media->videoUpStreamConnection.get(),
        media->screenShareUpStreamConnection.get(), media->audioDownStreamConnection.get(),
        media->videoDownStreamConnection.get(),     media->screenShareDownStreamConnection.get(),
        media->dataChannelConnection.get()};
    // The order of the pointers above is the order of the names expected below.
    for (const auto* connection : connections) names.push_back(connection->streamValue());
  });
  EXPECT_THAT(names, ElementsAre("AUDIO_UPSTREAM", "VIDEO_UPSTREAM", "SS_UPSTREAM", "AUDIO_DOWNSTREAM",
                                 "VIDEO_DOWNSTREAM", "SS_DOWNSTREAM", "DATACHANNEL_UPSTREAM"));
}

TEST_F(Manager, AMissingPermissionMakesNoTrack) {
  configurePlatform([](PlatformSettings& settings) {
    settings.microphonePermission = settings.cameraPermission = AuthorizationStatus::DENIED;
  });
  EXPECT_THAT(start(Link::AudioUp).end.all(), ElementsAre("Audio track is not created"));
  EXPECT_THAT(start(Link::VideoUp).end.all(), ElementsAre("Video track is not created"));
  // Started with true, the same missing track is not a failure and the flow just ends.
  EXPECT_THAT(follow(media->startVideoUpStreamConnection(Category::UNDEFINED, true)).end.all(), ElementsAre("ended"));
  // No microphone was even requested from the engine, so the permission is checked first.
  EXPECT_THAT(engine->log().microphones, IsEmpty());
}

TEST_F(Manager, AFailedCameraTrackIsOnlyLoggedButTheOthersAreReported) {
  connect(Link::AudioUp);
  configurePlatform([](PlatformSettings& settings) { settings.mediaEngine = nullptr; });
  // For the camera the success of the result says nothing about the track; only its data tells
  // whether there is one. A caller that tests just isSuccess would miss the failure.
  const auto camera = await([&] { return media->createVideoTrack(kSpec, {}); });
  EXPECT_TRUE(camera.isSuccess());
  EXPECT_FALSE(camera.data());
  EXPECT_FALSE(await([&] { return media->createScreenShareTrack(kSpec); }).isSuccess());
  EXPECT_FALSE(await([&] { return media->replaceAudioTrack(true); }).isSuccess());
  EXPECT_EQ(peer()->log().senders.at(0)->track(), nullptr) << "The old microphone is still being sent";
}

TEST_F(Manager, ASecondStartEndsAtOnceAndARefusedOneCanBeRepeated) {
  engine->setScript({.refusesTracks = true});
  EXPECT_THAT(start(Link::AudioUp).end.all(), ElementsAre("Failed to add track"));

  engine->setScript({.automation = Automation::Completes});
  const auto first = start(Link::AudioUp);
  // The second start must not disturb the first, which still delivers its offer below.
  EXPECT_THAT(start(Link::AudioUp).end.all(), ElementsAre("ended"));
  gather(kHostCandidate);
  EXPECT_THAT(first.take(), ElementsAre("OFFER"));
  // Three starts, one of them refused, have opened one microphone, so a track is used again and
  // not created anew for each attempt.
  EXPECT_EQ(engine->log().microphones.size(), 1u);
}

TEST_F(Manager, TracksAreReplacedOnTheirSendersWithoutANewOffer) {
  connect(Link::AudioUp);
  const auto audio = peer();
  connect(Link::VideoUp);
  const auto before = on([&] { return media->getLocalMeetingVideo("me", true); }).value();
  EXPECT_TRUE(before.mirrorVideo);
  EXPECT_EQ(before.videoSink->properties().userId, "me");
  EXPECT_EQ(on([&] { return media->flipCamera(); }).data(), false);

  // The id of a track ends in the clock's time in milliseconds. Five of them have to pass, or the
  // new tracks would have the same ids as the old ones and the comparison would prove nothing.
  clock.advance(5ms);
  bool isReplaced = false;
  await([&] { return media->replaceAudioTrack(false); });
  await([&] { return media->replaceVideoTrack(kSpec, false, {}, [&] { isReplaced = true; }); });
  clock.advance(1s);
  EXPECT_TRUE(isReplaced);
  EXPECT_EQ(audio->log().senders.at(0)->track()->id(), "ondri_local_audio_track1700000000005");
  EXPECT_FALSE(audio->log().senders.at(0)->track()->enabled());
  EXPECT_EQ(peer()->log().senders.at(0)->track()->id(), "ondri_local_video_track1700000000005");
  // There is still the one offer from the start, so the tracks were exchanged without negotiating
  // again.
  EXPECT_EQ(peer()->log().offers.size(), 1u);
  // The replacement was made with false, so the new camera track exists but nothing captures for
  // it until the status is set to true.
  EXPECT_EQ(engine->runningCapturers(), 0);

  on([&] { media->updateCameraStatus(true); });
  EXPECT_EQ(engine->runningCapturers(), 1);
}

TEST_F(Manager, ACameraThatIsSwitchedOffOrDisposedWhileItOpensStaysOff) {
  // Switching the camera off while it opens does not cancel the track: it is still created, but no
  // capturer may be left running.
  EXPECT_TRUE(interrupt(media->createVideoTrack(kSpec, {}), [&] { media->updateCameraStatus(false); }).data());
  EXPECT_FALSE(on([&] { return media->getCameraStatus(); }));
  EXPECT_EQ(engine->runningCapturers(), 0);

  const auto dispose = [&] { media->disposeVideoUpStreamConnection(Category::UNDEFINED, false); };
  // Disposing goes further than switching off: the replacement fails and no local video remains.
  EXPECT_FALSE(interrupt(media->replaceVideoTrack(kSpec, true, {}, {}), dispose).isSuccess());
  EXPECT_FALSE(on([&] { return media->getLocalMeetingVideo({}, false); }));
  EXPECT_EQ(engine->runningCapturers(), 0);
}

TEST_F(Manager, RemoteVideosAreFoundByStreamAndAScreenReplacesTheOneBefore) {
  start(Link::VideoDown);
  peer()->addReceiver(MediaStreamTrackKind::Video, "stage", "t1");
  peer()->addReceiver(MediaStreamTrackKind::Audio, "sound", "t2");
  peer()->events().onReceiverAdded({std::make_shared<ScriptedReceiver>(MediaStreamTrackKind::Video, "streamless")});
  on([&] {
    // Only one of the three receivers counts. The second carries audio, and the third belongs to
    // no stream under which it could be found.
    EXPECT_EQ(media->videoDownStreamConnection->meetingVideos().size(), 1u);
    const auto sink = media->getMeetingVideo("stage", "ann", true).value().videoSink;
    media->updateStageIdMap({{7, "bob"}, {8, "cy"}});
    // The second map names only 7, yet 8 still belongs to Cy below, so a map is merged into the
    // previous ones and does not replace them.
    media->updateStageIdMap({{7, "ann"}});
    EXPECT_EQ(sink->properties().userId, "ann");
    EXPECT_EQ(sink->properties().getCSRCUserId(7), "ann");
    EXPECT_EQ(sink->properties().getCSRCUserId(8), "cy");
    // Asking with false takes the user off the sink again, which is why userId is empty
    // afterwards.
    media->getMeetingVideo("stage", "ann", false);
    EXPECT_EQ(sink->properties().userId, std::nullopt);
  });

  startEventLog();
  const auto screen = start(Link::ScreenDown, Category::SCREEN_SHARE);
  peer()->addReceiver(MediaStreamTrackKind::Video, "a", "t1");
  peer()->addReceiver(MediaStreamTrackKind::Video, "b", "t2");
  // The stream id is left empty, and the video that came last is returned. A newer screen takes
  // the place of the one before it, so a is gone.
  const auto video = on([&] { return media->screenShareDownStreamConnection->getMeetingVideo("", {}); }).value();
  EXPECT_EQ(video.videoSink->streamId(), "b");
  EXPECT_EQ(screen.events.last()->screenShareStreamId, "b");
  video.videoSink->properties().onFirstFrameReceived();
  EXPECT_THAT(eventLog(Phase::INTERMEDIATE), Contains("SCREEN_SHARE SS_DOWNSTREAM FRAMES_RECEIVED"));
}

TEST_F(Manager, TheGridIsEstablishedByWhicheverConnectionComesLast) {
  // Screen sharing upwards is not in the list, and the grid is established without it.
  constexpr std::array kNeeded{Link::AudioUp,   Link::VideoUp,    Link::AudioDown,
                               Link::VideoDown, Link::ScreenDown, Link::Data};
  on([&] { media->meetingLayoutProvider = [] { return MeetingLayout::GRID; }; });
  for (const auto last : kNeeded) {
    SCOPED_TRACE(nameOf(last));
    // New connections for each round, so that nothing connected in the previous round counts.
    on([&] { media->createConnections(nullptr, tolmConnected); });
    established = 0;
    // The link under test is started first but connected last. Its peer has to be kept here,
    // because peer() moves on as the others connect.
    start(last);
    const auto lastPeer = peer();
    for (const auto link : kNeeded) {
      if (link != last) connect(link);
    }
    EXPECT_EQ(established, 0);
    lastPeer->connect();
    settle();
    EXPECT_EQ(established, 1);
  }
}

TEST_F(Manager, AListenersOpenDevicesHoldNothingBack) {
  // The server takes no media from a listener, so its up-streams are never started.
  on([&] { media->meetingLayoutProvider = [] { return MeetingLayout::GRID; }; });
  await([&] { return media->createAudioTrack(); });
  await([&] { return media->createVideoTrack(kSpec, {}); });
  // Makes sure that both devices count as on, since otherwise the test would not show that open
  // devices alone hold nothing back. An up-stream is waited for only once it has been started.
  ASSERT_TRUE(on([&] { return media->getMicStatus() && media->getCameraStatus(); }));
  for (const auto link : {Link::AudioDown, Link::VideoDown, Link::Data}) connect(link);
  EXPECT_EQ(established, 1);
}

TEST_F(Manager, TheStageAlsoWaitsForItsSlotMapButNotForMediaThatAreOff) {
  startEventLog();
  // Two media are off here. The restriction removes the need for VideoDown, which is never
  // started, and the muted microphone removes the need for AudioUp, which is started but never
  // connected.
  on([&] { media->videoRestrictedProvider = [] { return true; }; });
  start(Link::AudioUp);
  on([&] { media->updateMicrophoneStatus(false); });
  connect(Link::VideoUp, Category::ENABLE_VIDEO);
  connect(Link::ScreenUp, Category::START_SCREEN_SHARE);
  connect(Link::AudioDown, Category::START_MEETING);
  connect(Link::Data);
  EXPECT_EQ(established, 0);
  // An empty slot map is enough; what counts is that one has arrived.
  receive(R"({"video": "{}"})");
  EXPECT_EQ(established, 1);

  connect(Link::ScreenDown, Category::SCREEN_SHARE);
  // Connecting the screen's down-stream does not complete SCREEN_SHARE, so that entry must not
  // appear here.
  EXPECT_THAT(eventLog(Phase::COMPLETED),
              testing::UnorderedElementsAre("ENABLE_VIDEO", "START_SCREEN_SHARE", "JOIN_MEETING"));
}

TEST_F(Manager, DisposeReleasesEverythingEvenFromACancelledTask) {
  for (const auto link : entries<Link>) connect(link);
  // Leaves a reachability test running, so its connection has to be closed by dispose too.
  probe({{"a", "turn:a"}});
  const std::weak_ptr<MediaConnection> connections[] = {media->videoUpStreamConnection,
                                                        media->audioDownStreamConnection, media->dataChannelConnection};
  const std::weak_ptr manager = media;
  scope.launch([&]() -> Task<> {
    // The task is cancelled before dispose runs, so the release must not depend on the task being
    // able to go on waiting.
    scope.cancel();
    // Emptying media first makes the temporary the test's only owning pointer. If the manager or a
    // connection survives the expression and the second that follows, something still holds on to
    // it, for instance a callback.
    EXPECT_TRUE(std::exchange(media, nullptr)->dispose().isSuccess());
    co_return;
  });
  clock.advance(1s);
  EXPECT_TRUE(areAllClosed());
  EXPECT_EQ(engine->runningCapturers(), 0);
  EXPECT_TRUE(manager.expired());
  for (const auto& connection : connections) EXPECT_TRUE(connection.expired());
}

TEST_F(Manager, TheReachabilityTestKeepsTheFirstVerdictOfEachServer) {
  probe({{"slow", "turn:s"}, {"near", "turn:n"}});
  const auto probes = engine->connections();
  EXPECT_THAT(probes.at(1)->configuration().iceServers, ElementsAre(IceServer{{"turn:n"}, "", ""}));
  EXPECT_EQ(probes.at(1)->log().channels.at(0)->label(), "channel");
  // Neither a host nor a relay candidate settles anything for slow: the test goes on until its
  // time is up. The reflexive candidate settles near, and its repetition changes nothing.
  probes[0]->gather(kHostCandidate);
  probes[0]->gather(kRelayCandidate);
  probes[1]->gather(kReflexiveCandidate);
  probes[1]->gather(kReflexiveCandidate);
  clock.advance(2'999ms);
  EXPECT_THAT(verdicts.all(), IsEmpty());
  // At 3000 ms the servers without a verdict are taken as failed and both results are delivered.
  // The candidate that reaches slow afterwards comes too late to change them or to cause a second
  // report.
  clock.advance(1ms);
  probes[0]->gather(kReflexiveCandidate);
  clock.advance(60s);
  EXPECT_THAT(
      verdicts.all(),
      ElementsAre(R"({"near":{"ip":"turn:n","isWhiteListed":true},"slow":{"ip":"turn:s","isWhiteListed":false}})",
                  R"({"slow":{"ip":"turn:s","isWhiteListed":false}})"));
  EXPECT_TRUE(areAllClosed());
}

TEST_F(Manager, TheReachabilityTestEndsAsSoonAsEveryVerdictIsIn) {
  // Without any servers there is nothing to report: the four texts expected below all come from
  // the other two calls.
  probe({});
  engine->setScript({});
  probe({{"a", "u"}});
  // A connection that cannot be created counts as a failed server at once, without waiting for the
  // time limit. Its entry appears in both texts.
  engine->refuseConnections(true);
  probe({{"b", "u"}});
  const auto* refused = R"({"b":{"ip":"u","isWhiteListed":false}})";
  EXPECT_THAT(verdicts.all(), ElementsAre(R"({"a":{"ip":"u","isWhiteListed":true}})", "{}", refused, refused));
  // The time limit has to be cancelled together with an early end, otherwise its timer would still
  // be pending.
  EXPECT_EQ(clock.pendingTimers(), 0u);
}

// The text forms are meant for output such as logs, so the contents of a description or a
// candidate must not appear in them.
TEST(MediaRecords, TextFormsShowOnlyWhetherThereIsAnSdpOrACandidate) {
  const auto* kSecret = "a=ice-pwd:secret";
  const OndriMeetingsMediaData offer{
      .mediaOperation = MediaConnectionOperation::OFFER, .sdp = kSecret, .iceCandidate = IceCandidate{.sdp = kSecret}};
  EXPECT_EQ(textOf(offer),
            "OndriMeetingsMediaData(mediaOperation=OFFER, sdp=true, screenShareStreamId=null, reconnection=false, "
            "retry=false, gridPageNumber=null, userIds=null, streamIds=null, streamIdUserId=null, "
            "streamIdTimestamp=null, gridPageDetails=null, iceCandidate=true, iceConnectionState=null)");
  // An absent description is written as false, while other fields without a value are written as
  // null.
  EXPECT_THAT(
      textOf(OndriMeetingsMediaData{.mediaOperation = MediaConnectionOperation::CONNECTED, .reconnection = true}),
      testing::HasSubstr("(mediaOperation=CONNECTED, sdp=false, screenShareStreamId=null, reconnection=true, "
                         "retry=false,"));
  EXPECT_EQ(textOf(SetAnswerData{}), "SetAnswerData(iceCandidates=false, reconnection=false, subCategory=UNDEFINED)");
  EXPECT_EQ(textOf(SetAnswerData{{kSecret}, true, Category::RECONNECT}),
            "SetAnswerData(iceCandidates=true, reconnection=true, subCategory=RECONNECT)");
}

}  // namespace
}  // namespace halvane::test
