/*
 * Connects two peer connections in one process and sends real media between them, once directly
 * and once over a TURN relay. Synthetic devices supply a moving picture and a tone. Each party
 * records what its connection reports; negotiate exchanges the descriptions, and connect then
 * carries candidates across until the caller is connected. The one test checks video, sound and
 * packets, repeats that after an ICE restart, and finally swaps the camera for a shared screen on
 * the same sender.
 */
#include <set>

#include <gmock/gmock.h>

#include <halvane/capturer_managers.h>
#include <halvane/webrtc.h>

#include "ondri_core/connection/media_devices.h"
#include "ondri_core/connection/peer_connection.h"
#include "ondri_core/connection/web_rtc.h"
#include "tests/platform/media/scripted_media.h"
#include "tests/support/recorder.h"
#include "tests/support/test_platform.h"
#include "tests/support/wait.h"
#include "tests/webrtc/coturn.h"
#include "tests/webrtc/tone_detector.h"

namespace halvane::test {
namespace {

using testing::Each;
using testing::Field;
using testing::HasSubstr;

/// One end of a call, with the views in which it sees the other.
struct Party {
  explicit Party(const RtcConfiguration& configuration) : connection(configuration) {
    // The callbacks take copies of the recorders and the sink and no pointer to the party. A
    // copied recorder writes to the same record, which is how the party's own members see what was
    // heard.
    const auto onChannel = [packets = packets, channels = channels](std::shared_ptr<DataChannel> channel) {
      channel->setObserver({.onMessage = packets});
      channels(channel);
    };
    const auto onTrack = [sink = sink, receivers = receivers](TrackEvent event) {
      // Audio tracks are passed over, so the receivers recorded here are those of video, which the
      // codec check at the end relies on. Sound is judged at the speaker instead.
      if (const auto video = std::dynamic_pointer_cast<VideoStreamTrack>(event.track)) {
        video->addSink(sink);
        receivers(event.receiver);
      }
    };
    connection.setCallbacks({.onDataChannel = onChannel,
                             .onIceCandidate = candidates,
                             .onIceConnectionStateChange = states,
                             .onTrack = onTrack});
  }

  // A count and not the current state, so that connecting again after a restart can be told from
  // the first time.
  auto timesConnected() const { return std::ranges::count(states.all(), IceConnectionState::Connected); }

  /// Whether any new candidate was there to give.
  bool giveCandidatesTo(Party& other) {
    // Works on one snapshot, since candidates may arrive meanwhile. With 2 given and 5 recorded it
    // passes on the last three, sets the mark to 5 and returns true; a call with nothing new
    // returns false.
    const auto all = candidates.all();
    for (auto i = given; i < all.size(); ++i) other.connection.addIceCandidate(all[i]);
    return std::exchange(given, all.size()) < all.size();
  }

  /// Whether the host's view shows several different pictures from now on.
  testing::AssertionResult seesMovement() const {
    const Observed frames(sink->getVideoSinkDetails()->primaryVideoVideo->videoView()->frames());
    return eventually([&] {
      // Where the brightness lies, in steps too coarse for the codec's noise to count as movement.
      std::set<long> places;
      // With steps of 16, columns 35 and 40 both count as place 2 and column 50 as place 3. Three
      // places are needed, so a still picture with a little noise does not pass.
      for (const auto& frame : frames.all()) places.insert(brightestColumnOf(frame) / 16);
      return places.size() >= 3;
    });
  }

  // Sums the luma of each column and returns the leftmost of the brightest. Rows are stepped by
  // the stride, which can be larger than the width.
  static long brightestColumnOf(const VideoFrame& frame) {
    std::vector<int> columns(frame.width);
    for (int row = 0; row < frame.height; ++row) {
      for (int column = 0; column < frame.width; ++column)
        columns[column] += frame.y.data[row * frame.y.stride + column];
    }
    return std::ranges::max_element(columns) - columns.begin();
  }

