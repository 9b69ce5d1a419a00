#include "meetingsclient/data/tolm/polling_client.h"

#include <algorithm>
#include <utility>

#include <fmt/ranges.h>

#include "logging/client_log.h"
#include "meetingsclient/data/tolm/tolm_service.h"
#include "runtime/clock.h"

namespace halvane {
namespace {

constexpr Duration kGatePause = 1000ms;
// A poll that fails at once, as it does while the network is down locally, is repeated after a pause that doubles with
// each failure in a row, up to the fifth.
constexpr Duration kFirstRetryPause = 500ms;
constexpr int kLongestPauseAt = 5;
// Longer than the service holds a poll. A connection that died without a word gives no answer ever.
constexpr Duration kLongestPoll = 120s;
// Only a poll is meant to be held open. Without a limit here, a silent server would hang the initialisation.
constexpr Duration kRegistrationTimeout = 30s;
constexpr std::string_view kPollFailure = "startTolmPolling inner exception occurred";

std::string baseHostOf(const TolmPollingClient::Settings& settings) {
  const auto subDomain = settings.protocol->getTolmSubDomain();
  return subDomain + "." + settings.protocol->getTolmDomain() + tolmServicePath(settings.isCustomDomain);
}

std::optional<OndriTolmRegisterMsgResponse> registerRecordIn(const OndriTolmResponse& envelope) {
  if (!envelope.ondriBaseTolmMessage) return std::nullopt;
  try {
    return fromJson<OndriTolmRegisterMsgResponse>(*envelope.ondriBaseTolmMessage);
  } catch (const JsonError&) {
    return std::nullopt;
  }
}

Task<> logFailureOf(Task<Result<>> registration) {
  const auto result = co_await std::move(registration);
  if (result.error()) Log::e("registerTolmSession error " + result.error()->toString());
}

}  // namespace

struct TolmPollingClient::Registration {
  Job job;
  /// A cancelled job leaves it as it is.
  std::exception_ptr failure = std::make_exception_ptr(ScopeEnded());
};

std::shared_ptr<TolmPollingClient> TolmPollingClient::create(const Scope& parent, Settings settings) {
  auto client = std::make_shared<TolmPollingClient>(parent, std::move(settings));
  client->scope_.launch(keeping(client, logFailureOf(client->registerTolmSession())));
  return client;
}

TolmPollingClient::TolmPollingClient(const Scope& parent, Settings settings)
    : settings_(std::move(settings)),
      apiHandler_(baseHostOf(settings_), [protocol = settings_.protocol] { return protocol->getCredentials(); }),
      eventHandler_(settings_.protocol),
      scope_(parent, parent.executor()) {}

Task<Result<>> TolmPollingClient::registerTolmSession() {
  // It is a task of its own, so that it goes on for the others when one of those who wait is cancelled.
  if (!registration_ || registration_->job.isCompleted()) {
    registration_ = std::make_shared<Registration>();
    registration_->job = scope_.launch([self = shared_from_this()]() -> Task<> {
      self->registration_->failure = co_await failureOf(self->openSession());
    });
  }
  return resultOf(registration_);
}

Task<Result<>> TolmPollingClient::resultOf(std::shared_ptr<const Registration> registration) {
  co_await registration->job.join();
  co_return registration->failure ? Result<>::failure(registration->failure) : Result<>::success();
}

Task<> TolmPollingClient::openSession() {
  const auto credentials = co_await settings_.protocol->getCredentials();
  const auto response =
      co_await withTimeout(kRegistrationTimeout, apiHandler_.registerClient(registerQuery(credentials)));
  const auto envelopes = dataOrThrow(toOndriMeetingsClientResultInternal(response)).value_or(Envelopes());

  bool isOpen = false;
  for (const auto& envelope : envelopes) {
    auto record = registerRecordIn(envelope);
    if (!record) {
      handOver(envelope);
      continue;
    }
    ClientLog::d("TolmSessionRegistration", "tolmRegisterDetails={}", textOf(*record));
    if (!record->xa) continue;
    registerAnswer_ = std::move(record);
    isOpen = true;
  }
  if (!isOpen) throw OndriMeetingsClientException("The registration gave no session to poll");

  acknowledge(envelopes);
  pollTask_.cancel();
  pollTask_ = scope_.launch(keeping(shared_from_this(), poll()));
  settings_.protocol->updatePollingConnection(true);
}

Task<> TolmPollingClient::poll() {
  try {
    // Failed polls in a row.
    int failCount = 0;
    while (true) {
      while (!settings_.canPoll()) co_await delay(kGatePause);

      Log::d(kDefaultTag, "startTolmPolling called");
      std::optional<Response<Envelopes>> response;
      try {
        response = co_await withTimeout(kLongestPoll, apiHandler_.startTolmPolling(pollQuery()));
      } catch (const TimedOut&) {
        // It has waited long enough, and the next poll leaves at once.
        Log::e(kDefaultTag, "startTolmPolling got no answer", std::current_exception());
        continue;
      }
      if (response->isSuccess()) {
        const auto envelopes = std::move(response->data).value_or(Envelopes());
        for (const auto& envelope : envelopes) handOver(envelope);
        acknowledge(envelopes);
        failCount = 0;
      } else {
        ++failCount;
        co_await delay(kFirstRetryPause * (1 << (std::min(failCount, kLongestPauseAt) - 1)));
      }
    }
  } catch (const Cancelled&) {
    Log::e(kPollFailure, std::make_exception_ptr(ScopeEnded()));
  } catch (const std::exception&) {
    Log::e(kPollFailure, std::current_exception());
  }
}

platform::Pairs TolmPollingClient::registerQuery(const TolmCredentials& credentials) const {
  return {{"prd", std::string(kTolmProductId)},
          {"oscode", credentials.osCode},
          {"config", std::to_string(kTolmConfigurationBits)},
          {"dname", credentials.dName},
          {"juid", settings_.userId},
          {"sessiontype", "64"},
          {"authtype", credentials.authType},
          {"ticket", credentials.token},
          {"tid", fmt::format("{}_{}_{}", settings_.userId, kTolmProductId, nowMillis())}};
}

platform::Pairs TolmPollingClient::pollQuery() const {
  return {{"c", fmt::format("{}:{}", kTolmProductId, settings_.userId)},
          {"i", registerAnswer_->sId},
          {"xa", *registerAnswer_->xa},
          {"s", fmt::format("{}", fmt::join(sequenceNumbers_, ","))},
          {"ticket", settings_.ticket}};
}

void TolmPollingClient::handOver(const OndriTolmResponse& envelope) const {
  try {
    eventHandler_.onMessage(envelope.ondriBaseTolmMessage);
  } catch (const std::exception&) {
    Log::e(kPollFailure, std::current_exception());
  }
  // The event may have ended the session.
  throwIfCancelled();
}

void TolmPollingClient::acknowledge(const Envelopes& envelopes) {
  sequenceNumbers_.clear();
  for (const auto& envelope : envelopes) sequenceNumbers_.push_back(envelope.seq.value_or(0));
}

}  // namespace halvane
