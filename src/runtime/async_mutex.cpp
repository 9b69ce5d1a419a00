/*
 * Grants the lock by ticket: each caller draws the next number, waits until it is the lowest one
 * outstanding, and gives it back when its guard goes, which wakes the others to look again.
 */
#include "runtime/async_mutex.h"

#include <cstdint>
#include <mutex>
#include <set>

#include "runtime/notifier.h"

namespace halvane {

/// The lowest ticket holds the lock.
struct AsyncMutex::State {
  std::mutex mutex;
  std::uint64_t nextTicket = 0;
  std::set<std::uint64_t> tickets;
  Notifier released;

  std::uint64_t draw() {
    std::lock_guard lock(mutex);
    tickets.insert(nextTicket);
    return nextTicket++;
  }

  bool isTurnOf(std::uint64_t ticket) {
    std::lock_guard lock(mutex);
    // The set is not empty here, since the caller's own ticket is still in it.
    return *tickets.begin() == ticket;
  }

  void giveBack(std::uint64_t ticket) {
    {
      std::lock_guard lock(mutex);
      tickets.erase(ticket);
    }
    released.notifyAll();
  }
};

AsyncMutex::AsyncMutex() : state_(std::make_shared<State>()) {}

Task<AsyncMutex::Guard> AsyncMutex::lock() const { return acquire(state_); }

Task<AsyncMutex::Guard> AsyncMutex::acquire(std::shared_ptr<State> state) {
  const auto ticket = state->draw();
  // Made before the wait, so a ticket is also given back if the wait is abandoned. One left behind
  // would block all later tickets.
  Guard guard([state, ticket] { state->giveBack(ticket); });
  co_await state->released.until([&] { return state->isTurnOf(ticket); });
  co_return guard;
}

}  // namespace halvane
