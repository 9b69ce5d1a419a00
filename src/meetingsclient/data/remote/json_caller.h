#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "meetingsclient/domain/response.h"
#include "platform/http/http_client.h"
#include "records/json.h"
#include "runtime/clock.h"

namespace halvane {

using platform::HttpRequest;
using platform::Method;

template <class T>
using Response = OndriMeetingsResponse<T>;

/// Makes calls whose answers are JSON records, and logs each exchange and its outcome without any secret.
/// Any thread may use it.
class JsonCaller {
 public:
  struct Settings {
    /// Without one, a call waits for as long as the server holds it.
    std::optional<Duration> timeout;
    /// Gets each request and each response.
    void (*logExchange)(std::string_view) = nullptr;
    bool logsBodies = true;
    /// How the line for a call's outcome begins, given the method, and the address with the status.
    std::string_view callFormat = "method={}, api=HttpResponse[{}]";
  };

  explicit JsonCaller(Settings settings) : settings_(settings) {}

  /// Sends the request that `build` gives. Every failure, also one of `build`, becomes a failed response.
  template <class T>
  Task<Response<T>> call(std::string operation, Task<HttpRequest> build) const {
    std::optional<T> answer;
    auto outcome = co_await exchange(std::move(operation), std::move(build), [&](std::string_view body) {
      answer = decode<T>(body);
      return [&answer] { return textOf(answer); };
    });
    co_return Response<T>{std::move(answer), std::move(outcome.error), std::move(outcome.headers), outcome.statusCode};
  }

 private:
  /// Decodes a success's body, and returns what gives the answer's text form.
  using Decoder = std::function<std::function<std::string()>(std::string_view body)>;

  Task<Response<Unit>> exchange(std::string operation, Task<HttpRequest> build, Decoder decodeAnswer) const;
  void log(std::string_view firstLine, const platform::Pairs& headers, std::string_view body) const;

  const Settings settings_;
  const platform::HttpClient client_;
};

}  // namespace halvane
