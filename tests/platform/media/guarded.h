#pragma once

#include <mutex>
#include <utility>

namespace halvane::test {

/// A value that the test and the code under test touch from different threads.
template <class T>
class Guarded {
 public:
  Guarded() = default;
  explicit Guarded(T value) : value_(std::move(value)) {}

  T get() const {
    const std::scoped_lock lock(mutex_);
    return value_;
  }

  /// Returns the value before, which is so destroyed outside the lock.
  T set(T value) {
    const std::scoped_lock lock(mutex_);
    return std::exchange(value_, std::move(value));
  }

  /// Runs `change` on the value, under the lock.
  auto update(auto change) {
    const std::scoped_lock lock(mutex_);
    return change(value_);
  }

  void append(auto element) {
    update([&](T& list) { list.push_back(std::move(element)); });
  }

 private:
  mutable std::mutex mutex_;
  T value_{};
};

}  // namespace halvane::test
