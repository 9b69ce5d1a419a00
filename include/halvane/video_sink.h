#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <halvane/record.h>
#include <halvane/view.h>

namespace halvane {

class RtpReceiver;

/// The size of a video's frames. Equal when the bit patterns are.
struct HALVANE_EXPORT VideoSinkDimensions {
  double width = 0;
  double height = 0;

  bool operator==(const VideoSinkDimensions& other) const;
  std::int32_t hashCode() const;
  std::string toString() const;
};

/// The views of one video, for the host to place, and its size at the moment of asking.
struct HALVANE_EXPORT VideoSinkDetails {
  std::string streamId;
  /// Two containers of the same video, so that it can be shown in two places.
  std::shared_ptr<View> localVideoView;
  std::shared_ptr<View> primaryVideoVideo;
  /// The preview of the local camera.
  std::shared_ptr<View> secondaryVideoView;
  /// Absent before the first frame.
  std::optional<VideoSinkDimensions> dimensions;
};

/// The views of one sink. The three video views are invisible until a frame comes, and a frame of a new size always
/// fades them in.
class HALVANE_EXPORT VideoSinkUIDetails {
 public:
  static std::shared_ptr<VideoSinkUIDetails> create(std::string streamId, bool isScreenShare);
  ~VideoSinkUIDetails();

  /// Fades the three video views in or out.
  void updateVisibility(bool enable) const;
  std::optional<VideoSinkDimensions> dimensions() const;

  const std::string streamId;
  const bool isScreenShare;
  const std::shared_ptr<CameraPreviewView> cameraPreviewView = std::make_shared<CameraPreviewView>();
  const std::shared_ptr<VideoView> localRenderView;
  const std::shared_ptr<VideoView> primaryRenderView = std::make_shared<VideoView>();
  const std::shared_ptr<View> localContainerView = std::make_shared<View>();
  const std::shared_ptr<View> primaryContainerView = std::make_shared<View>();
  /// Spins until the first frame. Only a screen share has it in `localContainerView`.
  const std::shared_ptr<ActivityIndicatorView> activityIndicator = std::make_shared<ActivityIndicatorView>();

 private:
  struct Reports;
  VideoSinkUIDetails(std::string id, bool screenShare, std::shared_ptr<Reports> reports);

  const std::shared_ptr<Reports> reports_;
};

/// The presentation of one video stream. Any thread may call; changes reach the views on the main thread, in the order
/// of the calls, and callbacks run there.
class HALVANE_EXPORT VideoSink {
 public:
  /// What the sink keeps for its owner and the host. It reads and calls none of this itself.
  struct Properties {
    /// The member whose stream this is.
    std::optional<std::string> userId;
    std::int64_t serverTimestamp = -1;
    /// From an RTP contributing source to a user id.
    std::function<std::optional<std::string>(std::int64_t)> getCSRCUserId = [](std::int64_t) { return std::nullopt; };
    std::function<void()> onFirstFrameReceived;
    std::function<void(bool)> onFrameReceivedState;
  };

  /// The local camera's stream id is empty. The receiver may be null, and is not kept.
  VideoSink(std::string streamId, const std::shared_ptr<RtpReceiver>& receiver, bool isScreenShare);
  ~VideoSink();

  const std::string& streamId() const;
  bool isScreenShare() const;

  Properties properties() const;
  /// Changes the properties in one step. `change` runs under the sink's lock, so it does nothing else.
  void updateProperties(const std::function<void(Properties&)>& change);

  std::shared_ptr<VideoSinkUIDetails> uiDetails() const;
  /// A track renders into the views that the sink had when it was added. Null is ignored.
  void setUiDetails(std::shared_ptr<VideoSinkUIDetails> details);

  /// A new snapshot.
  std::shared_ptr<VideoSinkDetails> getVideoSinkDetails() const;
  /// The same, taken on the main thread after the changes that were asked for before.
  void getVideoSinkDetails(std::function<void(std::shared_ptr<VideoSinkDetails>)> completion) const;

  /// Fades the video out. `completion` runs once, when the time of the fade is over, with false if the video was shown
  /// again meanwhile.
  void hideVideoView(std::function<void(bool finished)> completion) const;
  /// Fades the video in or out.
  void updateVideoTrackState(bool enabled) const;
  /// Has no effect: no sink runs a mute detector on this platform.
  void stopMuteDetector() const {}

 private:
  struct State;
  const std::unique_ptr<State> state_;
};

}  // namespace halvane

template <>
struct std::hash<halvane::VideoSinkDimensions> {
  std::size_t operator()(const halvane::VideoSinkDimensions& dimensions) const {
    return static_cast<std::uint32_t>(dimensions.hashCode());
  }
};
