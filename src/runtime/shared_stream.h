#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "runtime/stream.h"

namespace halvane {

enum class Replay { NONE, LATEST };

/// A broadcast that any thread may emit into without waiting. Every reader gets every value emitted since it
/// subscribed, equal ones included, after the latest earlier one under `Replay::LATEST`. Readers may outlive it.
template <class T>
class SharedStream {
 public:
  explicit SharedStream(Replay replay = Replay::NONE) : state_(std::make_shared<State>(replay)) {}
  SharedStream(const SharedStream&) = delete;

  void emit(T value) {
    const auto state = state_;
    {
      std::lock_guard lock(state->mutex);
      for (const auto& each : state->queues) {
        if (const auto queue = each.lock()) queue->push_back(value);
      }
      if (state->replay == Replay::LATEST) state->latest.emplace(std::move(value));
    }
    state->readers.wakeAll();
  }

  /// The value that a new reader would get first.
  std::optional<T> latest() const {
    std::lock_guard lock(state_->mutex);
    return state_->latest;
  }

  Stream<T> stream() const {
    return Stream<T>([state = state_](const Waker& waker) -> Source<T> {
      state->readers.add(waker);
      return [state, queue = state->subscribe()]() -> Polled<T> {
        std::lock_guard lock(state->mutex);
        if (queue->empty()) return {};
        Polled<T> polled{std::optional<T>(std::in_place, std::move(queue->front()))};
        queue->pop_front();
        return polled;
      };
    });
  }

 private:
  struct State {
    explicit State(Replay kind) : replay(kind) {}

    std::shared_ptr<std::deque<T>> subscribe() {
      auto queue = std::make_shared<std::deque<T>>();
      std::lock_guard lock(mutex);
      if (latest) queue->push_back(*latest);
      std::erase_if(queues, [](const auto& each) { return each.expired(); });
      queues.push_back(queue);
      return queue;
    }

    const Replay replay;
    std::mutex mutex;
    std::optional<T> latest;
    std::vector<std::weak_ptr<std::deque<T>>> queues;
    Wakers readers;
  };

  std::shared_ptr<State> state_;
};

}  // namespace halvane
