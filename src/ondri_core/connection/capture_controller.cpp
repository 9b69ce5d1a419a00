#include "ondri_core/connection/capture_controller.h"

#include <algorithm>
#include <utility>

#include "logging/client_log.h"
#include "ondri_core/connection/record_fields.h"
#include "ondri_core/connection/video_sources.h"
#include "ondri_core/connection/web_rtc.h"

namespace halvane {
namespace {

using platform::Camera;

constexpr int kDefaultWidth = 1080;
constexpr int kDefaultHeight = 720;
constexpr int kDefaultFrameRate = 15;

/// The narrowest format that is wide enough, and of those the first.
platform::CaptureFormat selectFormat(const Camera& camera, const VideoTrackConstraints& constraints) {
  const int width = constraints.width.value_or(kDefaultWidth);
  std::optional<platform::CaptureFormat> best;
  for (const auto& format : camera.formats) {
    if (format.width >= width && (!best || format.width < best->width)) best = format;
  }
  if (!best) {
    throw CameraVideoCapturerException(
        fmt::format("No valid video format for device {}. Requested video frame size: {}x{}", camera.name, width,
                    constraints.height.value_or(kDefaultHeight)));
  }
  return *best;
}

int selectFps(const platform::CaptureFormat& format, const VideoTrackConstraints& constraints) {
  const double wanted = constraints.frameRate.value_or(kDefaultFrameRate);
  const double top = format.maxFrameRate > 0 ? format.maxFrameRate : 0;
  return static_cast<int>(std::min(wanted, top));
}

}  // namespace

CameraVideoCapturerException CameraVideoCapturerException::notFound(const VideoTrackConstraints& constraints) {
  return CameraVideoCapturerException("Camera not found. " + textOf(constraints));
}

CameraVideoCapturerException CameraVideoCapturerException::notFound(FacingMode facingMode) {
  return CameraVideoCapturerException("Camera not found: " + textOf(facingMode));
}

CameraVideoCapturerException CameraVideoCapturerException::notFound(const std::string& cameraId) {
  return CameraVideoCapturerException("Camera ID: " + cameraId + " not found");
}

CameraVideoCaptureController::CameraVideoCaptureController(std::shared_ptr<platform::MediaEngine> engine,
                                                           VideoTrackConstraints constraints,
                                                           CaptureSession videoCapturer)
    : engine_(std::move(engine)), constraints_(std::move(constraints)), videoCapturer_(std::move(videoCapturer)) {}

template <class T>
std::optional<Camera> CameraVideoCaptureController::find(T Camera::* member, const T& wanted) const {
  const auto cameras = engine_->cameras();
  const auto found = std::ranges::find(cameras, wanted, member);
  return found == cameras.end() ? std::nullopt : std::optional(*found);
}

bool CameraVideoCaptureController::use(std::optional<Camera> camera) {
  if (!camera) return false;
  isFrontCam_ = camera->position == CameraPosition::Front;
  device_ = std::move(camera);
  return true;
}

void CameraVideoCaptureController::selectDeviceOnce() {
  if (device_) return;
  position_ = constraints_.facingMode == FacingMode::User ? CameraPosition::Front : CameraPosition::Back;
  if (!use(constraints_.deviceId ? find(&Camera::id, *constraints_.deviceId) : find(&Camera::position, position_))) {
    throw CameraVideoCapturerException::notFound(constraints_);
  }
}

void CameraVideoCaptureController::prepareCapture() {
  if (!CustomVideoSourceManager::isCustomSourceActive) selectDeviceOnce();
}

void CameraVideoCaptureController::startCapture(OnStarted onStarted) {
  if (CustomVideoSourceManager::isCustomSourceActive) return onMainThread([onStarted] { onStarted(nullptr); });

  selectDeviceOnce();
  const auto format = selectFormat(*device_, constraints_);
  videoCapturer_->start(
      {.cameraId = device_->id, .format = format, .fps = selectFps(format, constraints_)},
      [onStarted, session = std::weak_ptr(videoCapturer_)](std::optional<platform::MediaError> error) {
        onMainThread([=] {
          if (error) logCaptureFailure(error->message);
          onStarted(session.lock());
        });
      });
}

void CameraVideoCaptureController::selectDevice(const std::string& deviceId) {
  auto camera = find(&Camera::id, deviceId);
  if (!camera) throw CameraVideoCapturerException::notFound(deviceId);
  device_ = std::move(camera);
}

void CameraVideoCaptureController::selectOppositePosition() {
  const bool toFront = position_ != CameraPosition::Front;
  position_ = toFront ? CameraPosition::Front : CameraPosition::Back;
  if (!use(find(&Camera::position, position_))) {
    throw CameraVideoCapturerException::notFound(toFront ? FacingMode::User : FacingMode::Environment);
  }
}

bool CameraVideoCaptureController::selectPosition(CameraPosition position) {
  if (position != position_ && !use(find(&Camera::position, position))) return false;
  position_ = position;
  return true;
}

void logCaptureFailure(std::string_view reason) {
  OndriCoreLoggerImpl::logE(kMediaLogTag, fmt::format("The camera did not start: {}", reason));
}

}  // namespace halvane
