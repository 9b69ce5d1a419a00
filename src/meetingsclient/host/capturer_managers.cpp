/*
 * Gives the host the video sources for custom capture and screen share, each wrapped in a
 * `Result`.
 */
#include <halvane/capturer_managers.h>

#include "ondri_core/connection/video_sources.h"

namespace halvane {

Result<std::shared_ptr<VideoSource>> OndriCustomVideoCapturerManager::initCustomVideoSource() {
  return buildOndriMeetingsClientResult([] {
    auto source = CustomVideoSourceManager::videoSource();
    // Set after the source has been obtained, so a throw there leaves the flag as it was.
    CustomVideoSourceManager::isCustomSourceActive = true;
    return source;
  });
}

void OndriCustomVideoCapturerManager::destroyCustomVideoSource() {
  // Only the flag is cleared; the source is not released here.
  CustomVideoSourceManager::isCustomSourceActive = false;
}

auto OndriScreenShareVideoCapturerManager::getVideoCapturerDetails() -> Result<Details> {
  return buildOndriMeetingsClientResult([] {
    return Details(ScreenShareVideoSourceManager::videoSource(), ScreenShareVideoSourceManager::videoCapturer());
  });
}

}  // namespace halvane
