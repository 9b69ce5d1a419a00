#pragma once

#include <functional>
#include <string>
#include <vector>

#include <halvane/meeting.h>

#include "ondri_core/connection/constraints.h"
#include "ondri_core/connection/media_stream.h"

namespace halvane {

enum class MediaDeviceKind { VideoInput, AudioInput };

struct MediaDeviceInfo {
  std::string deviceId;
  std::string label;
  MediaDeviceKind kind = MediaDeviceKind::VideoInput;

  bool operator==(const MediaDeviceInfo&) const = default;
};

struct CameraStateCallback {
  std::function<void()> onCameraConnect;
  std::function<void()> onCameraDisconnect;
};

/// The usual request: a processed microphone, the front camera or the screen. Every track gets the id.
struct UserMediaRequest {
  std::string trackId;
  bool audio = false;
  bool video = false;
  bool screenShare = false;
  VideoCaptureSpec spec;
};

/// Makes local tracks. From any thread; the operations throw when no media engine is installed.
struct MediaDevices {
  /// A stream with a new id and the tracks that were asked for: microphone, camera, screen. A camera starts in a later
  /// task of the main thread, so a caller on that thread can disable the track before it does.
  static MediaStream getUserMedia(const std::function<void(MediaStreamConstraintsBuilder&)>& settings);
  static MediaStream getUserMedia(const UserMediaRequest& request);

  /// The cameras.
  static std::vector<MediaDeviceInfo> enumerateDevices();
  static bool supportsDisplayMedia() { return false; }
  /// Has no effect: the media engine does not report cameras that come and go.
  static void setCameraStateListener(const CameraStateCallback&) {}
};

}  // namespace halvane
