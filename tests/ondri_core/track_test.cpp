/*
 * Covers local tracks: which devices and formats a request leads to, and when the camera behind a
 * track runs. Tracks come from the media devices and drive capturers of a scripted engine, which
 * log each start and let a test inject frames. A sink shows the picture, and its view's appearance
 * tells whether video is faded in and mirrored. Changes are applied later, so tests settle before
 * looking, and they advance the clock by 300 ms to let a fade end.
 */
#include <thread>

#include <halvane/capturer_managers.h>

#include "ondri_core/connection/media_devices.h"
#include "ondri_core/connection/record_fields.h"
#include "tests/ondri_core/scripted_adapter.h"

namespace halvane::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

class Tracks : public ScriptedAdapter {
 protected:
  // The custom source outlives a test because it is held globally, and while it exists it takes
  // the camera's place, so it would change the tests that follow.
  ~Tracks() override { OndriCustomVideoCapturerManager::destroyCustomVideoSource(); }

  /// Made and set in one task of the main thread, as a connection does it.
  std::shared_ptr<VideoStreamTrack> camera(VideoTrackConstraints wanted = {.facingMode = FacingMode::User},
                                           bool enabled = true) {
    auto track = blockOn(runOn(Executor::mainThread(), [&] {
      const auto stream = MediaDevices::getUserMedia(
          [&](MediaStreamConstraintsBuilder& builder) { builder.constraints.video = wanted; });
      // As this runs in the same task as the creation, a track wanted off is off before other work
      // of the main thread gets its turn. The test for disabled video relies on that when it
      // expects no start at all.
      stream.tracks.at(0)->setEnabled(enabled);
      return std::dynamic_pointer_cast<VideoStreamTrack>(stream.tracks[0]);
    }));
    settle();
    return track;
  }

  // The captured frame makes the view visible, so that turning video off afterwards has a fade to
  // wait for.
  std::shared_ptr<VideoStreamTrack> shownCamera() {
    auto track = camera();
    track->addSink(sink);
    settle();
    capturer().capture(plainFrame(64, 48));
    settle();
    return track;
  }

  // The newest capturer, so a later track changes which one is meant; at least one must have been
  // made.
  ScriptedCapturer& capturer() const { return *engine->log().capturers.back(); }
  ViewAppearance look() const { return sink->uiDetails()->primaryRenderView->appearance(); }

  const std::shared_ptr<VideoSink> sink = std::make_shared<VideoSink>("", nullptr, false);
};

TEST_F(Tracks, UserMediaGivesEachKindUnderTheTrackId) {
  const auto stream = MediaDevices::getUserMedia(
      {.trackId = "t", .audio = true, .video = true, .screenShare = true, .spec = {640, 480, 24}});
  settle();

  ASSERT_EQ(stream.tracks.size(), 3U);
  // All three tracks carry the id "t", and the lookup returns the first of them, the microphone.
  EXPECT_EQ(stream.getTrackById("t")->label(), "microphone");
  EXPECT_EQ(stream.getTrackById("other"), nullptr);
  EXPECT_NE(stream.id, MediaDevices::getUserMedia(UserMediaRequest{}).id);
  EXPECT_EQ(engine->log().microphones.at(0).processing, (platform::AudioProcessing{true, true, true}));
  // The format keeps its own maximum of 30 frames a second, while the rate asked for is passed
  // separately as 24.
  EXPECT_THAT(capturer().starts(), ElementsAre(platform::CaptureRequest{"front", {640, 480, 30}, 24}));
  EXPECT_EQ(MediaDevices::enumerateDevices().at(1).deviceId, "back");

  const auto screen = std::dynamic_pointer_cast<VideoStreamTrack>(stream.tracks[2]);
  // Switching succeeds on a screen track but means nothing there, and the track has no facing to
  // report.
  EXPECT_TRUE(screen->switchCamera().isSuccess());
  EXPECT_EQ(screen->isFrontCam(), std::nullopt);
  screen->addSink(sink);
  OndriScreenShareVideoCapturerManager::getVideoCapturerDetails().data()->second->pushFrame(plainFrame(32, 16));
  settle();
  EXPECT_EQ(sink->getVideoSinkDetails()->dimensions, (VideoSinkDimensions{32, 16}));
}

