#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <halvane/result.h>

#include "meetingsclient/data/tolm/tolm_api_handler.h"
#include "meetingsclient/data/tolm/tolmhandler/tolm_handler.h"
#include "runtime/scope.h"

namespace halvane {

/// Gets the push events by long polling: it registers a messaging session, and then asks for its events again and
/// again, each poll acknowledging the answer before it. A failed poll is repeated after a pause that grows from 0.5 s
/// to 8 s, and one without an answer after two minutes is sent again at once. It is called on the session's strand,
/// and calls back there.
class TolmPollingClient : public std::enable_shared_from_this<TolmPollingClient> {
 public:
  struct Settings {
    std::string userId;
    std::shared_ptr<OndriTolmHandlerProtocol> protocol;
    /// Sent with every poll, and never refreshed.
    std::string ticket;
    /// Asked before each poll, and again every second while it says no.
    std::function<bool()> canPoll;
    bool isCustomDomain = false;
  };

  /// A client that is already registering. Throws what the protocol throws when asked for the domains.
  static std::shared_ptr<TolmPollingClient> create(const Scope& parent, Settings settings);
  TolmPollingClient(const Scope& parent, Settings settings);

  /// Registers, or joins the registration that is under way. On success, polling moves to the new messaging session.
  /// It fails when the server has not answered within 30 s.
  Task<Result<>> registerTolmSession();
  /// The messaging session that is being polled.
  const std::optional<OndriTolmRegisterMsgResponse>& registerAnswer() const { return registerAnswer_; }
  /// Ends polling and registering for good.
  void cancelPolling() { scope_.cancel(); }

 private:
  struct Registration;
  using Envelopes = TolmAPIHandler::Envelopes;

  static Task<Result<>> resultOf(std::shared_ptr<const Registration> registration);
  Task<> openSession();
  Task<> poll();
  platform::Pairs registerQuery(const TolmCredentials& credentials) const;
  platform::Pairs pollQuery() const;
  void handOver(const OndriTolmResponse& envelope) const;
  void acknowledge(const Envelopes& envelopes);

  const Settings settings_;
  const TolmAPIHandler apiHandler_;
  const OndriTolmHandler eventHandler_;
  std::shared_ptr<Registration> registration_;
  std::optional<OndriTolmRegisterMsgResponse> registerAnswer_;
  /// Those of the last successful answer.
  std::vector<std::int32_t> sequenceNumbers_;
  Job pollTask_;
  Scope scope_;
};

}  // namespace halvane
