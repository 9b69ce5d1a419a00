/*
 * Turns events about the waiting room, raised hands and the spotlight into store rows and session
 * state. Most handlers return the store's task for the caller to await. The spotlight handlers
 * share two state flags and a counter: an addition raises the counter, and a removal compares it
 * before it switches the spotlight off. Where an event answers the user's own action, that action
 * is logged as completed.
 */
#include "meetingsclient/data/events/request_events.h"

#include "auth/client_access_token.h"

namespace halvane {
namespace {

void completeOwnAction(Category category, const PushRecord& event) {
  if (isCurrentAction(category, event.actionId)) addOndriLog(category, Phase::COMPLETED);
}

}  // namespace

Task<> RequestEvents::requestToJoin(const HandleJoinRequestResponse& event) {
  // An event with another status, or without one of the ids, is passed over without an error. The
  // conference id is the event's own here, while the other handlers take the session's.
  if (!event.userId || event.currentStatus != "IN_WAITING_ROOM" || !event.conferenceId) return nothing();
  return session_.store.insertOrReplaceWaitingRequestMember(*event.conferenceId, RequestType::WAITING_ROOM,
                                                            *event.userId);
}

Task<> RequestEvents::joinApproved(HandleJoinRequestResponse event) {
  if (!event.userIds || event.currentStatus != "APPROVED") co_return;
  session_.alongside(session_.store.changeWaitingRequestsAsApproved(session_.conferenceId(), *event.userIds));
  // The approval of other users ends with the store change; the new token concerns the own user
  // alone.
  if (!session_.isOwnUserAmong(*event.userIds)) co_return;
  // The join needs the token that carries the approval, so without it the user is not told to go ahead.
  co_await auth::ClientAccessTokenImpl::instance().update(session_.ownUserId());
  session_.state.waitingRoomRequestStatus.set(WaitingRoomStatus::ALLOWED);
}

Task<> RequestEvents::joinRejected(const HandleJoinRequestResponse& event) {
  if (!event.userIds || event.currentStatus != "REJECTED") return nothing();
  // Unlike an approval, a rejection waits for no token before the status changes.
  if (session_.isOwnUserAmong(*event.userIds)) session_.state.waitingRoomRequestStatus.set(WaitingRoomStatus::REJECTED);
  return session_.store.changeWaitingRequestsAsRejected(session_.conferenceId(), *event.userIds);
}

Task<> RequestEvents::handRaised(const HandleNewSpeakerRequestResponse& event) {
  return session_.store.insertOrReplaceSpeakRequestMember(session_.conferenceId(),
                                                          required(event.requesterId, "Requester id"));
}

Task<> RequestEvents::lowerHand(const Session::Text& userId) {
  return session_.store.deleteSpeakRequest(session_.conferenceId(), required(userId, "User id"));
}

Task<> RequestEvents::speakingApproved(const HandleApprovedSpeakerRequestResponse& event) {
  const auto userId = required(event.approvedUserId, "User id");
  // An event without a stage id leaves the map as it is, and the rest of the approval still
  // applies.
  if (event.stageUserId) session_.media->updateStageIdMap({{*event.stageUserId, userId}});
  if (session_.isOwnUser(userId)) orchestration_.startUpStreamsThatAreOn(Category::UNDEFINED, true);
  // An approval also takes the hand down, so the request goes together with the change to ACTIVE.
  return allOf(
      {lowerHand(userId), session_.store.updateMemberType(session_.conferenceId(), userId, MemberType::ACTIVE)});
}

Task<> RequestEvents::addedToSpotlight(const HandleSpotLightUserResponse& event) {
  auto userIds = orEmpty(event.userIds);
  // The single id goes in front of the list: "a" with the list "b", "c" is stored as "a", "b",
  // "c".
  if (event.userId) userIds.insert(userIds.begin(), *event.userId);
  auto written = session_.store.insertOrReplaceSpotlightMembers(session_.conferenceId(), std::move(userIds));
  ++spotlightAdditions_;
  session_.state.spotLightEnabled.set(true);
  completeOwnAction(Category::BRING_TO_SPOTLIGHT, event);
  return written;
}

Task<> RequestEvents::removedFromSpotlight(HandleSpotLightUserResponse event) {
  if (event.userId) {
    // Someone may be added while the query below is waiting, and its answer is then out of date.
    // If the counter was 4 here and is 5 afterwards, the spotlight stays on even though the query
    // found nobody.
    const auto additions = spotlightAdditions_;
    session_.alongside(session_.store.deleteSpotLightMember(session_.conferenceId(), *event.userId));
    const bool isAnyoneLeft = co_await session_.store.isSpotLightMembersAvailable(session_.conferenceId()).once();
    if (!isAnyoneLeft && additions == spotlightAdditions_) switchSpotlightOff();
  }
  completeOwnAction(Category::REMOVE_FROM_SPOTLIGHT, event);
}

Task<> RequestEvents::spotlightConfigured(const HandleSpotLightConfigUpdateResponse& event) {
  session_.state.otherSpeakersVisibilityRestrictedInSpotlight.set(event.restrictSpeakersVideo);
  completeOwnAction(Category::CONFIGURE_SPOTLIGHT, event);
  return nothing();
}

Task<> RequestEvents::spotlightDisabled(const HandleSpotLightDisabledResponse& event) {
  switchSpotlightOff();
  completeOwnAction(Category::DISABLE_SPOTLIGHT, event);
  return session_.store.deleteAllSpotLightMembers(session_.conferenceId());
}

void RequestEvents::switchSpotlightOff() {
  session_.state.spotLightEnabled.set(false);
  // addedToSpotlight does not touch this flag, so a later spotlight starts with the restriction on
  // until spotlightConfigured changes it.
  session_.state.otherSpeakersVisibilityRestrictedInSpotlight.set(true);
}

}  // namespace halvane
