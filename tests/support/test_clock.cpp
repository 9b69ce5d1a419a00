/*
 * Replaces the engine's clock with one whose time moves only when a test advances it. Timers wait
 * in a map ordered by deadline. Advancing settles the executors, jumps to the earliest deadline
 * within the limit, posts that work to the pool and repeats until no timer is due.
 */
#include "tests/support/test_clock.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "tests/support/wait.h"

namespace halvane::test {

class TestClock::Manual final : public Clock, public std::enable_shared_from_this<Manual> {
 public:
  std::int64_t wallMillis() const override { return kStartMillis + monotonic().count(); }

  Duration monotonic() const override {
    std::lock_guard lock(mutex_);
    return now_;
  }

  Timer schedule(Duration wait, Work work) override {
    std::lock_guard lock(mutex_);
    // The number keeps keys distinct, so timers with equal deadlines coexist and fire in the order
    // they were scheduled.
    const Key key{now_ + wait, nextNumber_++};
    timers_.emplace(key, std::move(work));
    return Timer([self = shared_from_this(), key] { self->take(key); });
  }

  /// Moves to the first timer that is due by `limit` and fires it, or else to `limit`.
  bool fireNext(Duration limit) {
    std::unique_lock lock(mutex_);
    const bool isDue = !timers_.empty() && timers_.begin()->first.first <= limit;
    now_ = isDue ? timers_.begin()->first.first : limit;
    if (!isDue) return false;
    auto timer = timers_.extract(timers_.begin());
    lock.unlock();
    Executor::pool().post(std::move(timer.mapped()));
    return true;
  }

  std::size_t count(std::optional<Duration> dueIn) const {
    std::lock_guard lock(mutex_);
    return std::ranges::count_if(timers_, [&](auto& timer) { return !dueIn || timer.first.first == now_ + *dueIn; });
  }

 private:
  /// The deadline, then the order of scheduling.
  using Key = std::pair<Duration, std::uint64_t>;

  // Extracts nothing if the timer has already fired. The node goes back to the caller so that the
  // work is destroyed after the lock is released.
  std::map<Key, Work>::node_type take(Key key) {
    std::lock_guard lock(mutex_);
    return timers_.extract(key);
  }

  mutable std::mutex mutex_;
  Duration now_{};
  std::uint64_t nextNumber_ = 0;
  std::map<Key, Work> timers_;
};

TestClock::TestClock() : clock_(std::make_shared<Manual>()) { Clock::install(clock_); }

TestClock::~TestClock() {
  settle();
  Clock::install(nullptr);
}

// With timers at 15s and 30s, a step of 30s stops at both, and a timer that the first sets for 20s
// fires between them.
void TestClock::advance(Duration step) {
  const auto limit = clock_->monotonic() + step;
  do {
    settle();
  } while (clock_->fireNext(limit));
}

bool TestClock::hasTimerIn(Duration wait) const { return clock_->count(wait) > 0; }

std::size_t TestClock::pendingTimers() const { return clock_->count(std::nullopt); }

}  // namespace halvane::test
