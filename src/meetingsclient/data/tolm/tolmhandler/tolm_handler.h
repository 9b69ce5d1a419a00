#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "meetingsclient/data/tolm/entities/polling_records.h"
#include "runtime/task.h"

namespace halvane {

/// What a polling client needs of its owner. The client keeps it alive, so it must refer to the owner weakly.
class OndriTolmHandlerProtocol {
 public:
  virtual ~OndriTolmHandlerProtocol() = default;

  /// Asked anew for every request. It may have to refresh the token first.
  virtual Task<TolmCredentials> getCredentials() = 0;
  // Each is asked once, when the client is made, and may throw.
  virtual std::string getTolmDomain() = 0;
  virtual std::string getTolmSubDomain() = 0;
  /// Called with true after every successful registration.
  virtual void updatePollingConnection(bool connected) = 0;
  virtual void onMessage(std::string opr, std::string message) = 0;
};

/// Hands the push events among the polled messages to the owner.
class OndriTolmHandler {
 public:
  explicit OndriTolmHandler(std::shared_ptr<OndriTolmHandlerProtocol> protocol) : protocol_(std::move(protocol)) {}

  /// Ignores a message without "opr". Throws `JsonError` if "opr" is null, an object or an array.
  void onMessage(const std::optional<JsonObject>& message) const;

 private:
  std::shared_ptr<OndriTolmHandlerProtocol> protocol_;
};

}  // namespace halvane
