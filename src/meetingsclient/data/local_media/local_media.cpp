/*
 * Controls the local microphone, camera and speaker, and reports changes to the local store and
 * the meeting API. A status change first passes the restriction checks, then switches the device,
 * and then publishStatus stores it and, if the meeting is connected, sends it to the server.
 * Permission changes enter through updateOwnPermissions or handleRestrictEnableVideo and may turn
 * the camera off by the same path. Callbacks handed to other components are wrapped by the
 * session's weakly.
 */
#include "meetingsclient/data/local_media/local_media.h"

#include <halvane/audio_manager.h>

#include "logging/client_log.h"

namespace halvane {
namespace {

using audiomanager::OndriAudioManager;
using Mode = MediaConnectionMode;

/// The status is logged where it fails, and a caller that only enforces a rule has nothing to add.
Task<> regardless(Task<> switching) { co_await failureOf(std::move(switching)); }

}  // namespace

// Either flag sets up the audio session before the track is created, but only the forced variant
// releases the old session first.
Task<> LocalMedia::createAudioTrack(bool shouldInitAudioManager, bool forceInitAudioManager) {
  if (shouldInitAudioManager || forceInitAudioManager) co_await initAudioSession(forceInitAudioManager);
  dataOrThrow(co_await session_.media->createAudioTrack());
}

Task<> LocalMedia::replaceAudioTrack(bool forceInitAudioManager) {
  if (forceInitAudioManager) co_await initAudioSession(true);
  // The current microphone status is passed on so that the new track starts out muted or unmuted
  // like the old one.
  dataOrThrow(co_await session_.media->replaceAudioTrack(session_.media->getMicStatus()));
}

Task<> LocalMedia::initAudioSession(bool releaseFirst) {
  // Passed as a callback and not as a value, so the audio manager reads the restriction at the
  // moment it asks.
  const auto isVideoRestricted =
      session_.weakly([this] { return session_.holds(&Configuration::conferenceVideoRestricted); });
  return runOn(Executor::mainThread(), [releaseFirst, isVideoRestricted] {
    if (releaseFirst) OndriAudioManager::instance().release();
    OndriAudioManager::instance().initAudioSession(isVideoRestricted);
  });
}

Task<std::optional<OndriMeetingVideo>> LocalMedia::createVideoTrack(VideoCaptureSpec videoCaptureSpec) {
  refuseWhileVideoIsRestricted("create");
  co_return dataOrThrow(co_await session_.media->createVideoTrack(videoCaptureSpec, cameraLostCallback()));
}

Task<> LocalMedia::replaceVideoTrack(VideoCaptureSpec videoCaptureSpec) {
  refuseWhileVideoIsRestricted("replace");
  session_.state.refreshMembers(false);
  // refreshMembers(true) is handed over as a callback, so it runs when the media layer calls it
  // and not when this task ends.
  dataOrThrow(co_await session_.media->replaceVideoTrack(
      videoCaptureSpec, session_.media->getCameraStatus(), cameraLostCallback(),
      session_.weakly([this] { session_.state.refreshMembers(true); })));
}

// Tests conferenceVideoRestricted, which bars creating or replacing a track. Turning the camera on
// is governed by a different setting, conferenceEnableVideoRestricted, in updateVideoStatus.
void LocalMedia::refuseWhileVideoIsRestricted(std::string_view verb) const {
  if (!session_.holds(&Configuration::conferenceVideoRestricted)) return;
  throw OndriMeetingsClientException(
      fmt::format("Cannot {} video track as video has been restricted at conference level.", verb));
}

std::function<void()> LocalMedia::cameraLostCallback() {
  return session_.weakly([this] {
    // The locked owner is captured so that this object stays alive while the launched callable is
    // held. Errors are swallowed because no caller is waiting for them.
    session_.scope.launch([this, alive = session_.owner.lock()] { return regardless(updateVideoStatus(false)); });
  });
}

Task<std::optional<CameraFace>> LocalMedia::flipCamera() {
  const auto isFront = dataOrThrow(session_.media->flipCamera());
  if (!isFront) co_return std::nullopt;
  // The preview is mirrored for the front camera only, so the mirror state has to follow each
  // successful flip.
  session_.media->updateMirrorLocalVideoState(*isFront);
  co_return *isFront ? CameraFace::FRONT : CameraFace::BACK;
}

// The speaker change is posted, so this returns before it has taken effect. Turning off also sets
// the audio route to NONE and returns that result; turning on reports success straight away.
Result<> LocalMedia::updateOutputAudioStatus(bool enable) {
  session_.scope.executor().post([media = session_.media, enable] { media->updateOutputSpeakerStatus(enable); });
  if (enable) return Result<>::success();
  return OndriAudioManager::instance().updateAudioSource({.route = audiomanager::AudioSource::Route::NONE});
}

Task<> LocalMedia::updateAudioStatus(bool enable) {
  const auto& state = session_.state;
  // Under a restriction, unmuting is refused and muting an already muted microphone does nothing,
  // but muting a live one goes through. A refusal ends normally, without an exception, and shows a
  // notice only once there is a meeting.
  if (state.enableAudioRestricted.get().isRestricted && (enable || !session_.media->getMicStatus())) {
    if (enable && state.meetingsState != OndriMeetingsState::NONE) showUnmuteRefusal();
    return nothing();
  }
  // This is not a coroutine: the microphone switches during the call itself, before the returned
  // task is awaited.
  session_.media->updateMicrophoneStatus(enable);
  return publishStatus(Mode::AUDIO, enable,
                       session_.store.updateMicStatus(session_.conferenceId(), session_.ownUserId(), enable),
                       state.meetingsState == OndriMeetingsState::CONNECTED);
}

void LocalMedia::showUnmuteRefusal() {
  using enum EnableAudioRestrictedNotifierData::RestrictionScope;
  auto& state = session_.state;
  const auto own = state.enableAudioRestricted.get();
  const auto everyone = state.enableAudioRestrictedAll.get();
  state.showNotice(
      state.showEnableAudioRestrictedNotifier,
      EnableAudioRestrictedNotifierData{.scope = everyone.isRestricted ? ALL : YOU,
                                        .actionUserId = (everyone.isRestricted ? everyone : own).userId,
                                        .actionUserName = own.userName,
                                        .primaryAdminId = required(state.primaryAdminId.get(), "Primary admin id")});
}

Task<> LocalMedia::updateVideoStatus(bool enable) {
  auto& state = session_.state;
  // Only turning on can be refused, so the camera can be switched off under any restriction.
  // Unlike audio, turning on before a meeting exists is allowed even when restricted.
  if (enable && state.meetingsState != OndriMeetingsState::NONE &&
      session_.holds(&Configuration::conferenceEnableVideoRestricted)) {
    state.showNotice(state.showEnableVideoRestrictedNotifier, true);
    return nothing();
  }
  session_.media->updateCameraStatus(enable);
  return publishStatus(Mode::VIDEO, enable,
                       session_.store.updateCameraStatus(session_.conferenceId(), session_.ownUserId(), enable),
                       state.meetingsState == OndriMeetingsState::CONNECTED);
}

// The store is written first, so a failure there stops the server call. Without a connection the
// stored status is all that is recorded. If the server call fails, the error is logged and thrown,
// while the device and the store keep the new status.
Task<> LocalMedia::publishStatus(Mode mode, bool enable, Task<> stored, bool isConnected) {
  co_await std::move(stored);
  if (!isConnected) co_return;

  const bool isAudio = mode == Mode::AUDIO;
  const auto category = isAudio ? (enable ? Category::ENABLE_AUDIO : Category::DISABLE_AUDIO)
                                : (enable ? Category::ENABLE_VIDEO : Category::DISABLE_VIDEO);
  addOndriLog(category, Phase::INITIATED);
  const auto& api = *session_.api;
  const auto conferenceId = session_.conferenceId();
  const auto actionId = getActionId(category);
  // The audio call takes the opposite of enable, so switching the microphone on sends false. Video
  // has a separate call for each direction.
  auto call = isAudio  ? api.sendAVStatus(conferenceId, AVStatusMode::AUDIO, !enable, actionId)
              : enable ? api.enableVideo(conferenceId, actionId)
                       : api.disableVideo(conferenceId, actionId);
  if (const auto error = toOndriMeetingsClientResultInternal(co_await std::move(call)).error()) {
    Log::e(error->toString(), error->cause);
    addFailedOndriLog(category, error);
    throw OndriMeetingsClientException(error->toString(), error->cause);
  }

  // A device that was off when the meeting connected has no connection yet. That one then completes the action.
  const auto& upStream = isAudio ? session_.media->audioUpStreamConnection : session_.media->videoUpStreamConnection;
  if (enable && upStream && upStream->hasTrack() && !upStream->hasPeerConnection()) {
    orchestration_.startUpStream(mode, category);
  } else {
    addOndriLog(category, Phase::COMPLETED);
  }
}

Task<> LocalMedia::updateOwnPermissions(const Session::Text& aclName, AclValue aclValue) {
  const auto configuration = session_.configuration();
  // Has to be read before the updates below, or the old and new restriction would compare equal
  // and the change would go unnoticed.
  const bool wasRestricted = configuration->conferenceEnableVideoRestricted();
  if (aclName) configuration->updateUserACLName(aclName);
  if (aclValue) configuration->updateUserACLValue(aclValue);
  return handleRestrictEnableVideo(wasRestricted, configuration->currentConferenceACL());
}

// The caller passes the restriction as it was before any update. From unrestricted to restricted
// with the camera on, this shows the notice and turns the camera off. In the other direction it
// only shows the notice with false and leaves the camera as it is. Without a change it does
// nothing more, so repeated updates don't repeat the notice.
Task<> LocalMedia::handleRestrictEnableVideo(bool wasEnableVideoRestricted, AclValue conferenceAcl) {
  if (conferenceAcl) session_.configuration()->updateConferenceACL(conferenceAcl);
  const bool isRestricted = session_.holds(&Configuration::conferenceEnableVideoRestricted);
  if (isRestricted == wasEnableVideoRestricted) return nothing();
  session_.state.showNotice(session_.state.showEnableVideoRestrictedNotifier, isRestricted);
  return isRestricted && session_.media->getCameraStatus() ? regardless(updateVideoStatus(false)) : nothing();
}

}  // namespace halvane
