/*
 * Keeps an access token for each user and renews it through a callback that the host or the engine
 * supplies. `token` returns the stored token while `isAvailable` holds, and otherwise goes through
 * `refresh`, which collects the arguments, awaits the callback and stores its answer. `set` has to
 * come first, because a refresh needs a stored refresh token. Two locks share the work:
 * `refreshing_` lets one refresh run at a time and is held across the wait, while `mutex_` guards
 * the fields and is held only for short, non-suspending steps. `get` and `forceUpdate` block the
 * calling thread on the same coroutines.
 */
#include "auth/client_access_token.h"

#include "logging/client_log.h"
#include "records/exported.h"
#include "runtime/clock.h"
#include "runtime/host_observable.h"
#include "runtime/one_shot.h"
#include "support/immortal.h"

namespace halvane {

template <>
inline constexpr auto fields<auth::ClientAccessTokenResponse> =
    Fields{
        Field{"clientAccessToken", &auth::ClientAccessTokenResponse::clientAccessToken}.presenceOnly(),
        Field{"refreshToken", &auth::ClientAccessTokenResponse::refreshToken}.presenceOnly(),
        Field{"expiresIn", &auth::ClientAccessTokenResponse::expiresIn},
    }
        .inBraces();

template struct ExportedRecords<auth::ClientAccessTokenResponse>;

}  // namespace halvane

