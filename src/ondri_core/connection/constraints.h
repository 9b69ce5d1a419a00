#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

// Which local media are wanted, and how. An absent field constrains nothing.
namespace halvane {

enum class FacingMode { User, Environment };

struct AudioTrackConstraints {
  std::optional<std::string> trackId;
  std::optional<std::string> deviceId;
  std::optional<std::string> groupId;
  std::optional<bool> autoGainControl;
  std::optional<std::int32_t> channelCount;
  std::optional<bool> echoCancellation;
  std::optional<double> latency;
  std::optional<bool> noiseSuppression;
  std::optional<std::int32_t> sampleRate;
  std::optional<double> volume;

  bool operator==(const AudioTrackConstraints&) const = default;
};

struct VideoTrackConstraints {
  std::optional<std::string> trackId;
  /// Chooses the camera. Without it, `facingMode` does.
  std::optional<std::string> deviceId;
  std::optional<std::string> groupId;
  std::optional<double> aspectRatio;
  std::optional<FacingMode> facingMode;
  std::optional<std::int32_t> frameRate;
  std::optional<std::int32_t> height;
  /// The least width of the capture format.
  std::optional<std::int32_t> width;
  std::optional<std::string> resizeMode;

  bool operator==(const VideoTrackConstraints&) const = default;
};

struct ScreenShareTrackConstraints {
  std::optional<std::string> trackId;
  std::optional<std::string> deviceId;
  std::optional<std::string> groupId;
  std::optional<std::int32_t> frameRate;
  std::optional<std::int32_t> height;
  std::optional<std::int32_t> width;

  bool operator==(const ScreenShareTrackConstraints&) const = default;
};

/// A track is wanted of each kind that is present.
struct MediaStreamConstraints {
  std::optional<AudioTrackConstraints> audio;
  std::optional<VideoTrackConstraints> video;
  std::optional<ScreenShareTrackConstraints> screenShare;

  bool operator==(const MediaStreamConstraints&) const = default;
};

/// Each operation asks for a track of its kind. A second call keeps the first one's track id, and adds to its settings.
struct MediaStreamConstraintsBuilder {
  template <class Constraints>
  using Settings = std::function<void(Constraints&)>;

  void audio(std::string trackId, const Settings<AudioTrackConstraints>& settings) {
    settings(recordOf(constraints.audio, std::move(trackId)));
  }

  void video(std::string trackId, const Settings<VideoTrackConstraints>& settings) {
    settings(recordOf(constraints.video, std::move(trackId)));
  }

  void screenShare(std::string trackId, const Settings<ScreenShareTrackConstraints>& settings) {
    settings(recordOf(constraints.screenShare, std::move(trackId)));
  }

  MediaStreamConstraints constraints;

 private:
  template <class Constraints>
  static Constraints& recordOf(std::optional<Constraints>& kind, std::string trackId) {
    if (!kind) kind = Constraints{.trackId = std::move(trackId)};
    return *kind;
  }
};

}  // namespace halvane
