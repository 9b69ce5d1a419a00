/*
 * Declares the internal front ends to two loggers: `ClientLog` for the host's client logger, with
 * checked format strings, and `OndriCoreLoggerImpl` for the media layer, with ready-made messages.
 */
#pragma once

#include <memory>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include <halvane/logging.h>

namespace halvane {

using logging::kDefaultTag;
using logging::Log;

/// Writes to the host's client logger. A line is formatted only when one is set.
struct ClientLog {
  static void setLogger(std::shared_ptr<logging::OndriMeetingsClientLogger> logger);
  static bool isEnabled();

  template <class... Args>
  static void d(std::string_view tag, fmt::format_string<Args...> format, Args&&... args) {
    // The arguments are passed as named variables, not forwarded, because the format store only
    // refers to them; they live until `write` returns.
    write(&logging::OndriMeetingsClientLogger::logD, tag, format, fmt::make_format_args(args...));
  }

  template <class... Args>
  static void e(std::string_view tag, fmt::format_string<Args...> format, Args&&... args) {
    write(&logging::OndriMeetingsClientLogger::logE, tag, format, fmt::make_format_args(args...));
  }

 private:
  using Level = void (logging::OndriMeetingsClientLogger::*)(std::string_view, std::string_view);
  // Not a template, so the formatting code exists once, whatever the argument types.
  static void write(Level level, std::string_view tag, fmt::string_view format, fmt::format_args args);
};

/// Holds the media layer's logger.
struct OndriCoreLoggerImpl {
  static void setLogger(std::shared_ptr<OndriCoreLogger> logger);
  static void logD(std::string_view tag, std::string_view message);
  static void logE(std::string_view tag, std::string_view message);
};

}  // namespace halvane
