#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <halvane/export.h>
#include <halvane/observable.h>

namespace halvane {

namespace platform {
class MediaEngine;
}

class DataConversionManager;

/// Only a satisfied path is usable. An invalid one says nothing.
enum class NetworkPathStatus { INVALID, SATISFIED, UNSATISFIED, SATISFIABLE };

using NetworkPathHandler = std::function<void(NetworkPathStatus)>;

/// Whether the user lets the application use a device.
enum class AuthorizationStatus { NOT_DETERMINED, RESTRICTED, DENIED, AUTHORIZED };

struct Endpoint {
  /// A name, or an IP address without brackets.
  std::string host;
  std::uint16_t port = 0;

  auto operator<=>(const Endpoint&) const = default;
};

/// What the engine needs of its surroundings. Every setting but the media engine has a working default.
struct PlatformSettings {
  /// The size of the worker pool; 0 chooses by the number of cores. The pool starts once, on first use.
  unsigned workerThreads = 0;
  /// Queues a function on the host's UI loop, and never runs it inside the call. It is called from any thread.
  /// Without it the engine runs a main thread of its own.
  std::function<void(std::function<void()>)> postToMainThread;

  /// Holds the member database, so each running host needs its own. Empty: "halvane" in the XDG data home.
  std::filesystem::path dataDirectory;

  /// PEM texts of certificates to trust beside the system's.
  std::vector<std::string> trustedCertificates;
  /// Where to connect in place of an endpoint. The URL, the Host header and the name that is verified stay as they are.
  std::map<Endpoint, Endpoint> connectTo;

  /// Set by `installWebRtc` of <halvane/webrtc.h>.
  std::shared_ptr<platform::MediaEngine> mediaEngine;
  /// Media use the loopback network and no other, and the network counts as available.
  bool loopbackOnly = false;
  /// Media use only paths through a TURN relay.
  bool relayOnly = false;
  /// The format of the data channel's packets; see <halvane/data_conversion.h>. Null: the built-in JSON.
  std::shared_ptr<DataConversionManager> dataConverter;

  /// Reports the network path's status now and at each change, one report at a time and from any thread, until the
  /// subscription is dropped. Without it the engine asks the kernel.
  std::function<Subscription(NetworkPathHandler)> watchNetworkPath;

  AuthorizationStatus microphonePermission = AuthorizationStatus::AUTHORIZED;
  AuthorizationStatus cameraPermission = AuthorizationStatus::AUTHORIZED;
};

/// The settings in force. From any thread.
HALVANE_EXPORT PlatformSettings platformSettings();

/// Changes the settings: `configurePlatform([](PlatformSettings& settings) { settings.relayOnly = true; })`.
/// Call it before a session starts, and from one thread at a time. Only the permissions are read anew during a session.
HALVANE_EXPORT void configurePlatform(const std::function<void(PlatformSettings&)>& change);

/// Replaces all the settings.
HALVANE_EXPORT void configurePlatform(PlatformSettings settings);

}  // namespace halvane
