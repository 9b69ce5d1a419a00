#pragma once

#include <memory>
#include <vector>

#include <halvane/webrtc.h>

#include "platform/media/camera.h"

namespace halvane::binding {

/// One kind of camera. Safe on any thread.
class CameraDriver {
 public:
  virtual ~CameraDriver() = default;

  virtual std::vector<platform::Camera> cameras() const = 0;

  /// Starts one of `cameras()`, which calls `sink` on a thread of its own. Dropping the result closes the camera and
  /// waits for that thread. Throws std::runtime_error when the camera cannot be started.
  virtual std::shared_ptr<void> open(const platform::CaptureRequest& request, platform::FrameSink sink) const = 0;
};

std::unique_ptr<CameraDriver> cameraDriver(SystemCameras);
std::unique_ptr<CameraDriver> cameraDriver(SyntheticCameras options);

/// There is no driver for no device.
inline std::unique_ptr<CameraDriver> cameraDriver(NoDevice) { return nullptr; }

}  // namespace halvane::binding
