#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include <halvane/exception.h>
#include <halvane/export.h>

namespace halvane {

/// The value of an operation that only acts.
using Unit = std::monostate;

/// Why an operation failed.
struct HALVANE_EXPORT ClientError {
  /// The error for an exception: its trimmed message, and itself as the cause.
  static ClientError of(std::exception_ptr exception);

  std::string toString() const;

  /// The HTTP status of the failed server call.
  std::optional<std::int32_t> responseCode;
  /// The server's identifier of the error.
  std::optional<std::string> error;
  std::optional<std::string> message;
  /// The server's error code.
  std::optional<std::int32_t> code;
  std::exception_ptr cause;
};

/// The answer of every operation: a success, which may hold a value, or an `Error`.
template <class T = Unit>
class OndriMeetingsClientResult {
 public:
  using Error = ClientError;

  static OndriMeetingsClientResult success(std::optional<T> data) { return {std::move(data), std::nullopt}; }
  static OndriMeetingsClientResult success()
    requires std::is_same_v<T, Unit>
  {
    return success(Unit());
  }
  static OndriMeetingsClientResult failure(Error error) { return {std::nullopt, std::move(error)}; }
  static OndriMeetingsClientResult failure(std::exception_ptr exception) {
    return failure(Error::of(std::move(exception)));
  }

  bool isSuccess() const { return !error_; }
  /// Absent for a failure, and for a success without a value.
  const std::optional<T>& data() const { return data_; }
  const std::optional<Error>& error() const { return error_; }

  /// A success with `data`, or this failure.
  template <class R>
  OndriMeetingsClientResult<R> copy(R data) const {
    return error_ ? OndriMeetingsClientResult<R>::failure(*error_)
                  : OndriMeetingsClientResult<R>::success(std::move(data));
  }

  /// A success with `transform` of the value, or this failure. A success without a value stays one.
  template <class F, class R = std::remove_cvref_t<std::invoke_result_t<F&, const T&>>>
  OndriMeetingsClientResult<R> map(F transform) const {
    if (error_) return OndriMeetingsClientResult<R>::failure(*error_);
    if (!data_) return OndriMeetingsClientResult<R>::success(std::nullopt);
    return OndriMeetingsClientResult<R>::success(std::invoke(transform, *data_));
  }

  const OndriMeetingsClientResult& onSuccess(const std::function<void(const std::optional<T>&)>& action) const {
    if (!error_) action(data_);
    return *this;
  }

  const OndriMeetingsClientResult& onFailure(const std::function<void(const Error&)>& action) const {
    if (error_) action(*error_);
    return *this;
  }

  const OndriMeetingsClientResult& onComplete(const std::function<void()>& action) const {
    action();
    return *this;
  }

 private:
  OndriMeetingsClientResult(std::optional<T> data, std::optional<Error> error)
      : data_(std::move(data)), error_(std::move(error)) {}

  std::optional<T> data_;
  std::optional<Error> error_;
};

template <class T = Unit>
using Result = OndriMeetingsClientResult<T>;

/// The result for an outcome: a value, or a caught exception.
template <class T>
Result<T> toOndriMeetingsClientResult(std::variant<T, std::exception_ptr> outcome) {
  if (auto* data = std::get_if<0>(&outcome)) return Result<T>::success(std::move(*data));
  return Result<T>::failure(std::get<1>(outcome));
}

/// Runs `block`, and gives what it returns or whatever it throws as a result.
template <class F>
auto buildOndriMeetingsClientResult(F block) {
  using Returned = std::invoke_result_t<F&>;
  using Answer = Result<std::conditional_t<std::is_void_v<Returned>, Unit, Returned>>;
  try {
    if constexpr (std::is_void_v<Returned>) {
      block();
      return Answer::success();
    } else {
      return Answer::success(block());
    }
  } catch (...) {
    return Answer::failure(std::current_exception());
  }
}

inline OndriMeetingsClientException toOndriMeetingsClientException(const ClientError& error) {
  return OndriMeetingsClientException(error.message, error.cause);
}

}  // namespace halvane
