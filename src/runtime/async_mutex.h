#pragma once

#include <memory>

#include <halvane/observable.h>

#include "runtime/task.h"

namespace halvane {

/// A lock that a task may hold while it is suspended. First come, first served; not reentrant.
class AsyncMutex {
 public:
  /// Holds the lock until it is dropped or reset.
  using Guard = Subscription;

  AsyncMutex();

  Task<Guard> lock() const;

 private:
  struct State;
  static Task<Guard> acquire(std::shared_ptr<State> state);

  std::shared_ptr<State> state_;
};

}  // namespace halvane
