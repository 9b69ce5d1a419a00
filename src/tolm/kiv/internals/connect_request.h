#pragma once

#include <optional>
#include <string>

#include <halvane/platform.h>

#include "platform/http/message.h"
#include "tolm/kiv/kiv_socket.h"

namespace halvane::kiv {

/// What the service has told the socket about where and how to come back.
struct ServerSession {
  std::optional<std::string> sessionId;
  /// The key that resumes the session.
  std::optional<std::string> xa;
  std::optional<std::string> domainOverride;
};

struct ConnectRequest {
  /// The path with the encoded query.
  std::string target() const { return path + platform::queryOf(query); }
  /// The whole address, with its secrets only as present or absent.
  std::string toString() const;

  Endpoint server;
  std::string path;
  platform::Pairs query;
  std::string userAgent;
  Duration timeout = 30s;
};

ConnectRequest buildHttpRequest(const KivSocket::Options& options, const ServerSession& session, const KivToken& token);

}  // namespace halvane::kiv
