#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <halvane/exception.h>

#include "ondri_core/connection/constraints.h"
#include "platform/media/media_engine.h"

namespace halvane {

/// No camera or no capture format fits.
struct CameraVideoCapturerException : OndriMeetingsClientException {
  using OndriMeetingsClientException::OndriMeetingsClientException;

  static CameraVideoCapturerException notFound(const VideoTrackConstraints& constraints);
  static CameraVideoCapturerException notFound(FacingMode facingMode);
  static CameraVideoCapturerException notFound(const std::string& cameraId);
};

using CaptureSession = std::shared_ptr<platform::CameraCapturer>;

/// Starts and stops the capture of one video track, which lets one caller in at a time.
class VideoCaptureController {
 public:
  /// Runs on the main thread, never inside `startCapture`. The session is null when no capture was asked for.
  using OnStarted = std::function<void(CaptureSession)>;

  virtual ~VideoCaptureController() = default;

  /// Absent until a camera is chosen.
  virtual std::optional<bool> isFrontCam() const = 0;
  /// Does the choosing that a start would do, and starts nothing.
  virtual void prepareCapture() = 0;
  virtual void startCapture(OnStarted onStarted) = 0;
  virtual void stopCapture() = 0;
  virtual CaptureSession getCaptureSession() const = 0;
};

/// Chooses a camera once, and a format and a frame rate at each start. Where none fits, it throws a
/// `CameraVideoCapturerException`; a camera that then fails to open is logged. While the host's custom source is active
/// it neither chooses nor starts.
class CameraVideoCaptureController final : public VideoCaptureController {
 public:
  CameraVideoCaptureController(std::shared_ptr<platform::MediaEngine> engine, VideoTrackConstraints constraints,
                               CaptureSession videoCapturer);

  std::optional<bool> isFrontCam() const override { return isFrontCam_; }
  void prepareCapture() override;
  void startCapture(OnStarted onStarted) override;
  void stopCapture() override { videoCapturer_->stop(); }
  CaptureSession getCaptureSession() const override { return videoCapturer_; }

  // These choose the camera of the next start.

  /// Leaves the position and `isFrontCam` as they are. Throws when there is no such camera.
  void selectDevice(const std::string& deviceId);
  /// Throws when no camera faces the other way; the position is flipped all the same.
  void selectOppositePosition();
  /// False, with nothing changed, when the position is a new one that no camera has.
  bool selectPosition(CameraPosition position);

 private:
  /// The first camera whose `member` is `wanted`.
  template <class T>
  std::optional<platform::Camera> find(T platform::Camera::* member, const T& wanted) const;
  /// False for no camera.
  bool use(std::optional<platform::Camera> camera);
  void selectDeviceOnce();

  const std::shared_ptr<platform::MediaEngine> engine_;
  const VideoTrackConstraints constraints_;
  const CaptureSession videoCapturer_;
  CameraPosition position_ = CameraPosition::Back;
  std::optional<platform::Camera> device_;
  std::optional<bool> isFrontCam_;
};

/// Writes to the media layer's logger why a camera did not start.
void logCaptureFailure(std::string_view reason);

}  // namespace halvane
