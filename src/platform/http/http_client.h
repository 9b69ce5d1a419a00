#pragma once

#include <memory>

#include "platform/http/message.h"
#include "runtime/task.h"

namespace halvane::platform {

/// Sends requests side by side over connections that it keeps until it is destroyed. Any thread may use it.
/// It verifies the certificate chain and the host name, follows no redirect, and has no time-out of its own.
class HttpClient {
 public:
  HttpClient();
  HttpClient(const HttpClient&) = delete;
  ~HttpClient();

  /// Throws `TransportError`. Cancelling the task abandons the request.
  Task<HttpResponse> send(HttpRequest request) const;

 private:
  class Multi;
  static Task<HttpResponse> sendThrough(std::shared_ptr<Multi> multi, HttpRequest request);

  const std::shared_ptr<Multi> multi_;
};

}  // namespace halvane::platform
