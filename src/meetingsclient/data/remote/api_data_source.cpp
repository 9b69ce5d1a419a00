/*
 * Turns each operation on the conference server into an ApiCall and hands it to the handler under
 * the method's own name. Calls whose reply holds nothing to read go through send(); the others
 * name their response type and use the handler directly. The helpers in the unnamed namespace
 * build the paths, bodies and whole calls that several operations share. Log lines are written by
 * hand beside the bodies, so a change to a body usually needs one in its log line. A call that
 * names no method uses the default of ApiCall.
 */
#include "meetingsclient/data/remote/api_data_source.h"

namespace halvane {
namespace {

using Api = MeetingsAPIDataSource;

constexpr auto kScreen = MeetingConnectionMode::SCREEN_SHARE;

// Each slash adds a segment, so user("u1") / "validate" stands for users/u1/validate.
ApiPath user(std::string_view userId) { return ApiPath() / "users" / userId; }

ApiPath conference(std::string_view conferenceId) { return ApiPath() / "conferences" / conferenceId; }

// Operations on one participant sit below the conference, as in conferences/c1/peers/u1.
ApiPath peer(std::string_view conferenceId, std::string_view userId) {
  return conference(conferenceId) / "peers" / userId;
}

/// The server takes a list as a string that holds the pretty-printed array.
std::string listed(const Api::Texts& texts) { return encode(texts); }

JsonObject mutedIs(bool muted) { return {{"muted", muted}}; }

// With nobody to exclude, the body comes back unchanged and has no excluded_ids key, rather than
// one with an empty list.
JsonObject excluding(const Api::Texts& excludedIds, JsonObject body) {
  if (!excludedIds.empty()) body.emplace("excluded_ids", listed(excludedIds));
  return body;
}

JsonObject muteBody(Mute mute, const Api::Texts& excludedIds) {
  auto body = excluding(excludedIds, {{"audio", mutedIs(mute.muted)}});
  // The time key is sent with an explicit null instead of being left out; the log lines of the
  // mute calls print it as currentTime.
  body.insert({{"time", nullptr}, {"unmute_restricted", mute.unmuteRestricted}});
  return body;
}

const char* defaultView(const Entrance& entrance) { return entrance.isGridTheDefault ? "grid" : "smart_conf"; }

/// The keys that a start and a join share, around those of their own.
JsonObject bodyOf(const Entrance& entrance, JsonObject body, const JsonObject& afterName) {
  // The body arrives with the keys that go before the name, and afterName holds those that follow
  // it. A start thus gets title, dname, type and so on, with the media states and the address data
  // at the end.
  if (entrance.displayName) body.emplace("dname", *entrance.displayName);
  body.insert(afterName.begin(), afterName.end());
  // An entrance says what is switched on, but the server is told what is muted, so both flags are
  // inverted: a microphone that is on is sent as muted false.
  body.emplace("audio", mutedIs(!entrance.isMicrophoneOn));
  body.emplace("video", mutedIs(!entrance.isCameraOn));
  // An empty IP version or address map adds no key to the body, although the log line still prints
  // both.
  if (!entrance.ipVersion.empty()) body.emplace("ipversion", entrance.ipVersion);
  if (!entrance.addressMap.empty()) body.emplace("address_map", entrance.addressMap);
  return body;
}

std::string lineOf(const Entrance& entrance) {
  // Doubled braces are how fmt writes a literal brace. With the microphone off, the line begins
  // with audio={muted=true}.
  return fmt::format("audio={{muted={}}}, video={{muted={}}}, ipversion={}, address_map={}", !entrance.isMicrophoneOn,
                     !entrance.isCameraOn, entrance.ipVersion, textOf(entrance.addressMap));
}

std::string lineOf(const Signal& signal) {
  // Logs only whether the description and the candidate are there, which keeps their contents out
  // of the log.
  return fmt::format("description={}, ice_candidate={}", isPresent(signal.sdp), isPresent(signal.iceCandidate));
}

const char* kindOf(bool isRestart) { return isRestart ? "restart" : "init"; }

ApiCall description(ApiPath path, const char* kind, const Signal& signal, MeetingConnectionMode mode,
                    ActionId actionId) {
  // Serves offers and answers alike; only the path and the kind differ. The ice_candidate key is
  // in the body even when the signal has no candidate.
  return {.method = Method::PUT,
          .path = std::move(path),
          .actionId = actionId,
          .body = JsonObject{{"type", kind},
                             {"description", signal.sdp},
                             {"ice_candidate", toJson(signal.iceCandidate)},
                             {"connection_type", value(mode)}},
          .logLine = fmt::format("type={}, {}, connection_type={}", kind, lineOf(signal), value(mode))};
}

ApiCall candidates(ApiPath owner, const CandidateBatch& batch, MeetingConnectionMode mode, ActionId actionId) {
  // A batch counts as a restart only if it is upstream and part of a reconnection. With isUpstream
  // false the type stays init, whatever the reconnection flag says.
  const auto* kind = kindOf(batch.isUpstream && batch.reconnection);
  // The owner is the path of a conference or of one peer, which lets both kinds of candidate call
  // share this function. The log line gets the number of candidates and not their text.
  return {
      .method = Method::PUT,
      .path = std::move(owner) / "icecandidate",
      .actionId = actionId,
      .body =
          JsonObject{{"type", kind}, {"ice_candidates", listed(batch.candidates)}, {"connection_type", value(mode)}},
      .logLine = fmt::format("type={}, ice_candidates={}, connection_type={}, is_upstream={}", kind,
                             batch.candidates.size(), value(mode), batch.isUpstream)};
}

ApiCall reconnection(ApiPath owner, MeetingConnectionMode mode, const std::string& sessionId, ActionId actionId) {
  // The session id travels beside the body, in messagingSessionId, and does not appear in the log
  // line.
  return {.path = std::move(owner) / "reconnect",
          .messagingSessionId = sessionId,
          .actionId = actionId,
          .body = JsonObject{{"connection_type", value(mode)}},
          .logLine = fmt::format("connection_type={}", value(mode))};
}

ApiCall ownStatus(ApiPath path, AVStatusMode mode, bool muted, ActionId actionId) {
  // The mode supplies the key itself. For a mode whose value is "video" and muted true, the body
  // holds video with muted true, next to a null time.
  return {.path = std::move(path),
          .actionId = actionId,
          .body = JsonObject{{value(mode), mutedIs(muted)}, {"time", nullptr}},
          .logLine = fmt::format("{}={{muted={}}}, time=currentTime", value(mode), muted)};
}

}  // namespace

Call Api::send(std::string operation, ApiCall call) const {
  // The callers pass __func__, so the operation is the bare method name, such as startMeeting, and
  // renaming a method changes what the handler receives. The methods are plain functions and not
  // coroutines: they finish the ApiCall before they return the task.
  return handler_.send<EmptyResponse>(std::move(operation), std::move(call));
}

// The session.

Task<Response<ClientTokenResponse>> Api::getClientTokenAfterValidation(Text userId, Text callKey, Text clientOtp,
                                                                       Text accessKey) const {
  // The call key and clientotp go into the query, while the access key has a field of its own in
  // the call.
  return handler_.send<ClientTokenResponse>(__func__, {.method = Method::GET,
                                                       .path = user(userId) / "validate",
                                                       .query = {{"callkey", callKey}, {"clientotp", clientOtp}},
                                                       .accessKey = accessKey});
}

// The positions are fixed: 0 is the user id, 1 the refresh token, 2 the call key. The list must
// hold at least three entries, because at() throws std::out_of_range beyond its end.
Task<Response<UpdateClientTokenResponse>> Api::updateClientToken(const Texts& refreshArguments) const {
  return handler_.send<UpdateClientTokenResponse>(__func__, {.method = Method::GET,
                                                             .path = user(refreshArguments.at(0)) / "updateclienttoken",
                                                             .query = {{"callkey", refreshArguments.at(2)}},
                                                             .token = refreshArguments.at(1)});
}

Task<Response<GetParticipantsDetailsResponse>> Api::getParticipantsDetails(Text conferenceId) const {
  return handler_.send<GetParticipantsDetailsResponse>(
      __func__, {.method = Method::GET, .path = conference(conferenceId) / "getparticipantsdetails"});
}

Task<Response<MeetingDetailsResponse>> Api::getMeetingDetails(Text conferenceId, Text ipVersion) const {
  ApiCall call{.method = Method::GET, .path = conference(conferenceId)};
  // Without an IP version the query is left unset, so no empty ipversion parameter is sent.
  if (!ipVersion.empty()) call.query = {{"ipversion", ipVersion}};
  return handler_.send<MeetingDetailsResponse>(__func__, std::move(call));
}

Call Api::startMeeting(Text conferenceId, Text title, const Entrance& entrance, StartOptions options) const {
  // The title is passed separately because it goes before the display name. The fixed values from
  // type to participant_count are written out again in the log line below, so changing one means
  // changing it in both places.
  const auto body = bodyOf(entrance, {{"title", title}},
                           {{"type", "video"},
                            {"conference_mode", "smart"},
                            {"connection_mode", "unified"},
                            {"enable_mixing", true},
                            {"data_mode", "audiovideo"},
                            {"participant_count", 1000},
                            {"default_view", defaultView(entrance)},
                            {"grid_subscriber_enable", options.isGridSubscriberEnabled},
                            {"stage_rewrite_enabled", options.isStageRewriteEnabled},
                            {"stage_subscriber_enable", false}});
  return send(
      __func__,
      {.path = conference(conferenceId) / "initiate",
       .messagingSessionId = entrance.sessionId,
       .actionId = entrance.actionId,
       .body = body,
       .logLine = fmt::format(
           "title={}, dname={}, type=video, conference_mode=smart, connection_mode=unified, enable_mixing=true, "
           "data_mode=audiovideo, participant_count=1000, {}, default_view={}, gridSubscriberEnabled={}",
           title, textOf(entrance.displayName), lineOf(entrance), defaultView(entrance),
           options.isGridSubscriberEnabled)});
}

Call Api::joinMeeting(Text conferenceId, const Entrance& entrance, MemberType memberType) const {
  // A join has no keys that go before the display name, hence the empty first object. The member
  // type is what it adds to the fixed modes and the default view.
  const auto body = bodyOf(entrance, {},
                           {{"connection_type", "video"},
                            {"conference_mode", "smart"},
                            {"data_mode", "audiovideo"},
                            {"default_view", defaultView(entrance)},
                            {"member_type", value(memberType)}});
  return send(__func__,
              {.method = Method::PUT,
               .path = conference(conferenceId) / "join",
               .messagingSessionId = entrance.sessionId,
               .actionId = entrance.actionId,
               .body = body,
               .logLine = fmt::format(
                   "dname={}, conference_mode=smart, connection_mode=unified, data_mode=audiovideo, member_type={}, {}",
                   textOf(entrance.displayName), value(memberType), lineOf(entrance))});
}

Task<Response<RequestToJoinResponse>> Api::requestToJoinMeeting(Text conferenceId, OptionalText displayName,
                                                                Text sessionId) const {
  // Without a display name the body is an empty object, not a missing one. leaveMeeting does it
  // the other way and sends no body when it has no host id.
  return handler_.send<RequestToJoinResponse>(__func__,
                                              {.path = conference(conferenceId) / "requesttojoin",
                                               .messagingSessionId = sessionId,
                                               .body = displayName ? JsonObject{{"dname", *displayName}} : JsonObject(),
                                               .logLine = "dname=" + textOf(displayName)});
}

Call Api::retry(Text conferenceId) const {
  // Audio and video are both fixed to true, so a caller cannot ask for one of them alone.
  return send(__func__, {.path = conference(conferenceId) / "retry",
                         .body = JsonObject{{"audio", true}, {"video", true}},
                         .logLine = "audio=true, video=true"});
}

Call Api::leaveMeeting(Text conferenceId, Text sessionId, ActionId actionId, OptionalText hostId) const {
  // The host id decides whether there is a body at all. Naming std::optional in the first branch
  // gives the condition a common type with std::nullopt.
  return send(__func__, {.path = conference(conferenceId) / "leave",
                         .messagingSessionId = sessionId,
                         .actionId = actionId,
                         .body = hostId ? std::optional(JsonObject{{"host_id", *hostId}}) : std::nullopt,
                         .logLine = "host_id=" + textOf(hostId)});
}

Call Api::endMeeting(Text conferenceId, ActionId actionId) const {
  // Ending deletes the conference path itself, whereas leaving uses a path below it.
  return send(__func__, {.method = Method::DELETE, .path = conference(conferenceId), .actionId = actionId});
}

Call Api::sendClientLogs(Text conferenceId, JsonObject body) const {
  // The contents of the client logs stay out of the log line, which notes only that a body was
  // sent.
  return send(__func__,
              {.path = conference(conferenceId) / "clientlogs", .body = std::move(body), .logLine = "body=true"});
}

Call Api::ipDetails(Text conferenceId, Text ipVersion) const {
  return send(__func__, {.path = conference(conferenceId) / "ipdetails",
                         .body = JsonObject{{"ipversion", ipVersion}},
                         .logLine = "ipversion=" + ipVersion});
}

// Media signalling.

Call Api::sendOfferSDP(Text conferenceId, MeetingConnectionMode mode, const Signal& offer, ActionId actionId) const {
  // The kind is chosen by precedence. A reconnection gives restart even if retry is set as well; a
  // plain retry gives reinit, except on the data channel; all other offers, a data channel retry
  // included, give init.
  const bool isRenewed = offer.retry && mode != MeetingConnectionMode::DATA_CHANNEL;
  const auto* kind = offer.reconnection ? "restart" : isRenewed ? "reinit" : "init";
  return send(__func__, description(conference(conferenceId) / "offer", kind, offer, mode, actionId));
}

Call Api::sendAnswerSDP(Text conferenceId, MeetingConnectionMode mode, const Signal& answer, ActionId actionId) const {
  // For an answer, retry alone turns init into restart; its reconnection flag is not read.
  return send(__func__, description(conference(conferenceId) / "answer", kindOf(answer.retry), answer, mode, actionId));
}

Call Api::sendScreenShareAnswerSDP(Text conferenceId, Text peerId, const Signal& answer, ActionId actionId) const {
  // The peer is part of the path, as in conferences/c1/peers/u2/answer, and the connection mode is
  // fixed, so callers do not choose it.
  return send(__func__,
              description(peer(conferenceId, peerId) / "answer", kindOf(answer.retry), answer, kScreen, actionId));
}

Call Api::sendIceCandidates(Text conferenceId, MeetingConnectionMode mode, const CandidateBatch& batch,
                            ActionId actionId) const {
  auto call = candidates(conference(conferenceId), batch, mode, actionId);
  // candidates() has already filled the optional body, which makes this access valid. The key is
  // added only for the conference's own connections; the screen share variant sends its body
  // without it.
  call.body->emplace("is_upstream", batch.isUpstream);
  return send(__func__, std::move(call));
}

Call Api::sendScreenShareIceCandidates(Text conferenceId, Text peerId, const CandidateBatch& batch,
                                       ActionId actionId) const {
  return send(__func__, candidates(peer(conferenceId, peerId), batch, kScreen, actionId));
}

Call Api::sendReconnection(Text conferenceId, MeetingConnectionMode mode, Text sessionId, ActionId actionId) const {
  return send(__func__, reconnection(conference(conferenceId), mode, sessionId, actionId));
}

Call Api::sendScreenShareReconnection(Text conferenceId, Text peerId, Text sessionId, ActionId actionId) const {
  return send(__func__, reconnection(peer(conferenceId, peerId), kScreen, sessionId, actionId));
}

Call Api::startScreenShare(Text conferenceId, const Signal& offer, ActionId actionId) const {
  // This offer carries no type and no connection_type, so the retry and reconnection flags of the
  // signal have no effect here.
  return send(__func__, {.path = conference(conferenceId) / "screenshare",
                         .actionId = actionId,
                         .body = JsonObject{{"description", offer.sdp},
                                            {"ice_candidate", toJson(offer.iceCandidate)},
                                            {"screen_type", "mobile"}},
                         .logLine = lineOf(offer) + ", screen_type=mobile"});
}

Call Api::stopScreenShare(Text conferenceId, ActionId actionId) const {
  // Uses the same path as startScreenShare and differs from it in the method.
  return send(__func__,
              {.method = Method::DELETE, .path = conference(conferenceId) / "screenshare", .actionId = actionId});
}

Call Api::endScreenShare(Text conferenceId, Text peerId) const {
  // Addresses the share through the path of a peer, where stopScreenShare gives the conference
  // alone.
  return send(__func__, {.path = peer(conferenceId, peerId) / "endscreenshare"});
}

Call Api::sendAVStatus(Text conferenceId, AVStatusMode mode, bool muted, ActionId actionId) const {
  return send(__func__, ownStatus(conference(conferenceId) / "updateconnectionstatus", mode, muted, actionId));
}

Call Api::disableVideo(Text conferenceId, ActionId actionId) const {
  // The path and the flag say the same thing twice, here and in enableVideo, so they must be
  // changed together: mutevideo goes with true, unmutevideo with false.
  return send(__func__, ownStatus(conference(conferenceId) / "mutevideo", AVStatusMode::VIDEO, true, actionId));
}

Call Api::enableVideo(Text conferenceId, ActionId actionId) const {
  return send(__func__, ownStatus(conference(conferenceId) / "unmutevideo", AVStatusMode::VIDEO, false, actionId));
}

// Moderation.

Call Api::assignHost(Text conferenceId, Text userId, OptionalText sessionId) const {
  return send(__func__, {.path = peer(conferenceId, userId) / "host", .messagingSessionId = sessionId});
}

Call Api::makeCoHost(Text conferenceId, Text userId) const {
  // Making and removing a co-host share one path; removal is the same address with DELETE.
  return send(__func__, {.path = peer(conferenceId, userId) / "cohost"});
}

Call Api::removeCoHost(Text conferenceId, Text userId) const {
  return send(__func__, {.method = Method::DELETE, .path = peer(conferenceId, userId) / "cohost"});
}

Call Api::bringToSpotlight(Text conferenceId, const Texts& userIds, bool restrictSpeakersVideo,
                           ActionId actionId) const {
  ApiCall call{
      .body = JsonObject{{"restrict_speakers_audio", false}, {"restrict_speakers_video", restrictSpeakersVideo}},
      .logLine = fmt::format("restrict_speakers_audio=false, restrict_speakers_video={}", restrictSpeakersVideo)};
  // Exactly one user is addressed through the peer's path, so u1 gives
  // conferences/c1/peers/u1/spotlight. Any other number, zero included, becomes a PUT on
  // conferences/c1/spotlight with the users listed in the body.
  if (userIds.size() == 1) {
    call.path = peer(conferenceId, userIds.front()) / "spotlight";
    call.actionId = actionId;
  } else {
    call.method = Method::PUT;
    call.path = conference(conferenceId) / "spotlight";
    // Extends the body and the log line that were set up for both cases, so the restriction keys
    // are sent for several users too.
    call.body->emplace("user_ids", listed(userIds));
    call.logLine += ", user_ids=" + textOf(userIds);
  }
  return send(__func__, std::move(call));
}

Call Api::removeFromSpotlight(Text conferenceId, Text userId, ActionId actionId) const {
  return send(__func__,
              {.method = Method::DELETE, .path = peer(conferenceId, userId) / "spotlight", .actionId = actionId});
}

Call Api::configureOtherSpeakersVisibilityInSpotlight(Text conferenceId, bool showOtherSpeakers,
                                                      ActionId actionId) const {
  // Same method and path as bringToSpotlight for several users; what sets this body apart is that
  // it has no user_ids.
  return send(__func__, {.method = Method::PUT,
                         .path = conference(conferenceId) / "spotlight",
                         .actionId = actionId,
                         .body = JsonObject{{"restrict_speakers_video", !showOtherSpeakers}},
                         .logLine = fmt::format("restrict_speakers_video={}", !showOtherSpeakers)});
}

Call Api::disableSpotlight(Text conferenceId, ActionId actionId) const {
  // Clears the spotlight at the level of the conference, while removeFromSpotlight deletes it for
  // a single peer.
  return send(__func__,
              {.method = Method::DELETE, .path = conference(conferenceId) / "spotlight", .actionId = actionId});
}

Call Api::muteAllOrAskUnMuteAll(Text conferenceId, Mute mute, const Texts& excludedIds, ActionId actionId) const {
  return send(__func__,
              {.path = conference(conferenceId) / "mute",
               .actionId = actionId,
               .body = muteBody(mute, excludedIds),
               .logLine = fmt::format("audio={{muted={}}}, excluded_ids={}, unmute_restricted={}, time=currentTime",
                                      mute.muted, textOf(excludedIds), mute.unmuteRestricted)});
}

Call Api::muteOrAskUnMute(Text conferenceId, Text userId, Mute mute, ActionId actionId) const {
  // The request already names its one participant, so muteBody gets an empty list and adds no
  // exclusions.
  return send(__func__, {.path = peer(conferenceId, userId) / "mute",
                         .actionId = actionId,
                         .body = muteBody(mute, {}),
                         .logLine = fmt::format("audio={{muted={}}}, unmute_restricted={}, time=currentTime",
                                                mute.muted, mute.unmuteRestricted)});
}

Call Api::restrictOrUnRestrictUnMute(Text conferenceId, bool unmuteRestricted, const Texts& excludedIds,
                                     ActionId actionId) const {
  // Sends the unmute restriction without any muted state, unlike the two mute calls, which carry
  // both in one body.
  return send(__func__,
              {.path = conference(conferenceId) / "unmuterestriction",
               .actionId = actionId,
               .body = excluding(excludedIds, {{"data_mode", "audio"}, {"unmute_restricted", unmuteRestricted}}),
               .logLine = fmt::format("data_mode=audio, unmute_restricted={}, excluded_ids={}", unmuteRestricted,
                                      textOf(excludedIds))});
}

// Requests and ringing.

Call Api::approveJoinRequest(Text conferenceId, Text userId) const {
  // The decision lies in the last path segment, so this call and the three that follow need
  // neither a body nor a log line.
  return send(__func__, {.path = peer(conferenceId, userId) / "approvejoin"});
}

Call Api::rejectJoinRequest(Text conferenceId, Text userId) const {
  return send(__func__, {.path = peer(conferenceId, userId) / "rejectjoin"});
}

Call Api::approveSpeakRequest(Text conferenceId, Text userId) const {
  return send(__func__, {.path = peer(conferenceId, userId) / "approvespeakerrequest"});
}

Call Api::rejectSpeakRequest(Text conferenceId, Text userId) const {
  return send(__func__, {.path = peer(conferenceId, userId) / "denyspeakerrequest"});
}

Call Api::approveAllJoinRequest(Text conferenceId, const Texts& userIds) const {
  // The key is spelled userids here and in rejectAllJoinRequest, but user_ids in bringToSpotlight.
  // They are separate keys of the server's interface and not interchangeable.
  return send(__func__, {.path = conference(conferenceId) / "approveall",
                         .body = JsonObject{{"userids", listed(userIds)}},
                         .logLine = "userids=" + textOf(userIds)});
}

Call Api::rejectAllJoinRequest(Text conferenceId, const Texts& userIds) const {
  return send(__func__, {.path = conference(conferenceId) / "rejectall",
                         .body = JsonObject{{"userids", listed(userIds)}},
                         .logLine = "userids=" + textOf(userIds)});
}

Call Api::requestToSpeak(Text conferenceId, Text sessionId) const {
  return send(__func__, {.path = conference(conferenceId) / "raisespeakerrequest", .messagingSessionId = sessionId});
}

Call Api::cancelRequestToSpeak(Text conferenceId) const {
  // Withdrawing has a path of its own, unlike the ringing calls below, which cancel by sending
  // DELETE to the path that started the ringing.
  return send(__func__, {.path = conference(conferenceId) / "dropspeakerrequest"});
}

Call Api::ringAll(Text conferenceId) const { return send(__func__, {.path = conference(conferenceId) / "ring"}); }

Call Api::cancelRingAll(Text conferenceId) const {
  return send(__func__, {.method = Method::DELETE, .path = conference(conferenceId) / "ring"});
}

Call Api::ringUser(Text conferenceId, Text userId) const {
  // Rings through the path of one peer; ringAll uses the same last segment directly below the
  // conference.
  return send(__func__, {.path = peer(conferenceId, userId) / "ring"});
}

Call Api::cancelRingUser(Text conferenceId, Text userId) const {
  return send(__func__, {.method = Method::DELETE, .path = peer(conferenceId, userId) / "ring"});
}

}  // namespace halvane
