#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <rtc_base/thread.h>

#include "platform/media/camera.h"
#include "webrtc/devices/camera_driver.h"

namespace halvane::binding {

/// The cameras of one engine, shared among its capturers. Opening and closing a camera takes long, so both happen on a
/// thread of their own. The last owner must not go on that thread, nor on a camera's.
class Cameras {
 public:
  /// Without a driver there are no cameras.
  explicit Cameras(std::unique_ptr<CameraDriver> driver);
  ~Cameras();

  std::vector<platform::Camera> list() const;

  /// The capturer must be dropped before this object.
  std::unique_ptr<platform::CameraCapturer> capturerFor(std::shared_ptr<VideoSource> source);

 private:
  class Capturer;
  class OpenCamera;
  struct Feed;

  // On the thread.
  void start(const std::shared_ptr<Feed>& feed, const platform::CaptureRequest& request);
  void stop(const std::shared_ptr<Feed>& feed);

  const std::unique_ptr<CameraDriver> driver_;
  const std::unique_ptr<rtc::Thread> thread_;
  std::map<std::string, OpenCamera> open_;
};

}  // namespace halvane::binding
