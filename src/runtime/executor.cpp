/*
 * Runs posted work on sets of detached threads, each set driving one I/O context. `Executor::post`
 * wraps the work with counting, logging and a mark of the current queue, then pushes it. The
 * pool's queue posts straight to the workers, a strand runs its items one after another in turns,
 * and the main queue goes to the host's loop or else to a thread of its own. At process exit each
 * set that was started is stopped.
 */
#include "runtime/executor.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <pthread.h>

#include "logging/client_log.h"
#include "runtime/io_context.h"
#include "support/immortal.h"
#include "support/slot.h"

namespace halvane {

struct Executor::Queue {
  virtual ~Queue() = default;
  virtual void push(Work work) = 0;
};

namespace {

namespace asio = boost::asio;

// Counts work from before its push until after its run, so there is no gap in which queued work
// looks idle.
std::atomic<long> outstandingWork = 0;
// The queue whose work this thread is running, null outside of any.
thread_local const Executor::Queue* currentQueue = nullptr;

Slot<ExecutorSettings>& settings() { return immortal<Slot<ExecutorSettings>>(); }

/// Threads that run one I/O context until the process exits.
class Threads {
 public:
  // `running_` has its full count before the first thread starts. The threads are never joined, so
  // this object must outlive them.
  Threads(const char* name, unsigned count) : running_(count) {
    for (unsigned i = 0; i < count; ++i) std::thread([this, name] { run(name); }).detach();
  }

  asio::io_context& context() { return context_; }

  /// Lets the work in hand finish and starts no more, so that none meets the host's statics half destroyed.
  /// The wait is bounded, since a thread may be held in host code.
  void stop() {
    context_.stop();
    std::unique_lock lock(mutex_);
    // If the exit was called from one of these threads, that thread cannot leave `run` while it
    // waits here, so the count is awaited down to 1 instead of 0.
    const unsigned own = context_.get_executor().running_in_this_thread() ? 1 : 0;
    stopped_.wait_for(lock, std::chrono::seconds(1), [&] { return running_ == own; });
  }

 private:
  void run(const char* name) {
    pthread_setname_np(pthread_self(), name);
    // An exception from a handler leaves `context_.run()` but does not stop the context, so the
    // thread logs it and goes back in.
    while (!context_.stopped()) {
      try {
        context_.run();
      } catch (...) {
        Log::e("A handler failed", std::current_exception());
      }
    }
    std::lock_guard lock(mutex_);
    --running_;
    stopped_.notify_all();
  }

  asio::io_context context_;
  // Without it, `run` would return as soon as the context had no work, and the threads would end.
  asio::executor_work_guard<asio::io_context::executor_type> keepRunning_ = asio::make_work_guard(context_);
  std::mutex mutex_;
  std::condition_variable stopped_;
  unsigned running_;
};

template <class Derived>
struct ProcessThreads : Threads {
  ProcessThreads(const char* name, unsigned count) : Threads(name, count) {
    // `atexit` takes a plain function without captures, so the set is found again through its
    // type.
    std::atexit([] { immortal<Derived>().stop(); });
  }
};

struct Workers : ProcessThreads<Workers> {
  Workers() : ProcessThreads("halvane-worker", count()) {}

  static unsigned count() {
    const auto wanted = settings().get().workerThreads;
    // 2 cores give 4 threads and 16 give 8. An unknown number is reported as 0 and gives 4.
    return wanted > 0 ? wanted : std::clamp(std::thread::hardware_concurrency(), 4U, 8U);
  }
};

struct Blockers : ProcessThreads<Blockers> {
  Blockers() : ProcessThreads("halvane-blocker", 4) {}
};

struct OwnMainThread : ProcessThreads<OwnMainThread> {
  OwnMainThread() : ProcessThreads("halvane-main", 1) {}
};

struct PoolQueue : Executor::Queue {
  void push(Work work) override { asio::post(ioContext(), std::move(work)); }
};

/// Unlike Asio's strand, it stays on its thread while it has work: a move to another thread costs more than most work.
class StrandQueue : public Executor::Queue, public std::enable_shared_from_this<StrandQueue> {
 public:
  explicit StrandQueue(asio::io_context& context) : context_(context) {}

