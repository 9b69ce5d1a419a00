/*
 * Handles what members ask of each other: to be let in, to be allowed to speak, and to be rung.
 * The join and speaker handlers change the flags of a member and send an event, while the ring
 * calls keep no state and just send one. Someone who waits to join is not reached by an
 * announcement, so the verdict is also sent to that member directly.
 */
#include "standin/conference/call.h"

namespace halvane::standin {
namespace {

template <Presence kVerdict>
void answerJoinRequests(Call& call) {
  constexpr bool kApproves = kVerdict == Presence::Approved;
  // A list in the body takes precedence over the member in the path. On the paths without a
  // member, the peer is the caller.
  const auto userIds = call.body.contains("userids") ? listAt(call.body, "userids") : std::vector{call.peer.id()};
  // The event is built once, so the members concerned and the joined ones see the same action id.
  const auto event =
      call.event(kApproves ? "handleApprovedJoinRequest" : "handleRejectedJoinRequest",
                 {{"currentStatus", kApproves ? "APPROVED" : "REJECTED"}, {"userIds", arrayOf(userIds)}});
  for (const auto& userId : userIds) {
    auto& member = call.member(userId);
    // A verdict does not touch someone who is already in, so a late rejection removes nobody,
    // though the event still lists the id.
    if (member.presence == Presence::Joined) continue;
    member.presence = kVerdict;
    // This flag feeds the JoinApproved bit that mustWait() looks at, so a rejection withdraws an
    // earlier approval.
    member.approved = kApproves;
    call.conference.tell(userId, event);
  }
  call.conference.announce(event);
}

void raiseHand(Call& call) {
  call.caller.handRaised = true;
  call.announce("handleNewSpeakerRequest", {{"requesterId", call.caller.id()},
                                            {"requesterSessionId", call.request.header("session_id").value_or("")}});
}

void lowerHand(Call& call) {
  call.caller.handRaised = false;
  call.announce("handleCancelledSpeakerRequest", {{"cancelledUserId", call.caller.id()}});
}

void approveSpeaker(Call& call) {
  // The silent flag must be cleared before arrangeStage, which leaves silent members out.
  call.peer.handRaised = call.peer.silent = false;
  call.announce("handleApprovedSpeakerRequest",
                {{"approvedUserId", call.peer.id()}, {"stageUserId", call.peer.number}});
  call.conference.arrangeStage();
}

void denySpeaker(Call& call) {
  // Unlike an approval, this leaves the silent flag and the stage alone.
  call.peer.handRaised = false;
  call.announce("handleDeniedSpeakerRequest", {{"deniedUserId", call.peer.id()}});
}

json::object ringTarget(const Call& call) { return {{"target", json::array(1, json::object{{"id", call.peer.id()}})}}; }

void ringAll(Call& call) {
  // Those who are in already are listed as the ones not to ring.
  call.announce("startRingingAll", {{"excluded_ids", arrayOf(call.conference.idsIn(Presence::Joined))}});
}

// The lambdas capture nothing, which lets them convert to the plain function pointer in Route.
constexpr Route kRoutes[] = {
    {"POST", "/peers/*/approvejoin", answerJoinRequests<Presence::Approved>, Permission::AnswerJoinRequests},
    {"POST", "/peers/*/rejectjoin", answerJoinRequests<Presence::Rejected>, Permission::AnswerJoinRequests},
    {"POST", "/approveall", answerJoinRequests<Presence::Approved>, Permission::AnswerJoinRequests},
    {"POST", "/rejectall", answerJoinRequests<Presence::Rejected>, Permission::AnswerJoinRequests},
    {"POST", "/raisespeakerrequest", raiseHand},
    {"POST", "/dropspeakerrequest", lowerHand},
    {"POST", "/peers/*/approvespeakerrequest", approveSpeaker, Permission::AnswerSpeakRequests},
    {"POST", "/peers/*/denyspeakerrequest", denySpeaker, Permission::AnswerSpeakRequests},
    {"POST", "/ring", ringAll, Permission::RingAll},
    {"DELETE", "/ring", [](Call& call) { call.announce("stopRingingAll"); }, Permission::RingAll},
    {"POST", "/peers/*/ring", [](Call& call) { call.announce("startRinging", ringTarget(call)); }, Permission::Ring},
    {"DELETE", "/peers/*/ring", [](Call& call) { call.announce("stopRinging", ringTarget(call)); }, Permission::Ring},
};

}  // namespace

std::span<const Route> requestRoutes() { return kRoutes; }

}  // namespace halvane::standin
