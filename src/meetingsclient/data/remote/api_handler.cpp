#include "meetingsclient/data/remote/api_handler.h"

#include "logging/client_log.h"

namespace halvane {
namespace {

constexpr Duration kTimeout = 30s;

std::string encoded(const ApiPath& path) {
  std::string text = "/_tolmrtc/v2";
  for (const auto& segment : path.segments) {
    // Encoding leaves these as they are, and they would lead an authenticated call elsewhere.
    if (segment == "." || segment == "..") throw OndriMeetingsClientException("An id must not be \".\" or \"..\"");
    text += '/' + platform::percentEncoded(segment);
  }
  return text;
}

}  // namespace

MeetingsAPIHandler::MeetingsAPIHandler(Settings settings)
    : settings_(std::move(settings)), caller_({.timeout = kTimeout, .logExchange = logging::HttpLogger::log}) {}

Task<HttpRequest> MeetingsAPIHandler::requestFor(ApiCall call) const {
  if (settings_.userAgent.empty()) throw OndriMeetingsClientException("User agent must not be empty");
  if (settings_.bundleId.empty()) throw OndriMeetingsClientException("Package name must not be empty");

  const auto address = settings_.baseUrl + encoded(call.path);
  HttpRequest request{.method = call.method, .url = address + platform::queryOf(call.query)};
  const auto add = [&](const char* name, const std::optional<std::string>& text) {
    if (text) request.headers.emplace_back(name, *text);
  };
  if (call.accessKey) {
    add("x-ondri-access-key", call.accessKey);
  } else {
    if (!call.token) call.token = co_await settings_.clientAccessTokenProvider();
    add("x-client-access-token", call.token);
    add("session_id", call.messagingSessionId);
    add("x-ondri-session-id", sessionId.get());
  }
  if (call.actionId) add("x-action-id", std::to_string(*call.actionId));
  add("Content-Type", "application/json");
  add("Accept", "application/json");
  add("Accept-Encoding", "identity");
  add("User-Agent", settings_.userAgent);
  add("x-bundle-id", settings_.bundleId);

  if (call.body) {
    if (auto* time = call.body->if_contains("time")) *time = settings_.serverTimeProvider();
    request.body = writePretty(std::move(*call.body));
  }
  if (!call.logLine.empty()) ClientLog::d("HttpRequest", "url={}, {}", address, call.logLine);
  co_return request;
}

}  // namespace halvane
