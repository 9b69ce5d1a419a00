#pragma once

#include <functional>
#include <string>

#include "meetingsclient/webrtcconnection/media_data.h"
#include "records/json_value.h"
#include "records/ordered_map.h"
#include "runtime/scope.h"

namespace halvane {

/// A name for each media server, with its TURN URL.
using AddressMap = OrderedMap<std::string, std::string>;

/// Both objects map a name to {"ip": its URL, "isWhiteListed": whether it is reachable}, in the order of the verdicts.
using ReachabilityCallback = std::function<void(JsonObject allResults, JsonObject failed)>;

/// Finds out, for all servers at once, which of them yield a reflexive candidate within three seconds.
/// Cancelling the tasks of `scope` ends the test without a result.
void testReachability(const Scope& scope, const AddressMap& addressMap, const TolmConnected& tolmConnected,
                      ReachabilityCallback resultCallback);

}  // namespace halvane
