/*
 * Binds each public client call to a use case type and passes it to core_, with no decisions or
 * state of its own in these bodies. Work that ends later goes through start, with the caller's
 * completion first and the use case's arguments after it. The two calls that end or close the
 * session use finish instead. Values to watch come from observe as a Result around an Observable,
 * so the Result has to be checked before there is anything to subscribe to. Calls that return a
 * bare Result use answer and take no completion.
 */
#include "meetingsclient/client_core.h"
#include "meetingsclient/use_cases.h"

namespace halvane {

using Client = OndriMeetingsClient;

// The session.

Result<std::shared_ptr<OndriMeetingsConfigurations>> Client::getOndriMeetingsConfigurations() const {
  // This goes through answer, so the caller gets one reply and no later updates. The shared_ptr
  // keeps the returned object alive for as long as the caller holds it.
  return core_->answer<GetOndriMeetingsConfigurationsUseCase>();
}

// The state is delivered once, through the completion, by GetMeetingDetailsUseCase. The two names
// differ, so look for that use case when changing what this call reports.
void Client::getMeetingState(Completion<OndriMeetingState> completion) {
  core_->start<GetMeetingDetailsUseCase>(std::move(completion));
}

// The title is required, while the display name may be absent. An absent name travels on as
// nullopt; no default is filled in here.
void Client::startMeeting(std::string meetingTitle, std::optional<std::string> userDisplayName,
                          Completion<> completion) {
  core_->start<StartMeetingUseCase>(std::move(completion), std::move(meetingTitle), std::move(userDisplayName));
}

// Joining and requesting to join take the same arguments but start different use cases. Nothing
// here falls back from one to the other, so the caller has to choose.
void Client::joinMeeting(std::optional<std::string> userDisplayName, Completion<> completion) {
  core_->start<JoinMeetingUseCase>(std::move(completion), std::move(userDisplayName));
}

void Client::requestToJoinMeeting(std::optional<std::string> userDisplayName, Completion<> completion) {
  core_->start<RequestToJoinMeetingUseCase>(std::move(completion), std::move(userDisplayName));
}

// Goes through finish with false directly after the completion, where closeMeetingSession passes
// true. The optional id follows the flag, and nullopt means that the caller named nobody.
void Client::endMeeting(std::optional<std::string> assignPrimaryAdminId, Completion<> completion) {
  core_->finish<EndMeetingUseCase>(std::move(completion), false, std::move(assignPrimaryAdminId));
}

// Takes the same finish path as endMeeting, but with DisposeUseCase and the flag set to true. Keep
// the two flags distinct when editing either call.
void Client::closeMeetingSession(Completion<> completion) {
  core_->finish<DisposeUseCase>(std::move(completion), true);
}

Result<Observable<bool>> Client::isMeetingConnectionEstablished() const {
  return core_->observe<IsMeetingConnectionEstablishedUseCase>();
}

Result<Observable<bool>> Client::getIsMeetingEndedState() const {
  return core_->observe<GetIsMeetingEndedStateUseCase>();
}

// The inner optional separates "no title" from a title, so subscribers must test it before reading
// the string.
Result<Observable<std::optional<std::string>>> Client::getMeetingTitle() const {
  return core_->observe<GetMeetingTitleUseCase>();
}

// A missing start time arrives as nullopt rather than as 0, so a subscriber should not treat 0 as
// the sign for "not started".
Result<Observable<std::optional<std::int64_t>>> Client::getMeetingStartTime() const {
  return core_->observe<GetMeetingStartTimeUseCase>();
}

Result<Observable<bool>> Client::getIsRecordingState() const { return core_->observe<GetIsRecordingStateUseCase>(); }

Result<Observable<MediaServerReachabilityReport>> Client::getMediaServerReachabilityReport() const {
  return core_->observe<GetMediaServerReachabilityReportUseCase>();
}

// Microphone, camera and speaker.

void Client::createAudioInput(bool shouldInitAudioManager, bool forceInitAudioManager, Completion<> completion) {
  // Two neighbouring arguments are both bool, so swapping them would still compile. The order is
  // shouldInitAudioManager, then forceInitAudioManager.
  core_->start<CreateAudioTrackUseCase>(std::move(completion), shouldInitAudioManager, forceInitAudioManager);
}

// Unlike createAudioInput, this passes only the force flag, so a caller cannot state a separate
// wish about plain initialisation.
void Client::replaceAudioInput(bool forceInitAudioManager, Completion<> completion) {
  core_->start<ReplaceAudioInputUseCase>(std::move(completion), forceInitAudioManager);
}

// The completion hands over the created OndriMeetingVideo. replaceVideoInput takes the same spec
// but reports only success or failure, so a caller that needs the video object must keep the one
// from here.
void Client::createVideoInput(VideoCaptureSpec videoCaptureSpec, Completion<OndriMeetingVideo> completion) {
  core_->start<CreateVideoTrackUseCase>(std::move(completion), videoCaptureSpec);
}

void Client::replaceVideoInput(VideoCaptureSpec videoCaptureSpec, Completion<> completion) {
  core_->start<ReplaceVideoInputUseCase>(std::move(completion), videoCaptureSpec);
}

// The flag is the wanted state and not a toggle: calling twice with true passes true both times.
// The same holds for updateVideoStatus.
void Client::updateAudioStatus(bool enable, Completion<> completion) {
  core_->start<UpdateAudioStatusUseCase>(std::move(completion), enable);
}

void Client::updateVideoStatus(bool enable, Completion<> completion) {
  core_->start<UpdateVideoStatusUseCase>(std::move(completion), enable);
}

// Output audio goes through answer, so the outcome is the return value, whereas the microphone and
// camera switches report through a completion.
Result<> Client::updateOutputAudioStatus(bool enable) { return core_->answer<UpdateOutputAudioStatusUseCase>(enable); }

// No argument picks a side. The completion carries a CameraFace, which is where the caller learns
// the result of the flip.
void Client::flipCamera(Completion<CameraFace> completion) { core_->start<FlipCameraUseCase>(std::move(completion)); }

// There are three cases here: nullopt, true and false. An optional holding false still counts as
// true in a plain if, so subscribers must test for a value first and then read it.
Result<Observable<std::optional<bool>>> Client::getAudioStatus() const {
  return core_->observe<GetAudioStatusUseCase>();
}

Result<Observable<std::optional<bool>>> Client::getVideoStatus() const {
  return core_->observe<GetVideoStatusUseCase>();
}

// Screen share.

void Client::startScreenShare(VideoCaptureSpec videoCaptureSpec, Completion<> completion) {
  core_->start<StartScreenShareUseCase>(std::move(completion), videoCaptureSpec);
}

void Client::stopScreenShare(Completion<> completion) { core_->start<StopScreenShareUseCase>(std::move(completion)); }

// Takes the same kind of spec as startScreenShare, but the result comes back from the call itself,
// with no completion to wait for.
Result<> Client::resizeScreenShareContent(VideoCaptureSpec videoCaptureSpec) {
  return core_->answer<ResizeScreenShareContentUseCase>(videoCaptureSpec);
}

Result<Observable<bool>> Client::isScreenSharingInProgress() const {
  return core_->observe<IsScreenSharingInProgressUseCase>();
}

// Emits an optional member, so a subscriber must handle nullopt. It has its own use case, separate
// from isScreenSharingInProgress, and nothing here keeps the two in step.
Result<Observable<std::optional<OndriMeetingsMember>>> Client::getScreenShare() const {
  return core_->observe<GetScreenShareUseCase>();
}

// Members and their videos.

Result<Observable<MeetingLayout>> Client::getMeetingLayout() const { return core_->observe<GetMeetingLayoutUseCase>(); }

// A single reply with a plain member: if there is none to give, that can only show as a failure.
// Use getCurrentMemberObservable to follow changes, where absence is an ordinary nullopt.
void Client::getCurrentMember(Completion<OndriMeetingsMember> completion) {
  core_->start<GetCurrentMemberUseCase>(std::move(completion));
}

Result<Observable<std::optional<OndriMeetingsMember>>> Client::getCurrentMemberObservable() const {
  return core_->observe<GetCurrentMemberObservableUseCase>();
}

Result<Observable<std::optional<MemberRole>>> Client::getCurrentMemberRoleObservable() const {
  return core_->observe<GetCurrentMemberRoleObservableUseCase>();
}

Result<Observable<std::optional<std::string>>> Client::getPrimaryAdminNameObservable() const {
  return core_->observe<GetPrimaryAdminNameObservableUseCase>();
}

Result<Observable<std::vector<OndriMeetingsMember>>> Client::getStageMembers() const {
  return core_->observe<GetStageMembersUseCase>();
}

Result<Observable<std::vector<OndriMeetingsMember>>> Client::getGridMembers() const {
  return core_->observe<GetGridMembersUseCase>();
}

// The whole list goes to the use case in one call. Empty lists and repeated ids are passed on as
// they are.
void Client::subscribeVideos(std::vector<std::string> userIds, Completion<> completion) {
  core_->start<SubscribeVideosUseCase>(std::move(completion), std::move(userIds));
}

Result<Observable<std::vector<OndriMeetingsMember>>> Client::getActiveSpeakingMembers() const {
  return core_->observe<GetActiveSpeakingMembersUseCase>();
}

// The search text and the flag are fixed when the call is made. To search for something else, call
// again and switch to the new Observable.
Result<Observable<MembersByRole>> Client::getMeetingMembers(std::string searchQuery, bool excludingStageMembers) const {
  return core_->observe<GetMeetingMembersUseCase>(std::move(searchQuery), excludingStageMembers);
}

// The flag here is not the one getMeetingMembers takes, and there is no search text. The count
// therefore need not match the size of a list obtained there.
Result<Observable<std::optional<std::int32_t>>> Client::getMeetingsMemberCount(bool excludingMemberRoleNone) const {
  return core_->observe<GetMeetingMembersCountUseCase>(excludingMemberRoleNone);
}

// Moderating audio.

void Client::disableAudioAll(std::optional<bool> restrictEnableAudio, Completion<> completion) {
  // One use case serves both directions, with true for disabling. A restrictEnableAudio of nullopt
  // is kept apart from false, because it says that the caller made no choice about the
  // restriction.
  core_->start<DisableAudioAllOrAskEnableAudioAllUseCase>(std::move(completion), true, restrictEnableAudio);
}

void Client::askEnableAudioAll(Completion<> completion) {
  // The false selects the asking direction of the shared use case. Asking members to enable audio
  // offers no restriction choice, hence the fixed nullopt.
  core_->start<DisableAudioAllOrAskEnableAudioAllUseCase>(std::move(completion), false, std::nullopt);
}

// The single-member form puts the user id between the direction flag and the restriction, so the
// argument order differs from disableAudioAll.
void Client::disableUserAudio(std::string userId, std::optional<bool> restrictEnableAudio, Completion<> completion) {
  core_->start<DisableAudioOrAskEnableAudioUseCase>(std::move(completion), true, std::move(userId),
                                                    restrictEnableAudio);
}

void Client::askEnableUserAudio(std::string userId, Completion<> completion) {
  core_->start<DisableAudioOrAskEnableAudioUseCase>(std::move(completion), false, std::move(userId), std::nullopt);
}

// This and unRestrictEnableAudio differ only in the flag: true sets the restriction, false lifts
// it.
void Client::restrictEnableAudio(Completion<> completion) {
  core_->start<RestrictOrUnRestrictEnableAudioUseCase>(std::move(completion), true);
}

void Client::unRestrictEnableAudio(Completion<> completion) {
  core_->start<RestrictOrUnRestrictEnableAudioUseCase>(std::move(completion), false);
}

Result<Observable<bool>> Client::isAllMeetingParticipantsAudioDisabled() const {
  return core_->observe<IsAllMeetingParticipantsAudioDisabledUseCase>();
}

// Has its own use case instead of negating isAllMeetingParticipantsAudioDisabled. Callers should
// likewise not derive one from the other.
Result<Observable<bool>> Client::isAllMeetingParticipantsAudioEnabled() const {
  return core_->observe<IsAllMeetingParticipantsAudioEnabledUseCase>();
}

Result<Observable<bool>> Client::getAllAudioDisabledStatus() const {
  return core_->observe<GetAllAudioDisabledStatusUseCase>();
}

Result<Observable<bool>> Client::getEnableAudioRestrictedAllStatus() const {
  return core_->observe<GetEnableAudioRestrictedAllStatusUseCase>();
}

// Distinct from getEnableAudioRestrictedAllStatus, which differs by a single word and has the same
// type. The compiler will not notice if the two are mixed up.
Result<Observable<bool>> Client::getEnableAudioRestrictedStatus() const {
  return core_->observe<GetEnableAudioRestrictedStatusUseCase>();
}

Result<Observable<std::vector<std::string>>> Client::getEnableAudioRestrictedMemberIds() const {
  return core_->observe<GetEnableAudioRestrictedMemberIdsUseCase>();
}

// Host and co-hosts.

void Client::assignPrimaryAdmin(std::string userId, Completion<> completion) {
  core_->start<AssignPrimaryAdminUseCase>(std::move(completion), std::move(userId));
}

void Client::assignSecondaryAdmin(std::string userId, Completion<> completion) {
  core_->start<AssignSecondaryAdminUseCase>(std::move(completion), std::move(userId));
}

void Client::removeSecondaryAdmin(std::string userId, Completion<> completion) {
  core_->start<RemoveSecondaryAdminUseCase>(std::move(completion), std::move(userId));
}

Result<Observable<std::vector<OndriMeetingsMember>>> Client::getAssignPrimaryAdminMembersList() const {
  return core_->observe<GetAssignPrimaryAdminMembersListUseCase>();
}

// A yes-or-no companion to getAssignPrimaryAdminMembersList, for callers that do not need the
// members themselves.
Result<Observable<bool>> Client::isAssignPrimaryAdminMembersAvailable() const {
  return core_->observe<IsAssignPrimaryAdminMembersAvailableUseCase>();
}

// Spotlight.

void Client::bringToSpotlight(std::vector<std::string> userIds, Completion<> completion) {
  core_->start<BringToSpotlightUseCase>(std::move(completion), std::move(userIds));
}

// Removal takes one id, while bringToSpotlight takes a list, so removing three members takes three
// calls, each with its own completion.
void Client::removeFromSpotlight(std::string userId, Completion<> completion) {
  core_->start<RemoveFromSpotlightUseCase>(std::move(completion), std::move(userId));
}

// The flag says whether to show the others. otherSpeakersVisibilityRestrictedInSpotlight is worded
// the opposite way round, so true here corresponds to false there.
void Client::configureOtherSpeakersVisibilityInSpotlight(bool showOtherSpeakers, Completion<> completion) {
  core_->start<ConfigureOtherSpeakersVisibilityInSpotlightUseCase>(std::move(completion), showOtherSpeakers);
}

void Client::disableSpotlight(Completion<> completion) { core_->start<DisableSpotlightUseCase>(std::move(completion)); }

Result<Observable<bool>> Client::getSpotLightEnabledState() const {
  return core_->observe<GetSpotLightEnabledStateUseCase>();
}

Result<Observable<std::optional<std::int32_t>>> Client::getSpotlightMemberCount() const {
  return core_->observe<GetSpotlightMemberCountUseCase>();
}

Result<Observable<bool>> Client::otherSpeakersVisibilityRestrictedInSpotlight() const {
  return core_->observe<OtherSpeakersVisibilityRestrictedInSpotlightUseCase>();
}

// The waiting room.

void Client::approveJoinRequest(std::string userId, Completion<> completion) {
  core_->start<ApproveJoinRequestUseCase>(std::move(completion), std::move(userId));
}

// Takes no ids, so the caller cannot limit which requests are approved. Use approveJoinRequest for
// a single one.
void Client::approveAllJoinRequest(Completion<> completion) {
  core_->start<ApproveAllJoinRequestUseCase>(std::move(completion));
}

void Client::rejectJoinRequest(std::string userId, Completion<> completion) {
  core_->start<RejectJoinRequestUseCase>(std::move(completion), std::move(userId));
}

void Client::rejectAllJoinRequest(Completion<> completion) {
  core_->start<RejectAllJoinRequestUseCase>(std::move(completion));
}

Result<Observable<std::vector<OndriMeetingRequest>>> Client::getAllJoinRequest() const {
  return core_->observe<GetAllJoinRequestsUseCase>();
}

// The count is optional although the list from getAllJoinRequest is not. A subscriber has to
// handle nullopt as well as 0.
Result<Observable<std::optional<std::int32_t>>> Client::getAllJoinRequestCount() const {
  return core_->observe<GetAllJoinRequestsCountUseCase>();
}

Result<Observable<WaitingRoomStatus>> Client::getWaitingRoomRequestStatus() const {
  return core_->observe<GetWaitingRoomRequestStatusUseCase>();
}

// Raised hands of silent members.

void Client::requestToSpeak(Completion<> completion) { core_->start<RequestToSpeakUseCase>(std::move(completion)); }

void Client::cancelRequestToSpeak(Completion<> completion) {
  core_->start<CancelRequestToSpeakUseCase>(std::move(completion));
}

void Client::approveSpeakRequest(std::string userId, Completion<> completion) {
  core_->start<ApproveSpeakRequestUseCase>(std::move(completion), std::move(userId));
}

void Client::rejectSpeakRequest(std::string userId, Completion<> completion) {
  core_->start<RejectSpeakRequestUseCase>(std::move(completion), std::move(userId));
}

// Uses the same element type as getAllJoinRequest, so the type alone does not tell a speak request
// from a join request.
Result<Observable<std::vector<OndriMeetingRequest>>> Client::getAllSpeakRequest() const {
  return core_->observe<GetAllSpeakRequestUseCase>();
}

Result<Observable<std::optional<std::int32_t>>> Client::getAllSpeakRequestCount() const {
  return core_->observe<GetAllSpeakRequestCountUseCase>();
}

// Watches one user id, fixed at the call. Following several members takes one Observable for each.
Result<Observable<bool>> Client::isMemberRequestedToSpeak(std::string userId) const {
  return core_->observe<IsMemberRequestedToSpeakUseCase>(std::move(userId));
}

// Ringing invited members.

void Client::ringAll(Completion<> completion) { core_->start<RingAllUseCase>(std::move(completion)); }

void Client::cancelRingAll(Completion<> completion) { core_->start<CancelRingAllUseCase>(std::move(completion)); }

void Client::ringUser(std::string userId, Completion<> completion) {
  core_->start<RingUserUseCase>(std::move(completion), std::move(userId));
}

void Client::cancelRingUser(std::string userId, Completion<> completion) {
  core_->start<CancelRingUserUseCase>(std::move(completion), std::move(userId));
}

Result<Observable<bool>> Client::getIsRingingAllState() const { return core_->observe<GetIsRingingAllStateUseCase>(); }

// The network, and the media connections that are recovering.

Result<Observable<bool>> Client::getIsNetworkAvailableState() const {
  return core_->observe<GetIsNetworkAvailableStateUseCase>();
}

// Upstream and downstream, audio, video, screen share and the data channel each have their own
// Observable. A single "reconnecting" sign has to be combined by the caller.
Result<Observable<bool>> Client::getIsAudioUpStreamReconnectingState() const {
  return core_->observe<GetIsAudioUpStreamReconnectingStateUseCase>();
}

Result<Observable<bool>> Client::getIsAudioDownStreamReconnectingState() const {
  return core_->observe<GetIsAudioDownStreamReconnectingStateUseCase>();
}

Result<Observable<bool>> Client::getIsVideoUpStreamReconnectingState() const {
  return core_->observe<GetIsVideoUpStreamReconnectingStateUseCase>();
}

Result<Observable<bool>> Client::getIsVideoDownStreamReconnectingState() const {
  return core_->observe<GetIsVideoDownStreamReconnectingStateUseCase>();
}

Result<Observable<bool>> Client::getIsDataChannelReconnectingState() const {
  return core_->observe<GetIsDataChannelReconnectingStateUseCase>();
}

Result<Observable<bool>> Client::getIsScreenShareUpStreamReconnectingState() const {
  return core_->observe<GetIsScreenShareUpStreamReconnectingStateUseCase>();
}

Result<Observable<bool>> Client::getIsScreenShareDownStreamReconnectingState() const {
  return core_->observe<GetIsScreenShareDownStreamReconnectingStateUseCase>();
}

// Moderation notices.

Result<Observable<std::optional<PrimaryAdminAssignedNotifierData>>> Client::getShowAssignedAsPrimaryAdminNotifierState()
    const {
  return core_->observe<GetShowAssignedAsPrimaryAdminNotifierStateUseCase>();
}

// Takes no argument and runs an Update use case through answer. The caller learns from the Result
// whether the dismissal worked, and what is written is settled inside the use case.
Result<> Client::dismissAssignedAsPrimaryAdminNotifierState() {
  return core_->answer<UpdateShowAssignedAsPrimaryAdminNotifierStateUseCase>();
}

Result<Observable<std::optional<SecondaryAdminAssignedRemovedNotifierData>>>
Client::getShowSecondaryAdminAssignedRemovedNotifierState() const {
  return core_->observe<GetShowSecondaryAdminAssignedRemovedNotifierStateUseCase>();
}

Result<> Client::dismissSecondaryAdminAssignedRemovedNotifierState() {
  return core_->answer<UpdateShowSecondaryAdminAssignedRemovedNotifierStateUseCase>();
}

Result<Observable<std::optional<AudioEnabledDisabledNotifierData>>> Client::getShowAudioEnabledDisabledNotifierState()
    const {
  return core_->observe<GetShowAudioEnabledDisabledNotifierStateUseCase>();
}

Result<> Client::dismissAudioEnabledDisabledNotifierState() {
  return core_->answer<UpdateShowAudioEnabledDisabledNotifierStateUseCase>();
}

Result<Observable<std::optional<EnableAudioRestrictedNotifierData>>> Client::getShowEnableAudioRestrictedNotifierState()
    const {
  return core_->observe<GetShowEnableAudioRestrictedNotifierStateUseCase>();
}

Result<> Client::dismissEnableAudioRestrictedNotifierState() {
  return core_->answer<UpdateShowEnableAudioRestrictedNotifierStateUseCase>();
}

// A plain bool, unlike the audio restriction notice, which carries optional data. Subscribers get
// no further details with it.
Result<Observable<bool>> Client::getShowEnableVideoRestrictedNotifierState() const {
  return core_->observe<GetShowEnableVideoRestrictedNotifierStateUseCase>();
}

Result<> Client::dismissEnableVideoRestrictedNotifierState() {
  return core_->answer<UpdateShowEnableVideoRestrictedNotifierStateUseCase>();
}

// Other notices.

Result<Observable<std::optional<MemberNotifierData>>> Client::getJoinedMemberNotifierState() const {
  return core_->observe<GetJoinedMemberNotifierStateUseCase>();
}

// No dismiss call is defined here for the joined and left notices, in contrast to the recording
// and removed-member ones below.
Result<Observable<std::optional<MemberNotifierData>>> Client::getLeftMemberNotifierState() const {
  return core_->observe<GetLeftMemberNotifierStateUseCase>();
}

Result<Observable<std::optional<RecordingNotifierData>>> Client::getRecordingNotifierState() const {
  return core_->observe<GetRecordingNotifierStateUseCase>();
}

Result<> Client::dismissRecordingNotifierState() { return core_->answer<DismissRecordingNotifierStateUseCase>(); }

Result<Observable<std::optional<RemovedMemberNotifierData>>> Client::getRemovedMemberNotifierState() const {
  return core_->observe<GetRemovedMemberNotifierStateUseCase>();
}

Result<> Client::dismissRemovedMemberNotifierState() {
  return core_->answer<DismissRemovedMemberNotifierStateUseCase>();
}

// The use case type has no UseCase suffix, so a search by that ending will miss it.
Result<Observable<std::optional<ExpiryDurationRemainsData>>> Client::getShowLimitExpiryBannerNotifierState() const {
  return core_->observe<GetShowLimitExpiryBannerNotifierState>();
}

Result<> Client::dismissExpiryBannerNotifierState() { return core_->answer<DismissExpiryBannerNotifierStateUseCase>(); }

}  // namespace halvane
