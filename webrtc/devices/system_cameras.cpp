/*
 * Lists and runs the system's cameras through WebRTC's video capture module. V4l2Driver reads
 * names, ids and formats from a DeviceInfo made for each listing, and open() turns a request into
 * a RunningCamera. That object receives native frames, converts them and passes them to the sink
 * until it is destroyed.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include <modules/video_capture/video_capture_factory.h>

#include "webrtc/devices/camera_driver.h"
#include "webrtc/frames.h"

namespace halvane::binding {
namespace {

using DeviceInfo = webrtc::VideoCaptureModule::DeviceInfo;

class RunningCamera final : private rtc::VideoSinkInterface<webrtc::VideoFrame> {
 public:
  RunningCamera(const platform::CaptureRequest& request, platform::FrameSink sink)
      : sink_(std::move(sink)), device_(webrtc::VideoCaptureFactory::Create(request.cameraId.c_str())) {
    if (!device_) throw std::runtime_error("The camera " + request.cameraId + " cannot be opened");

    webrtc::VideoCaptureCapability wanted;
    wanted.width = request.format.width;
    wanted.height = request.format.height;
    wanted.maxFPS = request.fps;
    // Registered before the capture starts, so that the first frames already have somewhere to go.
    device_->RegisterCaptureDataCallback(this);
    if (device_->StartCapture(wanted) != 0) {
      // The destructor does not run when a constructor throws, so the callback to this object must
      // be withdrawn here.
      stop();
      throw std::runtime_error("The camera " + request.cameraId + " cannot be started: it may be in use");
    }
  }

  ~RunningCamera() override { stop(); }

 private:
  void stop() {
    device_->StopCapture();
    device_->DeRegisterCaptureDataCallback();
  }

  void OnFrame(const webrtc::VideoFrame& native) override {
    // A frame that cannot be converted is dropped.
    if (const auto frame = fromNative(native)) sink_(*frame);
  }

  const platform::FrameSink sink_;
  const rtc::scoped_refptr<webrtc::VideoCaptureModule> device_;
};

/// A size is listed once for each pixel format. Capture chooses among those itself, so only the best rate counts.
std::vector<platform::CaptureFormat> formatsOf(DeviceInfo& devices, const char* id) {
  std::vector<platform::CaptureFormat> formats;
  const int count = devices.NumberOfCapabilities(id);
  for (int index = 0; index < count; ++index) {
    webrtc::VideoCaptureCapability mode;
    if (devices.GetCapability(id, static_cast<std::uint32_t>(index), mode) != 0) continue;
    auto same =
        std::ranges::find_if(formats, [&](auto& f) { return f.width == mode.width && f.height == mode.height; });
    // A new size goes to the end, so sizes keep the order in which they were first reported. If
    // 640x480 comes with 15 and later with 30 frames a second, one entry remains, with 30.
    if (same == formats.end()) same = formats.insert(same, {mode.width, mode.height});
    same->maxFrameRate = std::fmax(same->maxFrameRate, mode.maxFPS);
  }
  return formats;
}

class V4l2Driver final : public CameraDriver {
 public:
  std::vector<platform::Camera> cameras() const override {
    std::vector<platform::Camera> found;
    const std::unique_ptr<DeviceInfo> devices(webrtc::VideoCaptureFactory::CreateDeviceInfo());
    // Without device information the list is empty, not an error.
    const std::uint32_t count = devices ? devices->NumberOfDevices() : 0;
    for (std::uint32_t index = 0; index < count; ++index) {
      std::array<char, webrtc::kVideoCaptureDeviceNameLength> name{};
      std::array<char, webrtc::kVideoCaptureUniqueNameLength> id{};
      // A device that cannot be read is left out, and the others are still listed.
      if (devices->GetDeviceName(index, name.data(), name.size(), id.data(), id.size()) != 0) continue;
      // The module gives a name and an id but no direction, so each camera counts as a front one.
      // The id is what open() later gets as cameraId.
      found.push_back({id.data(), name.data(), CameraPosition::Front, formatsOf(*devices, id.data())});
    }
    return found;
  }

  std::shared_ptr<void> open(const platform::CaptureRequest& request, platform::FrameSink sink) const override {
    return std::make_shared<RunningCamera>(request, std::move(sink));
  }
};

}  // namespace

std::unique_ptr<CameraDriver> cameraDriver(SystemCameras) { return std::make_unique<V4l2Driver>(); }

}  // namespace halvane::binding
