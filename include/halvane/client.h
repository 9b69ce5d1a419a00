#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <halvane/configurations.h>
#include <halvane/export.h>
#include <halvane/logging.h>
#include <halvane/meeting.h>
#include <halvane/member.h>
#include <halvane/notices.h>
#include <halvane/observable.h>
#include <halvane/remote_configs.h>
#include <halvane/result.h>

namespace halvane {

/// Receives the result of an asynchronous operation, exactly once and on a worker thread; only a client without a
/// session refuses inside the call. It may call back into the client, even to close the session. It may be empty.
template <class T = Unit>
using Completion = std::function<void(Result<T>)>;

using MembersByRole = std::map<MemberRole, std::vector<OndriMeetingsMember>>;

/// What the host's own service gives it for one user in one meeting.
struct SessionCredentials {
  /// The one-time client code.
  std::string clientOtp;
  std::string callKey;
  std::string ondriUserId;
  std::string authorization;
};

/// The one object through which a host holds a meeting.
///
/// Any thread may call any operation, and none throws or blocks. Asynchronous operations start in the order of their
/// calls. Until `initMeetingSession` has been called the others fail, so fetch observables once it has completed.
class HALVANE_EXPORT OndriMeetingsClient {
 public:
  /// The process's client. The end of a session releases it, and the next call makes a new one.
  static std::shared_ptr<OndriMeetingsClient> instance();

  /// The logger stays set from one session to the next.
  static void setOndriMeetingsClientLogger(std::shared_ptr<logging::OndriMeetingsClientLogger> logger);

  OndriMeetingsClient(const OndriMeetingsClient&) = delete;
  /// Closes a session that is still open.
  virtual ~OndriMeetingsClient();

  /// Lets the host name the members. It counts only on the client that `instance` gives, and goes with it.
  void setOnGetDisplayNameListener(DisplayNameListener getUserDisplayNames);

  /// Validates the credentials, connects to the messaging service and loads the participants; gives the conference id.
  /// It first closes a session that this client still has. After a failure, close the session or try again.
  void initMeetingSession(SessionCredentials credentials, OndriMeetingsRemoteConfigs ondriMeetingsRemoteConfigs,
                          std::optional<OndriTolmConfiguration> ondriTolmConfiguration,
                          Completion<std::string> completion);

  // The session.

  /// A success without a value until the session has been validated.
  Result<std::shared_ptr<OndriMeetingsConfigurations>> getOndriMeetingsConfigurations() const;
  /// Asks the server whether the meeting runs, and learns its title, host and waiting room on the way.
  void getMeetingState(Completion<OndriMeetingState> completion);
  /// Completes when the server has accepted; `isMeetingConnectionEstablished` tells when media flow.
  void startMeeting(std::string meetingTitle, std::optional<std::string> userDisplayName, Completion<> completion);
  /// Like `startMeeting`, for a running meeting. Behind a waiting room, `requestToJoinMeeting` comes first.
  void joinMeeting(std::optional<std::string> userDisplayName, Completion<> completion);
  /// Enters the waiting room. Join once `getWaitingRoomRequestStatus` is `ALLOWED`.
  void requestToJoinMeeting(std::optional<std::string> userDisplayName, Completion<> completion);
  /// Closes the session and tells the server. A user who may end the meeting ends it for all, unless the host
  /// role is handed to another member; anyone else leaves.
  void endMeeting(std::optional<std::string> assignPrimaryAdminId, Completion<> completion);
  /// Closes the session without telling the server, at any moment. Operations under way complete with a failure.
  void closeMeetingSession(Completion<> completion);
  Result<Observable<bool>> isMeetingConnectionEstablished() const;
  Result<Observable<bool>> getIsMeetingEndedState() const;
  Result<Observable<std::optional<std::string>>> getMeetingTitle() const;
  Result<Observable<std::optional<std::int64_t>>> getMeetingStartTime() const;
  Result<Observable<bool>> getIsRecordingState() const;
  Result<Observable<MediaServerReachabilityReport>> getMediaServerReachabilityReport() const;

  // Microphone, camera and speaker.

