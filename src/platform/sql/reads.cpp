/*
 * Shares the reads and groups the writes of one driver. Streams from `observe` with equal
 * statement, arguments and type share an Observation: a change to its tables advances a counter
 * and wakes the readers, and the first to poll posts a run for them all. Bodies from `transact`
 * queue in the Writer, which commits them in groups. The SQL runs on blocking executors, with no
 * mutex of these classes held.
 */
#include "platform/sql/reads.h"

#include <deque>
#include <vector>

namespace halvane::platform {

/// The shared runs of one observed statement. A result is numbered by the changes that had been announced at its start.
class SqlExecutors::Observation : public std::enable_shared_from_this<Observation> {
 public:
  Observation(Executor executor, Run run) : executor_(std::move(executor)), run_(std::move(run)) {}

  // Apart from the constructor because weak_from_this is empty until a shared_ptr owns the object.
  // The weak capture keeps the driver from holding the observation alive.
  void listenTo(sql::Driver& driver, sql::Tables tables) {
    listening_ = driver.listen(std::move(tables), [weak = weak_from_this()] {
      if (const auto self = weak.lock()) self->changed();
    });
  }

  Source<std::shared_ptr<const void>> open(const Waker& waker) {
    readers_.add(waker);
    std::lock_guard lock(mutex_);
    // The reader wants a result at least as new as the latest change: with changes_ at 3, a run
    // numbered 3 serves it at once, one numbered 2 does not.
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
      // With wanted at 2 and finished_ at 4, the reader gets the newest result once, skips the
      // older ones and then waits for 5.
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
    // Read before the query: a change during it leaves changes_ above finished_, so another run is
    // due. Read afterwards, it would pass a stale result off as current.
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

/// Commits the waiting transactions together, since it is the commit that waits for the disk.
class SqlExecutors::Writer : public std::enable_shared_from_this<Writer> {
 public:
  explicit Writer(std::shared_ptr<sql::Driver> driver) : driver_(std::move(driver)) {}

  Task<> enqueue(std::function<void()> body) {
    const OneShot<> committed;
    {
      std::lock_guard lock(mutex_);
      waiting_.push_back({std::move(body), committed});
    }
    // One post per body is enough: for 300 waiting bodies, the first run takes 256, the second 44,
    // and the others find the queue empty.
    executor_.post([self = shared_from_this()] { self->commitWaiting(); });
    return committed.wait();
  }

 private:
  /// Keeps a long burst from holding back its first results.
  static constexpr std::size_t kMostInOneCommit = 256;

  struct Transaction {
    std::function<void()> body;
    OneShot<> committed;
    std::exception_ptr failure;
  };

  void commitWaiting() {
    auto group = takeGroup();
    if (group.empty()) return;
    std::exception_ptr failureOfAll;
    try {
      driver_->transaction([&] {
        // A lone body needs no savepoint, since its exception rolls back a transaction that is all
        // its own.
        if (group.size() == 1) return group.front().body();
        for (auto& each : group) each.failure = runInSavepoint(each.body);
      });
    } catch (const std::exception&) {
      failureOfAll = std::current_exception();
    }
    for (const auto& each : group) {
      // If the second of three bodies fails, the other two still complete. If the commit fails,
      // those two get its error and the second keeps its own.
      if (const auto failure = each.failure ? each.failure : failureOfAll) {
        each.committed.fail(failure);
      } else {
        each.committed.complete();
      }
    }
  }

  std::vector<Transaction> takeGroup() {
    std::vector<Transaction> group;
    std::lock_guard lock(mutex_);
    for (; !waiting_.empty() && group.size() < kMostInOneCommit; waiting_.pop_front()) {
      group.push_back(std::move(waiting_.front()));
    }
    return group;
  }

  /// Gives the body's failure. It throws if SQLite has given up the whole transaction, as it does on a full disk.
  std::exception_ptr runInSavepoint(const std::function<void()>& body) const {
    std::exception_ptr failure;
    driver_->execute({.text = "SAVEPOINT one"});
    try {
      body();
    } catch (const std::exception&) {
      failure = std::current_exception();
      // ROLLBACK TO undoes the body's changes but keeps the savepoint, so the release below is
      // needed on both paths.
      driver_->execute({.text = "ROLLBACK TO one"});
    }
    driver_->execute({.text = "RELEASE one"});
    return failure;
  }

  const std::shared_ptr<sql::Driver> driver_;
  const Executor executor_ = Executor::blocking();
  std::mutex mutex_;
  std::deque<Transaction> waiting_;
};

SqlExecutors::SqlExecutors(std::shared_ptr<sql::Driver> driver)
    : driver_(std::move(driver)), writer_(std::make_shared<Writer>(driver_)) {}

Task<> SqlExecutors::transact(std::function<void()> body) const {
  throwIfCancelled();
  return writer_->enqueue(std::move(body));
}

Stream<std::shared_ptr<const void>> SqlExecutors::observe(sql::Statement statement, std::type_index type, Run run) {
  return Stream<std::shared_ptr<const void>>([=, self = shared_from_this()](const Waker& waker) {
    return self->observationOf(statement, type, run)->open(waker);
  });
}

std::shared_ptr<SqlExecutors::Observation> SqlExecutors::observationOf(const sql::Statement& statement,
                                                                       std::type_index type, const Run& run) {
  std::lock_guard lock(mutex_);
  // The sweep comes before the lookup, as a new entry counts as expired until it is assigned.
  std::erase_if(observations_, [](const auto& entry) { return entry.second.expired(); });
  // The type is in the key because results are held as `void` pointers, and one statement may be
  // read as two types.
  auto& known = observations_[{statement.text, statement.arguments, type}];
  auto observation = known.lock();
  if (!observation) {
    known = observation = std::make_shared<Observation>(Executor::blocking(), run);
    observation->listenTo(*driver_, statement.tables);
  }
  return observation;
}

}  // namespace halvane::platform
