/*
 * Carries out the media negotiation that the server drives: it confirms the start or join, applies
 * offers and answers, and restarts streams on request. A start or an offer first goes through
 * `applyMeetingFacts`, which stores the facts and relay details that what follows relies on. The
 * move from `CONNECTING` to `CONNECTED` happens once, on the conference start or on the first
 * offer that is not for a screen share, and starts the data channel and the user's own streams. An
 * offer may also bring the member list, which `syncMembers` writes after the streams have been set
 * going.
 */
#include "meetingsclient/data/events/negotiation_events.h"

#include "meetingsclient/data/media/speakers.h"
#include "meetingsclient/data/tolm/mappers/mappers.h"

namespace halvane {
namespace {

using Mode = MediaConnectionMode;
using Texts = std::optional<std::vector<std::string>>;

/// Pairs streams and SSRCs by position. Without a single pair the old map stays.
void pairInto(std::optional<StreamSsrcMap>& map, const Texts& streamIds, const Texts& ssrcs) {
  // Checked before the map is emptied. With streams s1, s2, s3 and SSRCs a, b the new map holds s1
  // to a and s2 to b, and s3 is left out; pairs of the old map do not survive.
  if (!isPresent(streamIds) || !isPresent(ssrcs)) return;
  map.emplace();
  for (std::size_t i = 0; i < std::min(streamIds->size(), ssrcs->size()); ++i) (*map)[(*streamIds)[i]] = (*ssrcs)[i];
}

// The record must have an `offerSdp`, which the callers check first. Missing candidates become an
// empty list.
RemoteOffer offerIn(const auto& record) {
  return {*record.offerSdp, orEmpty(toDomainEntity(record.remoteIceCandidates))};
}

bool isForScreen(const auto& event) { return event.connectionType == "screen"; }

}  // namespace

// Shared by the conference start and the offers, and called before either starts a stream.
// `syncMembers` later requires the primary admin's id that is set here.
template <class Event>
void NegotiationEvents::applyMeetingFacts(const Event& event) {
  auto& state = session_.state;
  state.primaryAdminId.set(event.conferenceHostId);
  if (event.conferenceHostName) state.primaryAdminName.set(event.conferenceHostName);
  if (event.title) state.meetingTitle.set(event.title);
  if (event.startTime) state.meetingStartTime.set(event.startTime);
  // The expiry timer needs all three values, and the limit data has to be stored before it starts.
  if (event.startTime && event.meetingTimeLimit && event.expiryAlertBannerTiming) {
    state.updateMeetingDurationLimitData(*event.meetingTimeLimit, *event.expiryAlertBannerTiming);
    state.startMeetingExpiryTimer();
  }

  // Replaced as a complete set, so a name is never paired with the credential of another message.
  if (event.turnUserName && event.turnCredential && event.turnUrls) {
    session_.media->turnDetails = {*event.turnUserName, *event.turnCredential, *event.turnUrls};
  }
  pairInto(session_.media->gridStreamSsrcMap, event.videoGridStreamIds, event.videoGridSSRCList);
  updateStageIdMap(event.stageIdMap);
}

void NegotiationEvents::updateStageIdMap(const std::optional<OrderedMap<std::int64_t, std::string>>& entries) {
  if (entries) session_.media->updateStageIdMap({entries->begin(), entries->end()});
}

Task<> NegotiationEvents::conferenceStart(const HandleConferenceStartResponse& event) {
  // The state moves on to `CONNECTED` below, so a repeated start event stops here and does not
  // open the connections twice.
  if (session_.state.meetingsState != OndriMeetingsState::CONNECTING) return nothing();
  retries_.cancel(SessionState::retryStartKey);
  session_.state.meetingsState = OndriMeetingsState::CONNECTED;
  applyMeetingFacts(event);

  auto& media = *session_.media;
  constexpr auto kCategory = Category::START_MEETING;
  orchestration_.startDataChannelConnection(kCategory);
  orchestration_.startUpStreamsThatAreOn(kCategory, false);
  // The SSRC pairs are stored before the stream starts, and also when the offer comes without an
  // SDP.
  const auto receive = [&](Mode mode, const auto& offer, std::optional<StreamSsrcMap>& streams) {
    if (offer) pairInto(streams, offer->streamIds, offer->ssrcList);
    if (offer && offer->offerSdp) orchestration_.startDownStream(mode, offerIn(*offer), kCategory);
  };
  if (event.offerDetails) {
    receive(Mode::AUDIO, event.offerDetails->audio, media.audioStreamSsrcMap);
    receive(Mode::VIDEO, event.offerDetails->video, media.videoStreamSsrcMap);
  }

  // Whoever gets this event has started the meeting, hence the role of primary admin and the start
  // time as both the first and the latest time of joining.
  return session_.store.updateSingleMember(session_.conferenceId(),
                                           {.ondriUserId = session_.ownUserId(),
                                            .name = session_.configuration()->username(),
                                            .memberType = MemberType::ACTIVE,
                                            .role = MemberRole::PRIMARY_ADMIN,
                                            .audioEnabled = media.getMicStatus(),
                                            .videoEnabled = media.getCameraStatus()},
                                           {event.startTime, event.startTime});
}

// Taken by value so that the member list can be moved out at the end. The steps in between depend
// on their order: facts, then the confirmation of the join, then the downstream, then the members.
Task<> NegotiationEvents::offer(HandleOfferSDPResponse event) {
  auto& state = session_.state;
  // While no meeting is under way, an offer counts only if it is meant for this messaging session.
  // In the other states the session id is not compared.
  if (state.meetingsState == OndriMeetingsState::NONE && !session_.isOwnMessagingSession(event.sessionId))
    return nothing();

  const bool isAudio = event.connectionDataMode == kAudioMode;
  // A screen share's offer comes in video mode too and is told apart by its connection type.
  // Without that test it would cancel the video retry and overwrite the camera streams' map.
  const bool isVideo = event.connectionDataMode == kVideoMode && !isForScreen(event);
  if (isAudio) {
    retries_.cancel(SessionState::retryOfferAudioKey);
    pairInto(session_.media->audioStreamSsrcMap, event.streamIds, event.ssrcList);
  } else if (isVideo) {
    retries_.cancel(SessionState::retryOfferVideoKey);
    pairInto(session_.media->videoStreamSsrcMap, event.streamIds, event.ssrcList);
    state.mediaServerIp.set(event.mediaServerIp);
  }
  applyMeetingFacts(event);
  if (event.isForceMuted.value_or(false)) session_.alongside(localMedia_.updateAudioStatus(false));
  if (event.conferenceACL) session_.configuration()->updateConferenceACL(event.conferenceACL);
  state.isRecording.set(event.isRecordingEnabled);

  const auto category = event.isReconnect ? Category::RECONNECT : Category::JOIN_MEETING;
  // The first audio or video offer confirms the join. If audio comes first, the state is
  // `CONNECTED` when the video offer arrives, and that one just adds its downstream.
  if (state.meetingsState == OndriMeetingsState::CONNECTING && !isForScreen(event)) confirmJoin(event, category);

  if (isForScreen(event)) {
    receiveScreenShare(event);
  } else if (isAudio || isVideo) {
    if (isAudio && event.audioMuteAll) {
      state.enableAudioRestrictedAll.set({event.audioMuteAll->unMuteRestricted, std::nullopt, std::nullopt});
      state.allAudioDisabled.set(event.audioMuteAll->muted);
    }
    if (event.offerSdp) orchestration_.startDownStream(isAudio ? Mode::AUDIO : Mode::VIDEO, offerIn(event), category);
  }
  return event.members ? syncMembers(std::move(*event.members), event.coHostsDetails) : nothing();
}

// Runs once for a join. The state is changed first; after that the data channel opens, active
// members start sending, and the waiting requests and spotlight that were there before the user
// are stored.
void NegotiationEvents::confirmJoin(const HandleOfferSDPResponse& event, Category category) {
  auto& state = session_.state;
  state.meetingsState = OndriMeetingsState::CONNECTED;
  orchestration_.startDataChannelConnection(category);
  if (event.memberType == value(MemberType::ACTIVE)) startUpStreamsOfJoin(event, category);

  const auto conferenceId = session_.conferenceId();
  const auto storeRequests = [&](RequestType type, const Texts& userIds) {
    if (isPresent(userIds))
      session_.alongside(session_.store.insertOrReplaceWaitingRequestMembers(conferenceId, type, *userIds));
  };
  storeRequests(RequestType::WAITING_ROOM, event.waitingRoomRequestUserIds);
  storeRequests(RequestType::REJECTED_WAITING_ROOM, event.waitingRoomRequestRejectedUserIds);
  if (const auto& spotlight = event.spotLightMode; spotlight && spotlight->enabled && spotlight->userIds) {
    state.otherSpeakersVisibilityRestrictedInSpotlight.set(spotlight->restrictSpeakersVideo);
    session_.alongside(session_.store.insertOrReplaceSpotlightMembers(conferenceId, *spotlight->userIds));
    state.spotLightEnabled.set(true);
  }
}

// What the server wants off at the start counts in `on_demand` mode alone; otherwise `startsOff`
// is empty and just the meeting's video rules can bar the camera. "audio" switches off the
// microphone, "video" the camera, "audiovideo" both.
void NegotiationEvents::startUpStreamsOfJoin(const HandleOfferSDPResponse& event, Category category) {
  const auto startsOff = event.memberConnectionMode == "on_demand" ? event.muteDataMode.value_or("") : "";
  const bool areBothOff = startsOff == "audiovideo";
  const bool isCameraBarred = startsOff == "video" || session_.holds(&Configuration::conferenceEnableVideoRestricted) ||
                              session_.holds(&Configuration::conferenceVideoRestricted);
  if (areBothOff || startsOff == "audio") session_.alongside(localMedia_.updateAudioStatus(false));
  if (areBothOff || (isCameraBarred && session_.media->getCameraStatus()))
    session_.alongside(localMedia_.updateVideoStatus(false));
  // Comes last because it starts the streams that are on: a device that must start off has to be
  // switched off before.
  orchestration_.startUpStreamsThatAreOn(category, true);
}

void NegotiationEvents::receiveScreenShare(const HandleOfferSDPResponse& event) {
  auto& state = session_.state;
  const auto sharerId = event.host ? event.host->id : std::nullopt;
  // A take-over's offer can overtake the end of the share before it, whose connection would refuse it.
  if (const auto before = state.activeScreenShareId.get(); before && before != sharerId) {
    orchestration_.endDownStream(Mode::SCREEN_SHARE);
    session_.alongside(session_.store.deleteMeetingMember(session_.conferenceId(), *before, ViewType::SCREEN_SHARE));
  }
  state.screenShareType = event.screenType;
  state.activeScreenShareId.set(sharerId);
  // Without a sharer or an SDP there is no stream to start, but the state above is already
  // updated.
  if (!sharerId || !event.offerSdp) return;

  // A reconnect wins over the connection mode, so a "planB" offer during a reconnect is logged as
  // `RECONNECT`.
  const auto category = event.isReconnect                 ? Category::RECONNECT
                        : event.connectionMode == "planB" ? Category::JOIN_MEETING
                                                          : Category::SCREEN_SHARE;
  orchestration_.startDownStream(Mode::SCREEN_SHARE, offerIn(event), category, *sharerId);
}

// Takes both arguments by value, since it goes on reading `members` after the mapping has
// suspended it and the event is gone.
Task<> NegotiationEvents::syncMembers(OrderedMap<std::string, HandleOfferSDPResponse::MembersResponse> members,
                                      std::optional<CoHostsDetailsResponse> coHosts) {
  const auto hostId = required(session_.state.primaryAdminId.get(), "Primary admin id");
  auto mapped = co_await toDomainEntity(members, hostId, coHosts ? coHosts->userIds : std::nullopt);

  std::vector<ListedMember> listed;
  listed.reserve(mapped.size());
  for (auto& member : mapped) {
    const auto& userId = member.ondriUserId;
    const auto& part = members.at(userId);
    ringing_.disposeStopRingTimer(userId);
    MediaStatus status;
    if (part.audio) {
      status.audioEnabled = session_.isMicrophoneOn(userId, !part.audio->muted);
      status.enableAudioRestricted = part.audio->unMuteRestricted;
    }
    if (part.video) status.videoEnabled = session_.isCameraOn(userId, !part.video->muted);
    // `userId` refers into `member`, which is moved away here, so everything that needs the id
    // comes before. `part` belongs to `members` and stays valid.
    listed.push_back({.member = std::move(member),
                      .times = {part.firstJoinedTime, part.joinedTime},
                      .status = status,
                      .hasRequestedToSpeak = part.hasRequestedToSpeak.value_or(false)});
  }
  // The write is awaited last, so restoring the stage does not wait for it to finish. The
  // predicate lets the stage be matched against the members that the server still lists.
  auto written = session_.store.syncMembers(session_.conferenceId(), std::move(listed));
  restoreStage(session_, [&](const auto& onStage) { return members.contains(onStage); });
  co_await std::move(written);
}

Task<> NegotiationEvents::answer(const HandleAnswerSdpResponse& event) {
  // The data channel is what remains when the mode is neither audio nor video.
  auto mode = MeetingConnectionMode::DATA_CHANNEL;
  if (event.connectionDataMode == kAudioMode) mode = MeetingConnectionMode::AUDIO;
  if (event.connectionDataMode == kVideoMode)
    mode = isForScreen(event) ? MeetingConnectionMode::SCREEN_SHARE : MeetingConnectionMode::VIDEO;
  if (mode == MeetingConnectionMode::VIDEO) session_.state.mediaServerIp.set(event.mediaServerIp);

  // Both parts must be there, as the connection gets the answer and its candidates in one call. A
  // list that is present but empty will do.
  if (event.answerSdp && event.remoteIceCandidates) {
    orchestration_.setAnswerSDP(mode, *event.answerSdp, orEmpty(toDomainEntity(event.remoteIceCandidates)));
  }
  return nothing();
}

Task<> NegotiationEvents::remoteIceCandidates(const SetRemoteIceCandidatesResponse& event) {
  // Tested before the mode, because a screen share also comes in video mode and would otherwise be
  // taken for the camera.
  if (isForScreen(event)) {
    orchestration_.setRemoteIceCandidates(MeetingConnectionMode::SCREEN_SHARE);
  } else if (event.connectionDataMode == kAudioMode) {
    orchestration_.setRemoteIceCandidates(MeetingConnectionMode::AUDIO);
  } else if (event.connectionDataMode == kVideoMode) {
    orchestration_.setRemoteIceCandidates(MeetingConnectionMode::VIDEO);
  }
  return nothing();
}

Task<> NegotiationEvents::stageIdMapUpdate(const HandleStageIdMapUpdateResponse& event) {
  updateStageIdMap(event.stageIdMap);
  return nothing();
}

// Restarts just the upstreams that the server names, and only on the messaging session it
// addresses. Each is ended before it is started again, so the new one does not meet the old
// connection; those not named run on.
Task<> NegotiationEvents::reinit(const HandleReInitResponse& event) {
  if (!session_.isOwnMessagingSession(event.sessionId) || !event.upStream) return nothing();
  const auto& asked = *event.upStream;
  for (const auto& [mode, isAsked] :
       {std::pair{Mode::AUDIO, asked.audio}, {Mode::VIDEO, asked.video}, {Mode::SCREEN_SHARE, asked.screen}}) {
    if (!isAsked) continue;
    orchestration_.endUpStream(mode, Category::UNDEFINED, true);
    orchestration_.startUpStream(mode, Category::UNDEFINED);
  }
  return nothing();
}

}  // namespace halvane
