/*
 * Checks the views of a video sink without a track: frames are rendered straight into its local
 * view. The first frame fades the video in and stops the spinner, a hide fades it out and reports
 * how that ended, and observers get frames on the main thread. The clock passes the fades, and
 * settle lets queued deliveries happen. Dimensions are compared and hashed by their bits.
 */
#include <cmath>

#include <halvane/video_sink.h>

#include "tests/ondri_core/scripted_adapter.h"

namespace halvane::test {
namespace {

using testing::ElementsAre;

using Sinks = ScriptedAdapter;

TEST_F(Sinks, TheFirstFrameFadesTheVideoInAndStopsTheSpinner) {
  const VideoSink sink("screen", nullptr, true);
  const auto views = sink.uiDetails();
  // A snapshot: its dimensions stay empty after the first frame, and only the details asked for
  // later have them.
  const auto before = sink.getVideoSinkDetails();
  before->localVideoView->setSize({400, 300});
  EXPECT_THAT(before->localVideoView->children(), ElementsAre(views->activityIndicator, views->localRenderView));
  EXPECT_EQ(views->activityIndicator->appearance().size, (ViewSize{32, 32}));
  EXPECT_EQ(views->localRenderView->appearance(), (ViewAppearance{.opacity = 0, .size = {400, 300}}));
  EXPECT_EQ(VideoSink("camera", nullptr, false).getVideoSinkDetails()->localVideoView->children().size(), 1U);

  auto frame = plainFrame(720, 1280);
  // A quarter turn swaps the sides, so a frame of 720x1280 is reported as 1280 wide and 720 high.
  frame.rotation = 90;
  const Observed look(before->primaryVideoVideo->videoView()->observeAppearance());
  views->localRenderView->render(frame);
  const Recorder<std::shared_ptr<VideoSinkDetails>> after;
  sink.getVideoSinkDetails(after);
  settle();

  EXPECT_EQ(look.last(), (ViewAppearance{.opacity = 1, .fade = 300ms}));
  EXPECT_FALSE(views->activityIndicator->isAnimating());
  EXPECT_EQ(before->dimensions, std::nullopt);
  EXPECT_EQ(toString(*after.all().at(0)->dimensions), "Width: 1280.0, Height: 720.0");
}

TEST_F(Sinks, AHideEndsOnceAndSaysWhetherItLasted) {
  const VideoSink sink("", nullptr, false);
  const auto view = sink.uiDetails()->localRenderView;
  const Recorder<bool> finished;
  view->render(plainFrame(4, 4));

  sink.hideVideoView(finished);
  // Showing the video again during the fade ends the hide early, which reports false. The second
  // hide sees only a frame of unchanged size, which does not interrupt it, and reports true.
  sink.updateVideoTrackState(true);
  clock.advance(300ms);
  EXPECT_EQ(view->appearance().opacity, 1);

  sink.hideVideoView(finished);
  view->render(plainFrame(4, 4));
  clock.advance(300ms);
  EXPECT_THAT(finished.all(), ElementsAre(false, true));

  view->render(plainFrame(8, 8));
  settle();
  EXPECT_EQ(view->appearance().opacity, 1) << "a new size shows the video again";
}

TEST_F(Sinks, FramesReachTheHostOnTheMainThreadAndOutliveTheSink) {
  // The sink is a temporary and gone after this statement; the shared pointer alone keeps the view
  // alive.
  const auto view = VideoSink("", nullptr, false).getVideoSinkDetails()->localVideoView->videoView();
  view->render(plainFrame(4, 4, 10));

  const Recorder<int> seen;
  auto drawing = view->frames().subscribe([&](const VideoFrame& frame) {
    EXPECT_TRUE(Executor::mainThread().isCurrent());
    seen(*frame.y.data);
  });
  settle();
  view->render(plainFrame(4, 4, 20));
  settle();
  // Ends the subscription, so the value 30 is not seen.
  drawing.reset();
  view->render(plainFrame(4, 4, 30));
  settle();
  EXPECT_THAT(seen.all(), ElementsAre(10, 20)) << "a still picture is there for an observer that comes late";
}

TEST(SinkDimensions, CompareByBitPattern) {
  // Ordinary floating-point comparison gives the opposite in both cases: NaN differs from itself,
  // and the two zeros are equal.
  EXPECT_EQ((VideoSinkDimensions{NAN, 1}), (VideoSinkDimensions{NAN, 1}));
  EXPECT_NE((VideoSinkDimensions{0.0, 1}), (VideoSinkDimensions{-0.0, 1}));
  // As doubles, 1280 and 720 have the upper halves 0x40940000 and 0x40868000 and lower halves of
  // zero. The sum wraps as unsigned arithmetic does.
  EXPECT_EQ(hashOf(VideoSinkDimensions{1280, 720}), 31U * 0x40940000U + 0x40868000U);
}

}  // namespace
}  // namespace halvane::test
