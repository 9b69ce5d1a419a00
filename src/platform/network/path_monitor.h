#pragma once

#include <halvane/observable.h>
#include <halvane/platform.h>

namespace halvane::platform {

/// Reports the network path's status now and whenever it may have changed, one report at a time and on any thread.
/// A report that is under way may outlast the subscription.
///
/// The host's own monitor comes first. Otherwise the path is satisfied if the platform is set to loopback only, or
/// while a running interface has an address that leads beyond its link.
Subscription watchNetworkPath(NetworkPathHandler handler);

}  // namespace halvane::platform
