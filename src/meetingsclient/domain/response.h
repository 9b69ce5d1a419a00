#pragma once

#include <cstdint>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "meetingsclient/domain/result.h"
#include "records/fields.h"
#include "records/text_form.h"

namespace halvane {

/// Whether a body with this HTTP status is the answer record and not an `ErrorResponse`. Narrower on purpose than
/// `OndriMeetingsResponse::isSuccess`.
constexpr bool isSuccess(int httpStatus) { return httpStatus >= 200 && httpStatus <= 207; }

/// The body with which the conference server reports an error.
struct ErrorResponse {
  std::optional<std::string> error;
  std::optional<std::string> message;
  std::optional<std::int32_t> code;

  bool operator==(const ErrorResponse&) const = default;
};

template <>
inline constexpr auto fields<ErrorResponse> = Fields{
    Field{"error", &ErrorResponse::error},
    Field{"message", &ErrorResponse::message},
    Field{"code", &ErrorResponse::code},
};

/// Why a call to a server failed: what the server said, or the exception that the call ended in.
struct ResponseError {
  using Data = ErrorResponse;

  std::string toString() const;

  std::optional<std::int32_t> responseCode;
  std::optional<Data> data;
  std::exception_ptr cause;
};

/// The error of a failed response as a result's error.
ClientError toClientError(const std::optional<ResponseError>& error);

/// The outcome of one call to a server.
template <class T>
struct OndriMeetingsResponse {
  using Error = ResponseError;

  bool isSuccess() const { return statusCode >= 200 && statusCode <= 299; }

  std::string toString() const {
    return isSuccess() ? fmt::format("Success({}): {}", statusCode, textOf(data))
                       : fmt::format("Failure({}): {}", statusCode, textOf(error));
  }

  std::optional<T> data;
  std::optional<Error> error;
  /// Set on success.
  std::optional<std::map<std::string, std::vector<std::string>>> headers;
  /// -1 when the call ended in an exception.
  std::int32_t statusCode = -1;
};

template <class T>
Result<T> toOndriMeetingsClientResultInternal(const OndriMeetingsResponse<T>& response) {
  return response.isSuccess() ? Result<T>::success(response.data) : Result<T>::failure(toClientError(response.error));
}

}  // namespace halvane
