/*
 * Carries out the commands on roles, microphones and the spotlight, and takes in what members
 * report of their own audio and video. The table at the end leads a method and path to a handler,
 * which changes the member or the conference's moderation state first and announces it afterwards,
 * so that the event tells of the new state. Changes to the spotlight also rearrange the stage
 * before they are announced. What is stored in the moderation state also applies to participants
 * who enter later.
 */
#include <algorithm>

#include "standin/conference/call.h"
#include "standin/conference/records.h"

namespace halvane::standin {
namespace {

// A caller who names itself stays host, because the demotion comes first. The co-host list is read
// after both changes, so a co-host who becomes host is no longer in it.
void assignHost(Call& call) {
  call.caller.changeRole(Role::Participant);
  call.peer.changeRole(Role::Host);
  call.announce("handleReplacedHost", {{"previousHostId", call.caller.id()},
                                       {"assignedHostId", call.peer.id()},
                                       {"cohostsDetails", coHostsRecord(call.conference)}});
}

template <Role kRole>
void changeCoHosts(Call& call) {
  // Changing the host here could leave the meeting without one; assignHost hands the role over
  // instead.
  if (call.peer.role == Role::Host) throw Refusal(409, "is_host");
  call.peer.changeRole(kRole);
  // The event carries the whole list as it now is, so adding and removing can share it.
  call.announce("handleModifiedCohosts", {{"cohostUserIds", arrayOf(call.conference.coHostIds())}});
}

void announceStatus(const Call& call, std::string_view medium, bool muted) {
  call.announce("handleAVStatus", {{"connectionHostId", call.peer.id()},
                                   {medium, mutedIs(muted)},
                                   {"unmuteRestricted", call.peer.unmuteRestricted}});
}

// The body decides, not the path: with an "audio" key the call is about the microphone, and a
// "video" key beside it is ignored. Unlike applyMute, this can also unmute.
void updateOwnStatus(Call& call) {
  const bool isAudio = call.body.contains("audio");
  const std::string_view medium = isAudio ? "audio" : "video";
  const bool muted = mutedAt(call.body, medium);
  (isAudio ? call.caller.audioMuted : call.caller.videoMuted) = muted;
  // The paths of these calls name no member, so the peer that the event describes is the caller.
  announceStatus(call, medium, muted);
}

bool restrictsUnmuting(const Call& call) { return call.body.at("unmute_restricted").as_bool(); }

/// Only a member can unmute the own microphone: a moderator asks.
void applyMute(Member& member, bool muted, bool restricted) {
  // With `muted` false this keeps the present state, so a muted member stays muted until
  // updateOwnStatus is called.
  member.audioMuted = member.audioMuted || muted;
  member.unmuteRestricted = restricted;
}

void muteOne(Call& call) {
  const bool muted = mutedAt(call.body, "audio");
  applyMute(call.peer, muted, restrictsUnmuting(call));
  // The event carries what was asked for, which can differ from the member's state: a request to
  // unmute is announced as unmuted while audioMuted is still true.
  announceStatus(call, "audio", muted);
}

/// Applies a command to all but those whom it excludes, and gives the keys that tell of that.
json::object applyToAll(const Call& call, bool muted) {
  // The conference keeps the value as well, because enter() copies it to participants who come
  // later.
  const bool restricted = call.conference.moderation.unmuteRestricted = restrictsUnmuting(call);
  const auto excluded =
      call.body.contains("excluded_ids") ? listAt(call.body, "excluded_ids") : std::vector<std::string>{};
  // This includes members who have not joined, whose values enter() sets anew, and the caller too
  // unless excluded.
  for (auto& member : call.conference.members) {
    if (std::ranges::count(excluded, member.id()) == 0) applyMute(member, muted, restricted);
  }
  return {{"excludedIds", arrayOf(excluded)}, {"unmuteRestricted", restricted}};
}

void muteAll(Call& call) {
  const bool muted = call.conference.moderation.allMuted = mutedAt(call.body, "audio");
  call.announce("handleMuteAllStatus", merged(applyToAll(call, muted), {{"audio", mutedIs(muted)}}));
}

// Passing false leaves the microphones as they are, so just the restriction changes.
void restrictUnmuting(Call& call) {
  call.announce("handleUnmuteRestrictionStatus", {{"audio", applyToAll(call, false)}, {"time", now()}});
}

void addToSpotlight(const Call& call, const std::vector<std::string>& userIds) {
  auto& moderation = call.conference.moderation;
  moderation.restrictSpeakersVideo = call.body.at("restrict_speakers_video").as_bool();
  for (const auto& userId : userIds) {
    // The lookup refuses an unknown id. An id that is already there keeps its place, and a new one
    // goes to the end, which is the order arrangeStage follows.
    if (std::ranges::count(moderation.spotlight, call.member(userId).id()) == 0) moderation.spotlight.push_back(userId);
  }
  call.conference.arrangeStage();
}

void spotlightOne(Call& call) {
  addToSpotlight(call, {call.peer.id()});
  call.announce("handleUserAddedInSpotLight", {{"userId", call.peer.id()}});
}

/// One address serves both a list of members and the configuration.
void changeSpotlight(Call& call) {
  if (call.body.contains("user_ids")) {
    const auto userIds = listAt(call.body, "user_ids");
    addToSpotlight(call, userIds);
    return call.announce("handleUsersAddedInSpotLight", {{"user_ids", arrayOf(userIds)}});
  }
  // With an empty list this only stores the video restriction, which the body must carry in both
  // cases.
  addToSpotlight(call, {});
  call.announce("handleSpotLightConfigUpdate",
                {{"restrictSpeakersVideo", call.conference.moderation.restrictSpeakersVideo}});
}

void removeFromSpotlight(Call& call) {
  std::erase(call.conference.moderation.spotlight, call.peer.id());
  call.conference.arrangeStage();
  call.announce("handleUserRemovedFromSpotLight", {{"userId", call.peer.id()}});
}

void disableSpotlight(Call& call) {
  // The video restriction outlives the list, and the stage falls back to the order of the members'
  // numbers.
  call.conference.moderation.spotlight.clear();
  call.conference.arrangeStage();
  call.announce("handleSpotLightDisabled");
}

constexpr Route kRoutes[] = {
    {"POST", "/peers/*/host", assignHost, Permission::End},
    {"POST", "/peers/*/cohost", changeCoHosts<Role::CoHost>, Permission::End},
    {"DELETE", "/peers/*/cohost", changeCoHosts<Role::Participant>, Permission::End},
    {"POST", "/updateconnectionstatus", updateOwnStatus},
    {"POST", "/mutevideo", updateOwnStatus},
    {"POST", "/unmutevideo", updateOwnStatus},
    {"POST", "/peers/*/mute", muteOne, Permission::Mute},
    {"POST", "/mute", muteAll, Permission::Mute},
    {"POST", "/unmuterestriction", restrictUnmuting, Permission::Mute},
    {"POST", "/peers/*/spotlight", spotlightOne, Permission::Spotlight},
    {"PUT", "/spotlight", changeSpotlight, Permission::Spotlight},
    {"DELETE", "/peers/*/spotlight", removeFromSpotlight, Permission::Spotlight},
    {"DELETE", "/spotlight", disableSpotlight, Permission::Spotlight},
};

}  // namespace

std::span<const Route> moderationRoutes() { return kRoutes; }

}  // namespace halvane::standin
