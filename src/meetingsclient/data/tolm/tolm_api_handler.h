#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "meetingsclient/data/remote/json_caller.h"
#include "meetingsclient/data/tolm/entities/polling_records.h"

namespace halvane {

/// The two polling endpoints of the messaging service. It must outlive its calls. They have no time-out, and every
/// failure comes back as a failed response.
class TolmAPIHandler {
 public:
  using Envelopes = std::vector<OndriTolmResponse>;

  /// `baseHost` is a host name, with or without "https://", a port and a path. For any other text every call fails.
  TolmAPIHandler(std::string baseHost, std::function<Task<TolmCredentials>()> credentialsProvider);

  Task<Response<Envelopes>> registerClient(platform::Pairs query) const;
  Task<Response<Envelopes>> startTolmPolling(platform::Pairs query) const;

 private:
  Task<HttpRequest> requestFor(std::string_view path, platform::Pairs query) const;

  const std::string baseHost_;
  const std::function<Task<TolmCredentials>()> credentialsProvider_;
  const JsonCaller caller_;
};

}  // namespace halvane
