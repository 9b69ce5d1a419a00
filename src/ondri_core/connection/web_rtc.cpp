#include "ondri_core/connection/web_rtc.h"

#include <mutex>
#include <utility>

#include <halvane/platform.h>

#include "logging/client_log.h"
#include "support/immortal.h"

namespace halvane {
namespace {

struct SetUp {
  std::mutex mutex;
  /// The engine whose TLS is initialised. The platform settings own it.
  std::weak_ptr<platform::MediaEngine> engine;
};

struct MainThreadScope : Scope {
  MainThreadScope() : Scope(Executor::mainThread()) {}
};

void logDeviceError(platform::MediaError error) {
  // The host's logger may call back in, which a device's thread could not bear.
  onMainThread([error = std::move(error)] { OndriCoreLoggerImpl::logE(kMediaLogTag, error.message); });
}

}  // namespace

std::shared_ptr<platform::MediaEngine> WebRtc::peerConnectionFactory() {
  auto engine = platformSettings().mediaEngine;
  if (!engine) throw OndriMeetingsClientException("No media engine is installed: call installWebRtc first");

  auto& setUp = immortal<SetUp>();
  const std::lock_guard lock(setUp.mutex);
  if (setUp.engine.lock() != engine) {
    engine->initializeTls();
    engine->setDeviceErrorHandler(logDeviceError);
    setUp.engine = engine;
  }
  return engine;
}

void WebRtc::dispose() {
  auto& setUp = immortal<SetUp>();
  const std::lock_guard lock(setUp.mutex);
  if (const auto engine = std::exchange(setUp.engine, {}).lock()) engine->cleanUpTls();
}

const Scope& mainThreadScope() { return immortal<MainThreadScope>(); }

void onMainThread(Work work) {
  mainThreadScope().launch([work = std::move(work)]() -> Task<> { co_return work(); });
}

}  // namespace halvane
