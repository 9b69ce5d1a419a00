/*
 * Builds the JSON that answers and events have in common, reading the conference without changing
 * it. Mute states and join times come from one helper, so that the event of a new member and the
 * list of the joined ones describe a member alike. The values are those of the moment of the call,
 * so a handler has to change the state before it asks for a record.
 */
#include "standin/conference/records.h"

namespace halvane::standin {
namespace {

const char* aclNameOf(Role role) {
  return role == Role::Host ? "CALL_PRIMARY_ADMIN" : role == Role::CoHost ? "CALL_SECONDARY_ADMIN" : "CALL_PARTICIPANT";
}

// This goes by the flag alone, although a member's own mask may hold the Silent bit as well.
const char* memberTypeOf(const Member& member) { return member.silent ? "silent" : "active"; }

json::object stateOf(const Member& member) {
  return {{"memberType", memberTypeOf(member)},
          {"audio", json::object{{"muted", member.audioMuted}, {"unmuteRestricted", member.unmuteRestricted}}},
          {"video", mutedIs(member.videoMuted)},
          {"firstJoinedTime", member.firstJoinedTime},
          {"joinedTime", member.joinedTime}};
}

json::object turnRecord(const Conference& conference) {
  const auto& turn = conference.settings.turn;
  json::array servers;
  // Each entry is itself a list of URLs, so the result is an array of arrays.
  for (const auto& urls : turn.servers) servers.push_back(arrayOf(urls));
  // Without configured servers the STUN URL stands in, as one list with one entry. The parentheses
  // matter: they ask for one copy of the value, while braces would list the number 1 as an
  // element.
  if (servers.empty()) servers.push_back(json::array(1, json::string(conference.stunUrl)));
  return {{"turnUserName", turn.userName}, {"turnCredential", turn.credential}, {"turnUrlsLists", servers}};
}

}  // namespace

json::object participantRecord(const Member& member) {
  return {{"userid", member.id()},
          {"dname", member.name},
          {"aclname", aclNameOf(member.role)},
          {"aclvalue", aclOf(member)},
          {"state", static_cast<int>(member.presence)},
          {"skipwaitingroom", holds(member, Permission::SkipWaitingRoom)}};
}

json::object coHostsRecord(const Conference& conference) {
  return {{"userIds", arrayOf(conference.coHostIds())}, {"time", now()}};
}

json::object userInEvent(const Conference& conference, const Member& member) {
  // The event names its "opr" itself because it is announced through the conference directly, not
  // built by Call::event.
  return merged(stateOf(member), {{"opr", "handleUserIn"},
                                  {"userId", member.id()},
                                  {"userName", member.name},
                                  {"cohostsDetails", coHostsRecord(conference)}});
}

json::object membersRecord(const Conference& conference) {
  json::object members;
  for (const auto& member : conference.members) {
    if (member.presence != Presence::Joined) continue;
    members[member.id()] = merged(
        stateOf(member),
        {{"juid", std::to_string(member.number)}, {"name", member.name}, {"hasRequestedToSpeak", member.handRaised}});
  }
  return members;
}

json::object meetingRecord(const Conference& conference, const Member& receiver) {
  const auto& settings = conference.settings;
  json::object stageIds;
  for (const auto& member : conference.members) {
    // The keys are member numbers as text, such as "3" for "QV_1_3", and members without media are
    // left out.
    if (conference.media.has(member.id())) stageIds[std::to_string(member.number)] = member.id();
  }
  // The session and member type are the receiver's own, so a record cannot be shared between
  // receivers.
  auto record = merged(turnRecord(conference), {{"title", settings.title},
                                                {"startTime", conference.startTime},
                                                {"conferenceType", "video"},
                                                {"sessionId", conference.messaging.sessionOf(receiver.id())},
                                                {"memberType", memberTypeOf(receiver)},
                                                {"stageIdMap", stageIds}});
  // Without a host both keys are missing rather than empty.
  if (const auto* host = conference.host()) {
    record["conferenceHostId"] = host->id();
    record["conferenceHostName"] = host->name;
  }
  if (settings.timeLimit) {
    record["ttl"] = settings.timeLimit->count();
    record["expiryalertbannertiming"] = arrayOf(settings.minutesOfWarnings);
  }
  return record;
}

json::object addressMapRecord(const Conference& conference) { return {{"127.0.0.1", conference.stunUrl}}; }

}  // namespace halvane::standin
