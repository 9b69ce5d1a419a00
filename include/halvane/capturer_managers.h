#pragma once

#include <memory>
#include <utility>

#include <halvane/export.h>
#include <halvane/result.h>
#include <halvane/video_frame.h>

// How the host sends video of its own. The sources outlive sessions, and any thread may call. Asking for a source
// fails only when no media engine is installed.
namespace halvane {

/// Delivers the host's frames into one source.
class VideoCapturer {
 public:
  explicit VideoCapturer(std::shared_ptr<VideoSource> source) : source_(std::move(source)) {}

  void pushFrame(const VideoFrame& frame) const { source_->pushFrame(frame); }

 private:
  const std::shared_ptr<VideoSource> source_;
};

/// Puts the host's frames in the camera's place.
struct HALVANE_EXPORT OndriCustomVideoCapturerManager {
  /// The source of the local video. From now on no camera is started; one that is running goes on.
  static Result<std::shared_ptr<VideoSource>> initCustomVideoSource();
  /// The next start of the local video opens the camera again.
  static void destroyCustomVideoSource();
};

struct HALVANE_EXPORT OndriScreenShareVideoCapturerManager {
  using Details = std::pair<std::shared_ptr<VideoSource>, std::shared_ptr<VideoCapturer>>;

  /// The source of the shared screen, and the capturer through which the host delivers the screen's frames.
  static Result<Details> getVideoCapturerDetails();
};

}  // namespace halvane
