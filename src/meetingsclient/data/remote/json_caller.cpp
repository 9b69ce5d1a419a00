/*
 * Carries out one HTTP exchange for JsonCaller::call and turns whatever happens into a Response. A
 * failure while the request is built or sent ends early with the exception as its cause; after
 * that, the status decides whether the body is decoded as an error or handed to the caller's
 * decoder. The decoder stores the typed answer on the caller's side, so what comes back from here
 * holds only the error, the headers and the status. Addresses, header values and bodies pass
 * through withoutSecrets on their way into the exchange log.
 */
#include "meetingsclient/data/remote/json_caller.h"

#include <algorithm>

#include "logging/client_log.h"
#include "logging/masks.h"

namespace halvane {
namespace {

constexpr std::string_view kTag = "OndriMeetingsResponse";

// HTTP header names have no fixed case, so an exact comparison would let a differently written
// name through to the log.
bool isSecretHeader(std::string_view name) {
  return std::ranges::any_of(std::array{"x-client-access-token", "x-ondri-access-key", "Authorization"},
                             [&](std::string_view secret) { return equalsIgnoringCase(name, secret); });
}

/// A long poll is answered all the time, and its events are logged as they are handled.
bool isLongPoll(std::string_view url) {
  // The query is cut off first, so that a match inside it does not count. The added slash lets a
  // path that ends in the name match too: "/a/tolmevent?x=1" becomes "/a/tolmevent/".
  return (std::string(url.substr(0, url.find('?'))) + '/').find("/tolmevent/") != url.npos;
}

// With a cause, the answer arrived but could not be handled: a 200 with an unreadable body gives
// an error with status 200 inside a response whose statusCode is -1.
Response<Unit> failure(int status, ErrorResponse data, std::exception_ptr cause = nullptr) {
  return {.error = ResponseError{status, std::move(data), cause}, .statusCode = cause ? -1 : status};
}

}  // namespace

Task<Response<Unit>> JsonCaller::exchange(std::string operation, Task<HttpRequest> build, Decoder decodeAnswer) const {
  HttpRequest request;
  platform::HttpResponse response;
  std::int64_t requestTime = 0;
  try {
    request = co_await std::move(build);
    log(fmt::format("REQUEST: {} {}", nameOf(request.method), withoutSecrets(request.url)), request.headers,
        request.body.value_or(""));
    requestTime = nowMillis();
    auto sending = client_.send(request);
    response = co_await (settings_.timeout ? withTimeout(*settings_.timeout, std::move(sending)) : std::move(sending));
  } catch (const std::exception&) {
    ClientLog::e(kTag, "api={}, throwable={}", operation, traceOf(std::current_exception()));
    co_return Response<Unit>{.error = ResponseError{.cause = std::current_exception()}};
  }

  const auto summary = fmt::format("{}, {} {}", withoutSecrets(request.url), response.status, response.reason);
  const auto heading = fmt::format("{}, requestTime={}, responseTime={},\n\t",
                                   fmt::format(fmt::runtime(settings_.callFormat), nameOf(request.method), summary),
                                   requestTime, nowMillis());
  log("RESPONSE: HttpResponse[" + summary + "]", response.headers, response.body);
  try {
    if (!isSuccess(response.status)) {
      // An empty body yields a default ErrorResponse. One that does not decode throws, and the
      // catch below reports its raw text, with secrets masked, as the error.
      const auto error = response.body.empty() ? std::nullopt : std::optional(decode<ErrorResponse>(response.body));
      ClientLog::e(kTag, "{}errorData={}", heading, textOf(error));
      co_return failure(response.status, error.value_or(ErrorResponse()));
    }
    // An empty body is still a success: the decoder is not run, and the caller gets a response
    // with neither answer nor error.
    const auto answerText = response.body.empty() ? nullptr : decodeAnswer(response.body);
    // The answer's text form is built only here, so a disabled log or a long poll does not pay for
    // it.
    if (ClientLog::isEnabled() && !isLongPoll(request.url)) {
      ClientLog::d(kTag, "{}responseData={}", heading, answerText ? answerText() : "null");
    }
  } catch (const std::exception&) {
    ClientLog::e(kTag, "{}throwable={}", heading, traceOf(std::current_exception()));
    co_return failure(response.status, {.error = withoutSecrets(response.body), .code = response.status},
                      std::current_exception());
  }

  std::map<std::string, std::vector<std::string>> headers;
  // A header that occurs several times keeps all its values under one name, in order. The texts
  // are moved out, so response.headers must not be read after this.
  for (auto& [name, text] : response.headers) headers[name].push_back(std::move(text));
  co_return Response<Unit>{.headers = std::move(headers), .statusCode = response.status};
}

void JsonCaller::log(std::string_view firstLine, const platform::Pairs& headers, std::string_view body) const {
  if (!Log::isEnabled()) return;
  std::string text(firstLine);
  for (const auto& [name, content] : headers) {
    text += fmt::format("\n-> {}: {}", name, isSecretHeader(name) ? "***" : withoutSecrets(content));
  }
  if (settings_.logsBodies) text += fmt::format("\nBODY START\n{}\nBODY END", withoutSecrets(body));
  settings_.logExchange(text);
}

}  // namespace halvane
