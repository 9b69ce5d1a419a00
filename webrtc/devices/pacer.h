#pragma once

#include <algorithm>
#include <chrono>
#include <thread>

namespace halvane::binding {

/// Stands in for the clock of a device. Media runs in real time, whatever the session's clock does.
class Pacer {
 public:
  using Clock = std::chrono::steady_clock;

  /// After a stall, beats are made up for as far back as `maxBacklog`.
  Pacer(Clock::duration period, Clock::duration maxBacklog) : period_(period), maxBacklog_(maxBacklog) {}

  Clock::time_point nextBeat() { return beat_ = std::max(beat_ + period_, Clock::now() - maxBacklog_); }
  void wait() { std::this_thread::sleep_until(nextBeat()); }

 private:
  Clock::duration period_;
  Clock::duration maxBacklog_;
  Clock::time_point beat_ = Clock::now();
};

}  // namespace halvane::binding
