/*
 * Holds the notifiers of a stream's readers weakly and notifies those still alive.
 */
#include "runtime/stream.h"

namespace halvane {

void Wakers::add(const Waker& waker) {
  std::lock_guard lock(mutex_);
  // Neither pointer ordering before the other means the same owner, so adding a waker twice leaves
  // one entry.
  std::erase_if(wakers_, [&](const auto& known) {
    return known.expired() || (!known.owner_before(waker) && !waker.owner_before(known));
  });
  wakers_.push_back(waker);
}

void Wakers::wakeAll() {
  std::unique_lock lock(mutex_);
  const auto wakers = wakers_;
  lock.unlock();
  for (const auto& each : wakers) {
    if (const auto waker = each.lock()) waker->notifyAll();
  }
}

}  // namespace halvane
