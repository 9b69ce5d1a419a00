/*
 * Manages the process's shared client and the start of its meeting sessions. `instance` creates
 * the client on demand, and `initMeetingSession` gives it a new repository, closes the one before
 * and launches the validation in the new session's scope. When a session ends, its repository
 * calls `releaseClient`, which lets go of the shared client, so a later `instance` makes a fresh
 * one. The singleton's mutex guards the client pointer and the changes made here to the display
 * name listener.
 */
#include <mutex>

#include <halvane/host_services.h>

#include "logging/client_log.h"
#include "meetingsclient/client_core.h"
#include "meetingsclient/data/initialisation/base_url.h"
#include "meetingsclient/domain/users.h"
#include "meetingsclient/use_cases.h"
#include "support/immortal.h"

namespace halvane {
namespace {

using Client = OndriMeetingsClient;

/// The process's client.
struct Singleton {
  std::mutex mutex;
  std::shared_ptr<Client> client;
};

/// Closes a session that its client no longer holds.
Job closeAbandoned(const std::shared_ptr<OndriMeetingsRepository>& repository) {
  if (!repository) return {};
  // Runs detached from the session's scope, since disposal ends the session and must not be
  // cancelled along with it. The use case gets only a reference, so `keeping` holds the repository
  // for it.
  return launchDetached(repository->session().scope.executor(),
                        keeping(repository, DisposeUseCase::invoke(*repository, true)));
}

}  // namespace

std::exception_ptr Client::Core::notInitialised() {
  return std::make_exception_ptr(OndriMeetingsClientException(
      "OndriMeetingsClient has not been initialized! Please invoke init before invoking this API."));
}

Client::Core::Repository Client::Core::repositoryOrThrow() const {
  auto repository = currentRepository.get();
  if (!repository) std::rethrow_exception(notInitialised());
  return repository;
}

Client::OndriMeetingsClient() : core_(std::make_shared<Core>()) {}

OndriMeetingsClient::~OndriMeetingsClient() {
  // A session whose scope is already cancelled needs no second disposal.
  if (const auto repository = core_->currentRepository.get();
      repository && !repository->session().scope.isCancelled()) {
    closeAbandoned(repository);
  }
}

std::shared_ptr<Client> Client::instance() {
  auto& singleton = immortal<Singleton>();
  std::lock_guard lock(singleton.mutex);
  if (!singleton.client) singleton.client = std::make_shared<OndriMeetingsClientImpl>();
  return singleton.client;
}

void Client::setOndriMeetingsClientLogger(std::shared_ptr<logging::OndriMeetingsClientLogger> logger) {
  ClientLog::setLogger(std::move(logger));
  // Installs the plain media logger, whose lines go on to the client logger set above, so the host
  // receives both kinds in one place.
  OndriCoreLoggerImpl::setLogger(std::make_shared<logging::OndriCoreLogger>());
}

void Client::setOnGetDisplayNameListener(DisplayNameListener getUserDisplayNames) {
  auto& singleton = immortal<Singleton>();
  // A client that is no longer the process's own leaves the current listener alone.
  std::lock_guard lock(singleton.mutex);
  // The listener that this replaces is destroyed with the argument, after the lock.
  if (singleton.client.get() == this) getUserDisplayNames = setDisplayNameListener(std::move(getUserDisplayNames));
}

void Client::initMeetingSession(SessionCredentials credentials, OndriMeetingsRemoteConfigs ondriMeetingsRemoteConfigs,
                                std::optional<OndriTolmConfiguration> ondriTolmConfiguration,
                                Completion<std::string> completion) {
  // A session releases the process's client only while that client still holds it.
  const auto releaseClient = [](const OndriMeetingsRepository& ended) {
    // Declared before the lock, so both are destroyed after it is released. The client's
    // destructor and the host's listener thus never run under the mutex.
    std::shared_ptr<Client> released;
    DisplayNameListener listener;
    auto& singleton = immortal<Singleton>();
    std::lock_guard lock(singleton.mutex);
    // After a second `initMeetingSession` the client holds another repository, so the end of the
    // first session changes nothing here.
    if (!singleton.client || singleton.client->core_->currentRepository.get().get() != &ended) return;
    released = std::exchange(singleton.client, nullptr);
    listener = setDisplayNameListener(nullptr);
  };

  const auto& remote = ondriMeetingsRemoteConfigs;
  Core::Repository repository;
  try {
    if (!isValidBaseUrl(remote.baseUrl)) {
      throw OndriMeetingsClientException("The base URL needs to be in the format https://www.example.com");
    }
    repository = OndriMeetingsRepository::create(
        {remote.baseUrl, getPlatform()->userAgent(remote.appName), remote.bundleId}, releaseClient);
  } catch (const std::exception&) {
    // No session exists yet to carry the failure, so it goes to the completion directly, on the
    // pool, and the current repository stays untouched.
    return PendingCompletion(std::move(completion)).fail(std::current_exception());
  }

  // The new repository is in place before the old one starts to close, so the old session's
  // `releaseClient` finds a different repository and keeps the client.
  const auto predecessor = closeAbandoned(core_->currentRepository.exchange(repository));
  // The task owns the completion; if the session ends before the task has settled, the completion
  // reports that end.
  repository->session().scope.launch(
      Core::body<GetClientTokenAfterValidationUseCase>(repository, std::move(completion), std::move(credentials),
                                                       remote, std::move(ondriTolmConfiguration), predecessor));
}

}  // namespace halvane
