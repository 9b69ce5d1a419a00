/*
 * Receives pushed messages by long polling and offers them through the common channel interface.
 * An attempt makes the polling client if there is none yet and then registers a session with it;
 * the answer to that registration decides whether the channel counts as connected and supplies its
 * session id. The client calls back through PollingProtocol, which supplies credentials and
 * domains, hands messages on and starts a new registration when the connection is lost.
 */
#include <halvane/host_services.h>

#include "auth/client_access_token.h"
#include "logging/client_log.h"
#include "meetingsclient/data/messaging/channel_base.h"
#include "meetingsclient/data/tolm/polling_client.h"

namespace halvane {
namespace {

/// What the polling client knows of the session. Its tasks may outlive the session, so this holds copies.
struct PollingProtocol final : OndriTolmHandlerProtocol {
  // Fetches the token at each request and puts it into a copy, so the stored credentials keep only
  // the fields that createClient filled in.
  Task<TolmCredentials> getCredentials() override {
    auto current = credentials;
    current.token = co_await auth::ClientAccessTokenImpl::instance().token(userId);
    co_return current;
  }
  std::string getTolmDomain() override { return required(domain, "Tolm domain"); }
  std::string getTolmSubDomain() override { return required(subDomain, "Tolm sub domain"); }
  void updatePollingConnection(bool connected) override {
    // A report of being connected needs no action, since the channel reads that state from the
    // client's registration answer.
    if (!connected) onLost();
  }
  void onMessage(std::string opr, std::string message) override { onPush({std::move(opr), std::move(message)}); }

  std::string userId;
  TolmCredentials credentials;
  Session::Text domain;
  Session::Text subDomain;
  std::function<void()> onLost;
  std::function<void(PushMessage)> onPush;
};

/// Long polling. It only receives, so statistics are dropped.
class PollingChannel final : public ChannelBase {
 public:
  using ChannelBase::ChannelBase;

  bool isConnected() const override { return client_ && client_->registerAnswer(); }
  Session::Text sessionId() const override {
    return isConnected() ? Session::Text(client_->registerAnswer()->sId) : std::nullopt;
  }
  void sendStatistics(JsonObject) override {}
  void stop() override {
    if (client_) client_->cancelPolling();
  }

 private:
  Task<> attempt() override {
    // The client is kept between attempts, so a later attempt only registers again. If making it
    // failed, it is still null and the next attempt tries once more.
    if (!client_) co_await createClient();
    addOndriLog(Category::TOLM_CONNECTION, Phase::INITIATED);
    // createClient logs its failure and returns normally, so the attempt has to fail here, before
    // the null client is used.
    if (!client_) throw OndriMeetingsClientException("tolmPollingClient is null");
    co_await registerSession();
    logRegistration(sessionId(), client_->registerAnswer()->rsID);
  }

  Task<> createClient() {
    auto protocol = std::make_shared<PollingProtocol>();
    protocol->userId = session_.ownUserId();
    protocol->credentials = {.authType = kAuthType,
                             .osCode = getPlatform()->osCode(),
                             .dName = session_.configuration()->username().value_or("")};
    protocol->domain = session_.state.tolmDomain;
    protocol->subDomain = session_.state.tolmSubDomain;
    // Registers again on the client that exists instead of running a whole attempt.
    protocol->onLost = session_.weakly([this] { session_.launch(registerSession()); });
    protocol->onPush = settings_.onMessage;

    // canPoll captures the session's shared state and not this channel.
    TolmPollingClient::Settings settings{
        .userId = protocol->userId,
        .protocol = protocol,
        .canPoll = [state = session_.sharedState] { return state->isNetworkAvailable.get(); },
        .isCustomDomain = settings_.isCustomDomain,
    };
    // Awaited outside the try block: an exception from here ends the attempt at once, while a
    // failed creation is logged and noticed by the caller.
    settings.ticket = co_await accessToken();
    try {
      client_ = TolmPollingClient::create(session_.scope, std::move(settings));
    } catch (const OndriMeetingsClientException&) {
      Log::e("The polling client could not be made", std::current_exception());
    }
  }

  Task<> registerSession() { dataOrThrow(co_await client_->registerTolmSession()); }

  std::shared_ptr<TolmPollingClient> client_;
};

}  // namespace

std::shared_ptr<MessagingChannel> makePollingChannel(Session& session, ChannelSettings settings) {
  return std::make_shared<PollingChannel>(session, std::move(settings));
}

}  // namespace halvane
