/*
 * Gives each operation of the client a type of its own, which sends the call to the repository's
 * collaborator that carries it out. Every alias below binds one member function pointer to
 * `UseCase`, and `invoke` finds the collaborator from the pointer's class and calls the function
 * on it. The aliases hold no state and add no logic, so behaviour is changed in the collaborators,
 * and an alias only decides which function is reached. Many aliases bind `Observables::get` or
 * `Observables::dismiss` to one field of `SessionState`: such a pair reads a notice and dismisses
 * it, and both must name the same field.
 */
#pragma once

#include <utility>

#include "meetingsclient/data/commands/commands.h"
#include "meetingsclient/data/initialisation/initialisation.h"
#include "meetingsclient/data/lifecycle/lifecycle.h"
#include "meetingsclient/data/local_media/local_media.h"
#include "meetingsclient/data/local_media/screen_share.h"
#include "meetingsclient/data/repository.h"
#include "meetingsclient/data/views/grid.h"
#include "meetingsclient/data/views/member_views.h"
#include "meetingsclient/data/views/observables.h"

namespace halvane {

/// Names the repository's operation behind an operation of the client, and calls it on the collaborator that has it.
template <auto Operation>
struct UseCase {
  // The operation is fixed at compile time, while the repository is passed on every call and not
  // kept. The operation must be named without ambiguity: an overloaded member function cannot be
  // deduced for an `auto` template parameter unless it is cast to one signature. Default arguments
  // of the operation do not apply here, because a call through a member pointer needs every
  // argument written out. The plain `auto` return type drops references, so an operation that
  // returns a reference would hand its caller a copy.
  template <class... Args>
  static auto invoke(BaseOndriMeetingsRepository& repository, Args&&... args) {
    // Take `StartMeetingUseCase`: `Operation` is `&Lifecycle::startMeeting`, `ownerOf` yields the
    // repository's `Lifecycle`, and `startMeeting` runs on that object with the caller's
    // arguments. The parentheses around the `.*` expression are required, since a function call
    // binds tighter than `.*`. Forwarding keeps temporaries as temporaries, so arguments that can
    // only be moved get through. Wrong argument types or a wrong number of them fail to compile at
    // this line, not where the alias is declared.
    return (ownerOf(Operation, repository).*Operation)(std::forward<Args>(args)...);
  }

