#pragma once

#include <atomic>
#include <mutex>
#include <thread>

#include <media/base/adapted_video_track_source.h>
#include <modules/audio_device/include/audio_device.h>
#include <modules/audio_device/include/audio_device_default.h>

// The same picture and tone as the engine's synthetic devices, made for the WebRTC package directly.
namespace halvane::bench {

class BareCamera : public rtc::AdaptedVideoTrackSource {
 public:
  BareCamera();

  /// Sends a picture now, out of turn.
  void shoot();

  SourceState state() const override { return kLive; }
  bool remote() const override { return false; }
  bool is_screencast() const override { return false; }
  absl::optional<bool> needs_denoising() const override { return absl::nullopt; }

 private:
  std::mutex mutex_;
  int frameNumber_ = 0;
  std::jthread thread_;
};

/// Records a tone, and takes what is to be played, every ten milliseconds.
class BareAudioDevice : public webrtc::webrtc_impl::AudioDeviceModuleDefault<webrtc::AudioDeviceModule> {
 public:
  BareAudioDevice();

  std::int32_t RegisterAudioCallback(webrtc::AudioTransport* transport) override {
    transport_ = transport;
    return 0;
  }

 private:
  void exchange();

  std::atomic<webrtc::AudioTransport*> transport_ = nullptr;
  double phase_ = 0;
  std::jthread thread_;
};

}  // namespace halvane::bench