  /// Creates the microphone's track, switched on. Without the permission it succeeds and creates none.
  void createAudioInput(bool shouldInitAudioManager, bool forceInitAudioManager, Completion<> completion);
  void replaceAudioInput(bool forceInitAudioManager, Completion<> completion);
  /// Creates the camera's track, switched on, and gives the local video. Without the permission there is none.
  void createVideoInput(VideoCaptureSpec videoCaptureSpec, Completion<OndriMeetingVideo> completion);
  void replaceVideoInput(VideoCaptureSpec videoCaptureSpec, Completion<> completion);
  /// Switches the microphone. If a moderator forbids unmuting, it succeeds, changes nothing and shows a notice.
  void updateAudioStatus(bool enable, Completion<> completion);
  /// Switches the camera, under the same rule.
  void updateVideoStatus(bool enable, Completion<> completion);
  /// Switches the playback of received audio. Switching it off works, yet fails for want of audio routes.
  Result<> updateOutputAudioStatus(bool enable);
  void flipCamera(Completion<CameraFace> completion);
  Result<Observable<std::optional<bool>>> getAudioStatus() const;
  Result<Observable<std::optional<bool>>> getVideoStatus() const;

  // Screen share.

  /// Shares the frames that the host pushes through `OndriScreenShareVideoCapturerManager`. A user who may do so
  /// takes over from another member.
  void startScreenShare(VideoCaptureSpec videoCaptureSpec, Completion<> completion);
  void stopScreenShare(Completion<> completion);
  /// Changes nothing: the share keeps the format that it was started with.
  Result<> resizeScreenShareContent(VideoCaptureSpec videoCaptureSpec);
  /// Whether this user shares.
  Result<Observable<bool>> isScreenSharingInProgress() const;
  /// The screen that another member shares, with its video.
  Result<Observable<std::optional<OndriMeetingsMember>>> getScreenShare() const;

  // Members and their videos.

  Result<Observable<MeetingLayout>> getMeetingLayout() const;
  void getCurrentMember(Completion<OndriMeetingsMember> completion);
  Result<Observable<std::optional<OndriMeetingsMember>>> getCurrentMemberObservable() const;
  Result<Observable<std::optional<MemberRole>>> getCurrentMemberRoleObservable() const;
  Result<Observable<std::optional<std::string>>> getPrimaryAdminNameObservable() const;
  /// The members in the spotlight and on the stage, with their videos.
  Result<Observable<std::vector<OndriMeetingsMember>>> getStageMembers() const;
  /// The active members in the order of their arrival, with the videos that `subscribeVideos` asked for.
  Result<Observable<std::vector<OndriMeetingsMember>>> getGridMembers() const;
  /// Asks the media server for these members' grid videos. It fails until a media server is known.
  void subscribeVideos(std::vector<std::string> userIds, Completion<> completion);
  Result<Observable<std::vector<OndriMeetingsMember>>> getActiveSpeakingMembers() const;
  /// The members whose name holds `searchQuery`, in which "%" and "_" are wildcards. Without videos.
  Result<Observable<MembersByRole>> getMeetingMembers(std::string searchQuery, bool excludingStageMembers) const;
  Result<Observable<std::optional<std::int32_t>>> getMeetingsMemberCount(bool excludingMemberRoleNone) const;

  // Moderating audio. An absent `restrictEnableAudio` keeps the meeting's restriction as it is.

  void disableAudioAll(std::optional<bool> restrictEnableAudio, Completion<> completion);
  void askEnableAudioAll(Completion<> completion);
  void disableUserAudio(std::string userId, std::optional<bool> restrictEnableAudio, Completion<> completion);
  void askEnableUserAudio(std::string userId, Completion<> completion);
  void restrictEnableAudio(Completion<> completion);
  void unRestrictEnableAudio(Completion<> completion);
  Result<Observable<bool>> isAllMeetingParticipantsAudioDisabled() const;
  Result<Observable<bool>> isAllMeetingParticipantsAudioEnabled() const;
  Result<Observable<bool>> getAllAudioDisabledStatus() const;
  Result<Observable<bool>> getEnableAudioRestrictedAllStatus() const;
  Result<Observable<bool>> getEnableAudioRestrictedStatus() const;
  Result<Observable<std::vector<std::string>>> getEnableAudioRestrictedMemberIds() const;

  // Host and co-hosts.

  void assignPrimaryAdmin(std::string userId, Completion<> completion);
  void assignSecondaryAdmin(std::string userId, Completion<> completion);
  void removeSecondaryAdmin(std::string userId, Completion<> completion);
  Result<Observable<std::vector<OndriMeetingsMember>>> getAssignPrimaryAdminMembersList() const;
  Result<Observable<bool>> isAssignPrimaryAdminMembersAvailable() const;

  // Spotlight.

  void bringToSpotlight(std::vector<std::string> userIds, Completion<> completion);
  void removeFromSpotlight(std::string userId, Completion<> completion);
  void configureOtherSpeakersVisibilityInSpotlight(bool showOtherSpeakers, Completion<> completion);
  void disableSpotlight(Completion<> completion);
  Result<Observable<bool>> getSpotLightEnabledState() const;
  Result<Observable<std::optional<std::int32_t>>> getSpotlightMemberCount() const;
  Result<Observable<bool>> otherSpeakersVisibilityRestrictedInSpotlight() const;

