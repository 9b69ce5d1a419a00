#pragma once

#include <cstdint>
#include <memory>

#include "runtime/clock.h"

namespace halvane::test {

/// The engine's clock while it lives. Time stands still until the test advances it.
class TestClock {
 public:
  static constexpr std::int64_t kStartMillis = 1'700'000'000'000;

  TestClock();
  TestClock(const TestClock&) = delete;
  ~TestClock();

  /// Lets `step` pass, stopping at each timer on the way. The executors settle before, between and after.
  void advance(Duration step);

  /// Whether some timer is due in exactly `wait`. After real I/O, wait for this before advancing.
  bool hasTimerIn(Duration wait) const;
  std::size_t pendingTimers() const;

 private:
  class Manual;
  std::shared_ptr<Manual> clock_;
};

}  // namespace halvane::test
