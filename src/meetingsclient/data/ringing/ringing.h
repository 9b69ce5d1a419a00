#pragma once

#include "meetingsclient/data/session.h"
#include "meetingsclient/data/tolm/entities/ringing_events.h"

namespace halvane {

/// Follows who is being rung, and stops a ringing that nobody else stops. Ring events may come late, twice or out of
/// order, so one counts only if it is later than all before it for the same member, or for everyone.
class Ringing {
 public:
  explicit Ringing(Session& session) : session_(session) {}

  Task<> startRingingAll(const StartRingingAllResponse& event);
  Task<> stopRingingAll(const StopRingingAllResponse& event);
  Task<> startRinging(const StartRingingResponse& event) { return ringEach(event.target, event.messageTime, true); }
  Task<> stopRinging(const StopRingingResponse& event) { return ringEach(event.target, event.messageTime, false); }
  Task<> declineCall(const DeclineCallResponse& event) { return ringEach(event.target, event.messageTime, false); }

  void disposeStopRingTimer(const std::string& key);

 private:
  using Time = std::optional<std::int64_t>;

  /// Tests the event and logs it in one step, so that no other can come between.
  bool accept(const std::string& key, bool ringing, Time messageTime);
  Task<> ringEach(const std::optional<std::vector<TargetResponse>>& targets, Time messageTime, bool ringing);

  /// A timer that it replaces is not cancelled, and still fires.
  void initiateStopRingTimer(const std::string& key);
  void disposeAllStopRingTimer();
  Task<> stopAfterTimeout(std::string key);

  Session& session_;
};

}  // namespace halvane
