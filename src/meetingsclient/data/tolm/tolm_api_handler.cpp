/*
 * Builds and sends the two polling requests. Both go through `requestFor`, which fetches
 * credentials and checks the address anew for each request, and then through the shared `caller_`.
 */
#include "meetingsclient/data/tolm/tolm_api_handler.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include <halvane/logging.h>

#include "support/text.h"

namespace halvane {
namespace {

constexpr std::string_view kScheme = "https://";

bool isHostAndPort(std::string_view text) {
  const auto colon = text.find(':');
  // Without a colon the whole text is the host. "host:8443" passes, but "host:70000" does not fit
  // 16 bits.
  return isHostName(text.substr(0, colon)) &&
         (colon == text.npos || parseNumber<std::uint16_t>(text.substr(colon + 1)));
}

bool isPlainPath(std::string path) {
  // Slashes go first, because encoding would change them. What remains must need no encoding, so
  // "/a?b" is refused for its "?".
  std::erase(path, '/');
  return platform::percentEncoded(path) == path;
}

/// The server names the domains, and the address carries the ticket: nothing in them may change what it means.
std::string baseAddress(std::string_view baseHost) {
  if (baseHost.starts_with(kScheme)) baseHost.remove_prefix(kScheme.size());
  // Without a slash `find` gives `npos`, and the minimum makes the whole text the host and the
  // path empty.
  const auto slash = std::min(baseHost.find('/'), baseHost.size());
  if (!isHostAndPort(baseHost.substr(0, slash)) || !isPlainPath(std::string(baseHost.substr(slash)))) {
    throw OndriMeetingsClientException("The messaging service's domain is not a host name");
  }
  return std::string(kScheme).append(baseHost);
}

}  // namespace

TolmAPIHandler::TolmAPIHandler(std::string baseHost, std::function<Task<TolmCredentials>()> credentialsProvider)
    : baseHost_(std::move(baseHost)),
      credentialsProvider_(std::move(credentialsProvider)),
      caller_({.logExchange = logging::HTTPTolmLogger::log,
               .logsBodies = false,
               .callFormat = "method=HttpMethod(value={}), api=HttpClientCall[{}]"}) {}

Task<Response<TolmAPIHandler::Envelopes>> TolmAPIHandler::registerClient(platform::Pairs query) const {
  return caller_.call<Envelopes>("registerClientTolmPolling", requestFor("/register", std::move(query)));
}

Task<Response<TolmAPIHandler::Envelopes>> TolmAPIHandler::startTolmPolling(platform::Pairs query) const {
  return caller_.call<Envelopes>("startTolmPolling", requestFor("/tolmevent", std::move(query)));
}

// `path` is only a view and must outlive the task; both callers pass literals. A bad domain throws
// in here, when a request is made, and not in the constructor.
Task<HttpRequest> TolmAPIHandler::requestFor(std::string_view path, platform::Pairs query) const {
  const auto credentials = co_await credentialsProvider_();
  co_return HttpRequest{
      .url = baseAddress(baseHost_).append(path) + platform::queryOf(query),
      .headers = {
          {"Content-Type", "application/json"}, {"Accept", "application/json"}, {"Authorization", credentials.token}}};
}

}  // namespace halvane
