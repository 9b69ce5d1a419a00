#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <halvane/observable.h>

#include "runtime/scope.h"
#include "runtime/stream.h"

namespace halvane {

/// Calls host code and logs whatever it throws.
void callHost(const std::function<void()>& callback);

/// Stands between the engine and one callback of the host, so that the callback can be withdrawn at any moment.
class CallbackGate {
 public:
  /// Calls `callback` unless the gate is closed. One caller at a time.
  void pass(const std::function<void()>& callback);
  /// Lets nothing pass any more, and waits for a call that is under way on another thread.
  void close();

 private:
  std::mutex mutex_;
  std::condition_variable left_;
  std::thread::id inside_;
  bool closed_ = false;
};

/// `stream` as the host sees it. It is read on `executor`, so that its operators keep off the main thread, and in the
/// process's scope, so that the host still gets the last values of a session that has ended.
template <class T>
Observable<T> observableOf(Stream<T> stream, Executor executor = Executor::pool()) {
  return Observable<T>([stream, executor](typename Observable<T>::Observer observer) {
    auto gate = std::make_shared<CallbackGate>();
    auto job = launchDetached(executor, [gate, observer, reader = stream.read()]() mutable -> Task<> {
      while (const auto value = co_await reader.next()) {
        co_await runOn(Executor::mainThread(), [&] { gate->pass([&] { observer(*value); }); });
      }
    });
    return Subscription([gate, job] {
      gate->close();
      job.cancel();
    });
  });
}

template <class T>
Observable<T> observableOf(Observable<T> observable) {
  return observable;
}

}  // namespace halvane
