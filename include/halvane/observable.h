#pragma once

#include <functional>
#include <utility>

namespace halvane {

/// Keeps an observer subscribed. Once it is dropped or reset, the observer is not called again.
///
/// It may be dropped on any thread, also from inside its own observer. Away from the main thread, dropping it waits
/// for a call of the observer that is under way, so that whatever the observer refers to can be destroyed next.
class [[nodiscard]] Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> unsubscribe) : unsubscribe_(std::move(unsubscribe)) {}
  Subscription(Subscription&& other) noexcept : unsubscribe_(std::exchange(other.unsubscribe_, nullptr)) {}
  Subscription& operator=(Subscription other) noexcept {
    std::swap(unsubscribe_, other.unsubscribe_);
    return *this;
  }
  ~Subscription() { reset(); }

  void reset() {
    if (auto unsubscribe = std::exchange(unsubscribe_, nullptr)) unsubscribe();
  }

 private:
  std::function<void()> unsubscribe_;
};

/// A value that changes over time. Copies observe the same value, and may outlive the session that it came from.
template <class T>
class Observable {
 public:
  using Observer = std::function<void(const T&)>;

  explicit Observable(std::function<Subscription(Observer)> subscribe) : subscribe_(std::move(subscribe)) {}

  /// Calls `observer` with the current value and then with each change, on the main thread (see
  /// `PlatformSettings::postToMainThread`) and never from inside this call. A slow observer may skip to the latest.
  Subscription subscribe(Observer observer) const { return subscribe_(std::move(observer)); }

 private:
  std::function<Subscription(Observer)> subscribe_;
};

}  // namespace halvane
