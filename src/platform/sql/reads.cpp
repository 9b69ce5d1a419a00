#include "platform/sql/reads.h"

namespace halvane::platform {

/// The shared runs of one observed statement. A result is numbered by the changes that had been announced at its start.
class SqlExecutors::Observation : public std::enable_shared_from_this<Observation> {
 public:
  Observation(Executor executor, Run run) : executor_(std::move(executor)), run_(std::move(run)) {}

  void listenTo(sql::Driver& driver, sql::Tables tables) {
    listening_ = driver.listen(std::move(tables), [weak = weak_from_this()] {
      if (const auto self = weak.lock()) self->changed();
    });
  }

  Source<std::shared_ptr<const void>> open(const Waker& waker) {
    readers_.add(waker);
    std::lock_guard lock(mutex_);
    return [self = shared_from_this(), wanted = changes_]() mutable { return self->poll(wanted); };
  }

 private:
  void changed() {
    std::unique_lock lock(mutex_);
    // The readers were woken by the first change since the last run began, and have not asked yet.
    if (changes_++ > started_) return;
    lock.unlock();
    readers_.wakeAll();
  }

  Polled<std::shared_ptr<const void>> poll(std::uint64_t& wanted) {
    std::lock_guard lock(mutex_);
    if (finished_ >= wanted) {
      if (failure_) std::rethrow_exception(failure_);
      wanted = finished_ + 1;
      return {result_};
    }
    if (changes_ >= wanted && !std::exchange(isRunning_, true)) {
      executor_.post([self = shared_from_this()] { self->run(); });
    }
    return {};
  }

  void run() {
    std::unique_lock lock(mutex_);
    started_ = changes_;
    lock.unlock();

    std::shared_ptr<const void> result;
    std::exception_ptr failure;
    try {
      result = run_();
    } catch (const std::exception&) {
      failure = std::current_exception();
    }

    lock.lock();
    result_.swap(result);
    failure_ = failure;
    finished_ = started_;
    isRunning_ = false;
    // A reader that comes later starts afresh in place of inheriting the failure.
    if (failure) ++changes_;
    lock.unlock();
    readers_.wakeAll();
  }

  const Executor executor_;
  const Run run_;
  Subscription listening_;
  Wakers readers_;

  std::mutex mutex_;
  std::uint64_t changes_ = 1;
  std::uint64_t started_ = 0;
  std::uint64_t finished_ = 0;
  bool isRunning_ = false;
  std::shared_ptr<const void> result_;
  std::exception_ptr failure_;
};

Task<> SqlExecutors::transact(std::function<void()> body) const {
  throwIfCancelled();
  const OneShot<> committed;
  writer_.post([driver = driver_, body = std::move(body), committed] {
    try {
      driver->transaction(body);
      committed.complete();
    } catch (const std::exception&) {
      committed.fail(std::current_exception());
    }
  });
  return committed.wait();
}

Stream<std::shared_ptr<const void>> SqlExecutors::observe(sql::Statement statement, std::type_index type, Run run) {
  return Stream<std::shared_ptr<const void>>([=, self = shared_from_this()](const Waker& waker) {
    return self->observationOf(statement, type, run)->open(waker);
  });
}

std::shared_ptr<SqlExecutors::Observation> SqlExecutors::observationOf(const sql::Statement& statement,
                                                                       std::type_index type, const Run& run) {
  std::lock_guard lock(mutex_);
  std::erase_if(observations_, [](const auto& entry) { return entry.second.expired(); });
  auto& known = observations_[{statement.text, statement.arguments, type}];
  auto observation = known.lock();
  if (!observation) {
    known = observation = std::make_shared<Observation>(reader_, run);
    observation->listenTo(*driver_, statement.tables);
  }
  return observation;
}

}  // namespace halvane::platform
