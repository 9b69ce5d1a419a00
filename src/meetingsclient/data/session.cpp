/*
 * Holds what the parts of one conference session share: its address, state, API, store and media
 * connections, with lookups over them. Before the validation there is no configuration, and the
 * lookups fall into two kinds: those that need it fail, while the yes-or-no questions and the
 * settings fall back to a default. The server's clock belongs to the first kind, so whatever asks
 * it for a time has to wait for the validation.
 */
#include "meetingsclient/data/session.h"

#include <algorithm>

#include "auth/client_access_token.h"
#include "logging/client_log.h"
#include "meetingsclient/domain/users.h"

namespace halvane {
namespace {

// The one place that turns a missing configuration into an exception. Callers that can do without
// one read state.configuration themselves.
std::shared_ptr<SessionConfiguration> configurationOf(const SessionState& state) {
  auto configuration = state.configuration.get();
  if (!configuration) throw OndriMeetingsClientException("The session has not been validated yet");
  return configuration;
}

// Absent both before the validation and when the configuration names no user.
Session::Text userIdOf(const SessionState& state) {
  const auto configuration = state.configuration.get();
  return configuration ? configuration->userId() : std::nullopt;
}

/// It fails before the validation, in place of making up a time.
std::function<std::int64_t()> serverClockOf(std::shared_ptr<SessionState> state) {
  return [state] { return configurationOf(*state)->serverTimeInMillis(); };
}

}  // namespace

// The callbacks capture the shared state and not the session, so they stay usable for as long as
// their holders keep them, even beyond the session.
Session::Session(SessionAddress sessionAddress)
    : address(std::move(sessionAddress)),
      api(std::make_shared<MeetingsAPIDataSource>(MeetingsAPIHandler::Settings{
          .baseUrl = address.baseUrl,
          .userAgent = address.userAgent,
          .bundleId = address.bundleId,
          .serverTimeProvider = serverClockOf(sharedState),
          .clientAccessTokenProvider =
              [held = sharedState] { return auth::ClientAccessTokenImpl::instance().token(userIdOf(*held)); },
      })),
      store(serverClockOf(sharedState)),
      media(std::make_shared<OndriMeetingsMediaConnectionDataSource>(scope, serverClockOf(sharedState))) {}

std::string Session::conferenceId() const { return required(state.conferenceId.get(), "Conference id"); }

std::shared_ptr<SessionConfiguration> Session::configuration() const { return configurationOf(state); }

std::string Session::ownUserId() const { return required(configuration()->userId(), "User id"); }

std::string Session::messagingSessionId() const {
  return required(channel ? channel->sessionId() : std::nullopt, "Messaging session id");
}

// Asks a yes-or-no question of the configuration, given as a pointer to a member function; without
// a configuration the answer is no.
bool Session::holds(bool (OndriMeetingsConfigurations::*question)() const) const {
  const auto current = state.configuration.get();
  return current && (*current.*question)();
}

GlobalSettings Session::globalSettings() const {
  const auto current = state.configuration.get();
  return (current ? current->globalSettings() : std::nullopt).value_or(GlobalSettings());
}

// Compares optionals, so an absent id equals an absent own id; isOwnUserAmong, which gets real
// ids, finds no match while the own id is absent.
bool Session::isOwnUser(const Text& userId) const { return userId == userIdOf(state); }

void Session::PendingArrival::note(const MediaStatus& newer) {
  for (const auto field :
       {&MediaStatus::audioEnabled, &MediaStatus::enableAudioRestricted, &MediaStatus::videoEnabled}) {
    // Only fields that the newer status sets are taken over. If audio was noted as on and the
    // newer one says only that video is off, both facts are kept.
    if (newer.*field) status.*field = newer.*field;
  }
}

Session::PendingArrival* Session::pendingArrivalOf(const std::string& userId) {
  const auto waiting = pendingArrivals.find(userId);
  return waiting == pendingArrivals.end() ? nullptr : &waiting->second;
}

bool Session::isOwnUserAmong(const std::vector<std::string>& userIds) const {
  return std::ranges::count(userIds, userIdOf(state)) > 0;
}

// An absent id counts as the own session; a given one needs a channel to be compared with.
bool Session::isOwnMessagingSession(const Text& sessionId) const {
  return !sessionId || (channel && sessionId == channel->sessionId());
}

Task<Session::Text> Session::resolveDisplayName(Text userId) const {
  if (!userId) co_return std::nullopt;
  try {
    // The host's name goes before the stored one. If asking throws, the store is not tried either,
    // and the member is left without a name.
    if (auto name = co_await askHostForName(*userId)) co_return name;
    const auto member = co_await store.getMeetingMemberById(conferenceId(), *userId).once();
    if (member) co_return member->name;
  } catch (const std::exception&) {
    Log::e("A member's name could not be looked up", std::current_exception());
  }
  co_return std::nullopt;
}

Task<Session::Text> Session::askHostForName(std::string userId) {
  // Only ids with this prefix are put to the host, which knows them by their original form; for
  // others the caller goes on to the store.
  if (!userId.starts_with("QV_")) co_return std::nullopt;
  const auto plainId = getOriginalUserIdFromOndriUserId(userId);
  const auto names = co_await askDisplayNames({plainId});
  co_return names && names->contains(plainId) ? Text(names->at(plainId)) : std::nullopt;
}

// Takes the call by value, so that the coroutine owns it until it has finished; its result is
// dropped.
Task<> sendAndForget(Call call) { co_await std::move(call); }

}  // namespace halvane
