#pragma once

#include "meetingsclient/data/media/media_orchestration.h"

namespace halvane {

/// The microphone, the camera and the playback of received audio.
class LocalMedia {
 public:
  LocalMedia(Session& session, MediaOrchestration& orchestration) : session_(session), orchestration_(orchestration) {}

  Task<> createAudioTrack(bool shouldInitAudioManager, bool forceInitAudioManager);
  Task<> replaceAudioTrack(bool forceInitAudioManager);
  Task<std::optional<OndriMeetingVideo>> createVideoTrack(VideoCaptureSpec videoCaptureSpec);
  Task<> replaceVideoTrack(VideoCaptureSpec videoCaptureSpec);
  Task<std::optional<CameraFace>> flipCamera();
  /// From any thread.
  Result<> updateOutputAudioStatus(bool enable);

  // The device is switched inside the call, so that a mute waits for nothing; the task stores the new status and tells
  // the server. If switching on is restricted, a notice shows and nothing else happens.
  Task<> updateAudioStatus(bool enable);
  Task<> updateVideoStatus(bool enable);

  // These take over, inside the call, those of the given permissions that are present. If the user may then no longer
  // switch the camera on, it goes off; the task tells the server so, and does not fail.
  Task<> updateOwnPermissions(const Session::Text& aclName, AclValue aclValue);
  Task<> handleRestrictEnableVideo(bool wasEnableVideoRestricted, AclValue conferenceAcl);

 private:
  Task<> initAudioSession(bool releaseFirst);
  void refuseWhileVideoIsRestricted(std::string_view verb) const;
  std::function<void()> cameraLostCallback();
  void showUnmuteRefusal();
  Task<> publishStatus(MediaConnectionMode mode, bool enable, Task<> stored, bool isConnected);

  Session& session_;
  MediaOrchestration& orchestration_;
};

}  // namespace halvane
