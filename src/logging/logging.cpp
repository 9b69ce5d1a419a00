/*
 * Routes log lines to up to three installed loggers, one slot for each logger type. `Log` composes
 * a message and sends it to the debug logger, `ClientLog` formats for the client logger, and
 * `OndriCoreLoggerImpl` hands lines to the media layer's logger. The base `OndriCoreLogger` passes
 * its lines on to the client logger, which joins the two paths. All of them end in `forward`,
 * which drops a line when its slot is empty.
 */
#include <string>

#include <halvane/exception.h>

#include "logging/client_log.h"
#include "support/immortal.h"
#include "support/slot.h"

namespace halvane {
namespace {

using ClientLogger = logging::OndriMeetingsClientLogger;
using DebugLogger = logging::OndriMeetingsDebugLogger;

template <class Logger>
using Level = void (Logger::*)(std::string_view, std::string_view);

// Each logger type instantiates its own function and so gets its own slot; the type alone selects
// the logger.
template <class Logger>
Slot<std::shared_ptr<Logger>>& installed() {
  return immortal<Slot<std::shared_ptr<Logger>>>();
}

template <class Logger>
void forward(Level<Logger> level, std::string_view tag, std::string_view message) {
  // The local shared pointer keeps the logger alive for this call, even if another thread replaces
  // it meanwhile.
  const auto logger = installed<Logger>().get();
  if (!logger) return;
  try {
    (*logger.*level)(tag, message);
  } catch (...) {
    // A logger that fails must not fail the work that it reports on, and there is nowhere else to tell.
  }
}

void compose(Level<DebugLogger> level, std::string_view tag, std::string_view message,
             const std::exception_ptr& throwable) {
  // The check comes first so that neither the text nor the trace is built when nobody listens.
  // Without an exception the line ends in the separating space: "joined" becomes "joined ".
  if (Log::isEnabled()) forward(level, tag, fmt::format("{} {}", message, throwable ? traceOf(throwable) : ""));
}

}  // namespace

void ClientLog::setLogger(std::shared_ptr<ClientLogger> logger) { installed<ClientLogger>().set(std::move(logger)); }

bool ClientLog::isEnabled() { return installed<ClientLogger>().get() != nullptr; }

void ClientLog::write(Level level, std::string_view tag, fmt::string_view format, fmt::format_args args) {
  // The logger may be removed between the check and the call, which is harmless since `forward`
  // looks at the slot again.
  if (isEnabled()) forward(level, tag, fmt::vformat(format, args));
}

void OndriCoreLoggerImpl::setLogger(std::shared_ptr<OndriCoreLogger> logger) {
  installed<OndriCoreLogger>().set(std::move(logger));
}

void OndriCoreLoggerImpl::logD(std::string_view tag, std::string_view message) {
  forward(&OndriCoreLogger::logD, tag, message);
}

void OndriCoreLoggerImpl::logE(std::string_view tag, std::string_view message) {
  forward(&OndriCoreLogger::logE, tag, message);
}

namespace logging {

void OndriMeetingDebugLogging::setLogger(std::shared_ptr<DebugLogger> logger) {
  installed<DebugLogger>().set(std::move(logger));
}

// Unlike `Log::d`, this passes the message on unchanged, with no trace and no added space.
void OndriMeetingDebugLogging::logD(std::string_view tag, std::string_view message) {
  forward(&DebugLogger::logD, tag, message);
}

void OndriMeetingDebugLogging::logE(std::string_view tag, std::string_view message) {
  forward(&DebugLogger::logE, tag, message);
}

void OndriMeetingDebugLogging::logI(std::string_view tag, std::string_view message) {
  forward(&DebugLogger::logI, tag, message);
}

void Log::d(std::string_view tag, std::string_view message, const std::exception_ptr& throwable) {
  compose(&DebugLogger::logD, tag, message, throwable);
}

void Log::i(std::string_view tag, std::string_view message, const std::exception_ptr& throwable) {
  compose(&DebugLogger::logI, tag, message, throwable);
}

void Log::e(std::string_view tag, std::string_view message, const std::exception_ptr& throwable) {
  compose(&DebugLogger::logE, tag, message, throwable);
}

void Log::e(std::string_view message, const std::exception_ptr& throwable) { e(kDefaultTag, message, throwable); }

bool Log::isEnabled() { return installed<DebugLogger>().get() != nullptr; }

// Goes through `Log`, so HTTP lines reach the debug logger, not the client logger, under a tag of
// their own.
void HttpLogger::log(std::string_view message) { Log::d("HttpClientOndri", message); }

void HTTPTolmLogger::log(std::string_view message) { Log::d("HttpTolmClientOndri", message); }

// With a plain `OndriCoreLogger` installed, a media line passes through two slots: first the media
// layer's, then from here the client logger's.
void OndriCoreLogger::logD(std::string_view tag, std::string_view message) {
  forward(&ClientLogger::logD, tag, message);
}

void OndriCoreLogger::logE(std::string_view tag, std::string_view message) {
  forward(&ClientLogger::logE, tag, message);
}

}  // namespace logging
}  // namespace halvane
