#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/media/camera.h"
#include "platform/media/fan_out.h"
#include "platform/media/track.h"
#include "tests/platform/media/guarded.h"

namespace halvane::test {

/// A frame of one brightness.
VideoFrame plainFrame(int width, int height, std::uint8_t luma = 128);

template <class Interface, class Media>
class ScriptedTrack final : public Interface {
 public:
  using Sinks = platform::FanOut<Media>;

  /// A local track shares the sinks of its source.
  explicit ScriptedTrack(std::string id, std::shared_ptr<Sinks> sinks = std::make_shared<Sinks>())
      : id_(std::move(id)), sinks_(std::move(sinks)) {}

  std::string id() const override { return id_; }
  bool enabled() const override { return enabled_; }
  void setEnabled(bool enabled) override { enabled_ = enabled; }
  platform::Attachment addSink(Sinks::Sink sink) override { return sinks_->add(std::move(sink)); }

  /// Calls the sinks.
  void deliver(const Media& media) const { (*sinks_)(media); }

 private:
  const std::string id_;
  const std::shared_ptr<Sinks> sinks_;
  std::atomic<bool> enabled_ = true;
};

using ScriptedAudioTrack = ScriptedTrack<platform::AudioTrack, platform::AudioChunk>;
using ScriptedVideoTrack = ScriptedTrack<platform::VideoTrack, VideoFrame>;

struct ScriptedAudioSource final : platform::AudioSource {
  void pushAudio(const platform::AudioChunk& chunk) override { (*sinks)(chunk); }

  const std::shared_ptr<ScriptedAudioTrack::Sinks> sinks = std::make_shared<ScriptedAudioTrack::Sinks>();
};

struct ScriptedVideoSource final : VideoSource {
  void pushFrame(const VideoFrame& frame) override { (*sinks)(frame); }

  const std::shared_ptr<ScriptedVideoTrack::Sinks> sinks = std::make_shared<ScriptedVideoTrack::Sinks>();
};

/// Starts at once, and captures only what the test gives it.
class ScriptedCapturer final : public platform::CameraCapturer {
 public:
  using Failure = Guarded<std::optional<platform::MediaError>>;

  ScriptedCapturer(std::shared_ptr<VideoSource> source, std::shared_ptr<const Failure> failure);

  void start(platform::CaptureRequest request, platform::Completion done) override;
  void stop() override { running_ = false; }
  platform::Attachment addSink(platform::FrameSink sink) override { return previews_.add(std::move(sink)); }

  bool running() const { return running_; }
  /// Every start that was asked for, the failed ones too.
  std::vector<platform::CaptureRequest> starts() const { return starts_.get(); }
  /// Hands the frame to the source and the previews, if capture is running.
  void capture(const VideoFrame& frame);

 private:
  const std::shared_ptr<VideoSource> source_;
  const std::shared_ptr<const Failure> failure_;
  platform::FanOut<VideoFrame> previews_;
  Guarded<std::vector<platform::CaptureRequest>> starts_;
  std::atomic<bool> running_ = false;
};

}  // namespace halvane::test
