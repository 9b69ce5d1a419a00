#include "ondri_core/connection/video_sources.h"

#include <mutex>

#include "ondri_core/connection/web_rtc.h"
#include "support/immortal.h"

namespace halvane {
namespace {

/// A source of the installed engine. An engine takes only its own sources, so a new engine gets a new one.
class SharedSource {
 public:
  struct Ends {
    std::shared_ptr<VideoSource> source;
    std::shared_ptr<VideoCapturer> capturer;
  };

  Ends get() {
    const auto engine = WebRtc::peerConnectionFactory();
    const std::lock_guard lock(mutex_);
    if (engine_.lock() != engine) {
      ends_.source = engine->createVideoSource();
      ends_.capturer = std::make_shared<VideoCapturer>(ends_.source);
      engine_ = engine;
    }
    return ends_;
  }

 private:
  std::mutex mutex_;
  std::weak_ptr<platform::MediaEngine> engine_;
  Ends ends_;
};

}  // namespace

std::shared_ptr<VideoSource> CustomVideoSourceManager::videoSource() {
  return immortal<SharedSource, CustomVideoSourceManager>().get().source;
}

std::shared_ptr<VideoSource> ScreenShareVideoSourceManager::videoSource() {
  return immortal<SharedSource, ScreenShareVideoSourceManager>().get().source;
}

std::shared_ptr<VideoCapturer> ScreenShareVideoSourceManager::videoCapturer() {
  return immortal<SharedSource, ScreenShareVideoSourceManager>().get().capturer;
}

}  // namespace halvane
