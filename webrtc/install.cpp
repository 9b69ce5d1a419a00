#include <halvane/platform.h>
#include <halvane/webrtc.h>

namespace halvane {

// In a file of its own, so that a program that only creates engines needs nothing of libhalvane.so.
void installWebRtc(WebRtcOptions options) {
  const auto engine = createWebRtcEngine(std::move(options));
  configurePlatform([&](PlatformSettings& settings) { settings.mediaEngine = engine; });
}

}  // namespace halvane
