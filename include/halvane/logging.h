#pragma once

#include <exception>
#include <memory>
#include <string_view>

#include <halvane/export.h>

/// The engine keeps no log of its own: every line goes to one of two loggers of the host, or nowhere.
/// Loggers are called from any thread, also from several at once, and may call back into the engine.
namespace halvane::logging {

/// The tag of a line whose writer has none of its own.
inline constexpr std::string_view kDefaultTag = "Ondri_Meetings_Client";

/// Receives the session's tagged lines. Set with `OndriMeetingsClient::setOndriMeetingsClientLogger`.
class HALVANE_EXPORT OndriMeetingsClientLogger {
 public:
  virtual ~OndriMeetingsClientLogger() = default;
  virtual void logD(std::string_view tag, std::string_view message) = 0;
  virtual void logE(std::string_view tag, std::string_view message) = 0;
};

/// Receives everything written through `Log`. Set with `OndriMeetingDebugLogging::setLogger`.
class HALVANE_EXPORT OndriMeetingsDebugLogger {
 public:
  virtual ~OndriMeetingsDebugLogger() = default;
  virtual void logD(std::string_view tag, std::string_view message) = 0;
  virtual void logE(std::string_view tag, std::string_view message) = 0;
  virtual void logI(std::string_view tag, std::string_view message) = 0;
};

/// Holds the host's debug logger, from one session to the next, and hands lines to it unchanged.
struct HALVANE_EXPORT OndriMeetingDebugLogging {
  static void setLogger(std::shared_ptr<OndriMeetingsDebugLogger> logger);
  static void logD(std::string_view tag, std::string_view message);
  static void logE(std::string_view tag, std::string_view message);
  static void logI(std::string_view tag, std::string_view message);
};

/// Writes to the debug logger: the message, a blank, and the text of `throwable` and its causes if there is one.
struct HALVANE_EXPORT Log {
  static void d(std::string_view tag, std::string_view message, const std::exception_ptr& throwable = {});
  static void i(std::string_view tag, std::string_view message, const std::exception_ptr& throwable = {});
  static void e(std::string_view tag, std::string_view message, const std::exception_ptr& throwable = {});
  static void e(std::string_view message, const std::exception_ptr& throwable = {});

  /// Whether a debug logger is set, for a writer whose line is costly to compose.
  static bool isEnabled();
};

/// The request log of the conference REST client.
struct HALVANE_EXPORT HttpLogger {
  static void log(std::string_view message);
};

/// The request log of the messaging service's HTTP client.
struct HALVANE_EXPORT HTTPTolmLogger {
  static void log(std::string_view message);
};

}  // namespace halvane::logging

namespace halvane {

/// The media layer's logger.
class HALVANE_EXPORT OndriCoreLogger {
 public:
  virtual ~OndriCoreLogger() = default;
  virtual void logD(std::string_view tag, std::string_view message) = 0;
  virtual void logE(std::string_view tag, std::string_view message) = 0;
};

namespace logging {

/// Forwards the media layer's lines to whichever client logger is set at that moment.
class HALVANE_EXPORT OndriCoreLogger final : public halvane::OndriCoreLogger {
 public:
  void logD(std::string_view tag, std::string_view message) override;
  void logE(std::string_view tag, std::string_view message) override;
};

}  // namespace logging
}  // namespace halvane
