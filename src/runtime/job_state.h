#pragma once

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

#include "runtime/notifier.h"
#include "runtime/scope.h"

namespace halvane::detail {

/// A node of the tree of scopes and jobs. A scope is a node without a task, which counts as running until its `Scope`
/// is destroyed.
struct JobState : std::enable_shared_from_this<JobState> {
  /// A suspended task on its way back to its executor. Collected under `mutex`, posted outside it.
  struct Wakeup {
    std::shared_ptr<JobState> job;
    Work resume;
  };
  using Wakeups = std::vector<Wakeup>;

  /// One lock guards the whole tree and every notifier's list. It is held only to move pointers.
  static std::mutex& mutex();
  /// The job that this thread is running, or null.
  static JobState* current();
  static void post(Wakeups wakeups);

  explicit JobState(Executor where) : executor(std::move(where)) {}

  bool mustStop() const { return cancelled && shields == 0; }
  /// Takes the task off the notifier that it is parked on. Needs the lock.
  void unpark(Wakeups& wakeups);

  /// Changed only by the running task itself.
  Executor executor;
  bool isScope = false;
  /// Started inside `uncancellable`, so its parent's cancellation does not reach it.
  bool isShielded = false;
  FailureHandler onFailure;
  std::shared_ptr<JobState> parent;
  /// The task of another scope that awaits this one's result.
  std::shared_ptr<JobState> caller;

  std::atomic<int> shields = 0;
  std::atomic<bool> cancelled = false;
  std::atomic<bool> completed = false;
  Notifier completion;

  // Guarded by the lock.
  bool hasReturned = false;
  std::list<std::shared_ptr<JobState>> children;
  std::list<std::shared_ptr<JobState>>::iterator placeInParent;
  Notifier* parkedOn = nullptr;
  Work resume;
};

}  // namespace halvane::detail
