/*
 * Applies events that concern the meeting as a whole: its title, the rules for video, the end of a
 * screen share and recording. State and streams change inside the call, and the returned task
 * covers a remaining store write, a message to the server or a name lookup. A change of the video
 * rule is found by comparing the configuration before and after the update. The end of a screen
 * share is checked against the share held in the session state, since events of two shares can
 * cross.
 */
#include "meetingsclient/data/events/conference_events.h"

#include <halvane/audio_manager.h>

#include "meetingsclient/data/lifecycle/reachability_report.h"

namespace halvane {
namespace {

using RecordingAction = RecordingNotifierData::RecordingAction;

// A recording with this reason is announced as started automatically, and its stop gets no notice.
// With the next one both start and stop are announced. Other reasons change nothing but the flag.
constexpr std::int32_t kRecordingWithMeeting = 1;
constexpr std::int32_t kRecordingOnRequest = 2;

}  // namespace

Task<> ConferenceEvents::title(const HandleUpdateConferenceTitleResponse& event) {
  if (event.title) session_.state.meetingTitle.set(event.title);
  return nothing();
}

// The order matters: the old rule is read, and `handleRestrictEnableVideo` gets the old value
// beside the new rules, before `updateConferenceACL` overwrites them. Updated earlier, old and new
// would look alike and video would neither stop nor resume.
Task<> ConferenceEvents::conferenceAcl(const HandleUpdateConferenceACLResponse& event) {
  const auto configuration = session_.configuration();
  const bool wasVideoRestricted = configuration->conferenceVideoRestricted();
  auto serverTold =
      localMedia_.handleRestrictEnableVideo(configuration->conferenceEnableVideoRestricted(), event.conferenceACL);
  if (event.conferenceACL) configuration->updateConferenceACL(event.conferenceACL);
  // Acts on a flip alone, so an event that repeats the rule leaves running streams untouched.
  if (configuration->conferenceVideoRestricted() != wasVideoRestricted)
    wasVideoRestricted ? resumeVideo() : stopVideo();
  return serverTold;
}

void ConferenceEvents::stopVideo() {
  // Cancelled first, so that a retry still waiting does not ask for video again once the streams
  // are down.
  retries_.cancel(SessionState::retryOfferVideoKey);
  orchestration_.endUpStream(MediaConnectionMode::VIDEO, Category::UNDEFINED, false);
  orchestration_.endDownStream(MediaConnectionMode::VIDEO);
  session_.alongside(session_.store.updateCameraStatus(session_.conferenceId(), session_.ownUserId(), false));
}

void ConferenceEvents::resumeVideo() {
  using Route = audiomanager::AudioSource::Route;
  auto& audioManager = audiomanager::OndriAudioManager::instance();
  // Moves the sound from the earpiece to the speaker for video; another route, such as a headset,
  // stays.
  if (const auto source = audioManager.getAudioSource().data(); source && source->route == Route::EARPIECE) {
    audioManager.updateAudioSource({.route = Route::SPEAKER});
  }
  const auto state = session_.state.meetingsState;
  if (state == OndriMeetingsState::CONNECTING || state == OndriMeetingsState::CONNECTED) {
    // No stream is started here. The retry asks for a video offer, and `NegotiationEvents::offer`
    // cancels it and starts the downstream when that arrives.
    retries_.retryForTolmCallback(SessionState::retryOfferVideoKey);
  }
}

Task<> ConferenceEvents::allocatedIpDetails(const HandleAllocatedIPDetailsResponse& event) {
  if (session_.isOwnUser(event.userId)) testReachability(session_, event.addressMap);
  return nothing();
}

Task<> ConferenceEvents::screenShareEnd(const HandleScreenShareEndResponse& event) {
  auto& state = session_.state;
  const bool isOwn = session_.isOwnUser(event.screenSharerId);
  // Our own stop has already taken the share down, and a share begun since is not the one it ended.
  if (isOwn && !screenShare_.isLateReportOfAStop(event.actionId)) {
    orchestration_.endOwnScreenShare(Category::STOP_SCREEN_SHARE);
  }

  // After a take-over the next sharer's offer may already be here, and that share must go on.
  const auto held = state.activeScreenShareId.get();
  // If A's end arrives while B's share is held, the ids differ and B's stream and state stay. If
  // either id is missing, the held share is taken to be the one that ended.
  if (!held || !event.screenSharerId || held == event.screenSharerId) {
    if (!isOwn) orchestration_.endDownStream(MediaConnectionMode::SCREEN_SHARE);
    state.activeScreenShareId.set(std::nullopt);
    state.screenShareType = "mobile";
  }
  if (isCurrentAction(Category::STOP_SCREEN_SHARE, event.actionId))
    addOndriLog(Category::STOP_SCREEN_SHARE, Phase::COMPLETED);

  // `held` was read before the state was cleared, so it can still name the sharer when the event
  // does not. After a take-over the event's own id wins, and A's row is deleted while B's stays.
  const auto sharerId = event.screenSharerId ? event.screenSharerId : held;
  return sharerId && !isOwn
             ? session_.store.deleteMeetingMember(session_.conferenceId(), *sharerId, ViewType::SCREEN_SHARE)
             : nothing();
}

Task<> ConferenceEvents::recordingStart(HandleRecordingResponse event) {
  session_.state.isRecording.set(true);
  if (event.reason == kRecordingWithMeeting)
    co_await showRecordingNotice(RecordingAction::AUTO_STARTED, event.actionUserId);
  if (event.reason == kRecordingOnRequest) co_await showRecordingNotice(RecordingAction::STARTED, event.actionUserId);
}

Task<> ConferenceEvents::recordingStop(HandleRecordingResponse event) {
  session_.state.isRecording.set(false);
  if (event.reason == kRecordingOnRequest) co_await showRecordingNotice(RecordingAction::STOPPED, event.actionUserId);
}

// Runs after the recording flag is set, so a slow or failed name lookup delays or drops the notice
// but not the flag.
Task<> ConferenceEvents::showRecordingNotice(RecordingAction action, Session::Text actorId) {
  if (const auto name = co_await session_.resolveDisplayName(actorId)) {
    session_.state.recordingNotifier.set(RecordingNotifierData{action, *actorId, *name});
  }
}

}  // namespace halvane
