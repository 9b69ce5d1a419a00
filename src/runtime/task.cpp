/*
 * Connects coroutines to the job tree. Suspending turns the rest of a task into a work item, which
 * is either posted through the job's executor or left in the job while it is parked on a notifier,
 * until a notification or a cancellation takes it off. A thread-local pointer names the running
 * job, from which cancellation checks, shields and parking start.
 */
#include "runtime/task.h"

#include <boost/asio/use_awaitable.hpp>

#include "runtime/job_state.h"
#include "support/immortal.h"

namespace halvane {

using detail::JobState;

namespace {

thread_local JobState* currentJob = nullptr;

/// Suspends the calling task and hands `start` the work that resumes it.
template <class Start>
Task<> suspend(Start start) {
  constexpr boost::asio::use_awaitable_t<detail::JobExecutor> token;
  return boost::asio::async_initiate<decltype(token), void()>(
      [start](auto handler) { start(Work(std::move(handler))); }, token);
}

}  // namespace

namespace detail {

std::mutex& JobState::mutex() { return immortal<std::mutex, JobState>(); }

JobState* JobState::current() { return currentJob; }

void JobState::post(Wakeups wakeups) {
  for (auto& wakeup : wakeups) JobExecutor(std::move(wakeup.job)).execute(std::move(wakeup.resume));
}

void JobState::unpark(Wakeups& wakeups) {
  // A task that is running or queued is not parked, and meets its cancellation at its next check.
  if (!parkedOn) return;
  wakeups.push_back({shared_from_this(), std::move(resume)});
  std::erase(std::exchange(parkedOn, nullptr)->parked_, wakeups.back().job);
}

void JobExecutor::execute(Work work) const {
  const auto executor = job_->executor;
  executor.post([job = job_, work = std::move(work)] {
    auto* outer = std::exchange(currentJob, job.get());
    work();
    currentJob = outer;
  });
}

Task<Executor> switchTo(Executor executor) {
  const auto job = JobState::current()->shared_from_this();
  // Changed before suspending, so the resumption goes to the new executor's queue. Nothing here
  // tests for cancellation, which lets `runOn` bring a cancelled task home.
  auto left = std::exchange(job->executor, std::move(executor));
  co_await suspend([job](Work resume) { JobExecutor(job).execute(std::move(resume)); });
  co_return left;
}

Shield::Shield() : job_(JobState::current()->shared_from_this()) { ++job_->shields; }

Shield::~Shield() { --job_->shields; }

}  // namespace detail

void throwIfCancelled() {
  if (const auto* job = JobState::current(); job && job->mustStop()) throw Cancelled{};
}

Task<> nothing() { co_return; }

Task<> yield() {
  co_await detail::switchTo(JobState::current()->executor);
  throwIfCancelled();
}

Task<> allOf(std::vector<Task<>> tasks) {
  std::exception_ptr first;
  for (auto& task : tasks) {
    // `failureOf` lets `Cancelled` through, so a cancellation leaves the loop and the remaining
    // tasks do not run.
    const auto failure = co_await failureOf(std::move(task));
    if (!first) first = failure;
  }
  if (first) std::rethrow_exception(first);
}

Notifier::~Notifier() {
  JobState::Wakeups wakeups;
  {
    // Nothing can notify these tasks any more: cancelled, they unwind without looking back at the notifier.
    std::lock_guard lock(JobState::mutex());
    while (!parked_.empty()) {
      parked_.back()->cancelled = true;
      parked_.back()->unpark(wakeups);
    }
  }
  JobState::post(std::move(wakeups));
}

void Notifier::notifyAll() {
  JobState::Wakeups wakeups;
  {
    std::lock_guard lock(JobState::mutex());
    ++epoch_;
    // The list is emptied first, so that `unpark`, which erases from it, does not disturb this
    // loop.
    for (const auto& job : std::exchange(parked_, {})) job->unpark(wakeups);
  }
  JobState::post(std::move(wakeups));
}

Task<> Notifier::until(std::function<bool()> condition) {
  for (;;) {
    throwIfCancelled();
    // Read before the condition: if a notification raises the epoch from 5 to 6 after the test,
    // `park` finds 6 instead of 5 and resumes the task at once, so it is not missed.
    const std::uint64_t seenEpoch = epoch_;
    if (condition()) co_return;
    co_await park(seenEpoch);
  }
}

Task<> Notifier::park(std::uint64_t seenEpoch) {
  return suspend([this, seenEpoch](Work resume) {
    auto job = JobState::current()->shared_from_this();
    std::unique_lock lock(JobState::mutex());
    // A cancellation that came before the task was parked found nothing to unpark, so it is looked
    // for again under the lock.
    if (epoch_ != seenEpoch || job->mustStop()) {
      lock.unlock();
      detail::JobExecutor(std::move(job)).execute(std::move(resume));
      return;
    }
    job->parkedOn = this;
    job->resume = std::move(resume);
    parked_.push_back(std::move(job));
  });
}

}  // namespace halvane
