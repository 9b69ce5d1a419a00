/*
 * Supplies time and timers through one installed clock, which is the system's until another is
 * set. The free functions forward to it, `delay` turns a timer into something a task can await,
 * and `runWithin` uses a timer to cancel a child task. Whatever goes through these functions
 * therefore follows a test's clock as well.
 */
#include "runtime/clock.h"

#include <algorithm>

#include <boost/asio/steady_timer.hpp>
#include <fmt/format.h>

#include "runtime/io_context.h"
#include "runtime/one_shot.h"
#include "support/immortal.h"
#include "support/slot.h"

namespace halvane {
namespace {

/// A server may name any wait, and a longer one than this would overflow the timers' nanoseconds.
constexpr Duration kLongestWait = std::chrono::years(100);

template <class StdClock>
Duration sinceEpoch() {
  return std::chrono::duration_cast<Duration>(StdClock::now().time_since_epoch());
}

class SystemClock final : public Clock {
 public:
  std::int64_t wallMillis() const override { return sinceEpoch<std::chrono::system_clock>().count(); }
  Duration monotonic() const override { return sinceEpoch<std::chrono::steady_clock>(); }

  Timer schedule(Duration wait, Work work) override {
    auto timer = std::make_shared<boost::asio::steady_timer>(ioContext(), wait);
    // Cancelling the timer still completes this handler, but with an error, and then the work is
    // dropped without being run.
    timer->async_wait([work = std::move(work)](boost::system::error_code cancelled) {
      if (!cancelled) work();
    });
    return Timer([timer] { timer->cancel(); });
  }
};

struct InstalledClock : Slot<std::shared_ptr<Clock>> {
  InstalledClock() : Slot(std::make_shared<SystemClock>()) {}
};

// Returns a shared pointer by value, so a clock that is replaced meanwhile outlives the call made
// on it.
std::shared_ptr<Clock> installed() { return immortal<InstalledClock>().get(); }

}  // namespace

void Clock::install(std::shared_ptr<Clock> clock) {
  // Null brings the system clock back.
  immortal<InstalledClock>().set(clock ? std::move(clock) : std::make_shared<SystemClock>());
}

std::int64_t nowMillis() { return installed()->wallMillis(); }

Duration monotonicNow() { return installed()->monotonic(); }

Timer startTimer(Duration wait, Work work) {
  // A negative wait becomes 0, and one of 200 years becomes 100.
  return installed()->schedule(std::clamp(wait, 0ms, kLongestWait), std::move(work));
}

Task<> delay(Duration wait) {
  if (wait <= 0ms) co_return co_await yield();
  const OneShot<> elapsed;
  // The timer lives in this task's frame, so it goes when the task ends early.
  const auto timer = startTimer(wait, [elapsed] { elapsed.complete(); });
  co_await elapsed.wait();
}

TimedOut::TimedOut(Duration limit)
    : OndriMeetingsClientException(fmt::format("Timed out waiting for {} ms", limit.count())) {}

Task<> detail::runWithin(Duration limit, TaskBody body) {
  throwIfCancelled();
  const auto child = launchChild([limit, body = std::move(body)]() -> Task<> {
    // `Job::current()` is read inside the child, so the timer cancels the child and not the
    // caller. As a local of the child, it is dropped as soon as the body ends in time.
    const auto timer = startTimer(limit, [self = Job::current()] { self.cancel(); });
    co_await body();
  });
  // The child writes its outcome into the caller's frame, which therefore has to stay.
  co_await uncancellable(child.join());
  // A cancellation of the caller was held off during the join and takes effect here. A timeout is
  // told apart in `withTimeout`, by its unsettled outcome.
  throwIfCancelled();
}

}  // namespace halvane