TEST_F(Tracks, StateKeepsItsMuteAcrossTheEnd) {
  const auto track = MediaDevices::getUserMedia({.trackId = "t", .audio = true}).tracks.at(0);
  const Observed states(track->state());
  // Mute and end are independent: the mute set earlier outlasts the stop, and it can still be
  // changed afterwards. Stopping does not turn the enabled flag off either.
  track->setMute(true);
  track->stop();
  settle();
  EXPECT_EQ(toString(*states.last()), "Ended(muted=true)");
  EXPECT_TRUE(track->enabled());

  track->setMute(false);
  EXPECT_EQ(toString(track->currentState()), "Ended(muted=false)");
}

TEST_F(Tracks, ChoosesCameraFormatAndRate) {
  engine->setCameras({
      {"f", "Front", CameraPosition::Front, {{1920, 1080, 30}, {1280, 720, 29.97}, {1280, 960, 60}, {640, 480, 0}}},
      {"b", "Back", CameraPosition::Back, {{1280, 720, 30}}},
  });
  const struct {
    VideoTrackConstraints wanted;
    platform::CaptureRequest request;
  } cases[] = {
      {{}, {"b", {1280, 720, 30}, 15}},
      {{.deviceId = "b", .facingMode = FacingMode::User}, {"b", {1280, 720, 30}, 15}},
      {{.facingMode = FacingMode::User, .frameRate = 60}, {"f", {1280, 720, 29.97}, 29}},
      {{.facingMode = FacingMode::User, .width = 1281}, {"f", {1920, 1080, 30}, 15}},
      {{.facingMode = FacingMode::User, .width = 640}, {"f", {640, 480, 0}, 0}},
  };
  for (const auto& [wanted, request] : cases) {
    // The track lives for one pass only, so each case looks at a new capturer with a single start.
    const auto track = camera(wanted);
    EXPECT_THAT(capturer().starts(), ElementsAre(request)) << textOf(wanted);
    EXPECT_EQ(track->isFrontCam(), request.cameraId == "f");
  }
  EXPECT_EQ(engine->runningCapturers(), 0) << "a dropped track's camera stops";
}

TEST_F(Tracks, ReportsEveryCameraThatDoesNotStart) {
  // No caller is waiting for a result when the first start fails, so it shows only in the log.
  // Turning the track off and on again gives the error back directly.
  const auto tooWide = camera({.width = 4000});
  EXPECT_TRUE(logs.contains("Requested video frame size: 4000x720"));
  tooWide->setEnabled(false);
  EXPECT_THAT(*tooWide->setEnabled(true).error()->message, HasSubstr("No valid video format for device "));

  camera({.trackId = "t1", .deviceId = "none", .frameRate = 15});
  EXPECT_TRUE(
      logs.contains("Camera not found. VideoTrackConstraints(trackId=t1, deviceId=none, groupId=null, "
                    "aspectRatio=null, facingMode=null, frameRate=15, height=null, width=null, resizeMode=null)"));

  engine->setCaptureFailure(platform::MediaError{"the device is busy"});
  camera();
  EXPECT_TRUE(logs.contains("the device is busy"));
  EXPECT_EQ(engine->runningCapturers(), 0);
}

TEST_F(Tracks, TheCameraStaysOffWhileVideoIsOff) {
  const auto track = camera({.facingMode = FacingMode::User}, false);
  EXPECT_EQ(track->isFrontCam(), true);
  // Only the choice of camera changes while video is off; it takes effect with the first start,
  // which uses the back camera.
  EXPECT_TRUE(track->switchCamera().isSuccess());
  EXPECT_EQ(track->isFrontCam(), false);
  EXPECT_THAT(capturer().starts(), IsEmpty());

  track->setEnabled(true);
  EXPECT_EQ(capturer().starts().at(0).cameraId, "back");
  track->setEnabled(false);
  EXPECT_FALSE(capturer().running()) << "without a sink there is no fade to wait for";

  track->stop();
  // Enabling a stopped track does not bring its camera back; only an explicit start does.
  track->setEnabled(true);
  EXPECT_FALSE(capturer().running());
  track->startCapturer();
  EXPECT_TRUE(capturer().running()) << "the host's own start is obeyed";
}

