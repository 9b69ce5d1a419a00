#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "meetingsclient/data/remote/json_caller.h"
#include "support/slot.h"

namespace halvane {

using ActionId = std::optional<std::int64_t>;

/// The segments below the API's root, not yet encoded.
struct ApiPath {
  ApiPath operator/(std::string_view segment) && {
    segments.emplace_back(segment);
    return std::move(*this);
  }

  std::vector<std::string> segments;
};

/// What sets one call of the conference server apart.
struct ApiCall {
  Method method = Method::POST;
  ApiPath path;
  platform::Pairs query;
  /// Sent in place of every other credential and of the session's id.
  std::optional<std::string> accessKey;
  /// Sent in place of the current access token.
  std::optional<std::string> token;
  std::optional<std::string> messagingSessionId;
  ActionId actionId;
  /// A key "time" in it gets the server's time as the request is built.
  std::optional<JsonObject> body;
  /// What the client logger is told of the request, after its address.
  std::string logLine;
};

/// The connection settings and credentials of the conference server, and the one routine that sends every call.
/// Any thread may use it, and it must outlive its calls.
class MeetingsAPIHandler {
 public:
  struct Settings {
    std::string baseUrl;
    std::string userAgent;
    std::string bundleId;
    std::function<std::int64_t()> serverTimeProvider;
    std::function<Task<std::string>()> clientAccessTokenProvider;
  };

  explicit MeetingsAPIHandler(Settings settings);

  template <class T>
  Task<Response<T>> send(std::string operation, ApiCall call) const {
    return caller_.call<T>(std::move(operation), requestFor(std::move(call)));
  }

  /// Sent with every call once the validation has given it.
  Slot<std::optional<std::string>> sessionId;

 private:
  Task<HttpRequest> requestFor(ApiCall call) const;

  const Settings settings_;
  const JsonCaller caller_;
};

}  // namespace halvane
