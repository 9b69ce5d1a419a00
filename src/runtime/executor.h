#pragma once

#include <functional>
#include <memory>

#include "support/unique_function.h"

namespace halvane {

using Work = UniqueFunction<void>;

/// Where work runs. Copies stand for the same executor.
class Executor {
 public:
  /// The worker pool: no order, several at a time. Nothing that runs here may block.
  static Executor pool();
  /// A new strand of the pool: first in, first out, one at a time. It is free while a task on it is suspended.
  static Executor serial();
  /// A new strand like `serial`, on threads apart from the pool, for work that blocks.
  static Executor blocking();
  /// The host's UI loop if it gave one, else a thread of our own. Serial.
  static Executor mainThread();

  /// Queues `work`; it never runs inside this call. An exception that leaves it is logged.
  void post(Work work) const;
  /// Whether the caller is work of this executor.
  bool isCurrent() const;

  bool operator==(const Executor&) const = default;

  struct Queue;

 private:
  explicit Executor(std::shared_ptr<Queue> queue) : queue_(std::move(queue)) {}

  std::shared_ptr<Queue> queue_;
};

struct ExecutorSettings {
  /// Takes effect only before the pool's first use. 0 chooses by the number of cores.
  unsigned workerThreads = 0;
  std::function<void(std::function<void()>)> postToMainThread;
};

void configureExecutors(ExecutorSettings settings);

/// Whether no executor has work queued or running. Timers and sockets that are only waiting do not count.
bool executorsAreIdle();

}  // namespace halvane
