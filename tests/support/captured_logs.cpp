/*
 * Registers one logger object for each of the host's two logging interfaces and funnels their
 * lines into a shared record. Each line is recorded first and then passed to the current listener,
 * so a listener already finds it among the recorded lines.
 */
#include "tests/support/captured_logs.h"

#include <algorithm>
#include <cstdlib>

#include "logging/client_log.h"

namespace halvane::test {
namespace {

class Logger final : public logging::OndriMeetingsClientLogger, public logging::OndriMeetingsDebugLogger {
 public:
  Logger(std::string_view name, CapturedLogs::Listener onLine) : name_(name), onLine_(std::move(onLine)) {}

  void logD(std::string_view tag, std::string_view message) override { keep('D', tag, message); }
  void logE(std::string_view tag, std::string_view message) override { keep('E', tag, message); }
  void logI(std::string_view tag, std::string_view message) override { keep('I', tag, message); }

 private:
  void keep(char level, std::string_view tag, std::string_view message) {
    if (isPrinting_) fmt::print(stderr, "{} {} [{}] {}\n", name_, level, tag, message);
    // The tag and message are copied because the views need not outlast the call.
    onLine_({name_, level, std::string(tag), std::string(message)});
  }

  // Read when the logger is created, so the variable must be set before the capture begins; even
  // an empty value counts.
  const bool isPrinting_ = std::getenv("HALVANE_TEST_LOG") != nullptr;
  const std::string_view name_;
  const CapturedLogs::Listener onLine_;
};

}  // namespace

CapturedLogs::CapturedLogs() {
  // Captures shared state and not this object, so a line logged while the capture is being
  // destroyed still lands in valid memory.
  const auto onLine = [lines = lines_, listener = listener_](const Line& line) {
    lines(line);
    if (const auto current = listener->get()) current(line);
  };
  ClientLog::setLogger(std::make_shared<Logger>("client", onLine));
  logging::OndriMeetingDebugLogging::setLogger(std::make_shared<Logger>("debug", onLine));
}

CapturedLogs::~CapturedLogs() {
  // Earlier loggers are not restored, so captures must not overlap.
  ClientLog::setLogger(nullptr);
  logging::OndriMeetingDebugLogging::setLogger(nullptr);
}

std::vector<std::string> CapturedLogs::tagged(std::string_view tag) const {
  std::vector<std::string> messages;
  for (auto& line : lines()) {
    // The loop runs over a copy of the record, so moving messages out leaves the record intact.
    if (line.tag == tag) messages.push_back(std::move(line.message));
  }
  return messages;
}

bool CapturedLogs::contains(std::string_view text) const {
  return std::ranges::any_of(lines(), [&](const Line& line) { return line.message.find(text) != text.npos; });
}

}  // namespace halvane::test
