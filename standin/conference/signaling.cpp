#include "standin/conference/signaling.h"

#include <algorithm>
#include <array>

#include "standin/conference/records.h"

namespace halvane::standin {
namespace {

constexpr std::string_view kMediaServerIp = "127.0.0.1";

struct MediumName {
  std::string_view connectionType;
  int dataMode;
};

/// In the order of `Medium`.
constexpr std::array<MediumName, 4> kMediumNames{{{"audio", 51}, {"video", 52}, {"screen", 52}, {"datachannel", 53}}};

json::object connectionRecord(Medium medium) {
  const auto& name = kMediumNames.at(static_cast<std::size_t>(medium));
  return {{"connectionType", name.connectionType}, {"connectionDataMode", name.dataMode}};
}

Medium mediumOf(const Call& call) {
  const auto found = std::ranges::find(kMediumNames, textAt(call.body, "connection_type"), &MediumName::connectionType);
  if (found == kMediumNames.end()) throw Refusal(400, "unknown_connection_type");
  return static_cast<Medium>(found - kMediumNames.begin());
}

json::array candidatesRecord(const Description& description) {
  return json::array(1, json::object{{"sdpMLineIndex", 0}, {"sdpMid", "0"}, {"candidate", description.candidate}});
}

/// The list of SSRCs has one key at a start and another in a later offer.
json::object offerRecord(const Offer& offer, std::string_view ssrcKey) {
  return {{"offerSdp", offer.description.sdp},
          {"remoteIceCandidates", candidatesRecord(offer.description)},
          {"streamIds", arrayOf(offer.streams.ids)},
          {ssrcKey, arrayOf(offer.streams.ssrcs)}};
}

json::object gridRecord(const Offer& video) {
  return {{"videoGridStreamIds", arrayOf(video.gridStreams.ids)},
          {"videoGridSsrcList", arrayOf(video.gridStreams.ssrcs)}};
}

json::object moderationRecord(const Conference& conference) {
  const auto& moderation = conference.moderation;
  return {{"conferenceACL", conference.settings.restrictions},
          {"isRecordingEnabled", conference.settings.recording},
          {"cohostsDetails", coHostsRecord(conference)},
          {"waitingRoomParticipantsList", arrayOf(conference.idsIn(Presence::Waiting))},
          {"rejectedParticipantsList", arrayOf(conference.idsIn(Presence::Rejected))},
          {"spotLightMode", json::object{{"enabled", !moderation.spotlight.empty()},
                                         {"userIds", arrayOf(moderation.spotlight)},
                                         {"restrictSpeakersVideo", moderation.restrictSpeakersVideo}}}};
}

json::object detailsOf(Conference& conference, Medium medium, const Offer& offer) {
  if (medium == Medium::Video) return merged(gridRecord(offer), {{"mediaServerIp", kMediaServerIp}});
  if (medium == Medium::Screen) {
    const Member& sharer = *conference.find(conference.media.sharer());
    return {{"host", json::object{{"id", sharer.id()}, {"name", sharer.name}}}, {"screenType", "mobile"}};
  }
  // Every join has an audio offer, so the others are spared the list of members.
  const auto& moderation = conference.moderation;
  return {{"members", membersRecord(conference)},
          {"audioMuteAll",
           json::object{{"muted", moderation.allMuted}, {"unmuteRestricted", moderation.unmuteRestricted}}}};
}

/// Replaces a down-stream, and sends its offer in `event` as soon as it is ready.
void sendOffer(Conference& conference, const Member& receiver, Medium medium, json::object event,
               std::function<void()> sent = {}) {
  conference.media.offer(receiver.id(), medium, [&conference, &receiver, medium, event, sent](const Offer& offer) {
    auto record = merged(detailsOf(conference, medium, offer), event);
    for (const auto& part : {meetingRecord(conference, receiver), moderationRecord(conference),
                             connectionRecord(medium), offerRecord(offer, "ssrcList")}) {
      record = merged(std::move(record), part);
    }
    conference.tell(receiver.id(), std::move(record));
    if (sent) sent();
  });
}

MediaServer& mediaOf(const Call& call) {
  if (!call.conference.media.has(call.caller.id())) throw Refusal(409, "not_joined");
  return call.conference.media;
}

Peer& connectionOf(const Call& call, Medium medium, Direction direction) {
  auto* peer = mediaOf(call).peer(call.caller.id(), medium, direction);
  if (peer == nullptr) throw Refusal(409, "no_such_connection");
  return *peer;
}

void addFirstCandidate(const Call& call, Peer& peer) {
  if (!call.body.at("ice_candidate").is_null()) peer.addCandidate(textAt(call.body, "ice_candidate"));
}

void answerOffer(const Call& call, Medium medium, bool restart) {
  auto answered = [&conference = call.conference, &caller = call.caller,
                   event = call.event("handleAnswerSDP", connectionRecord(medium))](const Description& answer) {
    conference.tell(caller.id(), merged(event, {{"answerSdp", answer.sdp},
                                                {"remoteIceCandidates", candidatesRecord(answer)},
                                                {"mediaServerIp", kMediaServerIp}}));
  };
  mediaOf(call).answer(call.caller.id(), medium, textAt(call.body, "description"), restart, std::move(answered));
  addFirstCandidate(call, connectionOf(call, medium, Direction::Up));
}

void takeOffer(Call& call) {
  const Medium medium = mediumOf(call);
  if (medium == Medium::Screen && mediaOf(call).sharer() != call.caller.id()) throw Refusal(409, "not_sharing");
  answerOffer(call, medium, textAt(call.body, "type") == "restart");
}

void takeAnswer(Call& call) {
  const Medium medium = mediumOf(call);
  Peer& peer = connectionOf(call, medium, Direction::Down);
  peer.acceptAnswer(textAt(call.body, "description"));
  addFirstCandidate(call, peer);
  call.conference.tell(call.caller.id(), call.event("setRemoteIceCandidates", connectionRecord(medium)));
}

void takeCandidates(Call& call) {
  const Medium medium = mediumOf(call);
  const bool up = medium == Medium::Screen ? &call.peer == &call.caller : call.body.at("is_upstream").as_bool();
  Peer& peer = connectionOf(call, medium, up ? Direction::Up : Direction::Down);
  for (auto& candidate : listAt(call.body, "ice_candidates")) peer.addCandidate(std::move(candidate));
}

void offerAgain(Call& call) {
  const Medium medium = mediumOf(call);
  const auto& sharer = mediaOf(call).sharer();
  if (medium == Medium::Screen && sharer != call.peer.id()) throw Refusal(409, "not_sharing");
  sendOffer(call.conference, call.caller, medium, call.event("handleOfferSDP", {{"isReconnect", true}}));
}

void startScreenShare(Call& call) {
  auto& media = mediaOf(call);
  if (const auto* sharer = call.conference.find(media.sharer()); sharer != nullptr && sharer != &call.caller) {
    throw Refusal(409, "another_share_is_running");
  }
  // A first offer that is sent again must not leave the viewers with connections that the server has dropped.
  const bool isNew = media.sharer().empty();
  if (isNew) media.setSharer(call.caller.id());
  answerOffer(call, Medium::Screen, false);
  for (const auto& userId : media.users()) {
    if (!isNew || userId == call.caller.id()) continue;
    sendOffer(call.conference, call.member(userId), Medium::Screen, {{"opr", "handleOfferSDP"}});
  }
}

void endScreenShare(Call& call) { endScreenShareOf(call, call.peer); }

void retryStart(Call& call) { offerAtStart(call); }

constexpr Route kRoutes[] = {
    {"PUT", "/offer", takeOffer},
    {"PUT", "/answer", takeAnswer},
    {"PUT", "/icecandidate", takeCandidates},
    {"POST", "/reconnect", offerAgain},
    {"POST", "/retry", retryStart},
    {"POST", "/screenshare", startScreenShare, Permission::ShareScreen},
    {"DELETE", "/screenshare", endScreenShare},
    {"POST", "/peers/*/endscreenshare", endScreenShare, Permission::EndScreenShare},
    {"PUT", "/peers/*/answer", takeAnswer},
    {"PUT", "/peers/*/icecandidate", takeCandidates},
    {"POST", "/peers/*/reconnect", offerAgain},
};

}  // namespace

void offerAtStart(const Call& call) {
  const auto offers = std::make_shared<std::map<Medium, Offer>>();
  for (const auto medium : {Medium::Audio, Medium::Video}) {
    auto offered = [&conference = call.conference, &caller = call.caller, offers, medium,
                    event = call.event("handleConferenceStart")](Offer offer) {
      offers->emplace(medium, std::move(offer));
      if (offers->size() < 2) return;
      auto record = merged(merged(event, meetingRecord(conference, caller)), gridRecord(offers->at(Medium::Video)));
      record["offerDetails"] = {{"audio", offerRecord(offers->at(Medium::Audio), "ssrclist")},
                                {"video", offerRecord(offers->at(Medium::Video), "ssrclist")}};
      conference.tell(caller.id(), std::move(record));
    };
    mediaOf(call).offer(call.caller.id(), medium, std::move(offered));
  }
}

void offerAtJoin(const Call& call) {
  auto& conference = call.conference;
  const auto& caller = call.caller;
  const bool forceMuted = conference.moderation.allMuted && caller.role == Role::Participant;
  const auto event = call.event("handleOfferSDP", {{"isForceMuted", forceMuted}});
  // Only after an offer does the client know who the host is, and so its own role.
  sendOffer(conference, caller, Medium::Audio, event,
            [&conference, &caller] { conference.tell(caller.id(), userInEvent(conference, caller)); });
  sendOffer(conference, caller, Medium::Video, event);
  if (!conference.media.sharer().empty()) {
    sendOffer(conference, caller, Medium::Screen, call.event("handleOfferSDP", {{"connectionMode", "planB"}}));
  }
}

void endScreenShareOf(const Call& call, const Member& member) {
  if (call.conference.media.sharer() != member.id()) return;
  call.conference.media.setSharer("");
  call.announce("handleScreenShareEnd", {{"screenSharerId", member.id()}});
}

std::span<const Route> signalingRoutes() { return kRoutes; }

}  // namespace halvane::standin