  // The waiting room.

  void approveJoinRequest(std::string userId, Completion<> completion);
  void approveAllJoinRequest(Completion<> completion);
  void rejectJoinRequest(std::string userId, Completion<> completion);
  void rejectAllJoinRequest(Completion<> completion);
  Result<Observable<std::vector<OndriMeetingRequest>>> getAllJoinRequest() const;
  Result<Observable<std::optional<std::int32_t>>> getAllJoinRequestCount() const;
  Result<Observable<WaitingRoomStatus>> getWaitingRoomRequestStatus() const;

  // Raised hands of silent members.

  void requestToSpeak(Completion<> completion);
  void cancelRequestToSpeak(Completion<> completion);
  void approveSpeakRequest(std::string userId, Completion<> completion);
  void rejectSpeakRequest(std::string userId, Completion<> completion);
  Result<Observable<std::vector<OndriMeetingRequest>>> getAllSpeakRequest() const;
  Result<Observable<std::optional<std::int32_t>>> getAllSpeakRequestCount() const;
  Result<Observable<bool>> isMemberRequestedToSpeak(std::string userId) const;

  // Ringing invited members. It stops by itself after 35 s.

  void ringAll(Completion<> completion);
  void cancelRingAll(Completion<> completion);
  void ringUser(std::string userId, Completion<> completion);
  void cancelRingUser(std::string userId, Completion<> completion);
  Result<Observable<bool>> getIsRingingAllState() const;

  // The network, and the media connections that are recovering.

  Result<Observable<bool>> getIsNetworkAvailableState() const;
  Result<Observable<bool>> getIsAudioUpStreamReconnectingState() const;
  Result<Observable<bool>> getIsAudioDownStreamReconnectingState() const;
  Result<Observable<bool>> getIsVideoUpStreamReconnectingState() const;
  Result<Observable<bool>> getIsVideoDownStreamReconnectingState() const;
  Result<Observable<bool>> getIsDataChannelReconnectingState() const;
  Result<Observable<bool>> getIsScreenShareUpStreamReconnectingState() const;
  Result<Observable<bool>> getIsScreenShareDownStreamReconnectingState() const;

  // Moderation notices. At most one of these five shows at a time.

  Result<Observable<std::optional<PrimaryAdminAssignedNotifierData>>> getShowAssignedAsPrimaryAdminNotifierState()
      const;
  Result<> dismissAssignedAsPrimaryAdminNotifierState();
  Result<Observable<std::optional<SecondaryAdminAssignedRemovedNotifierData>>>
  getShowSecondaryAdminAssignedRemovedNotifierState() const;
  Result<> dismissSecondaryAdminAssignedRemovedNotifierState();
  Result<Observable<std::optional<AudioEnabledDisabledNotifierData>>> getShowAudioEnabledDisabledNotifierState() const;
  Result<> dismissAudioEnabledDisabledNotifierState();
  Result<Observable<std::optional<EnableAudioRestrictedNotifierData>>> getShowEnableAudioRestrictedNotifierState()
      const;
  Result<> dismissEnableAudioRestrictedNotifierState();
  Result<Observable<bool>> getShowEnableVideoRestrictedNotifierState() const;
  Result<> dismissEnableVideoRestrictedNotifierState();

  // Other notices. Those of members who joined or left clear themselves after 4 s.

  Result<Observable<std::optional<MemberNotifierData>>> getJoinedMemberNotifierState() const;
  Result<Observable<std::optional<MemberNotifierData>>> getLeftMemberNotifierState() const;
  Result<Observable<std::optional<RecordingNotifierData>>> getRecordingNotifierState() const;
  Result<> dismissRecordingNotifierState();
  Result<Observable<std::optional<RemovedMemberNotifierData>>> getRemovedMemberNotifierState() const;
  Result<> dismissRemovedMemberNotifierState();
  Result<Observable<std::optional<ExpiryDurationRemainsData>>> getShowLimitExpiryBannerNotifierState() const;
  Result<> dismissExpiryBannerNotifierState();

 protected:
  OndriMeetingsClient();

 private:
  class Core;
  const std::shared_ptr<Core> core_;
};

/// A client apart from the process's own. Only one session may exist at a time.
class HALVANE_EXPORT OndriMeetingsClientImpl final : public OndriMeetingsClient {
 public:
  OndriMeetingsClientImpl() = default;
};

}  // namespace halvane
