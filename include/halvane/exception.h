#pragma once

#include <exception>
#include <optional>
#include <string>
#include <utility>

#include <halvane/export.h>

namespace halvane {

/// The engine's own exception. A host meets it only as the cause of a failed result: no operation throws.
class HALVANE_EXPORT OndriMeetingsClientException : public std::exception {
 public:
  explicit OndriMeetingsClientException(std::optional<std::string> message, std::exception_ptr cause = {})
      : message_(std::move(message)), cause_(std::move(cause)) {}

  const std::optional<std::string>& message() const { return message_; }
  const std::exception_ptr& cause() const { return cause_; }
  const char* what() const noexcept override { return message_ ? message_->c_str() : ""; }

 private:
  std::optional<std::string> message_;
  std::exception_ptr cause_;
};

/// The message of any exception; absent when it has none.
HALVANE_EXPORT std::optional<std::string> messageOf(const std::exception_ptr& exception);

/// An exception's type and message, followed by a line for each of its causes; "null" for no exception.
HALVANE_EXPORT std::string traceOf(const std::exception_ptr& exception);

}  // namespace halvane
