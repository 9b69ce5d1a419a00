#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/slot.h"
#include "tests/support/recorder.h"

namespace halvane::test {

/// Installs both of the host's loggers while it lives, and keeps their lines.
/// With HALVANE_TEST_LOG set in the environment it also prints them.
class CapturedLogs {
 public:
  struct Line {
    /// "client" or "debug".
    std::string_view logger;
    /// 'D', 'E' or 'I'.
    char level;
    std::string tag;
    std::string message;
  };

  using Listener = std::function<void(const Line&)>;

  CapturedLogs();
  CapturedLogs(const CapturedLogs&) = delete;
  ~CapturedLogs();

  std::vector<Line> lines() const { return lines_.all(); }
  /// The messages under `tag`, of both loggers.
  std::vector<std::string> tagged(std::string_view tag) const;
  /// Whether any message holds `text`.
  bool contains(std::string_view text) const;
  /// Also hands each later line to `listener`, inside the logger's call.
  void setListener(Listener listener) const { listener_->set(std::move(listener)); }

 private:
  Recorder<Line> lines_;
  const std::shared_ptr<Slot<Listener>> listener_ = std::make_shared<Slot<Listener>>();
};

}  // namespace halvane::test
