#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <api/media_stream_interface.h>
#include <api/notifier.h>
#include <media/base/adapted_video_track_source.h>

#include "platform/media/track.h"

namespace halvane::binding {

/// Scales or drops the frames pushed into it when the encoders ask for less.
class FrameSource : public rtc::AdaptedVideoTrackSource, public VideoSource {
 public:
  void pushFrame(const VideoFrame& frame) override;

  SourceState state() const override { return kLive; }
  bool remote() const override { return false; }
  bool is_screencast() const override { return false; }
  absl::optional<bool> needs_denoising() const override { return absl::nullopt; }
};

/// Hands the sound pushed into it to the senders of its own tracks. The package's way, through the audio device, would
/// give every sender of the engine the same sound.
class PcmSource : public webrtc::Notifier<webrtc::AudioSourceInterface>, public platform::AudioSource {
 public:
  /// `onDemand` hears, whenever a sink comes or goes, whether any is left. It must not call back in.
  explicit PcmSource(std::function<void(bool wanted)> onDemand = {}) : onDemand_(std::move(onDemand)) {}

  void pushAudio(const platform::AudioChunk& chunk) override;

  SourceState state() const override { return kLive; }
  bool remote() const override { return false; }
  void AddSink(webrtc::AudioTrackSinkInterface* sink) override;
  void RemoveSink(webrtc::AudioTrackSinkInterface* sink) override;

 private:
  const std::function<void(bool)> onDemand_;
  std::mutex mutex_;
  std::vector<webrtc::AudioTrackSinkInterface*> sinks_;
};

/// Holds one of the package's references for as long as the shared pointer lives.
template <class T>
std::shared_ptr<T> share(rtc::scoped_refptr<T> object) {
  return {object.release(), [](T* shared) { shared->Release(); }};
}

}  // namespace halvane::binding
