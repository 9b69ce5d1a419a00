/*
 * Receives push messages and sends client statistics over a WebSocket. One socket is made together
 * with the channel and serves all of its attempts; each attempt disconnects it, connects it again
 * and waits for the connected state. The constructor also starts the two subscriptions that log
 * state changes and unpack incoming batches. The socket asks AccessTokens for a token when it
 * needs one, and its current state answers isConnected.
 */
#include "auth/client_access_token.h"
#include "logging/client_log.h"
#include "meetingsclient/data/messaging/channel_base.h"
#include "runtime/one_shot.h"
#include "tolm/kiv/kiv_socket.h"

namespace halvane {
namespace {

class AccessTokens final : public KivSocket::TokenListener {
 public:
  AccessTokens(std::string userId, std::string authType) : userId_(std::move(userId)), authType_(std::move(authType)) {}

  // Asks for the token on every call and stores nothing, so a reconnection does not depend on a
  // token kept here.
  Task<KivToken> getToken() override {
    co_return OndriToken(co_await auth::ClientAccessTokenImpl::instance().token(userId_), authType_);
  }

 private:
  const std::string userId_;
  const std::string authType_;
};

// Takes the pending send by value, so the coroutine owns it after sendStatistics has returned. The
// outcome goes to the log only and nothing is sent again. A success may come without data, which
// is logged as null.
Task<> logOutcomeOf(Task<Result<KivEvent>> sent) {
  const auto result = co_await std::move(sent);
  if (const auto& error = result.error()) {
    Log::e("Sending client stat failed " + textOf(error->message), error->cause);
  } else {
    Log::d(kDefaultTag, "Sent client stat " + (result.data() ? result.data()->toString() : "null"));
  }
}

/// The engine's own WebSocket to the messaging service.
class SocketChannel final : public ChannelBase {
 public:
  SocketChannel(Session& session, ChannelSettings settings) : ChannelBase(session, std::move(settings)) {
    // options() is evaluated inside the block too, so an OndriMeetingsClientException raised while
    // it collects the domains is handled like a failed creation. The channel then exists without a
    // socket: it reports itself as not connected and has no session id.
    try {
      socket_ = KivSocket::create(session_.scope, options());
    } catch (const OndriMeetingsClientException&) {
      Log::e("The messaging socket could not be made", std::current_exception());
      // The subscriptions below dereference the socket, so they must not be reached without one.
      return;
    }
    // One of each for all attempts, and for the reconnections that the socket makes by itself.
    session_.launch(socket_->connectionState().stream().forEach(logState));
    session_.launch(socket_->messages().forEach([this](const KivBatch& batch) { receive(batch); }));
  }

  bool isConnected() const override { return socket_ && isUp(socket_->connectionState().get()); }
  Session::Text sessionId() const override { return socket_ ? socket_->sessionId() : std::nullopt; }

  void sendStatistics(JsonObject report) override {
    // Statistics that arrive while the socket is down are dropped, not queued for later.
    if (!isConnected()) return;
    KivTask task(kTolmProductId, kStatisticsType, std::move(report));
    task.header[kStatisticsKey] = session_.conferenceId();
    session_.launch(logOutcomeOf(socket_->send(std::move(task))));
  }

  void stop() override {
    if (socket_) socket_->disconnect(true);
  }

 private:
  static bool isUp(const KivSocket::ConnectionState& state) { return state.is<KivSocket::Connected>(); }

  KivSocket::Options options() const {
    return {
        .url = {.domain = required(session_.state.tolmDomain, "Tolm domain"),
                .subdomain = required(session_.state.tolmSubDomain, "Tolm sub domain"),
                .path = tolmServicePath(settings_.isCustomDomain) + "/pconnect"},
        .tolmId = session_.ownUserId(),
        .productId = std::string(kTolmProductId),
        .config = {kTolmConfigurationBits},
        .displayName = session_.configuration()->username(),
        .appInfo = {.userAgent = session_.address.userAgent},
        .tokenListener = std::make_shared<AccessTokens>(session_.ownUserId(), kAuthType),
    };
  }

  Task<> attempt() override {
    // Any earlier connection is closed first, so each attempt begins with a new connect().
    stop();
    addOndriLog(Category::TOLM_CONNECTION, Phase::INITIATED);
    co_await inTime(connected());
  }

  Task<> connected() {
    // Without a socket the attempt runs into its time-out.
    if (!socket_) co_await OneShot<>().wait();
    // Only a connected state ends this wait. Other states are passed over, so an attempt that
    // fails to connect ends through inTime.
    auto up = socket_->connectionState().stream().first(isUp);
    socket_->connect();
    co_await std::move(up);
  }

  static void logState(const KivSocket::ConnectionState& state) {
    ClientLog::d("VrelKiv", "connectionState={}", state.toString());
    const auto* up = std::get_if<KivSocket::Connected>(&state.kind);
    // A state other than Connected, or a message without data, becomes a null JSON value. The
    // object test below then covers these cases along with data of another JSON kind, and no
    // completion is recorded.
    const auto data = up && up->message.data ? parseLenient(up->message.data->text) : JsonValue();
    if (const auto* rsid = data.is_object() ? data.get_object().if_contains("rsid") : nullptr) {
      addOndriLog(Category::TOLM_CONNECTION, Phase::COMPLETED, {.info2 = textOf(primitiveText(*rsid))});
    }
  }

  void receive(const KivBatch& batch) const {
    for (const auto& message : batch) {
      // Messages without data are skipped. The parsing is passed to deliver as a callback, so it
      // runs under deliver's control and not directly in this loop.
      if (message.data) deliver([&] { return pushMessageIn(*message.data); });
    }
  }

  std::shared_ptr<KivSocket> socket_;
};

}  // namespace

std::shared_ptr<MessagingChannel> makeSocketChannel(Session& session, ChannelSettings settings) {
  return std::make_shared<SocketChannel>(session, std::move(settings));
}

}  // namespace halvane
