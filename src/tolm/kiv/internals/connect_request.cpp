/*
 * Builds the request that opens a socket connection from the app's options, what the server said
 * earlier and a fresh token. Optional values that are absent leave no trace in the query, and the
 * printed form of the request passes through the key mask.
 */
#include "tolm/kiv/internals/connect_request.h"

#include <fmt/format.h>

#include "support/text.h"
#include "tolm/kiv/internals/diagnostics.h"

namespace halvane::kiv {
namespace {

constexpr std::string_view kOwnUserAgent = "KivMobile/1.0.0-dev03";

std::optional<std::string> unlessBlank(const std::optional<std::string>& text) {
  return text && !trimmed(*text).empty() ? text : std::nullopt;
}

}  // namespace

std::string ConnectRequest::toString() const {
  return fmt::format("wss://{}:{}{}", server.host, server.port, withoutKeys(target()));
}

ConnectRequest buildHttpRequest(const KivSocket::Options& options, const ServerSession& session,
                                const KivToken& token) {
  const auto& url = options.url;
  const auto& userAgent = options.appInfo.userAgent;
  ConnectRequest request{
      .server = {url.subdomain + "." + session.domainOverride.value_or(url.domain), url.port},
      .path = url.path,
      .userAgent = userAgent ? fmt::format("{} {}", *userAgent, kOwnUserAgent) : std::string(kOwnUserAgent),
  };
  const auto add = [&](std::string name, std::optional<std::string> content) {
    if (content) request.query.emplace_back(std::move(name), std::move(*content));
  };

  add("nocache", std::to_string(nowMillis()));
  add("prd", options.productId);
  add("config", std::to_string(options.config.value));
  add("oscode", "iOS");
  add("tolmid", options.tolmId);
  add("useagent", "true");
  add("insid", options.instanceId);
  add("dname", options.displayName);
  add("appversion", options.appInfo.version);
  // A blank id or key counts as none, so the request does not try to resume a session with an
  // empty value.
  add("i", unlessBlank(session.sessionId));
  add("xa", unlessBlank(session.xa));
  add("sessiontype", "64");
  add("ticket", token.value);
  // A token with scopes sends them; one without sends a "tid" instead, joined from the two ids and
  // the current time.
  if (token.scopes) {
    add("orgscope", token.scopes->organisation);
    add("userscope", token.scopes->user);
    add("oprscope", token.scopes->operation);
  } else {
    add("tid", fmt::format("{}_{}_{}", options.tolmId, options.productId, nowMillis()));
  }
  add("authtype", token.authType);
  return request;
}

}  // namespace halvane::kiv
