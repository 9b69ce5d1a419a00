/*
 * Applies ring events to the session's state and store, and ends a ringing by itself after a
 * time-out. An event first has to pass accept; then the timers are changed, and the returned task
 * carries the store's update. Ringing for everyone and ringing for single members share one map of
 * timers, with a reserved key for everyone, and stopAfterTimeout uses that map to decide which of
 * the two a timer may end.
 */
#include "meetingsclient/data/ringing/ringing.h"

namespace halvane {
namespace {

const std::string kEveryone = SessionState::ringAllKey;

}  // namespace

// An event without a time cannot be ordered against the others, so it is dropped like an outdated
// one.
bool Ringing::accept(const std::string& key, bool ringing, Time messageTime) {
  const auto conferenceId = session_.conferenceId();
  if (!messageTime || !session_.store.isValidRingLogEntry(conferenceId, key, *messageTime)) return false;
  session_.alongside(session_.store.insertOrIgnoreMeetingMemberRingLog(conferenceId, ringing, key, *messageTime));
  return true;
}

// Not a coroutine: the flag and the timers have changed by the time it returns, and only the
// store's update is left to the task.
Task<> Ringing::startRingingAll(const StartRingingAllResponse& event) {
  if (!accept(kEveryone, true, event.messageTime)) return nothing();
  session_.state.isRingingAll.set(true);
  // The timer for everyone replaces those of single members, so that none of them ends its
  // member's part of the new ringing early.
  disposeAllStopRingTimer();
  initiateStopRingTimer(kEveryone);
  return session_.store.updateRingingAllStatus(session_.conferenceId(), true, orEmpty(event.excludedIds));
}

Task<> Ringing::stopRingingAll(const StopRingingAllResponse& event) {
  if (!accept(kEveryone, false, event.messageTime)) return nothing();
  session_.state.isRingingAll.set(false);
  disposeAllStopRingTimer();
  return session_.store.updateStopRingingAllStatus(session_.conferenceId());
}

Task<> Ringing::ringEach(const std::optional<std::vector<TargetResponse>>& targets, Time messageTime, bool ringing) {
  std::vector<Task<>> writes;
  for (const auto& target : orEmpty(targets)) {
    const auto userId = required(target.id, "Target id");
    // A refused target is skipped alone; the others of the same event still count.
    if (!accept(userId, ringing, messageTime)) continue;
    writes.push_back(session_.store.updateRingingStatus(session_.conferenceId(), ringing, userId));
    ringing ? initiateStopRingTimer(userId) : disposeStopRingTimer(userId);
  }
  return allOf(std::move(writes));
}

void Ringing::initiateStopRingTimer(const std::string& key) {
  session_.state.stopRingTimers[key] = session_.launch(stopAfterTimeout(key));
}

void Ringing::disposeStopRingTimer(const std::string& key) {
  // extract takes the timer out of the map and yields an empty handle for an unknown key, so a
  // second call does nothing.
  if (const auto timer = session_.state.stopRingTimers.extract(key)) timer.mapped().cancel();
}

void Ringing::disposeAllStopRingTimer() {
  // The map is emptied before the first cancel, so the loop runs over its own copy and not over
  // shared state.
  for (const auto& [key, timer] : std::exchange(session_.state.stopRingTimers, {})) timer.cancel();
}

Task<> Ringing::stopAfterTimeout(std::string key) {
  co_await delay(SessionState::ringTimeoutMillis);
  auto& state = session_.state;
  const auto conferenceId = session_.conferenceId();

  // Members with a running timer of their own were rung after the ringing for everyone began, and
  // go on. If that ringing times out while one member's timer has five seconds left, that member
  // is passed on as an exception and ends with its own timer.
  if (key == kEveryone && state.isRingingAll.get()) {
    std::vector<std::string> stillRung;
    for (const auto& [userId, timer] : state.stopRingTimers) {
      if (userId != kEveryone && !timer.isCompleted()) stillRung.push_back(userId);
    }
    state.isRingingAll.set(false);
    co_await session_.store.updateRingingAllStatus(conferenceId, false, stillRung);
  } else if (!state.stopRingTimers.contains(kEveryone) || state.stopRingTimers.at(kEveryone).isCompleted()) {
    // The member may have stopped ringing in the meantime, and then there is nothing to write.
    if (co_await session_.store.isMeetingsMemberRinging(conferenceId, key).once()) {
      co_await session_.store.updateRingingStatus(conferenceId, false, key);
    }
  }
}

}  // namespace halvane
