#pragma once

#include <mutex>
#include <utility>

namespace halvane {

/// A value that any thread may read or replace as a whole. Readers get a copy, so nothing runs under the lock.
template <class T>
class Slot {
 public:
  Slot() = default;
  explicit Slot(T value) : value_(std::move(value)) {}

  T get() const {
    std::lock_guard lock(mutex_);
    return value_;
  }

  void set(T value) { exchange(std::move(value)); }

  T exchange(T value) {
    std::lock_guard lock(mutex_);
    return std::exchange(value_, std::move(value));
  }

  /// Puts the default back, if the slot holds `expected`.
  void clearIf(const T& expected) {
    std::lock_guard lock(mutex_);
    if (value_ == expected) value_ = T();
  }

 private:
  mutable std::mutex mutex_;
  T value_{};
};

}  // namespace halvane
