#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <halvane/export.h>
#include <halvane/observable.h>
#include <halvane/video_frame.h>

// Views say what is to be shown and how; the host does the drawing, with any toolkit:
//
//   auto drawing = video.videoSinkDetails->localVideoView->videoView()->frames().subscribe(draw);
//
// Every operation may be called from any thread. Observers and callbacks run on the main thread.
namespace halvane {

namespace platform {
class CameraCapturer;
}

class VideoView;

struct ViewSize {
  double width = 0;
  double height = 0;

  bool operator==(const ViewSize&) const = default;
};

struct ViewAppearance {
  /// From 0, invisible, to 1.
  double opacity = 1;
  /// How long the change to this opacity should take on the screen.
  std::chrono::milliseconds fade{0};
  /// Left and right are to be swapped.
  bool mirrored = false;
  ViewSize size;

  bool operator==(const ViewAppearance&) const = default;
};

/// A rectangle that shows its children. It is always held by a `std::shared_ptr`.
class HALVANE_EXPORT View : public std::enable_shared_from_this<View> {
 public:
  View();
  virtual ~View();

  ViewAppearance appearance() const;
  Observable<ViewAppearance> observeAppearance() const;

  void setOpacity(double opacity, std::chrono::milliseconds fade = {});
  void setMirrored(bool mirrored);
  /// Also sizes the children that fill this view.
  void setSize(ViewSize size);

  /// The child fills this view or, given a size of its own, lies in its centre.
  void addChild(std::shared_ptr<View> child, std::optional<ViewSize> fixedSize = {});
  /// From back to front.
  std::vector<std::shared_ptr<View>> children() const;
  /// This view if it shows video, else the first one inside it that does, else null.
  std::shared_ptr<VideoView> videoView();

 private:
  struct State;
  const std::unique_ptr<State> state_;
};

/// Shows video, centred and scaled to fit with its proportions kept.
class HALVANE_EXPORT VideoView : public View {
 public:
  /// `onVideoSizeChanged` hears the upright size of the first frame, and of each that differs from the one before.
  explicit VideoView(std::function<void(ViewSize)> onVideoSizeChanged = {});
  ~VideoView() override;

  /// The frame that is showing, if any, and each one after it. A slow observer skips frames and holds nothing up.
  Observable<VideoFrame> frames() const;

  /// Shows a frame, which must have an owner.
  void render(const VideoFrame& frame);

 private:
  struct Picture;
  const std::unique_ptr<Picture> picture_;
};

/// Shows what a camera captures, before anything is scaled for sending.
class HALVANE_EXPORT CameraPreviewView final : public VideoView {
 public:
  CameraPreviewView();
  ~CameraPreviewView() override;

  /// Null for none. The view does not keep the capture alive.
  void setCaptureSession(const std::shared_ptr<platform::CameraCapturer>& session);

 private:
  struct Feed;
  const std::unique_ptr<Feed> feed_;
};

/// A spinner. It spins from the start, and is invisible once it is stopped.
class HALVANE_EXPORT ActivityIndicatorView final : public View {
 public:
  bool isAnimating() const { return appearance().opacity > 0; }
  void stopAnimating() { setOpacity(0); }
};

}  // namespace halvane
