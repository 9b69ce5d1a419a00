/*
 * Runs the media connection manager on a real WebRTC engine with synthetic devices, against a
 * media server in the same process. The fixture plays the signalling side: it follows each
 * connection's event stream, takes offers, answers and candidates to the server, and hands the
 * server's replies back to the manager. Manager work runs on the serial executor of `scope` and
 * server work on `loop`, while the test thread only polls counters and recorders. One test checks
 * that media flows before and after the server loses its peers, the other checks what is logged
 * when connections come up.
 */
#include <algorithm>
#include <atomic>
#include <cstdlib>

#include <gtest/gtest.h>

#include <halvane/capturer_managers.h>
#include <halvane/webrtc.h>

#include "meetingsclient/data/remote/event_log/event_log.h"
#include "meetingsclient/webrtcconnection/media_connection_data_source.h"
#include "standin/media/media_server.h"
#include "standin/stun_responder.h"
#include "tests/platform/media/scripted_media.h"
#include "tests/support/captured_logs.h"
#include "tests/support/recorder.h"
#include "tests/support/test_platform.h"
#include "tests/support/wait.h"

namespace halvane::test {
namespace {

using enum MediaConnectionOperation;
using Manager = OndriMeetingsMediaConnectionDataSource;
using standin::Direction;
using standin::Medium;

constexpr VideoCaptureSpec kSpec{320, 180, 15};
constexpr auto kCategory = Category::JOIN_MEETING;

// Loops until the scope is cancelled, giving a frame every 60 ms, or about 16 a second against the
// 15 of `kSpec`. The capturer is fetched once with `value()`, so the screen share track has to be
// created before this is launched.
Task<> shareScreen() {
  const auto capturer = OndriScreenShareVideoCapturerManager::getVideoCapturerDetails().data().value().second;
  for (;;) {
    capturer->pushFrame(plainFrame(kSpec.width, kSpec.height));
    co_await delay(60ms);
  }
}

/// The up-streams belong to one user of the media server, and the down-streams and the data channel to another. So what
/// the manager sends comes back to it.
class RealMedia : public testing::Test {
 protected:
  RealMedia() {
    // The speaker callback adds one for each chunk with a sample beyond 500 in either direction,
    // so silence and faint noise leave the count alone. It holds its own reference to the counter
    // and doesn't depend on the fixture's member.
    installWebRtc({.cameras = SyntheticCameras{.width = 320, .height = 180},
                   .microphone = SyntheticMicrophone{},
                   .speaker = SyntheticSpeaker{[loudChunks = loudChunks](std::span<const std::int16_t> samples) {
                     *loudChunks += std::ranges::any_of(samples, [](int sample) { return std::abs(sample) > 500; });
                   }}});
    loop->call([&] {
      stun.emplace(*loop);
      // The server's engine has neither camera nor microphone, so frames that reach the
      // down-streams can't come from a device of its own.
      server.emplace(loop, createWebRtcEngine({NoDevice{}, NoDevice{}, SyntheticSpeaker{}}), standin::Slots{1, 1, 1});
      media->turnDetails = {.turnServers = {{stun->url()}}};
    });
    media->createConnections(nullptr, [] { return true; });
    resetServer();
  }

  ~RealMedia() override {
    // `on` goes through the executor and not through a launched task, so `dispose` can still run
    // after the scope is cancelled. The manager goes first, while its peers exist; then the server
    // and the STUN responder are destroyed on the loop they were made on, and only then does the
    // loop stop.
    on([&] {
      scope.cancel();
      return media->dispose();
    });
    loop->call([&] {
      server.reset();
      stun.reset();
    });
    loop->stop();
    settle();
  }

  // Waits for the result, so it must not be called from the strand itself, which would then wait
  // for its own work.
  template <class F>
  std::invoke_result_t<F&> on(F action) {
    return blockOn(runOn(scope.executor(), std::move(action)));
  }

  // Doesn't wait for the action, unlike `on`. Server callbacks use it to get back to the manager's
  // strand without holding up the loop.
  void post(std::function<void()> action) {
    scope.launch([action]() -> Task<> { co_return action(); });
  }

  /// The server loses every peer connection, and tells nobody.
  void resetServer() {
    loop->call([&] {
      for (const auto* user : {"sender", "receiver"}) server->admit(user);
      server->setSharer("sender");
      server->setSpeakers({"sender"});
    });
  }