  void push(Work work) override {
    std::unique_lock lock(mutex_);
    waiting_.push_back(std::move(work));
    // While the flag is set, a turn is queued or running and will find this item. A second turn
    // would let two items run at once.
    if (std::exchange(isScheduled_, true)) return;
    lock.unlock();
    schedule();
  }

 private:
  /// After so much work in a row, whatever else waits for a thread has its turn.
  static constexpr int kTurn = 256;

  void schedule() {
    // The turn holds the strand, so queued work still runs after the last executor for it is gone.
    asio::post(context_, [self = shared_from_this()] { self->runTurn(); });
  }

  void runTurn() {
    for (int done = 0; done < kTurn && !context_.stopped(); ++done) {
      auto work = takeNext();
      if (!work) return;
      // Runs without the mutex, so the work may push to its own strand. It must not throw, which
      // the wrapper in `Executor::post` sees to: the flag would stay set and the strand would
      // stall.
      work();
    }
    // The flag is still set, so a push in between does not schedule another turn.
    schedule();
  }

  Work takeNext() {
    std::lock_guard lock(mutex_);
    // Cleared under the same lock that found the queue empty, so a push comes either before and is
    // seen, or after and schedules a turn itself.
    isScheduled_ = !waiting_.empty();
    if (!isScheduled_) return {};
    auto next = std::move(waiting_.front());
    waiting_.pop_front();
    return next;
  }

  asio::io_context& context_;
  std::mutex mutex_;
  std::deque<Work> waiting_;
  bool isScheduled_ = false;
};

struct MainQueue : Executor::Queue {
  void push(Work work) override {
    if (const auto post = settings().get().postToMainThread) {
      // A `std::function` has to be copyable, so the work sits behind a shared pointer and all
      // copies run the same one.
      post([shared = std::make_shared<Work>(std::move(work))] { (*shared)(); });
    } else {
      asio::post(immortal<OwnMainThread>().context(), std::move(work));
    }
  }
};

template <class T>
std::shared_ptr<Executor::Queue> processQueue() {
  // Shares no ownership and only carries the address. As that is the same at each call, two
  // executors made from it compare equal.
  return {std::shared_ptr<void>(), &immortal<T>()};
}

}  // namespace

asio::io_context& ioContext() { return immortal<Workers>().context(); }

Executor Executor::pool() { return Executor(processQueue<PoolQueue>()); }

// A new queue each time, so two serial executors are never equal and do not wait for each other.
Executor Executor::serial() { return Executor(std::make_shared<StrandQueue>(ioContext())); }

Executor Executor::blocking() { return Executor(std::make_shared<StrandQueue>(immortal<Blockers>().context())); }

Executor Executor::mainThread() { return Executor(processQueue<MainQueue>()); }

void Executor::post(Work work) const {
  ++outstandingWork;
  // The work may destroy this executor before the push has returned.
  const auto queue = queue_;
  queue->push([queue, work = std::move(work)]() mutable {
    // The outer value is put back afterwards, in case this work was run from within other work.
    const auto* outer = std::exchange(currentQueue, queue.get());
    try {
      // Moves the work into a temporary, so what it captured is destroyed while this queue is
      // still current and the work still counted.
      std::exchange(work, {})();
    } catch (...) {
      Log::e("Posted work failed", std::current_exception());
    }
    currentQueue = outer;
    --outstandingWork;
  });
}

bool Executor::isCurrent() const { return currentQueue == queue_.get(); }

void configureExecutors(ExecutorSettings newSettings) { settings().set(std::move(newSettings)); }

bool executorsAreIdle() { return outstandingWork == 0; }

}  // namespace halvane
