/*
 * Declares the socket behind the public interface. Its fields fall into those that outlast a
 * connection, such as the server's session data, and those that endConnection() clears or
 * replaces. Three jobs drive it: one connects and reads, one waits to reconnect, and one refreshes
 * the token.
 */
#pragma once

#include <cstddef>
#include <memory>
#include <optional>

#include "tolm/kiv/internals/listeners.h"
#include "tolm/kiv/internals/tolm_web_sockets.h"
#include "tolm/kiv/kiv_socket.h"

namespace halvane::kiv {

// Must be owned by a shared_ptr, because its jobs hold shared_from_this() to keep it alive while
// they run.
class KivSocketImpl final : public KivSocket, public std::enable_shared_from_this<KivSocketImpl> {
 public:
  KivSocketImpl(const Scope& parent, Options options);

  std::optional<std::string> sessionId() const override { return serverSession_.sessionId; }
  const Value<ConnectionState>& connectionState() const override { return connectionState_; }
  Stream<KivBatch> messages() const override { return listeners_.messages(); }

  void connect() override;
  void disconnect(bool forgetSession) override;
  void hold() override;
  void resume() override;
  Task<Result<KivEvent>> send(KivEvent::Request request) override;

  void setOnMessageListener(std::shared_ptr<MessageListener> listener) override;
  void setOnChatMessageListener(std::shared_ptr<ChatMessageListener> listener) override;

 private:
  // Decides what a failure to open does: REQUESTED passes it on, AUTOMATIC leads to the next
  // retry.
  enum class Attempt { REQUESTED, AUTOMATIC };

  void startConnection(Attempt attempt);
  Task<> runConnection(Attempt attempt);
  Task<> openSession();
  Task<> readBatches(std::shared_ptr<TolmWebSocketSession> session);
  /// Closes and forgets whatever belongs to the present connection, and reports `Disconnected`.
  void endConnection();
  void handleDisconnect();

  /// Also takes the malformed ones out of `batch`.
  void handleSystemMessages(KivBatch& batch);
  void obey(const SystemMessage& order, const KivMessage& message);
  void updateConnectionState(const SystemMessage& acknowledgement, const KivMessage& message);

  Task<> runTokenRefresh();
  Task<> refreshToken();

  // Declared before webSockets_, which is constructed from it.
  Scope scope_;
  const Options options_;
  const TolmWebSockets webSockets_;
  Listeners listeners_;
  Value<ConnectionState> connectionState_;

  // Outlasts a connection, so that the next request can resume the session.
  ServerSession serverSession_;
  KivMessage connectMessage_;
  // Empty until the first token arrives, and again after a refresh that yields no scopes.
  std::optional<KivToken> token_;

  std::shared_ptr<TolmWebSocketSession> session_;
  /// When the attempt that opened `session_` began.
  Duration connectionStart_{};
  // How long the last session lasted, counted from connectionStart_; an attempt that got no
  // session leaves it unchanged.
  Duration connectionTime_{};
  /// Reconnections since the last acknowledgement.
  std::size_t retryCount_ = 0;
  // Set by disconnect(), a stop order or a domain change; cleared by connect() and by a reconnect
  // order.
  bool reconnectStopped_ = false;

  Job connectionJob_;
  Job reconnectJob_;
  Job tokenRefreshJob_;
};

}  // namespace halvane::kiv