  // Counts first connections and reconnections apart, so a test can tell a recovery from the first
  // start. A grid event without a page number gives 0, which matches neither of the pages 1 and 2
  // that the test asks for.
  void follow(Manager::Events events, std::function<void(OndriMeetingsMediaData)> react) {
    scope.launch([=, this]() -> Task<> {
      co_await events.forEach([&](const OndriMeetingsMediaData& event) {
        connected += event.mediaOperation == CONNECTED && !event.reconnection;
        reconnected += event.mediaOperation == CONNECTED && event.reconnection;
        if (event.mediaOperation == GRID_TIMESTAMP) shownPage = event.gridPageNumber.value_or(0);
        react(event);
      });
    });
  }

  // One subscription serves the connection for its whole life: an offer made during a reconnection
  // arrives on the same stream and is answered here again, with its `reconnection` flag passed on
  // to the server. The data channel negotiates as "receiver", the other media as "sender".
  template <class SetAnswer>
  void offer(Manager::Events events, Medium medium, SetAnswer setAnswer) {
    follow(std::move(events), [=, this](const OndriMeetingsMediaData& event) {
      if (event.mediaOperation != OFFER) return;
      const std::string user = medium == Medium::Data ? "receiver" : "sender";
      loop->call([&] {
        server->answer(user, medium, *event.sdp, event.reconnection, [=, this](standin::Description answer) {
          post([=, this] {
            std::invoke(setAnswer, media, answer.sdp, std::vector<IceCandidate>{{answer.candidate}}, nullptr);
          });
        });
        server->peer(user, medium, Direction::Up)->addCandidate(event.iceCandidate->sdp);
      });
    });
  }

  // Here the server makes the offer and the manager answers. A RECONNECTION event means that the
  // manager needs a new offer, so the whole exchange starts over with a new stream, unlike in
  // `offer`. The candidate setter runs only after the server's peer has taken the answer and its
  // candidate.
  template <class Start, class SetCandidates>
  void askForOffer(Medium medium, Start start, SetCandidates setCandidates) {
    const auto react = [=, this](const OndriMeetingsMediaData& event) {
      if (event.mediaOperation == RECONNECTION) askForOffer(medium, start, setCandidates);
      if (event.mediaOperation != ANSWER) return;
      loop->call([&] {
        auto* peer = server->peer("receiver", medium, Direction::Down);
        peer->acceptAnswer(*event.sdp);
        peer->addCandidate(event.iceCandidate->sdp);
      });
      std::invoke(setCandidates, media, nullptr);
    };
    loop->call([&] {
      server->offer("receiver", medium, [=, this](standin::Offer offer) {
        const auto& [sdp, candidate] = offer.description;
        follow(std::invoke(start, media, sdp, std::vector<IceCandidate>{{candidate}}, kCategory), react);
      });
    });
  }

  // The video appears only once the stream is up, so it is polled for before its frames are
  // observed. A failed ASSERT leaves just this helper, and the caller goes on with its other
  // checks.
  void expectFrames(const std::shared_ptr<DownStreamConnection>& connection) {
    std::optional<OndriMeetingVideo> video;
    ASSERT_TRUE(eventually([&] {
      video = on([&] { return connection->getMeetingVideo("stage-0", {}); });
      return video.has_value();
    }));
    const Observed frames(video->videoSinkDetails->localVideoView->videoView()->frames());
    EXPECT_TRUE(eventually([&] { return frames.size() > 5; }));
  }

  // May be called again after a recovery, but with a new page number: `shownPage` keeps its last
  // value, so repeating page 1 would pass without any new data. The loud chunks are set to zero
  // for the same reason.
  void expectEverythingToFlow(int page) {
    expectFrames(media->videoDownStreamConnection);
    expectFrames(media->screenShareDownStreamConnection);
    *loudChunks = 0;
    EXPECT_TRUE(eventually([&] { return *loudChunks > 5; }));
    on([&] {
      media->gridStreamSsrcMap = StreamSsrcMap{{"grid-0", "1"}};
      return media->navigateThroughGridPage({.pageNumber = page, .userIds = {"sender"}});
    });
    EXPECT_TRUE(eventually([&] { return shownPage == page; }));
  }

