#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <halvane/observable.h>

#include "runtime/scope.h"
#include "runtime/stream.h"

namespace halvane::test {

/// Keeps what it is given, from any thread. Copies share the record, so a copy serves as a callback.
template <class T>
class Recorder {
 public:
  void operator()(T item) const {
    std::lock_guard lock(state_->mutex);
    state_->items.push_back(std::move(item));
  }

  std::vector<T> all() const {
    std::lock_guard lock(state_->mutex);
    return state_->items;
  }

  std::optional<T> last() const {
    std::lock_guard lock(state_->mutex);
    if (state_->items.empty()) return std::nullopt;
    return std::optional<T>(std::in_place, state_->items.back());
  }

  std::size_t size() const {
    std::lock_guard lock(state_->mutex);
    return state_->items.size();
  }

  void clear() const {
    std::lock_guard lock(state_->mutex);
    state_->items.clear();
  }

 private:
  struct State {
    std::mutex mutex;
    std::vector<T> items;
  };

  std::shared_ptr<State> state_ = std::make_shared<State>();
};

/// Records a stream or an observable for as long as it lives.
template <class T>
class Observed : public Recorder<T> {
 public:
  explicit Observed(const Observable<T>& observable) : subscription_(observable.subscribe(recorder())) {}

  explicit Observed(const Stream<T>& stream)
      : subscription_(
            [job = launchDetached(Executor::pool(), keeping(nullptr, stream.forEach(recorder())))] { job.cancel(); }) {}

 private:
  Recorder<T> recorder() const { return *this; }

  Subscription subscription_;
};

}  // namespace halvane::test
