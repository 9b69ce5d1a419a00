/*
 * Keeps a messaging connection going and restores it after it drops. A connection job fetches a
 * token, opens a session with what the server said last time, and reads batches until the session
 * ends. Each batch is searched for orders to the socket before the listeners get it. An
 * acknowledgement reports Connected and, for a token with scopes, starts the periodic refresh.
 * When reading ends, the connection's fields are cleared and a delayed retry follows, unless
 * retries have been stopped or used up.
 */
#include "tolm/kiv/internals/kiv_socket_impl.h"

#include <array>

#include <fmt/format.h>

#include "tolm/kiv/internals/diagnostics.h"

namespace halvane::kiv {
namespace {

constexpr std::array<Duration, 3> kReconnectWaits{5s, 15s, 30s};
constexpr Duration kTokenRefreshPeriod = 30s;

Task<Result<KivEvent>> notConnected() {
  co_return Result<KivEvent>::failure(
      std::make_exception_ptr(OndriMeetingsClientException("The socket has no open session")));
}

}  // namespace

KivSocketImpl::KivSocketImpl(const Scope& parent, Options options)
    : scope_(parent, parent.executor()),
      options_(std::move(options)),
      webSockets_(scope_, [this] { connectionState_.set({Connecting()}); }) {}

void KivSocketImpl::connect() {
  reconnectStopped_ = false;
  startConnection(Attempt::REQUESTED);
}

void KivSocketImpl::disconnect(bool forgetSession) {
  reconnectStopped_ = true;
  // Drops the session id and its key but keeps the domain, so the next connection starts a new
  // session at the same place.
  if (forgetSession) serverSession_ = {.domainOverride = serverSession_.domainOverride};
  reconnectJob_.cancel();
  connectionJob_.cancel();
  endConnection();
}

void KivSocketImpl::hold() {
  // Connected is reported only after session_ has been set, so this check also guards the call
  // below.
  if (!connectionState_.get().is<Connected>()) return;
  session_->hold();
  connectionState_.set({Hold()});
}

void KivSocketImpl::resume() {
  if (!connectionState_.get().is<Hold>()) return;
  session_->resume();
  connectionState_.set({Connected{connectMessage_}});
}

Task<Result<KivEvent>> KivSocketImpl::send(KivEvent::Request request) {
  return session_ ? session_->send(std::move(request)) : notConnected();
}

void KivSocketImpl::setOnMessageListener(std::shared_ptr<MessageListener> listener) {
  listeners_.messageListener = std::move(listener);
}

void KivSocketImpl::setOnChatMessageListener(std::shared_ptr<ChatMessageListener> listener) {
  listeners_.chatMessageListener = std::move(listener);
}

void KivSocketImpl::startConnection(Attempt attempt) {
  // Does nothing while a connection job is active, so a connect() and a retry that falls due
  // cannot both open a session.
  if (!connectionJob_.isActive()) connectionJob_ = scope_.launch(keeping(shared_from_this(), runConnection(attempt)));
}

Task<> KivSocketImpl::runConnection(Attempt attempt) {
  auto failure = co_await failureOf(openSession());
  // A requested attempt that fails to open ends here, without a retry; an automatic one goes on to
  // handleDisconnect() and the next wait.
  if (failure && attempt == Attempt::REQUESTED) std::rethrow_exception(failure);
  // Passes a copy of the pointer, because endConnection() clears session_ while the reading loop
  // may still use the session.
  if (!failure) failure = co_await failureOf(readBatches(session_));
  if (failure) Log::e(kLogTag, "The socket's connection failed", failure);

  // After a `disconnect` the fields may already belong to the next connection.
  throwIfCancelled();
  // Cleared before Disconnected is reported, so that a connect() made in response is not ignored
  // because of this ending job.
  connectionJob_ = {};
  endConnection();
  handleDisconnect();
}

Task<> KivSocketImpl::openSession() {
  auto token = co_await options_.tokenListener->getToken();
  // An attempt cancelled while it waited for the token must not overwrite the fields of a newer
  // one.
  throwIfCancelled();
  token_ = std::move(token);
  connectionStart_ = monotonicNow();
  connectionState_.set({Open()});
  session_ = co_await webSockets_.tolmSession(buildHttpRequest(options_, serverSession_, *token_));
}

Task<> KivSocketImpl::readBatches(std::shared_ptr<TolmWebSocketSession> session) {
  while (auto batch = co_await session->nextBatch()) {
    handleSystemMessages(*batch);
    // A failing listener costs the rest of this batch, but the connection reads on.
    if (const auto failure = co_await failureOf(listeners_.publishMessages(std::move(*batch)))) {
      Log::e(kLogTag, "A message listener failed", failure);
    }
  }
}

void KivSocketImpl::endConnection() {
  tokenRefreshJob_.cancel();
  // Without a session the previous connectionTime_ stays, so a repeated call reports the same
  // duration again.
  if (const auto session = std::exchange(session_, nullptr)) {
    session->close();
    connectionTime_ = monotonicNow() - connectionStart_;
  }
  connectionState_.set({Disconnected{connectionTime_}});
}

void KivSocketImpl::handleDisconnect() {
  reconnectJob_.cancel();
  // Successive drops wait 5, 15 and 30 seconds, and a fourth gets no retry; an acknowledgement
  // starts the count over.
  if (reconnectStopped_ || retryCount_ >= kReconnectWaits.size()) return;
  reconnectJob_ = scope_.launch([self = shared_from_this(), wait = kReconnectWaits[retryCount_++]]() -> Task<> {
    co_await delay(wait);
    // The connection runs as a job of its own, so cancelling reconnectJob_ later does not end it.
    self->startConnection(Attempt::AUTOMATIC);
  });
}

void KivSocketImpl::handleSystemMessages(KivBatch& batch) {
  // Moves everything out and puts back what could be obeyed, which keeps the order. A malformed
  // message is logged and never reaches the listeners.
  for (auto& message : std::exchange(batch, {})) {
    try {
      obey(SystemMessage::of(message), message);
      batch.push_back(std::move(message));
    } catch (const std::exception&) {
      Log::e(kLogTag, fmt::format("Skipping a malformed message of type {}", message.type), std::current_exception());
    }
  }
}

void KivSocketImpl::obey(const SystemMessage& order, const KivMessage& message) {
  switch (order.kind) {
    case SystemMessage::Kind::NONE:
      break;
    case SystemMessage::Kind::ACKNOWLEDGEMENT:
      updateConnectionState(order, message);
      break;
    case SystemMessage::Kind::RECONNECT:
      // A socket on hold ignores the order, though the message still goes to the listeners.
      if (connectionState_.get().is<Hold>()) break;
      // The session's end then leads to the usual wait.
      session_->close();
      tokenRefreshJob_.cancel();
      reconnectStopped_ = false;
      break;
    case SystemMessage::Kind::DOMAIN_CHANGE:
      // The old session id and key are dropped with the old domain. Retries stop too, so the new
      // domain is used when connect() is called again.
      serverSession_ = {.domainOverride = order.domain};
      reconnectStopped_ = true;
      break;
    case SystemMessage::Kind::STOP:
      reconnectStopped_ = true;
      break;
  }
}

void KivSocketImpl::updateConnectionState(const SystemMessage& acknowledgement, const KivMessage& message) {
  // Stored even when already connected, since resume() reports the latest one.
  connectMessage_ = message;
  // An acknowledgement without an id or key leaves the known one in place.
  if (acknowledgement.sessionId) serverSession_.sessionId = acknowledgement.sessionId;
  if (acknowledgement.xa) serverSession_.xa = acknowledgement.xa;
  if (connectionState_.get().is<Connected>()) return;

  retryCount_ = 0;
  connectionState_.set({Connected{message}});
  tokenRefreshJob_.cancel();
  if (token_ && token_->scopes) tokenRefreshJob_ = scope_.launch(keeping(shared_from_this(), runTokenRefresh()));
}

Task<> KivSocketImpl::runTokenRefresh() {
  for (;;) {
    co_await delay(kTokenRefreshPeriod);
    try {
      co_await refreshToken();
    } catch (const std::exception& failure) {
      // A failed refresh is logged with its cause, and the loop tries again after the next period.
      const auto* own = dynamic_cast<const OndriMeetingsClientException*>(&failure);
      Log::e(kLogTag, "Vrel Socket OAuth Token Refresh Exception ===> " + traceOf(own ? own->cause() : nullptr),
             std::current_exception());
    }
  }
}

Task<> KivSocketImpl::refreshToken() {
  std::optional<KivToken> fresh = co_await options_.tokenListener->getToken();
  throwIfCancelled();
  // A token without scopes counts as none here: token_ becomes empty and nothing is sent. An
  // unchanged token also sends nothing.
  if (!fresh->scopes) fresh.reset();
  if (fresh == token_) co_return;
  token_ = fresh;
  if (!fresh) co_return;

  co_await send(KivReAuthRequest({{"ticket", fresh->value},
                                  {"oprscope", fresh->scopes->operation},
                                  {"userscope", fresh->scopes->user},
                                  {"orgscope", fresh->scopes->organisation},
                                  {"authtype", fresh->authType}}));
}

}  // namespace halvane::kiv
