#pragma once

#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <utility>

#include <halvane/exception.h>

#include "runtime/task.h"

namespace halvane {

/// What a job runs. The callable lives until the job ends, so a coroutine lambda may use its captures.
using TaskBody = UniqueFunction<Task<>>;

/// Told of a failure that leaves a job, in that job.
using FailureHandler = std::function<void(const std::exception_ptr&)>;

/// A body that runs `task` and keeps `owner` alive meanwhile: `keeping(shared_from_this(), poll())`.
TaskBody keeping(std::shared_ptr<const void> owner, Task<> task);

/// A handle on a launched task. Dropping it leaves the task running; an empty one counts as completed.
class Job {
 public:
  Job() = default;
  explicit Job(std::shared_ptr<detail::JobState> state) : state_(std::move(state)) {}

  /// The calling task's job; empty outside a task.
  static Job current();

  /// Cancels the task and its children, from any thread, without waiting. A task that has not started never does.
  void cancel() const;
  /// Neither cancelled nor completed.
  bool isActive() const;
  /// The task and all its children have ended. A running task sees itself as not completed.
  bool isCompleted() const;
  /// Waits until the job is completed.
  Task<> join() const;

  bool operator==(const Job&) const = default;

 private:
  std::shared_ptr<detail::JobState> state_;
};

/// Thrown by `Scope::run` when the scope, not the caller, was cancelled.
struct ScopeEnded : OndriMeetingsClientException {
  ScopeEnded() : OndriMeetingsClientException("The operation was cancelled") {}
};

namespace detail {

/// Runs `body` as a job of `scope` and waits for its end, handing it the caller's cancellation.
Task<> runIn(std::shared_ptr<JobState> scope, TaskBody body);

template <class T>
Task<T> resultIn(std::shared_ptr<JobState> scope, Task<T> task) {
  Outcome<T> outcome;
  co_await runIn(std::move(scope), keeping(nullptr, outcome.capture(std::move(task))));
  if (!outcome.isSettled()) throw ScopeEnded();
  co_return outcome.take();
}

}  // namespace detail

/// Owns tasks. It is a supervisor: a failure ends only its own task, and goes to the failure handler, which by default
/// logs it. Every operation may be called from any thread, and none waits for a task to end.
class Scope {
 public:
  explicit Scope(Executor executor, FailureHandler onFailure = {});
  /// A scope that is cancelled with `parent`, and has its failure handler unless given one.
  Scope(const Scope& parent, Executor executor, FailureHandler onFailure = {});
  Scope(const Scope&) = delete;
  /// Cancels the scope.
  ~Scope();

  const Executor& executor() const;

  /// Queues a new task. Tasks start in the order of their launch if the executor is serial.
  Job launch(TaskBody body) const;

  /// Runs `task` as a task of this scope and hands its value or failure to the caller, which waits where it is.
  /// Cancelling the caller cancels it. Throws `ScopeEnded` if the scope is cancelled first.
  template <class T>
  Task<T> run(Task<T> task) const {
    return detail::resultIn(state_, std::move(task));
  }

  /// Cancels every task and nested scope, for good: a later launch runs nothing.
  void cancel() const;
  /// Like `cancel`, but the calling task, and the tasks that are waiting for it, run on to their ends.
  void cancelSparingCaller() const;
  /// Cancels the present tasks and leaves the scope, and those nested in it, usable.
  void cancelTasks() const;
  bool isCancelled() const;

 private:
  std::shared_ptr<detail::JobState> state_;
};

/// Launches a child of the calling task, on its executor. The parent completes only after its children, and cancels
/// them if it is cancelled or fails. A child's failure goes to the scope's handler and ends only that child.
Job launchChild(TaskBody body);

/// Launches a task in the process's own scope, for work that must outlive whoever starts it.
Job launchDetached(Executor executor, TaskBody body);

/// Runs `task` on the pool and blocks until it ends. For the host's threads and for tests: the engine awaits.
template <class T>
T blockOn(Task<T> task) {
  detail::Outcome<T> outcome;
  std::promise<void> promise;
  auto ended = promise.get_future();
  launchDetached(Executor::pool(),
                 [&outcome, task = std::move(task), promise = std::move(promise)]() mutable -> Task<> {
                   co_await outcome.capture(std::move(task));
                   promise.set_value();
                 });
  ended.wait();
  return outcome.take();
}

}  // namespace halvane
