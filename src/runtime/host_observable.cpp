/*
 * Calls the host's callbacks so that none of their exceptions gets out, and lets a gate shut them
 * off.
 */
#include "runtime/host_observable.h"

#include "logging/client_log.h"

namespace halvane {

void CallbackGate::pass(const std::function<void()>& callback) {
  std::unique_lock lock(mutex_);
  if (closed_) return;
  inside_ = std::this_thread::get_id();
  // Not locked during the callback, so it can close its own gate.
  lock.unlock();
  callHost(callback);
  lock.lock();
  inside_ = {};
  left_.notify_all();
}

void CallbackGate::close() {
  std::unique_lock lock(mutex_);
  closed_ = true;
  // A callback that closes its own gate does not wait, since it would be waiting for itself.
  left_.wait(lock, [&] { return inside_ == std::thread::id() || inside_ == std::this_thread::get_id(); });
}

void callHost(const std::function<void()>& callback) {
  try {
    callback();
  } catch (...) {
    Log::e("A callback of the host failed", std::current_exception());
  }
}

}  // namespace halvane
