#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "runtime/executor.h"

namespace halvane {

namespace detail {

struct JobState;

/// The Asio executor of one job. It resumes the job wherever it stands at the time, as the thread's current job.
class JobExecutor {
 public:
  explicit JobExecutor(std::shared_ptr<JobState> job) noexcept : job_(std::move(job)) {}

  void execute(Work work) const;
  JobExecutor require(boost::asio::execution::blocking_t::never_t) const { return *this; }
  static constexpr auto query(boost::asio::execution::blocking_t) { return boost::asio::execution::blocking.never; }
  bool operator==(const JobExecutor&) const noexcept = default;

 private:
  std::shared_ptr<JobState> job_;
};

}  // namespace detail

/// A coroutine. It starts when it is awaited or launched, so it takes its arguments by value.
template <class T = void>
using Task = boost::asio::awaitable<T, detail::JobExecutor>;

/// Thrown in a cancelled task: by every wait of this folder, before it suspends and again when it resumes.
/// It is no `std::exception`, so that `catch (const std::exception&)`, the project's catch-all, lets it through.
struct Cancelled {};

/// Throws `Cancelled` if the calling task has been cancelled.
void throwIfCancelled();

namespace detail {

/// Moves the calling task to the back of `executor`'s queue and returns the executor that it left.
Task<Executor> switchTo(Executor executor);

/// Holds off the calling task's cancellation while it lives.
class Shield {
 public:
  Shield();
  Shield(const Shield&) = delete;
  ~Shield();

 private:
  std::shared_ptr<JobState> job_;
};

/// How a task ended, kept for later.
template <class T>
class Outcome {
 public:
  Task<> capture(Task<T> task) {
    try {
      if constexpr (std::is_void_v<T>) {
        co_await std::move(task);
        value_.emplace();
      } else {
        value_.emplace(co_await std::move(task));
      }
    } catch (const Cancelled&) {
    } catch (...) {
      failure_ = std::current_exception();
    }
  }

  /// False when the task was cancelled or never ran.
  bool isSettled() const { return value_ || failure_; }

  T take() {
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
    if (!value_) throw Cancelled{};
    if constexpr (!std::is_void_v<T>) return std::move(*value_);
  }

 private:
  std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value_;
  std::exception_ptr failure_;
};

template <class F>
Task<std::invoke_result_t<F&>> invoke(F function) {
  co_return function();
}

}  // namespace detail

/// A task that is over at once.
Task<> nothing();

/// Lets the work that is already queued on the calling task's executor run first.
Task<> yield();

/// Runs `task` on `executor`, and then goes on where the caller was.
template <class T>
Task<T> runOn(Executor executor, Task<T> task) {
  throwIfCancelled();
  auto home = co_await detail::switchTo(std::move(executor));
  detail::Outcome<T> outcome;
  co_await outcome.capture(std::move(task));
  co_await detail::switchTo(std::move(home));
  throwIfCancelled();
  co_return outcome.take();
}

/// Calls the plain `function` on `executor`, and then goes on where the caller was.
template <std::invocable F>
Task<std::invoke_result_t<F&>> runOn(Executor executor, F function) {
  return runOn(std::move(executor), detail::invoke(std::move(function)));
}

/// Runs `task` to its end even if the caller is cancelled, before or meanwhile.
template <class T>
Task<T> uncancellable(Task<T> task) {
  const detail::Shield shield;
  co_return co_await std::move(task);
}

/// Runs `task` and returns its failure, or null, since a `catch` block cannot await. Cancellation passes through.
template <class T>
Task<std::exception_ptr> failureOf(Task<T> task) {
  try {
    co_await std::move(task);
  } catch (const std::exception&) {
    co_return std::current_exception();
  }
  co_return nullptr;
}

/// Awaits each task in turn, whatever became of those before it, and then throws the first failure.
Task<> allOf(std::vector<Task<>> tasks);

/// The same for tasks that are listed in braces, which makes the calls that give them happen from left to right.
template <std::size_t N>
Task<> allOf(Task<> (&&tasks)[N]) {
  return allOf(std::vector(std::make_move_iterator(tasks), std::make_move_iterator(tasks + N)));
}

}  // namespace halvane
