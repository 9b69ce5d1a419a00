/*
 * Takes members through a meeting: describing it, starting or joining it, asking to be let in,
 * leaving and ending it. Starting and joining share one path: the messaging session is checked,
 * the member's state is set, the others are told, the media admit the member and the stage is
 * arranged, and then an offer follows if the media have the member. Leaving and ending undo this.
 * A member held up by the waiting room asks first and joins after an approval.
 */
#include "standin/conference/call.h"
#include "standin/conference/records.h"
#include "standin/conference/signaling.h"

namespace halvane::standin {
namespace {

constexpr int kLeftByOwnCall = 2;
constexpr int kEndedByCall = 0;

bool mustWait(const Conference& conference, const Member& member) {
  // Either permission is enough, and without a waiting room nobody waits.
  return (conference.settings.restrictions & kWaitingRoom) != 0 && !holds(member, Permission::SkipWaitingRoom) &&
         !holds(member, Permission::JoinApproved);
}

void listParticipants(Call& call) {
  json::array list;
  // Each entry is a JSON text, not an object, so a reader has to parse it once more. Members are
  // listed whatever their presence.
  for (const auto& member : call.conference.members) list.emplace_back(json::serialize(participantRecord(member)));
  call.answer["participantlist"] = std::move(list);
}

void describeMeeting(Call& call) {
  const auto& conference = call.conference;
  const auto& settings = conference.settings;
  call.answer = {{"conferenceId", settings.id},
                 {"title", settings.title},
                 {"type", "video"},
                 {"is_scheduled", conference.phase == Phase::Scheduled},
                 {"is_active", conference.phase == Phase::Active},
                 {"recording", settings.recording},
                 {"waitingroomenabled", (settings.restrictions & kWaitingRoom) != 0},
                 {"skipwaitingroom", !mustWait(conference, call.caller)},
                 {"grid_layout_size", settings.slots.grid}};
  if (conference.phase != Phase::Scheduled) call.answer["start_time"] = conference.startTime;
  if (const auto* host = conference.host()) call.answer["host"] = {{"id", host->id()}, {"name", host->name}};
  if (call.request.parameter("ipversion")) call.answer["addressMap"] = addressMapRecord(conference);
}

void allocateAddresses(Call& call) {
  // The addresses travel as an event to the caller, and the answer itself stays empty.
  call.conference.tell(call.caller.id(),
                       call.event("handleAllocatedIPDetails",
                                  {{"userId", call.caller.id()}, {"addressMap", addressMapRecord(call.conference)}}));
}

/// Checks the messaging session that a call names, and takes the caller's display name.
void introduce(Call& call) {
  // A missing header counts as a mismatch, even for a caller without a messaging session.
  if (call.request.header("session_id") != call.conference.messaging.sessionOf(call.caller.id())) {
    throw Refusal(400, "unknown_messaging_session");
  }
  if (call.body.contains("dname")) call.caller.name = textAt(call.body, "dname");
}

/// Lets the caller in, in place of an earlier session that never left. Without a messaging session there are no media.
void enter(Call& call) {
  auto& conference = call.conference;
  auto& member = call.caller;
  // The moderators' restrictions bind participants but not hosts and co-hosts. If all are muted, a
  // participant who joins with an open microphone starts muted, while a co-host does not.
  const bool moderated = member.role == Role::Participant;
  member.audioMuted = mutedAt(call.body, "audio") || (moderated && conference.moderation.allMuted);
  member.videoMuted = mutedAt(call.body, "video");
  member.unmuteRestricted = moderated && conference.moderation.unmuteRestricted;
  endScreenShareOf(call, member);
  conference.markJoined(member);
  // The event carries the mute states and join times, so it has to follow the lines that set them.
  conference.announce(userInEvent(conference, member), member.id());
  if (!conference.messaging.sessionOf(member.id()).empty()) conference.media.admit(member.id());
  // The stage is made up of the media's users, so this must come after the admission.
  conference.arrangeStage();
}

void start(Call& call) {
  introduce(call);
  call.conference.settings.title = textAt(call.body, "title");
  // This must precede enter(), which reads the moderation state that is set here. Someone who
  // starts a running meeting simply enters it.
  call.conference.begin();
  enter(call);
  if (call.conference.media.has(call.caller.id())) offerAtStart(call);
}

void join(Call& call) {
  if (call.conference.phase != Phase::Active) throw Refusal(409, "meeting_not_active");
  if (mustWait(call.conference, call.caller)) throw Refusal(403, "not_approved");
  introduce(call);
  // The flag must be set before enter(), because the event and the stage depend on it. Another
  // type clears a flag left from an earlier visit.
  call.caller.silent = textAt(call.body, "member_type") == "silent";
  enter(call);
  if (call.conference.media.has(call.caller.id())) offerAtJoin(call);
}

void requestToJoin(Call& call) {
  introduce(call);
  // The participant record below carries this state. The phase is not checked, so a member can ask
  // before the meeting starts.
  call.caller.presence = Presence::Waiting;
  call.announce("handleUpdateUserInfo", {{"participant", participantRecord(call.caller)}});
  call.announce("handleRequestToJoin", {{"currentStatus", "IN_WAITING_ROOM"}, {"userId", call.caller.id()}});
  call.answer = {{"dname", call.caller.name}, {"id", json::array(1, json::string(call.conference.settings.id))}};
}

json::object hostChangeRecord(const Member& member) {
  // Here "skipwaitingroom" is a text.
  return merged(participantRecord(member),
                {{"skipwaitingroom", holds(member, Permission::SkipWaitingRoom) ? "true" : "false"}});
}

void leave(Call& call) {
  auto& member = call.caller;
  json::object event{{"userId", member.id()}, {"userName", member.name}, {"endreason", kLeftByOwnCall}};
  if (call.body.contains("host_id")) {
    // The route itself asks for no permission, since leaving is open to members; just handing over
    // the host's role needs End.
    if (!holds(member, Permission::End)) throw Refusal(403, "not_allowed");
    // The successor is looked up before a role changes, so an unknown id leaves the caller's role
    // as it was.
    auto& successor = call.member(textAt(call.body, "host_id"));
    member.changeRole(Role::Participant);
    successor.changeRole(Role::Host);
    event["previousHost"] = hostChangeRecord(member);
    event["assignedHost"] = hostChangeRecord(successor);
  }
  // From here on the caller no longer counts as joined and does not get the event below. Someone
  // who was not in the meeting, as after a second call, is done here.
  if (std::exchange(member.presence, Presence::Left) != Presence::Joined) return;
  member.handRaised = false;
  endScreenShareOf(call, member);
  call.announce("handleUserOut", std::move(event));
  // The media must drop the member before the stage is arranged, or the leaver would be given a
  // place on it.
  call.conference.media.remove(member.id());
  call.conference.arrangeStage();
}

void end(Call& call) {
  auto& conference = call.conference;
  const auto event = call.event("handleConferenceEnd", {{"endtime", now()}, {"endreason", kEndedByCall}});
  for (auto& member : conference.members) {
    // Those in the waiting room, approved or rejected are told too, which is why this does not use
    // announce(): it would reach just the joined ones.
    if (member.presence == Presence::YetToJoin || member.presence == Presence::Left) continue;
    member.presence = Presence::Left;
    member.handRaised = false;
    conference.tell(member.id(), event);
  }
  // From now on join() refuses, while start() can begin the meeting anew.
  conference.phase = Phase::Ended;
  conference.media.removeAll();
  conference.media.setSharer("");
}

constexpr Route kRoutes[] = {
    {"GET", "", describeMeeting},
    {"GET", "/getparticipantsdetails", listParticipants},
    {"POST", "/ipdetails", allocateAddresses},
    {"POST", "/initiate", start, Permission::Start},
    {"PUT", "/join", join},
    {"POST", "/requesttojoin", requestToJoin},
    {"POST", "/leave", leave},
    {"DELETE", "", end, Permission::End},
    {"POST", "/clientlogs",
     [](Call& call) {
       // Calling an empty std::function would throw, and the client would get an error for its
       // log.
       if (call.conference.eventLogListener) call.conference.eventLogListener(call.body);
     }},
};

}  // namespace

std::span<const Route> sessionRoutes() { return kRoutes; }

}  // namespace halvane::standin
