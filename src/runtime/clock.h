#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include <halvane/exception.h>
#include <halvane/observable.h>

#include "runtime/scope.h"

namespace halvane {

using namespace std::chrono_literals;

using Duration = std::chrono::milliseconds;

/// A pending timer. Dropping it cancels the timer, unless its work has already been queued.
using Timer = Subscription;

/// The source of all time in the engine. A test installs its own.
class Clock {
 public:
  static void install(std::shared_ptr<Clock> clock);

  virtual ~Clock() = default;
  virtual std::int64_t wallMillis() const = 0;
  virtual Duration monotonic() const = 0;
  /// Runs `work` on the pool once `wait` has passed on the monotonic clock.
  virtual Timer schedule(Duration wait, Work work) = 0;
};

/// Milliseconds since 1970.
std::int64_t nowMillis();
/// Time since some fixed moment; it never goes back.
Duration monotonicNow();
/// Runs `work` on the pool after `wait`. For callback code: a task uses `delay`.
Timer startTimer(Duration wait, Work work);

/// Suspends the calling task for `wait`. One of zero or less only yields.
Task<> delay(Duration wait);

struct TimedOut : OndriMeetingsClientException {
  explicit TimedOut(Duration limit);
};

namespace detail {

/// Runs `body` as a child that is cancelled after `limit`, and waits for its end.
Task<> runWithin(Duration limit, TaskBody body);

}  // namespace detail

/// Runs `task`; if it takes longer than `limit`, cancels it and throws `TimedOut`.
template <class T>
Task<T> withTimeout(Duration limit, Task<T> task) {
  detail::Outcome<T> outcome;
  co_await detail::runWithin(limit, keeping(nullptr, outcome.capture(std::move(task))));
  if (!outcome.isSettled()) throw TimedOut(limit);
  co_return outcome.take();
}

}  // namespace halvane
