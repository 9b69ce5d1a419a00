/*
 * Checks cameras, pushed sources and audio devices by what reaches a sink. Video tests compare the
 * addresses and contents of recorded pixels. Audio tests send a steady tone in at one end and ask
 * a ToneDetector at the other whether it came through, over a pair of peers, a PulseServer or
 * both. A speaker plays only what a peer receives, so playing a tone takes a connection, even
 * within one engine. Recorders and detectors are cleared between phases so that old data cannot
 * satisfy a later check.
 */
#include <set>

#include <gmock/gmock.h>

#include "tests/platform/media/scripted_media.h"
#include "tests/webrtc/peer.h"
#include "tests/webrtc/pulse_server.h"
#include "tests/webrtc/tone_detector.h"

namespace halvane::test {
namespace {

using platform::MediaError;
using testing::ElementsAre;
using testing::Field;
using testing::StartsWith;

/// Noise suppression would take a steady tone for noise.
constexpr platform::AudioProcessing kUnprocessed{false, false, false};

auto errorStartingWith(const char* text) { return Field(&MediaError::message, StartsWith(text)); }

// Copies whole rows, including any padding between width and stride.
std::string lumaOf(const VideoFrame& frame) { return {frame.y.data, frame.y.data + frame.y.stride * frame.height}; }

TEST(WebRtcCamera, ShowsAMovingPictureInTheFormatAskedFor) {
  const auto engine = createWebRtcEngine(syntheticDevices());
  const Filming camera(*engine);
  const Recorder<VideoFrame> frames;
  const auto watching = camera.track->addSink(frames);
  ASSERT_TRUE(eventually([&] { return frames.size() >= 2; }));
  const auto front = frames.all();
  EXPECT_EQ(std::pair(front[0].width, front[0].height), std::pair(640, 360));
  // Compared as a plain truth value, so that a failure does not print two whole pictures.
  EXPECT_TRUE(lumaOf(front[0]) != lumaOf(front[1]));

  // Starts the running capturer again with the second camera.
  ASSERT_FALSE(startCapture(*camera.capturer, engine->cameras().at(1).id));
  // Brightness changes from picture to picture anyway, so the cameras are told apart by their
  // colour.
  EXPECT_TRUE(eventually([&] { return *frames.last()->u.data != *front[0].u.data; }));
}

TEST(WebRtcCamera, IsSharedWithoutDoublingFramesAndOutlivesTheCapturerThatOpenedIt) {
  const auto engine = createWebRtcEngine(smallDevices());
  Filming camera(*engine);
  const auto second = engine->createCameraCapturer(camera.source);
  // Opens the same camera that Filming has already started through its own capturer.
  ASSERT_FALSE(startCapture(*second, engine->cameras().at(0).id));

  const Recorder<VideoFrame> frames, previews;
  const auto watching = camera.track->addSink(frames);
  const auto previewing = second->addSink(previews);
  ASSERT_TRUE(eventually([&] { return frames.size() >= 10; }));
  // A second camera would deliver pictures of its own, and a second delivery the same pixels again.
  std::set<const std::uint8_t*> previewed, sent;
  const auto seen = frames.all();
  // One more frame has to pass, so that the preview of the last one in seen has had time to
  // arrive.
  ASSERT_TRUE(eventually([&] { return frames.size() > seen.size(); }));
  for (const auto& frame : previews.all()) previewed.insert(frame.y.data);
  // The first frame is left out, because it may have come after the track got its sink and before
  // the preview got its own.
  for (const auto& frame : std::span(seen).subspan(1)) {
    // insert reports false for an address it already holds, which would be the same pixels
    // delivered twice.
    EXPECT_TRUE(sent.insert(frame.y.data).second);
    EXPECT_TRUE(previewed.contains(frame.y.data));
  }

  // This capturer opened the camera. The second one alone must keep the pictures coming.
  camera.capturer.reset();
  frames.clear();
  EXPECT_TRUE(eventually([&] { return frames.size() >= 5; }));
}

TEST(WebRtcCamera, AMissingOneFailsTheStart) {
  for (const auto& options : {WebRtcOptions{.cameras = SystemCameras{}}, WebRtcOptions{.cameras = NoDevice{}}}) {
    const auto engine = createWebRtcEngine(options);
    EXPECT_EQ(startCapture(*engine->createCameraCapturer(engine->createVideoSource()), "unplugged"),
              MediaError{"There is no camera unplugged"});
  }
}

TEST(WebRtcSources, APushedFrameIsCopiedOnlyWhenItHasNoOwner) {
  const auto engine = createWebRtcEngine(smallDevices());
  const auto source = engine->createVideoSource();
  const Recorder<VideoFrame> frames;
  const auto watching = engine->createVideoTrack("screen", source)->addSink(frames);

  auto frame = plainFrame(33, 17, 200);
  frame.rotation = 90;
  source->pushFrame(frame);
  auto borrowed = frame;
  borrowed.owner = nullptr;
  source->pushFrame(borrowed);

  // Read without waiting, so both frames must have been delivered before pushFrame returned.
  const auto seen = frames.all();
  ASSERT_EQ(seen.size(), 2u);
  // A frame with an owner passes through with its pixels in place. The borrowed one must arrive at
  // a new address with the same content.
  EXPECT_EQ(seen[0].y.data, frame.y.data);
  EXPECT_EQ(seen[0].rotation, 90);
  EXPECT_NE(seen[1].y.data, frame.y.data);
  EXPECT_EQ(*seen[1].y.data, 200);
}

TEST(WebRtcSources, RefuseMalformedMedia) {
  const auto engine = createWebRtcEngine(smallDevices());
  const std::vector<void (*)(VideoFrame&)> faults{
      [](VideoFrame& frame) { frame.width = 0; },        [](VideoFrame& frame) { frame.height = -2; },
      [](VideoFrame& frame) { frame.u.data = nullptr; }, [](VideoFrame& frame) { frame.y.stride = 15; },
      [](VideoFrame& frame) { frame.rotation = 45; },
  };
  // Each fault spoils one property of a valid frame of 16 x 16. A stride of 15, for example, is
  // shorter than a row.
  for (const auto fault : faults) {
    auto frame = plainFrame(16, 16);
    fault(frame);
    EXPECT_THROW(engine->createVideoSource()->pushFrame(frame), std::invalid_argument);
  }
  // 256 bytes are used up by the 16 x 16 brightness samples, which leaves nothing for the colour
  // planes.
  EXPECT_THROW(VideoFrame::fromPacked(16, 16, std::vector<std::uint8_t>(256)), std::invalid_argument);

  const std::vector<std::int16_t> samples(480);
  EXPECT_THROW(engine->createAudioSource()->pushAudio({samples, 48'000, 2}), std::invalid_argument);
}

TEST(WebRtcSources, EachAudioTrackCarriesItsOwnSound) {
  const auto engine = createWebRtcEngine(smallDevices());
  const auto forwarded = engine->createAudioSource();
  // Engine and track are temporaries here. Only the attachment is kept, and the sound must go on
  // flowing for as long as it is held.
  const auto forwarding = createWebRtcEngine({.microphone = SyntheticMicrophone{.frequency = 1000}})
                              ->createMicrophoneTrack("elsewhere", {})
                              ->addSink([forwarded](const auto& chunk) { forwarded->pushAudio(chunk); });

  const Peer caller(*engine), callee(*engine);
  const auto microphone = engine->createMicrophoneTrack("microphone", {});
  caller.connection->addTrack(microphone, {"stream"});
  caller.connection->addTrack(engine->createAudioTrack("forwarded", forwarded), {"forwarded"});
  ASSERT_TRUE(connect(caller, callee));

  // low and stray listen for the same default tone, on different tracks. stray would notice the
  // microphone leaking into the forwarded track.
  const ToneDetector low, high(1000), stray;
  const std::array listening{callee.audio()->addSink(low), callee.audio("forwarded")->addSink(high),
                             callee.audio("forwarded")->addSink(stray)};
  ASSERT_TRUE(eventually([&] { return low.heard() && high.heard(); }));
  EXPECT_EQ(stray.chunksWithTone(), 0);

  microphone->setEnabled(false);
  EXPECT_TRUE(eventually([&] {
    // Sound already under way may still arrive after the track is disabled. Each tone starts the
    // count afresh, so the wait ends only after 50 chunks without one.
    if (low.chunksWithTone() > 0) low.reset();
    return low.chunks() >= 50;
  }));
}

TEST(WebRtcAudio, ACallGoesOnWithoutItsDevices) {
  const PulseAudioDevice missing{.server = "unix:/nonexistent"};
  const auto engine = createWebRtcEngine({.microphone = missing, .speaker = missing});
  const Recorder<MediaError> errors;
  engine->setDeviceErrorHandler(errors);

  const Peer caller(*engine), callee(*engine);
  caller.connection->addTrack(engine->createMicrophoneTrack("microphone", {}), {"stream"});
  ASSERT_TRUE(connect(caller, callee));
  const ToneDetector sound;
  const auto listening = callee.audio()->addSink(sound);

  // Long enough for another try, which is not reported again.
  ASSERT_TRUE(eventually([&] { return sound.chunks() > 120 && errors.size() >= 2; }));
  // Exactly one error for each device, in either order.
  EXPECT_THAT(errors.all(), testing::UnorderedElementsAre(errorStartingWith("The microphone cannot be opened: "),
                                                          errorStartingWith("The speaker cannot be opened: ")));
}

TEST(WebRtcAudio, ASyntheticPairRecordsWhileNothingPlaysAndPlaysWhatArrives) {
  const ToneDetector played;
  const auto engine = createWebRtcEngine({.microphone = SyntheticMicrophone{}, .speaker = SyntheticSpeaker{played}});
  const ToneDetector recorded;
  const auto listening = engine->createMicrophoneTrack("microphone", {})->addSink(recorded);
  ASSERT_TRUE(eventually([&] { return recorded.chunks() >= 20 && recorded.heard(); }));
  EXPECT_EQ(played.chunks(), 0) << "nothing is received yet";

  const Peer caller(*engine), callee(*engine);
  caller.connection->addTrack(engine->createMicrophoneTrack("sent", {}), {"stream"});
  ASSERT_TRUE(connect(caller, callee));
  // The speaker of the same engine now plays what the callee receives.
  EXPECT_TRUE(eventually([&] { return played.heard(); }));
}

TEST(WebRtcAudio, TheMicrophoneIsProcessedAsItsTrackAsks) {
  const PulseServer pulse;
  const auto player = createWebRtcEngine({.microphone = SyntheticMicrophone{}, .speaker = pulse.speaker()});
  // Both peers belong to the player, whose speaker puts the received tone into the PulseAudio
  // server.
  const Peer caller(*player), callee(*player);
  caller.connection->addTrack(player->createMicrophoneTrack("tone", {}), {"stream"});
  ASSERT_TRUE(connect(caller, callee));

  const auto listener = createWebRtcEngine({.microphone = pulse.microphone(), .speaker = SyntheticSpeaker{}});
  const ToneDetector tone;
  const Recorder<int> peaks;
  const auto listening = listener->createMicrophoneTrack("raw", kUnprocessed)->addSink([=](const auto& chunk) {
    tone(chunk);
    peaks(std::ranges::max(chunk.samples));
  });
  ASSERT_TRUE(eventually([&] { return tone.heard(); }));
  // The loudest unprocessed sample is the measure for the damped ones below.
  const int rawPeak = std::ranges::max(peaks.all());

  // The returned track is dropped at once, yet its options must take hold of the microphone. The
  // sink still hangs on the raw track and is expected to get quieter.
  listener->createMicrophoneTrack("processed", {.autoGainControl = false});
  EXPECT_TRUE(eventually([&] {
    const auto all = peaks.all();
    // With a raw peak of 8000, the last 20 peaks must all lie between 1 and 3999. Zero is
    // excluded, since silence would not show damping.
    return std::ranges::all_of(std::span(all).last(20), [&](int peak) { return peak > 0 && peak < rawPeak / 2; });
  })) << "noise suppression damps a steady tone";

  listener->createMicrophoneTrack("default", {});
  peaks.clear();
  // With the default options only sound of some kind is required, not a certain level.
  EXPECT_TRUE(eventually([&] { return std::ranges::count_if(peaks.all(), [](int peak) { return peak > 0; }) >= 20; }));
}

TEST(WebRtcAudio, AToneCrossesPulseAudioAlsoAfterTheDaemonCrashed) {
  PulseServer pulse;
  const ToneDetector tone;
  // The first engine plays its tone into the room. The second picks it up there and plays it to the detector.
  const auto player = createWebRtcEngine({.microphone = SyntheticMicrophone{}, .speaker = pulse.speaker()});
  const auto listener = createWebRtcEngine({.microphone = pulse.microphone(), .speaker = SyntheticSpeaker{tone}});
  const Recorder<MediaError> errors;
  listener->setDeviceErrorHandler(errors);

  std::vector<Peer> peers;
  for (const auto& engine : {player, listener}) {
    const Peer caller(*engine), callee(*engine);
    caller.connection->addTrack(engine->createMicrophoneTrack("microphone", kUnprocessed), {"stream"});
    ASSERT_TRUE(connect(caller, callee));
    // Copies of a Peer share its connection, so the vector keeps both calls running after the
    // loop's own variables are gone.
    peers.insert(peers.end(), {caller, callee});
  }
  ASSERT_TRUE(eventually([&] { return tone.heard(); }));

  pulse.stop();
  ASSERT_TRUE(eventually([&] {
    // Starts over while the tone is still heard. The speaker must go on receiving chunks, 50 of
    // them without the tone.
    if (tone.chunksWithTone() > 0) tone.reset();
    return tone.chunks() >= 50 && errors.size() > 0;
  }));
  // Only the microphone depends on the daemon in this engine, and its failure is reported once.
  EXPECT_THAT(errors.all(), ElementsAre(errorStartingWith("The microphone has failed: ")));
  pulse.start();
  // The wait above ended with a detector that had heard no tone, so this one is new. No track or
  // connection is set up again for it.
  EXPECT_TRUE(eventually([&] { return tone.heard(); }));
}

}  // namespace
}  // namespace halvane::test
