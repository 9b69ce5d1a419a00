/*
 * Applies pushed mutes, requests to unmute, camera states and unmute restrictions to the local
 * microphone, the session state, the member rows and the arrivals still pending. The handlers are
 * plain functions that change state inside the call, hand side writes to `session_.alongside` and
 * return the one task left to wait for. Each picks its `Notice` while the old microphone status
 * and restriction can still be read. `announce` then looks up the moderator's name, fills it into
 * the restrictions and shows that notice.
 */
#include "meetingsclient/data/events/audio_events.h"

#include "meetingsclient/data/commands/commands.h"

namespace halvane {
namespace {

// An action of another moderator raises the same event, so the entry is completed only if the
// event carries the id of the action that is current here.
void completeOwnAction(Category category, const Session::Text& actionId, bool isRestricted) {
  if (isCurrentAction(category, actionId))
    addOndriLog(category, Phase::COMPLETED, {.info2 = restrictionInfo(isRestricted)});
}

}  // namespace

// Who is affected and who acted decide the path. With B as another member: B mutes us,
// `ownStatusChanged`; we mute B, the action is logged and B's status stored; B mutes B, the status
// is just stored; we mute ourselves, nothing is left to do.
Task<> AudioEvents::avStatus(const HandleAVStatusResponse& event) {
  const bool isByOwnUser = session_.isOwnUser(event.actionUserId);
  if (session_.isOwnUser(event.connectionHostId)) return isByOwnUser ? nothing() : ownStatusChanged(event);

  if (isByOwnUser) {
    const auto category =
        event.audio && event.audio->muted ? Category::DISABLE_OTHER_AUDIO : Category::ENABLE_OTHER_AUDIO;
    addOndriLog(category, Phase::INITIATED, {.info2 = restrictionInfo(event.unMuteRestricted)});
  }
  return otherStatusChanged(event);
}

Task<> AudioEvents::ownStatusChanged(const HandleAVStatusResponse& event) {
  if (!event.audio) return nothing();
  auto& restriction = session_.state.enableAudioRestricted;
  session_.alongside(session_.store.updateEnableAudioRestrictedStatus(session_.conferenceId(), session_.ownUserId(),
                                                                      event.unMuteRestricted));
  // Microphone, held restriction and notice need the moderator's id; the restriction in the own
  // row is written without it.
  if (!event.actionUserId) return nothing();

  // Has to be worked out before `restriction` is overwritten below. An unmute gives `MAY_UNMUTE`
  // if the restriction held until now was on, and `ASKED_TO_UNMUTE` if it was off; after the `set`
  // the two could not be told apart.
  const auto notice = event.audio->muted               ? mute(event.unMuteRestricted, Notice::RESTRICTED_ALONE)
                      : restriction.get().isRestricted ? Notice::MAY_UNMUTE
                                                       : Notice::ASKED_TO_UNMUTE;
  // The name stays empty here and is filled in by `announce`, which finds the entry by the
  // moderator's id.
  restriction.set({event.unMuteRestricted, event.actionUserId, std::nullopt});
  return announce(notice, *event.actionUserId);
}

Task<> AudioEvents::otherStatusChanged(const HandleAVStatusResponse& event) {
  const auto& audio = event.audio;
  // A moderator can only ask to unmute: the microphone stays off until its owner switches it on.
  const bool switchesMicrophone = audio && (audio->muted || event.connectionHostId == event.actionUserId);
  const auto memberId = required(event.connectionHostId, "Member id");
  // A value is left absent where the event does not settle it. If moderator B asks C to unmute,
  // `audioEnabled` is absent but `enableAudioRestricted` is set; if C unmutes alone,
  // `audioEnabled` is true.
  const MediaStatus status{.audioEnabled = switchesMicrophone ? std::optional(!audio->muted) : std::nullopt,
                           .enableAudioRestricted = audio ? std::optional(event.unMuteRestricted) : std::nullopt,
                           .videoEnabled = event.video ? std::optional(!event.video->muted) : std::nullopt};
  if (auto* arrival = session_.pendingArrivalOf(memberId)) arrival->note(status);
  return session_.store.updateMediaStatus(session_.conferenceId(), memberId, status);
}

Task<> AudioEvents::muteAll(const HandleMuteAllStatusResponse& event) {
  if (!event.actionUserId) return nothing();
  auto& state = session_.state;
  const auto conferenceId = session_.conferenceId();
  const auto excludedIds = orEmpty(event.excludedIds);
  const AudioRestriction restriction{event.unMuteRestricted, event.actionUserId, std::nullopt};

  auto notice = Notice::NONE;
  // A spared user keeps microphone and own restriction through a mute, while the state for the
  // whole meeting below still changes.
  if (!session_.isOwnUserAmong(excludedIds)) {
    if (event.audio)
      notice = event.audio->muted ? mute(event.unMuteRestricted, Notice::RESTRICTED_WITH_ALL) : Notice::ASKED_TO_UNMUTE;
    state.enableAudioRestricted.set(restriction);
  }
  if (event.audio) {
    const bool isMuted = event.audio->muted;
    state.allAudioDisabled.set(isMuted);
    state.enableAudioRestrictedAll.set(restriction);
    if (isMuted) {
      session_.alongside(session_.store.disableMicStatusForAll(conferenceId, excludedIds));
    } else {
      // Replaces the value set above: an unmute of all lifts the own restriction whatever
      // `unMuteRestricted` says, and for a spared user too.
      state.enableAudioRestricted.set({false, event.actionUserId, std::nullopt});
    }
    completeOwnAction(isMuted ? Category::DISABLE_AUDIO_ALL : Category::ENABLE_AUDIO_ALL, event.actionId,
                      event.unMuteRestricted);
  }
  session_.alongside(
      session_.store.updateEnableAudioRestrictedStatusForAll(conferenceId, event.unMuteRestricted, excludedIds));
  // A mute settles that the microphone is off. An unmute is a mere request, so `audioEnabled`
  // stays absent and just the restriction is passed on.
  const MediaStatus status{.audioEnabled = event.audio && event.audio->muted ? std::optional(false) : std::nullopt,
                           .enableAudioRestricted = event.unMuteRestricted};
  // Members whose arrival is still pending get the status noted there, with the same exclusions as
  // the stored rows.
  for (auto& [userId, arrival] : session_.pendingArrivals) {
    if (std::ranges::count(excludedIds, userId) == 0) arrival.note(status);
  }
  return announce(notice, *event.actionUserId);
}

Task<> AudioEvents::unmuteRestriction(const HandleUnMuteRestrictionStatusResponse& event) {
  if (session_.media->getMicStatus() || !event.actionUserId) return nothing();
  const auto audio = event.audio.value_or(HandleUnMuteRestrictionStatusResponse::UnMuteRestrictedAudioResponse());
  const AudioRestriction restriction{audio.unMuteRestricted, event.actionUserId, std::nullopt};
  session_.state.enableAudioRestrictedAll.set(restriction);

  auto notice = Notice::NONE;
  if (audio.excludedIds && !session_.isOwnUserAmong(*audio.excludedIds)) {
    session_.state.enableAudioRestricted.set(restriction);
    notice = audio.unMuteRestricted ? Notice::RESTRICTED_WITH_ALL : Notice::MAY_UNMUTE;
  }
  session_.alongside(session_.store.updateEnableAudioRestrictedStatusForAll(
      session_.conferenceId(), audio.unMuteRestricted, orEmpty(audio.excludedIds)));
  completeOwnAction(Category::ENABLE_AUDIO_RESTRICTION, event.actionId, audio.unMuteRestricted);
  return announce(notice, *event.actionUserId);
}

// The microphone is read before it is switched off, as the notice depends on what it was. On gives
// `MUTED`, restricted or not; off and restricted gives `ifRestricted`; off and unrestricted gives
// `NONE`, since nothing changes for the user.
AudioEvents::Notice AudioEvents::mute(bool isRestricted, Notice ifRestricted) {
  const bool wasOn = session_.media->getMicStatus();
  session_.alongside(localMedia_.updateAudioStatus(false));
  return wasOn ? Notice::MUTED : isRestricted ? ifRestricted : Notice::NONE;
}

// Takes the id by value, because the event it came from is gone once the lookup suspends.
Task<> AudioEvents::announce(Notice notice, std::string actorId) {
  const auto name = co_await session_.resolveDisplayName(actorId);
  if (!name) co_return;
  auto& state = session_.state;
  for (auto* restriction : {&state.enableAudioRestricted, &state.enableAudioRestrictedAll}) {
    restriction->update([&](AudioRestriction& held) {
      // Another moderator may have set a new restriction during the lookup. Comparing ids keeps
      // this name off an entry that is not theirs.
      if (held.userId == actorId) held.userName = name;
    });
  }

  const auto hostId = state.primaryAdminId.get();
  // Checked after the names are filled in, so that the restrictions are completed even when there
  // is no notice to show.
  if (!hostId || notice == Notice::NONE) co_return;
  if (notice == Notice::RESTRICTED_ALONE || notice == Notice::RESTRICTED_WITH_ALL) {
    using enum EnableAudioRestrictedNotifierData::RestrictionScope;
    state.showNotice(
        state.showEnableAudioRestrictedNotifier,
        EnableAudioRestrictedNotifierData{notice == Notice::RESTRICTED_ALONE ? YOU : ALL, actorId, name, *hostId});
  } else {
    using enum AudioEnabledDisabledNotifierData::Status;
    // `NONE` and both restricted notices have been dealt with above, so what falls through to
    // `ENABLED` is `ASKED_TO_UNMUTE`.
    const auto status = notice == Notice::MUTED ? DISABLED : notice == Notice::MAY_UNMUTE ? ALLOW_ENABLE : ENABLED;
    state.showNotice(state.showAudioEnabledDisabledNotifier,
                     AudioEnabledDisabledNotifierData{status, actorId, *name, *hostId});
  }
}

}  // namespace halvane
