#pragma once

#include <tuple>

#include "meetingsclient/data/events/audio_events.h"
#include "meetingsclient/data/events/conference_events.h"
#include "meetingsclient/data/events/negotiation_events.h"
#include "meetingsclient/data/events/request_events.h"
#include "meetingsclient/data/events/roster_events.h"

namespace halvane {

/// The one entry of push events, whichever channel brought them.
///
/// A handler gets an event of this conference, already decoded and logged. One that takes it by reference does its work
/// inside the call and returns the task that is left to wait for.
class PushDispatcher {
 public:
  using Handlers =
      std::tuple<NegotiationEvents&, ConferenceEvents&, RosterEvents&, AudioEvents&, RequestEvents&, Ringing&>;

  PushDispatcher(Session& session, Handlers handlers) : session_(session), handlers_(handlers) {}

  /// Starts a task for the event, from any thread. Events start in the order of their arrival, none waits for the one
  /// before it, and a failure ends only its own.
  Job onTolmMessage(PushMessage push);

 private:
  Task<> handle(PushMessage push);
  Task<> dispatch(const PushMessage& push);

  Session& session_;
  const Handlers handlers_;
};

}  // namespace halvane