 private:
  // The parameter has no name because only its type counts: matching it against `Signature
  // Collaborator::*` yields the class that the operation belongs to. That is the class which
  // declares the function. If an operation moved to a base class, an alias that still named the
  // derived class would deduce the base, and the repository would be asked for that instead. Const
  // member functions match as well, with the const becoming part of `Signature`.
  template <class Signature, class Collaborator>
  static Collaborator& ownerOf(Signature Collaborator::*, BaseOndriMeetingsRepository& repository) {
    // The class is the only key of the lookup, so two collaborators of the same class could not be
    // told apart here. The lookup is repeated on each call and nothing is cached, so the result
    // follows whatever the given repository returns at that time. The reference is passed straight
    // to `invoke`, which uses it for the one call.
    return repository.get<Collaborator>();
  }
};

using GetClientTokenAfterValidationUseCase = UseCase<&Initialisation::getClientTokenAfterValidation>;

// The session.
using GetOndriMeetingsConfigurationsUseCase = UseCase<&Observables::getOndriMeetingsConfigurations>;
using GetMeetingDetailsUseCase = UseCase<&Lifecycle::getMeetingState>;
using StartMeetingUseCase = UseCase<&Lifecycle::startMeeting>;
using JoinMeetingUseCase = UseCase<&Lifecycle::joinMeeting>;
using RequestToJoinMeetingUseCase = UseCase<&Lifecycle::requestToJoinMeeting>;
using EndMeetingUseCase = UseCase<&Lifecycle::endMeeting>;
using DisposeUseCase = UseCase<&Lifecycle::dispose>;
using IsMeetingConnectionEstablishedUseCase = UseCase<&Observables::get<&SessionState::isMeetingConnectionEstablished>>;
using GetIsMeetingEndedStateUseCase = UseCase<&Observables::get<&SessionState::isMeetingEnded>>;
using GetMeetingTitleUseCase = UseCase<&Observables::get<&SessionState::meetingTitle>>;
using GetMeetingStartTimeUseCase = UseCase<&Observables::get<&SessionState::meetingStartTime>>;
using GetIsRecordingStateUseCase = UseCase<&Observables::get<&SessionState::isRecording>>;
using GetMediaServerReachabilityReportUseCase =
    UseCase<&Observables::get<&SessionState::mediaServerReachabilityReport>>;

// Microphone, camera and speaker.
using CreateAudioTrackUseCase = UseCase<&LocalMedia::createAudioTrack>;
using ReplaceAudioInputUseCase = UseCase<&LocalMedia::replaceAudioTrack>;
using CreateVideoTrackUseCase = UseCase<&LocalMedia::createVideoTrack>;
using ReplaceVideoInputUseCase = UseCase<&LocalMedia::replaceVideoTrack>;
using UpdateAudioStatusUseCase = UseCase<&LocalMedia::updateAudioStatus>;
using UpdateVideoStatusUseCase = UseCase<&LocalMedia::updateVideoStatus>;
using UpdateOutputAudioStatusUseCase = UseCase<&LocalMedia::updateOutputAudioStatus>;
using FlipCameraUseCase = UseCase<&LocalMedia::flipCamera>;
using GetAudioStatusUseCase = UseCase<&MemberViews::getAudioStatus>;
using GetVideoStatusUseCase = UseCase<&MemberViews::getVideoStatus>;

// Screen share.
using StartScreenShareUseCase = UseCase<&ScreenShare::startScreenShare>;
using StopScreenShareUseCase = UseCase<&ScreenShare::stopScreenShare>;
using ResizeScreenShareContentUseCase = UseCase<&ScreenShare::resizeScreenShareContent>;
using IsScreenSharingInProgressUseCase = UseCase<&Observables::get<&SessionState::isScreenSharingInProgress>>;
using GetScreenShareUseCase = UseCase<&MemberViews::getScreenShare>;

// Members and their videos.
using GetMeetingLayoutUseCase = UseCase<&Observables::get<&SessionState::meetingLayout>>;
using GetCurrentMemberUseCase = UseCase<&MemberViews::getCurrentMember>;
using GetCurrentMemberObservableUseCase = UseCase<&MemberViews::getCurrentMemberObservable>;
using GetCurrentMemberRoleObservableUseCase = UseCase<&MemberViews::getCurrentMemberRoleObservable>;
using GetPrimaryAdminNameObservableUseCase = UseCase<&Observables::get<&SessionState::primaryAdminName>>;
using GetStageMembersUseCase = UseCase<&MemberViews::getStageMembers>;
using GetGridMembersUseCase = UseCase<&MemberViews::getGridMembers>;
using SubscribeVideosUseCase = UseCase<&Grid::subscribeVideos>;
using GetActiveSpeakingMembersUseCase = UseCase<&MemberViews::getActiveSpeakingMembers>;
using GetMeetingMembersUseCase = UseCase<&MemberViews::getMeetingMembers>;
using GetMeetingMembersCountUseCase = UseCase<&MemberViews::getMeetingsMemberCount>;

// Moderating audio.
using DisableAudioAllOrAskEnableAudioAllUseCase = UseCase<&Commands::disableAudioAllOrAskEnableAudioAll>;
using DisableAudioOrAskEnableAudioUseCase = UseCase<&Commands::disableAudioOrAskEnableAudio>;
using RestrictOrUnRestrictEnableAudioUseCase = UseCase<&Commands::restrictOrUnRestrictEnableAudio>;
using IsAllMeetingParticipantsAudioDisabledUseCase = UseCase<&MemberViews::isAllMeetingParticipantsAudioDisabled>;
using IsAllMeetingParticipantsAudioEnabledUseCase = UseCase<&MemberViews::isAllMeetingParticipantsAudioEnabled>;
using GetAllAudioDisabledStatusUseCase = UseCase<&Observables::get<&SessionState::allAudioDisabled>>;
using GetEnableAudioRestrictedAllStatusUseCase = UseCase<&Observables::getEnableAudioRestrictedAllStatus>;
using GetEnableAudioRestrictedStatusUseCase = UseCase<&Observables::getEnableAudioRestrictedStatus>;
using GetEnableAudioRestrictedMemberIdsUseCase = UseCase<&MemberViews::getEnableAudioRestrictedMemberIds>;

// Host and co-hosts.
using AssignPrimaryAdminUseCase = UseCase<&Commands::assignPrimaryAdmin>;
using AssignSecondaryAdminUseCase = UseCase<&Commands::assignSecondaryAdmin>;
using RemoveSecondaryAdminUseCase = UseCase<&Commands::removeSecondaryAdmin>;
using GetAssignPrimaryAdminMembersListUseCase = UseCase<&MemberViews::getAssignPrimaryAdminMembersList>;
using IsAssignPrimaryAdminMembersAvailableUseCase = UseCase<&MemberViews::isAssignPrimaryAdminMembersAvailable>;

// Spotlight.
using BringToSpotlightUseCase = UseCase<&Commands::bringToSpotlight>;
using RemoveFromSpotlightUseCase = UseCase<&Commands::removeFromSpotlight>;
using ConfigureOtherSpeakersVisibilityInSpotlightUseCase =
    UseCase<&Commands::configureOtherSpeakersVisibilityInSpotlight>;
using DisableSpotlightUseCase = UseCase<&Commands::disableSpotlight>;
using GetSpotLightEnabledStateUseCase = UseCase<&Observables::get<&SessionState::spotLightEnabled>>;
using GetSpotlightMemberCountUseCase = UseCase<&MemberViews::getSpotlightMemberCount>;
using OtherSpeakersVisibilityRestrictedInSpotlightUseCase =
    UseCase<&Observables::get<&SessionState::otherSpeakersVisibilityRestrictedInSpotlight>>;

// The waiting room.
using ApproveJoinRequestUseCase = UseCase<&Commands::approveJoinRequest>;
using ApproveAllJoinRequestUseCase = UseCase<&Commands::approveAllJoinRequest>;
using RejectJoinRequestUseCase = UseCase<&Commands::rejectJoinRequest>;
using RejectAllJoinRequestUseCase = UseCase<&Commands::rejectAllJoinRequest>;
using GetAllJoinRequestsUseCase = UseCase<&MemberViews::getAllJoinRequest>;
using GetAllJoinRequestsCountUseCase = UseCase<&MemberViews::getAllJoinRequestCount>;
using GetWaitingRoomRequestStatusUseCase = UseCase<&Observables::get<&SessionState::waitingRoomRequestStatus>>;

// Raised hands of silent members.
using RequestToSpeakUseCase = UseCase<&Commands::requestToSpeak>;
using CancelRequestToSpeakUseCase = UseCase<&Commands::cancelRequestToSpeak>;
using ApproveSpeakRequestUseCase = UseCase<&Commands::approveSpeakRequest>;
using RejectSpeakRequestUseCase = UseCase<&Commands::rejectSpeakRequest>;
using GetAllSpeakRequestUseCase = UseCase<&MemberViews::getAllSpeakRequest>;
using GetAllSpeakRequestCountUseCase = UseCase<&MemberViews::getAllSpeakRequestCount>;
using IsMemberRequestedToSpeakUseCase = UseCase<&MemberViews::isMemberRequestedToSpeak>;

// Ringing invited members.
using RingAllUseCase = UseCase<&Commands::ringAll>;
using CancelRingAllUseCase = UseCase<&Commands::cancelRingAll>;
using RingUserUseCase = UseCase<&Commands::ringUser>;
using CancelRingUserUseCase = UseCase<&Commands::cancelRingUser>;
using GetIsRingingAllStateUseCase = UseCase<&Observables::get<&SessionState::isRingingAll>>;

// The network, and the media connections that are recovering.
using GetIsNetworkAvailableStateUseCase = UseCase<&Observables::get<&SessionState::isNetworkAvailable>>;
using GetIsAudioUpStreamReconnectingStateUseCase =
    UseCase<&Observables::get<&SessionState::isAudioUpStreamReconnecting>>;
using GetIsAudioDownStreamReconnectingStateUseCase =
    UseCase<&Observables::get<&SessionState::isAudioDownStreamReconnecting>>;
using GetIsVideoUpStreamReconnectingStateUseCase =
    UseCase<&Observables::get<&SessionState::isVideoUpStreamReconnecting>>;
using GetIsVideoDownStreamReconnectingStateUseCase =
    UseCase<&Observables::get<&SessionState::isVideoDownStreamReconnecting>>;
using GetIsDataChannelReconnectingStateUseCase = UseCase<&Observables::get<&SessionState::isDataChannelReconnecting>>;
using GetIsScreenShareUpStreamReconnectingStateUseCase =
    UseCase<&Observables::get<&SessionState::isScreenShareUpStreamReconnecting>>;
using GetIsScreenShareDownStreamReconnectingStateUseCase =
    UseCase<&Observables::get<&SessionState::isScreenShareDownStreamReconnecting>>;

// Moderation notices.
using GetShowAssignedAsPrimaryAdminNotifierStateUseCase =
    UseCase<&Observables::get<&SessionState::showAssignedAsPrimaryAdminNotifier>>;
using UpdateShowAssignedAsPrimaryAdminNotifierStateUseCase =
    UseCase<&Observables::dismiss<&SessionState::showAssignedAsPrimaryAdminNotifier>>;
using GetShowSecondaryAdminAssignedRemovedNotifierStateUseCase =
    UseCase<&Observables::get<&SessionState::showSecondaryAdminAssignedRemovedNotifier>>;
using UpdateShowSecondaryAdminAssignedRemovedNotifierStateUseCase =
    UseCase<&Observables::dismiss<&SessionState::showSecondaryAdminAssignedRemovedNotifier>>;
using GetShowAudioEnabledDisabledNotifierStateUseCase =
    UseCase<&Observables::get<&SessionState::showAudioEnabledDisabledNotifier>>;
using UpdateShowAudioEnabledDisabledNotifierStateUseCase =
    UseCase<&Observables::dismiss<&SessionState::showAudioEnabledDisabledNotifier>>;
using GetShowEnableAudioRestrictedNotifierStateUseCase =
    UseCase<&Observables::get<&SessionState::showEnableAudioRestrictedNotifier>>;
using UpdateShowEnableAudioRestrictedNotifierStateUseCase =
    UseCase<&Observables::dismiss<&SessionState::showEnableAudioRestrictedNotifier>>;
using GetShowEnableVideoRestrictedNotifierStateUseCase =
    UseCase<&Observables::get<&SessionState::showEnableVideoRestrictedNotifier>>;
using UpdateShowEnableVideoRestrictedNotifierStateUseCase =
    UseCase<&Observables::dismiss<&SessionState::showEnableVideoRestrictedNotifier>>;

// Other notices.
using GetJoinedMemberNotifierStateUseCase = UseCase<&Observables::get<&SessionState::joinedMemberNotifier>>;
using GetLeftMemberNotifierStateUseCase = UseCase<&Observables::get<&SessionState::leftMemberNotifier>>;
using GetRecordingNotifierStateUseCase = UseCase<&Observables::get<&SessionState::recordingNotifier>>;
using DismissRecordingNotifierStateUseCase = UseCase<&Observables::dismiss<&SessionState::recordingNotifier>>;
using GetRemovedMemberNotifierStateUseCase = UseCase<&Observables::get<&SessionState::removedMemberNotifier>>;
using DismissRemovedMemberNotifierStateUseCase = UseCase<&Observables::dismiss<&SessionState::removedMemberNotifier>>;
using GetShowLimitExpiryBannerNotifierState = UseCase<&Observables::get<&SessionState::showLimitExpiryBannerNotifier>>;
using DismissExpiryBannerNotifierStateUseCase =
    UseCase<&Observables::dismiss<&SessionState::showLimitExpiryBannerNotifier>>;

}  // namespace halvane