TEST_F(Tracks, TheCameraStopsAfterTheFadeUnlessVideoIsBackOn) {
  const auto track = shownCamera();
  track->setEnabled(false);
  // One millisecond short of the fade: the view already has its final opacity of 0, but the camera
  // must still run.
  clock.advance(299ms);
  EXPECT_EQ(look().opacity, 0);
  EXPECT_TRUE(capturer().running());

  // Turning video on again calls off the pending stop, which would otherwise have come within the
  // next second.
  track->setEnabled(true);
  clock.advance(1s);
  EXPECT_EQ(look().opacity, 1);
  EXPECT_TRUE(capturer().running());

  track->removeSink(sink);
  track->stop();
  clock.advance(300ms);
  EXPECT_EQ(look().opacity, 0);
  EXPECT_FALSE(capturer().running());
}

TEST_F(Tracks, TheLastChangeWinsFromAnyThread) {
  const auto track = shownCamera();
  for (const bool last : {false, true}) {
    std::jthread flipping([&] {
      for (int i = 0; i < 200; ++i) track->switchCamera();
    });
    // The last pass has i = 199, which is odd, so the final call sets exactly the value of last;
    // the passes before it alternate.
    for (int i = 0; i < 200; ++i) track->setEnabled((i % 2 == 1) == last);
    // Joined before the clock moves, so that no switch is still under way when the fade ends.
    flipping.join();
    clock.advance(300ms);
    EXPECT_EQ(capturer().running(), last);
    EXPECT_EQ(look().opacity, last ? 1 : 0);
  }
}

TEST_F(Tracks, SwitchingCamerasMirrorsOnlyTheFront) {
  const auto track = shownCamera();
  const Observed previewed(sink->uiDetails()->cameraPreviewView->frames());
  EXPECT_TRUE(look().mirrored);

  track->switchCamera("back");
  settle();
  EXPECT_EQ(capturer().starts().back().cameraId, "back");
  EXPECT_EQ(track->isFrontCam(), true) << "an id changes only the device";

  const Recorder<std::shared_ptr<View>> previews;
  // Choosing by position changes the facing as well, and with it the mirroring, unlike the choice
  // by id above.
  track->switchCamera(CameraPosition::Back, previews);
  settle();
  EXPECT_FALSE(look().mirrored);
  EXPECT_EQ(previewed.size(), 1U);

  // Only the back camera remains. Asking for the front by position still succeeds and hands over
  // the preview view, while the plain switch and an unknown id return errors.
  engine->setCameras({engine->cameras().at(1)});
  EXPECT_TRUE(track->switchCamera(CameraPosition::Front, previews).isSuccess());
  settle();
  capturer().capture(plainFrame(64, 48));
  settle();
  EXPECT_EQ(previewed.size(), 1U) << "a position without a camera clears the preview";
  const auto preview = sink->getVideoSinkDetails()->secondaryVideoView;
  EXPECT_THAT(previews.all(), ElementsAre(preview, preview));

  EXPECT_EQ(track->switchCamera().error()->message, "Camera not found: User");
  EXPECT_EQ(track->switchCamera("x").error()->message, "Camera ID: x not found");
}

TEST_F(Tracks, TheHostsOwnSourceTakesTheCamerasPlace) {
  const auto source = *OndriCustomVideoCapturerManager::initCustomVideoSource().data();
  // A second initialization returns the existing source instead of making another.
  EXPECT_EQ(OndriCustomVideoCapturerManager::initCustomVideoSource().data(), source);
  const auto track = camera();
  track->addSink(sink);
  source->pushFrame(plainFrame(20, 10));
  settle();
  EXPECT_THAT(capturer().starts(), IsEmpty());
  EXPECT_EQ(track->isFrontCam(), std::nullopt);
  EXPECT_EQ(look().opacity, 1);

  // Without the source the same track falls back to its camera, once it is told to start.
  OndriCustomVideoCapturerManager::destroyCustomVideoSource();
  track->startCapturer();
  EXPECT_TRUE(capturer().running());
}

}  // namespace
}  // namespace halvane::test
