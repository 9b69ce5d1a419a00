#pragma once

#include <optional>
#include <string>
#include <utility>

#include <halvane/result.h>

// How results and exceptions meet inside the engine, where a failure travels as an exception.
namespace halvane {

/// Carries a whole `ClientError` to the edge of an operation, where it becomes the result's error unchanged.
class ResultException : public OndriMeetingsClientException {
 public:
  explicit ResultException(ClientError error)
      : OndriMeetingsClientException(toOndriMeetingsClientException(error)), error_(std::move(error)) {}

  const ClientError& error() const { return error_; }

 private:
  ClientError error_;
};

/// The data of a success. Throws a failure as a `ResultException`.
template <class T>
std::optional<T> dataOrThrow(const Result<T>& result) {
  if (result.error()) throw ResultException(*result.error());
  return result.data();
}

/// A value that the work in hand cannot do without. Throws "<what> is missing!" if it is absent.
template <class T>
T required(std::optional<T> item, std::string_view what) {
  if (!item) throw OndriMeetingsClientException(std::string(what) + " is missing!");
  return std::move(*item);
}

/// A list or map for which absent and empty mean the same.
template <class T>
T orEmpty(std::optional<T> items) {
  return std::move(items).value_or(T());
}

/// Joins the outcome of a call with the result that the call gave.
template <class T>
Result<T> toOndriMeetingsClientResultInternal(const Result<Result<T>>& outer) {
  if (outer.error()) return Result<T>::failure(*outer.error());
  return outer.data().value_or(Result<T>::success(std::nullopt));
}

}  // namespace halvane
