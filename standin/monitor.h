#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>

namespace halvane::standin {

/// How long a wait lasts before it gives up. Only a failing test gets that far.
inline constexpr std::chrono::seconds kPatience{30};

/// A value that the server's thread changes and other threads read and wait for.
template <class T>
class Monitor {
 public:
  template <class Change>
  auto change(Change change) {
    const std::lock_guard lock(mutex_);
    changed_.notify_all();
    return change(value_);
  }

  template <class Read>
  auto read(Read read) const {
    const std::lock_guard lock(mutex_);
    return read(value_);
  }

  /// Waits until `attempt` gives something true, and returns that. Throws, naming `what`, when it never does.
  template <class Attempt>
  auto await(const std::string& what, Attempt attempt) {
    std::unique_lock lock(mutex_);
    decltype(attempt(value_)) result{};
    if (!changed_.wait_for(lock, kPatience, [&] { return static_cast<bool>(result = attempt(value_)); })) {
      throw std::runtime_error("The stand-in server waited in vain for " + what);
    }
    return result;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  T value_{};
};

}  // namespace halvane::standin
