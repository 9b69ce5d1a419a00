#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include <halvane/media_kinds.h>
#include <halvane/video_frame.h>

namespace halvane::platform {

/// Ten milliseconds of interleaved samples, valid only during the call that carries them.
struct AudioChunk {
  std::span<const std::int16_t> samples;
  int sampleRate = 48'000;
  int channels = 1;
};

/// Sinks are called on the thread that captured, pushed or decoded the media, and must be quick. They may drop
/// objects, close connections and push into other sources, but must not call an operation that waits for the engine.
using FrameSink = std::function<void(const VideoFrame&)>;
using AudioSink = std::function<void(const AudioChunk&)>;

/// Keeps a sink attached. Dropping it never waits, so a call that has begun may still be running: a sink owns, or
/// holds weakly, whatever it uses.
using Attachment = std::shared_ptr<void>;

/// A track stays valid after its connection has gone; it then delivers nothing.
class Track {
 public:
  virtual ~Track() = default;

  virtual std::string id() const = 0;
  virtual MediaStreamTrackKind kind() const = 0;
  virtual bool enabled() const = 0;
  /// A disabled track carries silence or black frames.
  virtual void setEnabled(bool enabled) = 0;
};

class AudioTrack : public Track {
 public:
  MediaStreamTrackKind kind() const final { return MediaStreamTrackKind::Audio; }

  /// Hears this track alone. Remote tracks are played through the speaker whether or not they have a sink.
  [[nodiscard]] virtual Attachment addSink(AudioSink sink) = 0;
};

class VideoTrack : public Track {
 public:
  MediaStreamTrackKind kind() const final { return MediaStreamTrackKind::Video; }

  [[nodiscard]] virtual Attachment addSink(FrameSink sink) = 0;
};

/// Sound from somewhere else than the microphone. It is sent as it is, without processing.
class AudioSource {
 public:
  virtual ~AudioSource() = default;

  /// To be called every ten milliseconds, from any thread. Throws std::invalid_argument for a chunk of another length.
  virtual void pushAudio(const AudioChunk& chunk) = 0;
};

/// What is done to the microphone's sound. An absent flag keeps the media engine's default, which is on.
struct AudioProcessing {
  std::optional<bool> echoCancellation;
  std::optional<bool> autoGainControl;
  std::optional<bool> noiseSuppression;

  bool operator==(const AudioProcessing&) const = default;
};

}  // namespace halvane::platform
