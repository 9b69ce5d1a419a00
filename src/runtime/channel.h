#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include <halvane/exception.h>

#include "runtime/stream.h"
#include "runtime/task.h"

namespace halvane {

inline constexpr std::size_t kUnbuffered = 0;
inline constexpr std::size_t kUnlimited = std::numeric_limits<std::size_t>::max();

/// Thrown by a send on a channel that was closed without a failure.
struct ChannelClosed : OndriMeetingsClientException {
  ChannelClosed() : OndriMeetingsClientException("Channel was closed") {}
};

/// A queue between tasks, usable from any thread. Copies share the queue, and each item goes to one receiver.
template <class T>
class Channel {
 public:
  explicit Channel(std::size_t capacity = kUnlimited) : state_(std::make_shared<State>(capacity)) {}

  /// Queues `item` and waits until it lies within the capacity, has been received, or the channel is closed.
  /// An item once queued stays, even if its sender is cancelled. Throws if the channel is already closed.
  Task<> send(T item) const { return sendTo(state_, std::move(item)); }

  /// Queues `item` unless the channel is full or closed. An unbuffered channel is always full.
  bool trySend(T item) const {
    const auto state = state_;
    {
      std::lock_guard lock(state->mutex);
      if (state->closed || state->items.size() >= state->capacity) return false;
      state->items.push_back(std::move(item));
    }
    state->receivers.wakeAll();
    return true;
  }

  /// The next item. Once a closed channel is empty: nothing, or the failure that it was closed with.
  Task<std::optional<T>> receive() const { return nextOf(stream().read()); }

  /// Ends the channel after the items that it holds. Only the first call counts; returns whether this was it.
  bool close(std::exception_ptr failure = nullptr) const {
    const auto state = state_;
    {
      std::lock_guard lock(state->mutex);
      if (std::exchange(state->closed, true)) return false;
      state->failure = std::move(failure);
    }
    state->receivers.wakeAll();
    state->room.notifyAll();
    return true;
  }

  bool isClosed() const {
    std::lock_guard lock(state_->mutex);
    return state_->closed;
  }

  /// The items as a stream. Reading takes them out.
  Stream<T> stream() const {
    return Stream<T>([state = state_](const Waker& waker) -> Source<T> {
      state->receivers.add(waker);
      return [state] { return state->take(); };
    });
  }

 private:
  struct State {
    explicit State(std::size_t limit) : capacity(limit) {}

    /// Returns the item's number.
    std::uint64_t put(T item) {
      std::lock_guard lock(mutex);
      if (failure) std::rethrow_exception(failure);
      if (closed) throw ChannelClosed();
      items.push_back(std::move(item));
      return taken + items.size() - 1;
    }

    bool releasesSenderOf(std::uint64_t number) {
      std::lock_guard lock(mutex);
      return closed || number < taken || number - taken < capacity;
    }

    Polled<T> take() {
      std::unique_lock lock(mutex);
      if (items.empty()) {
        if (failure) std::rethrow_exception(failure);
        return {.ended = closed};
      }
      Polled<T> polled{std::optional<T>(std::in_place, std::move(items.front()))};
      items.pop_front();
      ++taken;
      lock.unlock();
      if (capacity != kUnlimited) room.notifyAll();
      return polled;
    }

    const std::size_t capacity;
    std::mutex mutex;
    std::deque<T> items;
    std::uint64_t taken = 0;
    bool closed = false;
    std::exception_ptr failure;
    Wakers receivers;
    Notifier room;
  };

  static Task<> sendTo(std::shared_ptr<State> state, T item) {
    throwIfCancelled();
    const auto number = state->put(std::move(item));
    state->receivers.wakeAll();
    co_await state->room.until([&] { return state->releasesSenderOf(number); });
  }

  static Task<std::optional<T>> nextOf(Reader<T> reader) { co_return co_await reader.next(); }

  std::shared_ptr<State> state_;
};

}  // namespace halvane