  TestPlatform platform;
  const std::shared_ptr<standin::Loop> loop = std::make_shared<standin::Loop>();
  std::optional<standin::StunResponder> stun;
  std::optional<standin::MediaServer> server;
  const std::shared_ptr<std::atomic<int>> loudChunks = std::make_shared<std::atomic<int>>();
  // These are atomic because event handlers write them while the test thread polls them.
  std::atomic<int> connected = 0;
  std::atomic<int> reconnected = 0;
  std::atomic<int> shownPage = 0;
  Scope scope{Executor::serial()};
  const std::shared_ptr<Manager> media = std::make_shared<Manager>(scope, nowMillis);
};

TEST_F(RealMedia, AllSevenConnectionsCarryMediaAndRecoverFromALostServer) {
  ASSERT_TRUE(blockOn(scope.run(media->createAudioTrack())).isSuccess());
  ASSERT_TRUE(blockOn(scope.run(media->createVideoTrack(kSpec, {}))).data());
  ASSERT_TRUE(blockOn(scope.run(media->createScreenShareTrack(kSpec))).isSuccess());
  scope.launch(shareScreen);
  offer(media->startAudioUpStreamConnection(kCategory, false), Medium::Audio, &Manager::setAudioAnswerSDP);
  offer(media->startVideoUpStreamConnection(kCategory, false), Medium::Video, &Manager::setVideoAnswerSDP);
  offer(media->startScreenShareUpStreamConnection(kCategory), Medium::Screen, &Manager::setScreenShareAnswerSDP);
  offer(media->startDataChannelConnection(kCategory), Medium::Data, &Manager::setDataChannelAnswerSDP);
  askForOffer(Medium::Audio, &Manager::startAudioDownStreamConnection, &Manager::setAudioRemoteIceCandidates);
  askForOffer(Medium::Video, &Manager::startVideoDownStreamConnection, &Manager::setVideoRemoteIceCandidates);
  askForOffer(Medium::Screen, &Manager::startScreenShareDownStreamConnection,
              &Manager::setScreenShareRemoteIceCandidates);
  expectEverythingToFlow(1);

  resetServer();
  // Seven is three up-streams, three down-streams and the data channel. The check is "at least",
  // since one connection may reconnect more than once and be counted each time.
  ASSERT_TRUE(eventually([&] { return reconnected >= 7; }));
  expectEverythingToFlow(2);
}

// On loopback Connected follows Checking within a few milliseconds, while the engine still hands out the report that
// the Checking entry read: one without a selected path.
TEST_F(RealMedia, EveryConnectedStateIsLoggedWithThePathThatItTook) {
  const CapturedLogs logs;
  const Recorder<std::vector<OndriLog>> uploads;
  const auto logger =
      OndriLogger::start({.serverClock = nowMillis, .uploader = [=](JsonObject batch) -> Task<Result<>> {
                            uploads(fromJson<std::vector<OndriLog>>(batch["eventslog"]));
                            co_return Result<>::success();
                          }});
  installOndriLogger(logger);

  ASSERT_TRUE(blockOn(scope.run(media->createAudioTrack())).isSuccess());
  offer(media->startAudioUpStreamConnection(kCategory, false), Medium::Audio, &Manager::setAudioAnswerSDP);
  offer(media->startDataChannelConnection(kCategory), Medium::Data, &Manager::setDataChannelAnswerSDP);
  askForOffer(Medium::Audio, &Manager::startAudioDownStreamConnection, &Manager::setAudioRemoteIceCandidates);
  ASSERT_TRUE(eventually([&] { return connected == 3; }));
  // Each connected state's entry follows its line on the selected candidate, in the same task.
  EXPECT_TRUE(eventually([&] {
    // Each of the three connections logs two such lines, one for the connection state and one for
    // the ICE state, which makes 6.
    return std::ranges::count_if(logs.lines(), [](const auto& line) {
             return line.message.starts_with("Connected ") && line.message.ends_with("candidateStat=true");
           }) == 6;
  }));
  settle();
  // Disposing the logger makes it upload what it holds; the wait below expects this as a single
  // batch, so `front()` has all the entries.
  disposeOndriLogger(logger);
  ASSERT_TRUE(eventually([&] { return uploads.size() == 1; }));

  std::vector<std::string> connectedStates;
  const auto entries = uploads.all().front();
  for (const auto& entry : entries) {
    const auto step = entry.additionalInfo3.value_or("");
    // "DISCONNECTED" also ends with "CONNECTED", so the suffix alone would let lost connections
    // through.
    if (step.ends_with("CONNECTED") && !step.ends_with("DISCONNECTED")) {
      connectedStates.push_back(entry.additionalInfo2.value_or("") + " " + step);
    }
  }
  EXPECT_THAT(connectedStates,
              testing::UnorderedElementsAre(
                  "AUDIO_UPSTREAM UDP_HOST_CONNECTED", "AUDIO_UPSTREAM UDP_HOST_ICE_CONNECTED",
                  "AUDIO_DOWNSTREAM UDP_HOST_CONNECTED", "AUDIO_DOWNSTREAM UDP_HOST_ICE_CONNECTED",
                  "DATACHANNEL_UPSTREAM UDP_HOST_CONNECTED", "DATACHANNEL_UPSTREAM UDP_HOST_ICE_CONNECTED"));
}

}  // namespace
}  // namespace halvane::test
