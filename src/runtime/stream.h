#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "runtime/notifier.h"

namespace halvane {

/// What a source has for its reader right now: a value, its end, or nothing yet.
template <class T>
struct Polled {
  std::optional<T> value;
  bool ended = false;
};

/// One reader's connection to a stream. It is polled in the reader's task, throws the stream's failure, and is
/// destroyed when the reader is.
template <class T>
using Source = UniqueFunction<Polled<T>>;

/// Notified by a source whenever polling it may give something new.
using Waker = std::shared_ptr<Notifier>;

/// The wakers of a stream's readers, each for as long as its reader lives.
class Wakers {
 public:
  void add(const Waker& waker);
  void wakeAll();

 private:
  std::mutex mutex_;
  std::vector<std::weak_ptr<Notifier>> wakers_;
};

/// Reads a stream, from one task at a time: `while (auto value = co_await reader.next()) ...`.
template <class T>
class Reader {
 public:
  Reader(Waker waker, Source<T> source) : waker_(std::move(waker)), source_(std::move(source)) {}

  /// The next value, or nothing at the stream's end. Throws the stream's failure.
  Task<std::optional<T>> next() {
    std::optional<T> value;
    co_await waker_->until([&] {
      auto polled = source_();
      if (polled.value) value.emplace(std::move(*polled.value));
      return value || polled.ended;
    });
    co_return value;
  }

 private:
  Waker waker_;
  Source<T> source_;
};

/// A cold stream: a recipe that each reader starts anew. Operators run in the reader's task, as it asks for a value.
template <class T>
class Stream {
 public:
  using ValueType = T;

  explicit Stream(std::function<Source<T>(const Waker&)> open) : open_(std::move(open)) {}

  Source<T> open(const Waker& waker) const { return open_(waker); }

  /// Subscribes at once: nothing emitted after this call is missed.
  Reader<T> read() const {
    auto waker = std::make_shared<Notifier>();
    auto source = open_(waker);
    return {std::move(waker), std::move(source)};
  }

  /// Subscribes at once, and returns the task that calls `action` with each value until the stream ends.
  Task<> forEach(std::function<void(T)> action) const { return drain(read(), std::move(action)); }

  /// Subscribes at once, and returns the task that gives the first value that `wanted` accepts.
  /// It fails if the stream ends without one.
  Task<T> first(std::function<bool(const T&)> wanted = {}) const { return firstOf(read(), std::move(wanted)); }

  /// The values that `transform` returns inside an optional. Each reader has a copy of it, which may keep state.
  template <class F, class R = std::invoke_result_t<F&, T>::value_type>
  Stream<R> filterMap(F transform) const {
    return Stream<R>([open = open_, transform](const Waker& waker) -> Source<R> {
      return [source = open(waker), own = transform]() mutable -> Polled<R> {
        for (;;) {
          auto polled = source();
          if (!polled.value) return {.ended = polled.ended};
          if (auto result = own(std::move(*polled.value))) return {std::move(result)};
        }
      };
    });
  }

  template <class F, class R = std::remove_cvref_t<std::invoke_result_t<F&, T>>>
  Stream<R> map(F transform) const {
    return filterMap([transform](T value) mutable {
      return std::optional<R>(std::in_place, std::invoke(transform, std::move(value)));
    });
  }

  /// The values of the stream that `select` gives for the latest value of this one.
  template <class F, class R = std::invoke_result_t<F&, T>::ValueType>
  Stream<R> switchToLatest(F select) const {
    return Stream<R>([streams = map(std::move(select))](const Waker& waker) -> Source<R> {
      return [outer = streams.open(waker), inner = Source<R>(), waker]() mutable -> Polled<R> {
        auto next = outer();
        for (; next.value; next = outer()) inner = next.value->open(waker);
        auto polled = inner ? inner() : Polled<R>{.ended = true};
        polled.ended = polled.ended && next.ended;
        return polled;
      };
    });
  }

 private:
  static Task<> drain(Reader<T> reader, std::function<void(T)> action) {
    while (auto value = co_await reader.next()) action(std::move(*value));
  }

  static Task<T> firstOf(Reader<T> reader, std::function<bool(const T&)> wanted) {
    while (auto value = co_await reader.next()) {
      if (!wanted || wanted(*value)) co_return std::move(*value);
    }
    throw std::runtime_error("The stream ended without a value");
  }

  std::function<Source<T>(const Waker&)> open_;
};

namespace detail {

/// One input of `combineLatest`.
template <class T>
struct Latest {
  /// Takes one value if there is one, and says so.
  bool advance() {
    auto polled = source();
    ended = polled.ended;
    if (polled.value) value.emplace(std::move(*polled.value));
    return polled.value.has_value();
  }

  Source<T> source;
  std::optional<T> value;
  bool ended = false;
};

}  // namespace detail

/// `combine` of the latest value of each stream, whenever one of them emits. Silent until all have a value; equal
/// results are repeated.
template <class F, class... T, class R = std::invoke_result_t<F&, const T&...>>
Stream<R> combineLatest(F combine, Stream<T>... streams) {
  return Stream<R>([=](const Waker& waker) -> Source<R> {
    return [own = combine, inputs = std::tuple{detail::Latest<T>{streams.open(waker)}...}]() mutable {
      const auto poll = [&](auto&... input) -> Polled<R> {
        while ((0 + ... + input.advance()) > 0) {
          if ((input.value && ...)) return {std::optional<R>(std::in_place, own(*input.value...))};
        }
        return {.ended = (input.ended && ...)};
      };
      return std::apply(poll, inputs);
    };
  });
}

}  // namespace halvane
