#pragma once

#include "runtime/scope.h"

namespace halvane::test {

/// A task that runs on `executor` while the test goes on.
template <class T>
class Started {
 public:
  explicit Started(Task<T> task, Executor executor = Executor::pool())
      : job_(launchDetached(std::move(executor), keeping(outcome_, outcome_->capture(std::move(task))))) {}
  ~Started() { job_.cancel(); }

  bool isDone() const { return job_.isCompleted(); }
  void cancel() const { job_.cancel(); }

  /// Waits for its value or its failure.
  T get() {
    blockOn(job_.join());
    return outcome_->take();
  }

 private:
  const std::shared_ptr<detail::Outcome<T>> outcome_ = std::make_shared<detail::Outcome<T>>();
  const Job job_;
};

}  // namespace halvane::test
