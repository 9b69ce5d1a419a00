#pragma once

#include "meetingsclient/data/media/media_orchestration.h"
#include "meetingsclient/data/tolm/entities/request_events.h"
#include "meetingsclient/data/tolm/entities/spotlight_events.h"

namespace halvane {

/// The events of the waiting room, of raised hands and of the spotlight.
class RequestEvents {
 public:
  RequestEvents(Session& session, MediaOrchestration& orchestration)
      : session_(session), orchestration_(orchestration) {}

  Task<> requestToJoin(const HandleJoinRequestResponse& event);
  Task<> joinApproved(HandleJoinRequestResponse event);
  Task<> joinRejected(const HandleJoinRequestResponse& event);

  Task<> handRaised(const HandleNewSpeakerRequestResponse& event);
  Task<> handLowered(const HandleCancelledSpeakerRequestResponse& event) { return lowerHand(event.cancelledUserId); }
  Task<> speakingDenied(const HandleDeniedSpeakerRequestResponse& event) { return lowerHand(event.deniedUserId); }
  Task<> speakingApproved(const HandleApprovedSpeakerRequestResponse& event);

  Task<> addedToSpotlight(const HandleSpotLightUserResponse& event);
  Task<> removedFromSpotlight(HandleSpotLightUserResponse event);
  Task<> spotlightConfigured(const HandleSpotLightConfigUpdateResponse& event);
  Task<> spotlightDisabled(const HandleSpotLightDisabledResponse& event);

 private:
  Task<> lowerHand(const Session::Text& userId);
  void switchSpotlightOff();

  Session& session_;
  MediaOrchestration& orchestration_;
  /// Counts the additions to the spotlight, so that a removal can tell whether one has overtaken it.
  std::uint64_t spotlightAdditions_ = 0;
};

}  // namespace halvane
