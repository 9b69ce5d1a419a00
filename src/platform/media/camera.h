#pragma once

#include <string>
#include <vector>

#include <halvane/media_kinds.h>

#include "platform/media/completion.h"
#include "platform/media/track.h"

namespace halvane::platform {

struct CaptureFormat {
  int width = 0;
  int height = 0;
  double maxFrameRate = 0;

  bool operator==(const CaptureFormat&) const = default;
};

struct Camera {
  std::string id;
  std::string name;
  CameraPosition position = CameraPosition::Front;
  std::vector<CaptureFormat> formats;

  bool operator==(const Camera&) const = default;
};

struct CaptureRequest {
  std::string cameraId;
  CaptureFormat format;
  int fps = 0;

  bool operator==(const CaptureRequest&) const = default;
};

/// Feeds a camera's frames into one video source, until it is stopped or dropped. Starts and stops take effect in the
/// order of the calls, and none waits. Capturers share an open camera, in the format of the one that opened it, and a
/// source gets each frame once however many of them feed it.
class CameraCapturer {
 public:
  virtual ~CameraCapturer() = default;

  /// Replaces the capture that is running, if any.
  virtual void start(CaptureRequest request, Completion done) = 0;
  virtual void stop() = 0;

  /// Sees what this capturer captures, across restarts: the camera preview.
  [[nodiscard]] virtual Attachment addSink(FrameSink sink) = 0;
};

}  // namespace halvane::platform
