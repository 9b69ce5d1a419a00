#pragma once

#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <variant>

#include "runtime/notifier.h"

namespace halvane {

/// A result that any thread may complete and any number of tasks may await; the first completion wins.
/// Copies share the result. It is the bridge from a callback to a task.
template <class T = void>
class OneShot {
  using Held = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

 public:
  /// Both return whether this call was the first.
  bool complete(Held value = {}) const { return settle(std::move(value), nullptr); }
  bool fail(std::exception_ptr failure) const { return settle(std::nullopt, std::move(failure)); }

  bool isCompleted() const { return state_->isSettled(); }

  /// Gives a copy of the value or throws the failure. A value that cannot be copied is for one waiter only.
  Task<T> wait() const { return waitOn(state_); }

 private:
  struct State {
    bool isSettled() {
      std::lock_guard lock(mutex);
      return value || failure;
    }

    std::mutex mutex;
    std::optional<Held> value;
    std::exception_ptr failure;
    Notifier settled;
  };

  bool settle(std::optional<Held> value, std::exception_ptr failure) const {
    const auto state = state_;
    {
      std::lock_guard lock(state->mutex);
      if (state->value || state->failure) return false;
      if (value) state->value.emplace(std::move(*value));
      state->failure = std::move(failure);
    }
    state->settled.notifyAll();
    return true;
  }

  static Task<T> waitOn(std::shared_ptr<State> state) {
    co_await state->settled.until([&] { return state->isSettled(); });
    if (state->failure) std::rethrow_exception(state->failure);
    if constexpr (std::is_void_v<T>) {
      co_return;
    } else if constexpr (std::is_copy_constructible_v<T>) {
      co_return *state->value;
    } else {
      co_return std::move(*state->value);
    }
  }

  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace halvane
