/*
 * Keeps the process-wide platform settings and answers questions from them. A read gives a copy of
 * what is in force, so a later configurePlatform does not alter settings already fetched, while
 * dataDirectory and routeTo fetch anew at each call.
 */
#include "platform/settings.h"

#include <cstdlib>

#include <fmt/format.h>

#include <halvane/exception.h>

#include "runtime/executor.h"
#include "support/immortal.h"
#include "support/slot.h"
#include "support/text.h"

namespace halvane {
namespace {

namespace fs = std::filesystem;

Slot<PlatformSettings>& settingsInForce() { return immortal<Slot<PlatformSettings>>(); }

fs::path xdgDataHome() {
  // A relative path is ignored, as the XDG specification asks, and HOME is tried next.
  if (const char* path = std::getenv("XDG_DATA_HOME"); path && *path == '/') return path;
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share";
  throw OndriMeetingsClientException("No data directory is set, and neither is XDG_DATA_HOME or HOME");
}

}  // namespace

PlatformSettings platformSettings() { return settingsInForce().get(); }

void configurePlatform(PlatformSettings settings) {
  // Comes first because the next line moves the settings away.
  configureExecutors({.workerThreads = settings.workerThreads, .postToMainThread = settings.postToMainThread});
  settingsInForce().set(std::move(settings));
}

void configurePlatform(const std::function<void(PlatformSettings&)>& change) {
  auto settings = platformSettings();
  change(settings);
  configurePlatform(std::move(settings));
}

fs::path platform::dataDirectory() {
  auto directory = platformSettings().dataDirectory;
  if (directory.empty()) directory = xdgDataHome() / "halvane";

  std::error_code error;
  // The mode is set on a directory made just now; an existing one keeps its own. Either call's
  // failure ends up in `error`.
  if (fs::create_directories(directory, error)) fs::permissions(directory, fs::perms::owner_all, error);
  if (error) {
    throw OndriMeetingsClientException(
        fmt::format("Cannot make the data directory {}: {}", directory.string(), error.message()));
  }
  return directory;
}

Endpoint platform::routeTo(const Endpoint& endpoint) {
  // The first match wins, and its target is not looked up again.
  for (const auto& [from, to] : platformSettings().connectTo) {
    if (from.port == endpoint.port && equalsIgnoringCase(from.host, endpoint.host)) return to;
  }
  return endpoint;
}

}  // namespace halvane
