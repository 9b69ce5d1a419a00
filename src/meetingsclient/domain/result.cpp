/*
 * Brings failures of different kinds into one `ClientError`: an exception through
 * `ClientError::of`, a failed response through `toClientError`, which also turns to `of` when it
 * is given no error.
 */
#include "meetingsclient/domain/result.h"

#include "meetingsclient/domain/response.h"
#include "support/text.h"

namespace halvane {

ClientError ClientError::of(std::exception_ptr exception) {
  // `std::rethrow_exception` must not be given a null pointer, so a general exception takes its
  // place first.
  if (!exception) exception = std::make_exception_ptr(OndriMeetingsClientException("error occurred"));
  try {
    std::rethrow_exception(exception);
  } catch (const ResultException& carrier) {
    // The carried error goes back whole, with its response code and code. The branch below can
    // fill only the message and the cause, so this one has to be tried first.
    return carrier.error();
  } catch (...) {
    auto message = messageOf(exception);
    if (message) message = std::string(trimmed(*message));
    return {.message = std::move(message), .cause = exception};
  }
}

std::string ClientError::toString() const {
  return fmt::format("{{responseCode={}, error={}, message={}, code={}, cause={}}}", textOf(responseCode),
                     textOf(error), textOf(message), textOf(code), traceOf(cause));
}

std::string ResponseError::toString() const {
  const auto dataText = data ? fmt::format("{{error={}, message={}, code={}}}", textOf(data->error),
                                           textOf(data->message), textOf(data->code))
                             : "null";
  return fmt::format("{{responseCode={}, data={}, cause={}}}", textOf(responseCode), dataText, traceOf(cause));
}

ClientError toClientError(const std::optional<ResponseError>& error) {
  if (!error) return ClientError::of(nullptr);
  // An error without data still keeps its response code and cause; the other three fields then
  // come from a default `ErrorResponse`.
  const auto data = error->data.value_or(ErrorResponse());
  return {.responseCode = error->responseCode,
          .error = data.error,
          .message = data.message,
          .code = data.code,
          .cause = error->cause};
}

}  // namespace halvane
