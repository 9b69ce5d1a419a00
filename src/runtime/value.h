#pragma once

#include <concepts>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "runtime/stream.h"

namespace halvane {

/// An observable value that any thread may read or set without waiting. Its stream gives the current value first and
/// then each change; an equal value is silent, and a slow reader sees only the latest. Readers may outlive it.
template <std::equality_comparable T>
class Value {
 public:
  explicit Value(T initial = {}) : state_(std::make_shared<State>(std::move(initial))) {}
  Value(const Value&) = delete;

  T get() const { return state_->read(); }

  void set(T value) {
    update([&](T& held) { held = std::move(value); });
  }

  /// Changes the value in one step. `change` runs under the value's lock, so it does nothing else.
  template <std::invocable<T&> F>
  void update(F change) {
    const auto state = state_;
    std::unique_lock lock(state->mutex);
    // Declared here, so that whatever only the old value kept alive is destroyed outside the lock.
    const T before = state->value;
    change(state->value);
    const bool changed = !(state->value == before);
    lock.unlock();
    if (changed) state->readers.wakeAll();
  }

  Stream<T> stream() const {
    return Stream<T>([state = state_](const Waker& waker) -> Source<T> {
      state->readers.add(waker);
      return [state, last = std::optional<T>()]() mutable -> Polled<T> {
        auto current = state->read();
        if (last && *last == current) return {};
        last.emplace(std::move(current));
        return {last};
      };
    });
  }

 private:
  struct State {
    explicit State(T initial) : value(std::move(initial)) {}

    T read() {
      std::lock_guard lock(mutex);
      return value;
    }

    std::mutex mutex;
    T value;
    Wakers readers;
  };

  std::shared_ptr<State> state_;
};

}  // namespace halvane
