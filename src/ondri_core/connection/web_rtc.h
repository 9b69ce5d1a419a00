#pragma once

#include <memory>
#include <string_view>

#include "platform/media/media_engine.h"
#include "runtime/scope.h"

namespace halvane {

/// The process's media engine. From any thread.
struct WebRtc {
  /// The engine of the platform settings, set up for use. Throws when none is installed.
  static std::shared_ptr<platform::MediaEngine> peerConnectionFactory();
  /// Cleans up the engine's TLS until its next use. The engine stays, since the process's video sources belong to it.
  static void dispose();
};

/// Where tracks and sinks do their view work, in the order of launch. It is never cancelled.
const Scope& mainThreadScope();
/// Launches a plain function there.
void onMainThread(Work work);

/// The tag of the media layer's lines in the client logger.
inline constexpr std::string_view kMediaLogTag = "OndriCore";

}  // namespace halvane
