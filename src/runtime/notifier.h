#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "runtime/task.h"

namespace halvane {

/// A condition variable for tasks, on which every other wait is built. It must outlive the calls made on it.
class Notifier {
 public:
  Notifier() = default;
  Notifier(const Notifier&) = delete;
  ~Notifier();

  /// Makes the waiting tasks test their conditions again. From any thread.
  void notifyAll();

  /// Waits until `condition` holds. It is tested in the calling task, at once and after each notification.
  Task<> until(std::function<bool()> condition);

 private:
  friend struct detail::JobState;

  Task<> park(std::uint64_t seenEpoch);

  std::atomic<std::uint64_t> epoch_ = 0;
  std::vector<std::shared_ptr<detail::JobState>> parked_;
};

}  // namespace halvane
