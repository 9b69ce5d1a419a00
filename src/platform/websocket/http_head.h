#pragma once

#include <optional>
#include <string>

#include <halvane/platform.h>

#include "platform/http/message.h"

// The one HTTP exchange that comes before a WebSocket's frames.
namespace halvane::platform {

struct UpgradeRequest {
  Endpoint server;
  /// Path and query, percent-encoded.
  std::string target;
  /// All but "Host".
  Pairs headers;
};

struct UpgradeResponse {
  int status = 0;
  Pairs headers;
};

/// The request's bytes. Throws if the host is no host name, or if the target or a header could break out of its line.
std::string writeHead(const UpgradeRequest& request);

/// Takes the response's head off the front of `bytes`; absent while it is incomplete. Throws if it is malformed or
/// never ends.
std::optional<UpgradeResponse> takeHead(std::string& bytes);

}  // namespace halvane::platform
