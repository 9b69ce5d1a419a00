/*
 * Fills flat test frames and plays a camera by hand: a start settles at once from the shared
 * failure, and frames flow only while it runs.
 */
#include "tests/platform/media/scripted_media.h"

#include <algorithm>

namespace halvane::test {

VideoFrame plainFrame(int width, int height, std::uint8_t luma) {
  std::vector<std::uint8_t> pixels(VideoFrame::packedSize(width, height), 128);
  // The luma plane comes first; the chroma bytes behind it stay at 128, which is grey.
  std::fill_n(pixels.begin(), width * height, luma);
  return VideoFrame::fromPacked(width, height, std::move(pixels));
}

ScriptedCapturer::ScriptedCapturer(std::shared_ptr<VideoSource> source, std::shared_ptr<const Failure> failure)
    : source_(std::move(source)), failure_(std::move(failure)) {}

void ScriptedCapturer::start(platform::CaptureRequest request, platform::Completion done) {
  const auto failure = failure_->get();
  // A failed start also ends a capture that was running.
  running_ = !failure;
  starts_.append(std::move(request));
  done(failure);
}

void ScriptedCapturer::capture(const VideoFrame& frame) {
  if (!running_) return;
  source_->pushFrame(frame);
  previews_(frame);
}

}  // namespace halvane::test
