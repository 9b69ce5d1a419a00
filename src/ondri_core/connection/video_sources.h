#pragma once

#include <atomic>
#include <memory>

#include <halvane/capturer_managers.h>

// The process's two video sources, made on first use by the media engine and kept from one session to the next.
// From any thread. Asking for one throws when no engine is installed.
namespace halvane {

struct CustomVideoSourceManager {
  /// Every camera track shows it, and every camera delivers into it.
  static std::shared_ptr<VideoSource> videoSource();

  /// The host feeds the source itself, so no camera is started.
  static inline std::atomic<bool> isCustomSourceActive = false;
};

struct ScreenShareVideoSourceManager {
  static std::shared_ptr<VideoSource> videoSource();
  static std::shared_ptr<VideoCapturer> videoCapturer();
};

}  // namespace halvane