  const std::shared_ptr<VideoSink> sink = std::make_shared<VideoSink>("stream", nullptr, false);
  const Recorder<IceCandidate> candidates;
  const Recorder<IceConnectionState> states;
  const Recorder<DataChannelDataType> packets;
  const Recorder<std::shared_ptr<DataChannel>> channels;
  const Recorder<std::shared_ptr<RtpReceiver>> receivers;
  std::size_t given = 0;
  // Declared last, so it is destroyed first, while the members above still exist.
  PeerConnection connection;
};

// The order is that of the offer and answer exchange: a side can answer only once it has the
// remote offer. The options affect the offer alone. Both pointers must stay valid until the task
// ends, which the caller ensures by blocking on it.
Task<> negotiate(PeerConnection* caller, PeerConnection* callee, OfferAnswerOptions options) {
  const auto offer = co_await caller->createOffer(options);
  co_await caller->setLocalDescription(offer);
  co_await callee->setRemoteDescription({}, offer);
  const auto answer = co_await callee->createAnswer({});
  co_await callee->setLocalDescription(answer);
  co_await caller->setRemoteDescription({}, answer);
}

testing::AssertionResult connect(Party& caller, Party& callee, OfferAnswerOptions options = {}) {
  // Taken before negotiating, so that only a connection made from here on counts; on a restart the
  // earlier ones are not enough.
  const auto before = caller.timesConnected();
  blockOn(negotiate(&caller.connection, &callee.connection, options));
  bool fromCaller = false;
  bool fromCallee = false;
  return eventually([&] {
    // The flags keep an earlier true, because a later poll with no new candidates returns false.
    // The compound assignment also calls the function on every poll, so late candidates are still
    // passed on.
    fromCaller |= caller.giveCandidatesTo(callee);
    fromCallee |= callee.giveCandidatesTo(caller);
    return fromCaller && fromCallee && caller.timesConnected() > before;
  });
}

/// The parameter says whether only relayed paths are allowed.
class RealMedia : public testing::TestWithParam<bool> {
 protected:
  RealMedia() {
    installWebRtc({.cameras = SyntheticCameras{.width = 160, .height = 90},
                   .microphone = SyntheticMicrophone{},
                   .speaker = SyntheticSpeaker{.onPlayed = speaker}});
    configurePlatform([](PlatformSettings& settings) { settings.relayOnly = GetParam(); });
    // The relay is started only for the relayed run; the direct run has no ICE server at all.
    if (GetParam()) configuration.iceServers = {turn.emplace().iceServer()};
  }

  const TestPlatform surroundings;
  const ToneDetector speaker;
  std::optional<Coturn> turn;
  RtcConfiguration configuration{.bundlePolicy = BundlePolicy::MaxCompat};
};

TEST_P(RealMedia, CarriesVideoSoundAndPacketsThroughARestartAndAReplacement) {
  // As at the end of an earlier session.
  WebRtc::peerConnectionFactory();
  WebRtc::dispose();

  Party caller(configuration);
  Party callee(configuration);
  const auto microphone = MediaDevices::getUserMedia({.trackId = "microphone", .audio = true});
  const auto camera = MediaDevices::getUserMedia({.trackId = "camera", .video = true, .spec = {640, 360, 30}});
  caller.connection.addTrack(microphone.tracks.at(0), {microphone});
  const auto sender = caller.connection.addTrack(camera.tracks.at(0), {camera});
  const auto channel = caller.connection.createDataChannel("data", {.id = 1});

  std::size_t sent = 0;
  // Called once per connection, so whatever it checks must be new: the tone detector is reset
  // first, and the packet count is compared with a running total, 1 on the first call and 2 on the
  // second.
  const auto expectMediaToFlow = [&] {
    EXPECT_TRUE(callee.seesMovement());
    speaker.reset();
    EXPECT_TRUE(eventually([&] { return speaker.heard(); }));
    ASSERT_TRUE(eventually([&] { return channel->readyState() == DataChannelState::Open; }));
    EXPECT_TRUE(channel->send({.mType = 5503, .packetType = 1, .syncData = "{}"}));
    ++sent;
    ASSERT_TRUE(eventually([&] { return callee.packets.size() == sent; }));
    EXPECT_EQ(callee.packets.last()->toString(), "5503 1 null null null {} null");
  };
  ASSERT_TRUE(connect(caller, callee));
  expectMediaToFlow();
  ASSERT_TRUE(connect(caller, callee, {.iceRestart = true}));
  expectMediaToFlow();

  const auto screen = MediaDevices::getUserMedia({.trackId = "screen", .screenShare = true});
  const auto capturer = OndriScreenShareVideoCapturerManager::getVideoCapturerDetails().data()->second;
  // The camera is stopped before the swap, so its pictures cannot be taken for those of the
  // screen.
  camera.tracks[0]->stop();
  ASSERT_TRUE(sender->replaceTrack(screen.tracks.at(0)));
  EXPECT_TRUE(eventually([&] {
    // A frame is pushed on every poll, as a single one need not get through. The camera's pictures
    // are 16:9, so equal sides can only come from the screen, whatever size the encoder picks.
    capturer->pushFrame(plainFrame(96, 96));
    const auto size = callee.sink->getVideoSinkDetails()->dimensions;
    return size && size->width == size->height;
  }));

  const auto report = blockOn(callee.connection.getStats());
  ASSERT_TRUE(report);
  // One audio and one video stream: the replacement reused the sender and added no third.
  EXPECT_EQ(std::ranges::count(report->stats, "inbound-rtp", [](const auto& entry) { return entry.second.type; }), 2);
  EXPECT_THAT(callee.receivers.all().at(0)->parameters().codecs.at(0).mimeType, testing::StartsWith("video/"));
  // Covers the candidates of the restart too. In the relayed run a single host candidate would
  // mean that a direct path had been offered.
  EXPECT_THAT(caller.candidates.all(), Each(Field(&IceCandidate::sdp, HasSubstr(turn ? "typ relay" : "typ host"))));
}

INSTANTIATE_TEST_SUITE_P(, RealMedia, testing::Bool(),
                         [](const auto& run) { return run.param ? "Relayed" : "Direct"; });

}  // namespace
}  // namespace halvane::test