namespace halvane::auth {
namespace {

using Cache = ClientAccessTokenImpl;

// Caps the lifetime so that the sum cannot overflow. With the clock at 1,000, a lifetime of 500
// gives 1,500, and one of INT64_MAX gives INT64_MAX.
std::int64_t expiryAfter(std::int64_t lifetime) {
  const auto now = nowMillis();
  return now + std::min(lifetime, INT64_MAX - now);
}

}  // namespace

ClientAccessToken& ClientAccessToken::instance() { return Cache::instance(); }

Cache& Cache::instance() { return immortal<Cache>(); }

// An `AuthException` becomes an empty string plus a call to `onFailure`; other exceptions pass
// through to the caller. A null user id takes this path too, since `refresh` rejects it.
Task<std::string> Cache::token(std::optional<std::string> userId) {
  try {
    if (!isAvailable(userId)) co_await refresh(userId);
  } catch (const AuthException& failure) {
    // `refresher` returns a copy, so the host's callback runs without `mutex_` held and may call
    // back into this class.
    if (const auto onFailure = refresher().onFailure) callHost([&] { onFailure(failure); });
    co_return "";
  }
  co_return userOf(userId).accessToken;
}

Task<> Cache::update(std::optional<std::string> userId) {
  Log::d(kDefaultTag, fmt::format("ClientAccessTokenImpl forceUpdate {} ", textOf(userId)));
  co_await refresh(userId);
}

void Cache::set(TokenGrant grant, Refresher refresher) {
  Log::d(kDefaultTag, fmt::format(" ClientAccessTokenImpl set userId {} accessToken {}", grant.userId,
                                  isPresent(grant.accessToken)));
  std::lock_guard lock(mutex_);
  auto& user = users_[grant.userId];
  // Without a refresh token the access token doubles as one. A grant with access token "A" and no
  // refresh token stores "A" as both, and once a refresh brings "B", `store` puts "B" in both.
  refreshWithAccessToken_ = grant.refreshToken.empty();
  user.accessToken = grant.accessToken;
  user.refreshToken = refreshWithAccessToken_ ? grant.accessToken : grant.refreshToken;
  // With no lifetime given, the token counts as valid until it is invalidated or replaced.
  user.expiry = grant.expiresIn ? std::optional(expiryAfter(*grant.expiresIn)) : std::nullopt;
  // An empty call key leaves the one from an earlier grant in place.
  if (!grant.callKey.empty()) user.callKey = grant.callKey;
  credentials_ = {grant.clientId, grant.clientSecret, grant.redirectUri, grant.grantType};
  // The old callbacks go with the argument, after the lock.
  std::swap(refresher_, refresher);
}

std::string Cache::get(const std::optional<std::string>& userId) { return blockOn(token(userId)); }

// Turns the callback-style API into the awaitable one: the callback completes a one-shot that
// `refresh` then awaits. `afterRefresh` stays empty, so that step is skipped.
void Cache::set(TokenGrant grant, FailureCallback onFailure, RefreshTokenApi refreshTokenAPI) {
  const auto ask = [refreshTokenAPI](std::vector<std::string> arguments) {
    const OneShot<Result<ClientAccessTokenResponse>> answer;
    refreshTokenAPI(std::move(arguments), [answer](auto result) { answer.complete(std::move(result)); });
    return answer.wait();
  };
  set(std::move(grant), {.refreshTokenAPI = ask, .onFailure = std::move(onFailure)});
}

bool Cache::isAvailable(const std::optional<std::string>& userId) const {
  const auto user = userOf(userId);
  // The expiry itself is already too late: with an expiry of 1,500 the token is available at 1,499
  // and not at 1,500.
  return !user.accessToken.empty() && (!user.expiry || nowMillis() < *user.expiry);
}

void Cache::invalidate(const std::optional<std::string>& userId) {
  Log::d(kDefaultTag, fmt::format("ClientAccessTokenImpl invalidate {} ", textOf(userId)));
  std::lock_guard lock(mutex_);
  // Only the access token goes. The refresh token stays, so the next `token` call can fetch a new
  // one. The `contains` check keeps `operator[]` from adding an entry for an unknown user.
  if (userId && users_.contains(*userId)) users_[*userId].accessToken.clear();
}

void Cache::forceUpdate(const std::optional<std::string>& userId) { blockOn(update(userId)); }

Task<> Cache::refresh(std::optional<std::string> userId) {
  if (!userId) throw AuthException("User id is missing!");
  auto guard = co_await refreshing_.lock();
  // Only now: a refresh that went before this one has replaced the refresh token.
  const auto arguments = refreshArguments(*userId);
  // A copy, because `set` may replace the callbacks while this coroutine is suspended.
  const auto callbacks = refresher();
  const auto answer = co_await callbacks.refreshTokenAPI(arguments);
  if (answer.error()) throw AuthException(answer.error()->message, answer.error()->cause);
  if (!answer.data() || !isPresent(answer.data()->clientAccessToken))
    throw AuthException("The refresh gave no access token");
  store(*userId, *answer.data());
  // Freed before the callback: a refresh started from within `afterRefresh` would otherwise wait
  // for a lock that this coroutine holds.
  guard.reset();
  if (callbacks.afterRefresh) co_await callbacks.afterRefresh();
}

Cache::User Cache::userOf(const std::optional<std::string>& userId) const {
  std::lock_guard lock(mutex_);
  return userId && users_.contains(*userId) ? users_.at(*userId) : User();
}

Cache::Refresher Cache::refresher() const {
  std::lock_guard lock(mutex_);
  return refresher_;
}

std::vector<std::string> Cache::refreshArguments(const std::string& userId) const {
  // Read before the lock below, since `userOf` takes the same non-recursive mutex.
  const auto user = userOf(userId);
  if (!user.refreshToken) throw AuthException("Refresh token is null! Check whether you called set() function.");
  // The callback receives plain positions: user id, refresh token, call key, then the credentials
  // in the order in which `set` stored them.
  std::vector arguments{userId, *user.refreshToken, user.callKey};
  std::lock_guard lock(mutex_);
  arguments.insert(arguments.end(), credentials_.begin(), credentials_.end());
  return arguments;
}

void Cache::store(const std::string& userId, const ClientAccessTokenResponse& answer) {
  std::lock_guard lock(mutex_);
  auto& user = users_[userId];
  user.accessToken = *answer.clientAccessToken;
  const auto& next = refreshWithAccessToken_ ? answer.clientAccessToken : answer.refreshToken;
  // An answer without a new refresh token keeps the old one usable.
  if (isPresent(next)) user.refreshToken = next;
  if (answer.expiresIn) user.expiry = expiryAfter(*answer.expiresIn);
}

}  // namespace halvane::auth
