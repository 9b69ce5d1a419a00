#pragma once

#include "meetingsclient/data/lifecycle/retries.h"
#include "meetingsclient/data/local_media/local_media.h"
#include "meetingsclient/data/ringing/ringing.h"
#include "meetingsclient/data/tolm/entities/media_events.h"
#include "meetingsclient/data/tolm/entities/negotiation_events.h"
#include "meetingsclient/data/tolm/entities/offer_event.h"

namespace halvane {

/// The events that confirm a start or a join and negotiate the media. None waits before its connections are started,
/// so neither the store nor the host can hold up the media, and two offers cannot both confirm a join.
class NegotiationEvents {
 public:
  NegotiationEvents(Session& session, MediaOrchestration& orchestration, LocalMedia& localMedia, Retries& retries,
                    Ringing& ringing)
      : session_(session),
        orchestration_(orchestration),
        localMedia_(localMedia),
        retries_(retries),
        ringing_(ringing) {}

  Task<> conferenceStart(const HandleConferenceStartResponse& event);
  Task<> offer(HandleOfferSDPResponse event);
  Task<> answer(const HandleAnswerSdpResponse& event);
  Task<> remoteIceCandidates(const SetRemoteIceCandidatesResponse& event);
  Task<> stageIdMapUpdate(const HandleStageIdMapUpdateResponse& event);
  Task<> reinit(const HandleReInitResponse& event);

 private:
  /// What a start's confirmation and an offer both say of the meeting and its media.
  template <class Event>
  void applyMeetingFacts(const Event& event);
  void updateStageIdMap(const std::optional<OrderedMap<std::int64_t, std::string>>& entries);

  void confirmJoin(const HandleOfferSDPResponse& event, Category category);
  void startUpStreamsOfJoin(const HandleOfferSDPResponse& event, Category category);
  void receiveScreenShare(const HandleOfferSDPResponse& event);
  Task<> syncMembers(OrderedMap<std::string, HandleOfferSDPResponse::MembersResponse> members,
                     std::optional<CoHostsDetailsResponse> coHosts);

  Session& session_;
  MediaOrchestration& orchestration_;
  LocalMedia& localMedia_;
  Retries& retries_;
  Ringing& ringing_;
};

}  // namespace halvane
