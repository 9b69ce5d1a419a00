#pragma once

#include <functional>
#include <memory>
#include <string>

#include "tolm/kiv/internals/connect_request.h"
#include "tolm/kiv/internals/tolm_web_socket_session.h"

namespace halvane::kiv {

/// What turns one request into an upgrade: its headers, with a key of its own.
class TolmWebSocketContent {
 public:
  /// Throws if the system's random device cannot be read.
  TolmWebSocketContent();

  platform::Pairs headers() const;
  /// Throws unless `response` switches protocols and answers this key (RFC 6455, section 4.2.2).
  void verify(const platform::UpgradeResponse& response) const;

 private:
  std::string key_;
};

/// Opens sessions in a scope.
class TolmWebSockets {
 public:
  /// `scope` outlives this object. `onResponse` is called when an upgrade has been answered, in whatever way.
  TolmWebSockets(const Scope& scope, std::function<void()> onResponse)
      : scope_(scope), onResponse_(std::move(onResponse)) {}

  /// The started session. A failure, the request's time-out and cancellation all cut the connection.
  Task<std::shared_ptr<TolmWebSocketSession>> tolmSession(ConnectRequest request) const;

 private:
  const Scope& scope_;
  std::function<void()> onResponse_;
};

}  // namespace halvane::kiv
