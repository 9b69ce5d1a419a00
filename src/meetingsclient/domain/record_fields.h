/*
 * Lists the fields of each public record once, so that generic code can walk a record without
 * knowing its type. The log lines of MemberViews depend on it: textOf turns members and pages into
 * text. The fields are given by member pointer alone, unlike those of ErrorResponse, which also
 * state a text name. The members are listed by hand, so one that is added to a record has to be
 * added to its table too. A specialization must be declared before the first use that would
 * instantiate the general template, so code that prints or compares records through their fields
 * has to include this header first.
 */
#pragma once

#include <halvane/configurations.h>
#include <halvane/meeting.h>
#include <halvane/member.h>
#include <halvane/notices.h>
#include <halvane/remote_configs.h>

#include "records/fields.h"

// The field tables of the domain's public records. They stand apart because public headers use the standard library
// only.
namespace halvane {

// `inline` lets many source files include this table and still share one definition. `auto` is
// needed because the type of a table follows from the members it lists. The nested record comes
// before the one that encloses it, so its table is known when the outer one is walked.
template <>
inline constexpr auto fields<UserRoles::UserRoleDetails> = Fields{
    Field{&UserRoles::UserRoleDetails::resourceKey},
    Field{&UserRoles::UserRoleDetails::name},
    Field{&UserRoles::UserRoleDetails::collectiveName},
};

// The three roles are separate fields, so a further role needs an entry here as well as a member
// in the record.
template <>
inline constexpr auto fields<UserRoles> = Fields{
    Field{&UserRoles::callPrimaryAdmin},
    Field{&UserRoles::callSecondaryAdmin},
    Field{&UserRoles::callParticipant},
};

// The entries read across and then down, so videoSinkDetails is second and videoSink third.
// MemberViews::attach sets isMobileScreenShare and passes the member's video state to videoSink
// before the video is given to a member.
template <>
inline constexpr auto fields<OndriMeetingVideo> = Fields{
    Field{&OndriMeetingVideo::videoTrack},  Field{&OndriMeetingVideo::videoSinkDetails},
    Field{&OndriMeetingVideo::videoSink},   Field{&OndriMeetingVideo::isMobileScreenShare},
    Field{&OndriMeetingVideo::mirrorVideo},
};

// The table of OndriMeetingVideo has to stand above this one, since meetingVideo holds such a
// record. Several fields steer the views: role decides the group a member is listed in,
// videoEnabled is passed on to the video sink, and stageStreamId and gridStreamId name two
// different streams of one member. A member other than the own user gets a video only if the
// stream id in question is set and viewType is USER.
template <>
inline constexpr auto fields<OndriMeetingsMember> = Fields{
    Field{&OndriMeetingsMember::ondriUserId},
    Field{&OndriMeetingsMember::name},
    Field{&OndriMeetingsMember::viewType},
    Field{&OndriMeetingsMember::memberType},
    Field{&OndriMeetingsMember::role},
    Field{&OndriMeetingsMember::audioEnabled},
    Field{&OndriMeetingsMember::enableAudioRestricted},
    Field{&OndriMeetingsMember::videoEnabled},
    Field{&OndriMeetingsMember::speaking},
    Field{&OndriMeetingsMember::stageStreamId},
    Field{&OndriMeetingsMember::gridStreamId},
    Field{&OndriMeetingsMember::meetingVideo},
    Field{&OndriMeetingsMember::ringing},
    Field{&OndriMeetingsMember::isInSpotlight},
    Field{&OndriMeetingsMember::isGuest},
};

// A request shares the id, name and guest flag with a member but has a table of its own, because
// member pointers belong to one record type.
template <>
inline constexpr auto fields<OndriMeetingRequest> = Fields{
    Field{&OndriMeetingRequest::ondriUserId},
    Field{&OndriMeetingRequest::name},
    Field{&OndriMeetingRequest::requestType},
    Field{&OndriMeetingRequest::isGuest},
};

// MemberViews builds this record by position, as PageDetail{number, members}, so the two members
// must keep this order in the record itself. It follows the table of OndriMeetingsMember, whose
// records it holds.
template <>
inline constexpr auto fields<PageDetail> = Fields{
    Field{&PageDetail::pageNumber},
    Field{&PageDetail::members},
};

// Width, height and frame rate are listed separately, so a reader of the fields gets three values
// and no combined one.
template <>
inline constexpr auto fields<VideoCaptureSpec> = Fields{
    Field{&VideoCaptureSpec::width},
    Field{&VideoCaptureSpec::height},
    Field{&VideoCaptureSpec::fps},
};

// One field is enough for a table. The record stays a type of its own, so it can grow without a
// change to the tables that list a creator.
template <>
inline constexpr auto fields<CreatorDetails> = Fields{
    Field{&CreatorDetails::id},
};

// Here the name comes before the id, while the member and request tables begin with the id. Code
// that goes by position can't treat them alike.
template <>
inline constexpr auto fields<HostDetails> = Fields{
    Field{&HostDetails::name},
    Field{&HostDetails::id},
};

// The tables of CreatorDetails and HostDetails stand above, ready for the creator and host listed
// here. Note the near pairs: speakerCount and mainSpeakerCount are two values, and so are
// waitingRoomEnabled and skipWaitingRoom, so a change to one entry must not be carried over to the
// other.
template <>
inline constexpr auto fields<MeetingDetails> = Fields{
    Field{&MeetingDetails::title},
    Field{&MeetingDetails::isStreaming},
    Field{&MeetingDetails::recording},
    Field{&MeetingDetails::layoutType},
    Field{&MeetingDetails::isActive},
    Field{&MeetingDetails::type},
    Field{&MeetingDetails::speakerCount},
    Field{&MeetingDetails::mainSpeakerCount},
    Field{&MeetingDetails::memberType},
    Field{&MeetingDetails::creator},
    Field{&MeetingDetails::mode},
    Field{&MeetingDetails::waitingRoomEnabled},
    Field{&MeetingDetails::confId},
    Field{&MeetingDetails::confKey},
    Field{&MeetingDetails::host},
    Field{&MeetingDetails::startTime},
    Field{&MeetingDetails::memberConnectionMode},
    Field{&MeetingDetails::skipWaitingRoom},
    Field{&MeetingDetails::gridLayoutSize},
};

// Describes the member by ondriUserId and name, where the notices below speak of an acting user
// through actionUserId and actionUserName.
template <>
inline constexpr auto fields<MemberNotifierData> = Fields{
    Field{&MemberNotifierData::ondriUserId},
    Field{&MemberNotifierData::name},
    Field{&MemberNotifierData::isGuest},
};

// Differs from the next table only in its first entry, which is status here and scope there. They
// can't be merged, as each pointer is tied to its own record.
template <>
inline constexpr auto fields<AudioEnabledDisabledNotifierData> = Fields{
    Field{&AudioEnabledDisabledNotifierData::status},
    Field{&AudioEnabledDisabledNotifierData::actionUserId},
    Field{&AudioEnabledDisabledNotifierData::actionUserName},
    Field{&AudioEnabledDisabledNotifierData::primaryAdminId},
};

template <>
inline constexpr auto fields<EnableAudioRestrictedNotifierData> = Fields{
    Field{&EnableAudioRestrictedNotifierData::scope},
    Field{&EnableAudioRestrictedNotifierData::actionUserId},
    Field{&EnableAudioRestrictedNotifierData::actionUserName},
    Field{&EnableAudioRestrictedNotifierData::primaryAdminId},
};

// Keeps a role beside the user, which the matching detail record for secondary admins does not
// have.
template <>
inline constexpr auto fields<PrimaryAdminAssignedNotifierData::PrimaryAdminDetail> = Fields{
    Field{&PrimaryAdminAssignedNotifierData::PrimaryAdminDetail::userId},
    Field{&PrimaryAdminAssignedNotifierData::PrimaryAdminDetail::userName},
    Field{&PrimaryAdminAssignedNotifierData::PrimaryAdminDetail::role},
};

// Holds both sides of a handover, the new primary admin and the one before, so one notice is
// enough to tell of the change.
template <>
inline constexpr auto fields<PrimaryAdminAssignedNotifierData> = Fields{
    Field{&PrimaryAdminAssignedNotifierData::assignedPrimaryAdmin},
    Field{&PrimaryAdminAssignedNotifierData::previousPrimaryAdmin},
};

// Comes ahead of the notice that encloses it, as the other nested records do.
template <>
inline constexpr auto fields<SecondaryAdminAssignedRemovedNotifierData::SecondaryAdminDetail> = Fields{
    Field{&SecondaryAdminAssignedRemovedNotifierData::SecondaryAdminDetail::userId},
    Field{&SecondaryAdminAssignedRemovedNotifierData::SecondaryAdminDetail::userName},
};

// Additions and removals are separate fields of one record, so a reader has to look at both to
// know what changed.
template <>
inline constexpr auto fields<SecondaryAdminAssignedRemovedNotifierData> = Fields{
    Field{&SecondaryAdminAssignedRemovedNotifierData::assignedSecondaryAdmins},
    Field{&SecondaryAdminAssignedRemovedNotifierData::removedSecondaryAdmins},
    Field{&SecondaryAdminAssignedRemovedNotifierData::actionUserId},
    Field{&SecondaryAdminAssignedRemovedNotifierData::actionUserName},
    Field{&SecondaryAdminAssignedRemovedNotifierData::primaryAdminId},
};

// Has no primaryAdminId, unlike the audio notices, so code shared between notices can't count on
// that field.
template <>
inline constexpr auto fields<RecordingNotifierData> = Fields{
    Field{&RecordingNotifierData::status},
    Field{&RecordingNotifierData::actionUserId},
    Field{&RecordingNotifierData::actionUserName},
};

// Lists who acted and the primary admin, but no field for the member who was removed.
template <>
inline constexpr auto fields<RemovedMemberNotifierData> = Fields{
    Field{&RemovedMemberNotifierData::actionUserId},
    Field{&RemovedMemberNotifierData::actionUserName},
    Field{&RemovedMemberNotifierData::primaryAdminId},
};

// The moment of the trigger and the time that remains are two values, and neither entry states a
// unit.
template <>
inline constexpr auto fields<ExpiryDurationRemainsData> = Fields{
    Field{&ExpiryDurationRemainsData::triggerTime},
    Field{&ExpiryDurationRemainsData::remainingDuration},
};

// The port has both a name and a number, listed in that order ahead of the address.
template <>
inline constexpr auto fields<MediaServerReachabilityReport::MediaServerIPState> = Fields{
    Field{&MediaServerReachabilityReport::MediaServerIPState::portName},
    Field{&MediaServerReachabilityReport::MediaServerIPState::portNumber},
    Field{&MediaServerReachabilityReport::MediaServerIPState::ipAddress},
    Field{&MediaServerReachabilityReport::MediaServerIPState::status},
};

// The states of the single addresses are kept apart from testStatus, which belongs to the report
// as a whole.
template <>
inline constexpr auto fields<MediaServerReachabilityReport> = Fields{
    Field{&MediaServerReachabilityReport::ipStates},
    Field{&MediaServerReachabilityReport::testStatus},
};

// Set two to a line, so the order runs across: baseUrl, appName, bundleId, meetingAction and so
// on.
template <>
inline constexpr auto fields<OndriMeetingsRemoteConfigs> = Fields{
    Field{&OndriMeetingsRemoteConfigs::baseUrl},    Field{&OndriMeetingsRemoteConfigs::appName},
    Field{&OndriMeetingsRemoteConfigs::bundleId},   Field{&OndriMeetingsRemoteConfigs::meetingAction},
    Field{&OndriMeetingsRemoteConfigs::ipVersion},  Field{&OndriMeetingsRemoteConfigs::isCustomDomain},
    Field{&OndriMeetingsRemoteConfigs::usePolling},
};

// A mistyped member fails to compile, but a wrong choice between two similar ones does not.
// isRecordingAllowed and isRecordingEnabled are separate settings, as are isCoHostEnabled and
// isCoHostStartEnabled, and DownStream and Upstream are spelled differently in the two stereo
// settings. MemberViews reads isCSRCProfilePicEnabled to decide whether the user id goes along
// when a video is looked up.
template <>
inline constexpr auto fields<GlobalSettings> = Fields{
    Field{&GlobalSettings::isStereoDownStreamEnabled},
    Field{&GlobalSettings::isComputerAudioEnabled},
    Field{&GlobalSettings::isLayoutSwitchEnabled},
    Field{&GlobalSettings::isSpotlightAudioRestrictionEnabled},
    Field{&GlobalSettings::isScribletLHSEnabled},
    Field{&GlobalSettings::isHighResolutionEnabled},
    Field{&GlobalSettings::isThreadsInConferenceEnabled},
    Field{&GlobalSettings::isPersonalConfigEnabled},
    Field{&GlobalSettings::isParallelConnectionEnabled},
    Field{&GlobalSettings::isCoHostEnabled},
    Field{&GlobalSettings::isDownstreamConnectionEnabled},
    Field{&GlobalSettings::isNomenclatureEnabled},
    Field{&GlobalSettings::isUnifiedMixingEnabled},
    Field{&GlobalSettings::isBubbleUIEnabled},
    Field{&GlobalSettings::isDefaultGridEnabled},
    Field{&GlobalSettings::isCSRCProfilePicEnabled},
    Field{&GlobalSettings::isTrackCloseEnabled},
    Field{&GlobalSettings::isScribletIntegrationEnabled},
    Field{&GlobalSettings::isCloseTrackWithoutConnectionEnabled},
    Field{&GlobalSettings::isKickoutEnabled},
    Field{&GlobalSettings::isUnifiedSDPEnabled},
    Field{&GlobalSettings::isBookmarkEnabled},
    Field{&GlobalSettings::isPersonalConferenceChatIndependencyAllowed},
    Field{&GlobalSettings::isDeviceListenerEnabled},
    Field{&GlobalSettings::isInstantConferenceInviteAllowed},
    Field{&GlobalSettings::isHostRejoinEnabled},
    Field{&GlobalSettings::isVideoEffectsEnabled},
    Field{&GlobalSettings::isStereoUpstreamEnabled},
    Field{&GlobalSettings::isChatSwitchEnabled},
    Field{&GlobalSettings::isSmartAudioConferenceEnabled},
    Field{&GlobalSettings::isCoHostStartEnabled},
    Field{&GlobalSettings::isAudioStreamingEnabled},
    Field{&GlobalSettings::isAssignAsHostAllowed},
    Field{&GlobalSettings::isEventLogEnabled},
    Field{&GlobalSettings::isAnimeSmileyEnabled},
    Field{&GlobalSettings::isRecordingAllowed},
    Field{&GlobalSettings::isRecordingEnabled},
    Field{&GlobalSettings::isMuteUserEnabled},
    Field{&GlobalSettings::isStreamingEnabled},
    Field{&GlobalSettings::isEventNomenclatureEnabled},
    Field{&GlobalSettings::isScreenShareLayoutEnabled},
    Field{&GlobalSettings::isConfigurationsEnabled},
    Field{&GlobalSettings::isSwitchToVideoAllowed},
    Field{&GlobalSettings::isAssociateResourceEnabled},
    Field{&GlobalSettings::isSpecialReactionsEnabled},
    Field{&GlobalSettings::isWhiteBoardAllowed},
    Field{&GlobalSettings::isGuestConferenceEnabled},
    Field{&GlobalSettings::isNewAudioGridViewEnabled},
    Field{&GlobalSettings::isSmartConferenceEnabled},
    Field{&GlobalSettings::isSecondaryAdminAudioRestrictionEnabled},
    Field{&GlobalSettings::isGridSubscriberEnabled},
    Field{&GlobalSettings::isGridViewEnabled},
    Field{&GlobalSettings::isPinUserVideoEnabled},
    Field{&GlobalSettings::isSpotlightEnabled},
    Field{&GlobalSettings::isLowBandwidthModeEnabled},
    Field{&GlobalSettings::isSetAsHostEnabled},
    Field{&GlobalSettings::isPresentationRequestsEnabled},
    Field{&GlobalSettings::isMuteAllEnabled},
    Field{&GlobalSettings::isVideoEffectsSettingsEnabled},
    Field{&GlobalSettings::isAddDeviceEnabled},
    Field{&GlobalSettings::isGroupCallFocusModeAllowed},
    Field{&GlobalSettings::isGifsEnabled},
    Field{&GlobalSettings::isStatsEnabled},
    Field{&GlobalSettings::isActiveSpeakerInGridViewEnabled},
};

// Mostly switches for single parts of the host's screen, but showYetToJoinGuest also changes data:
// MemberViews uses it to choose which store query gives the member lists and counts.
template <>
inline constexpr auto fields<UIPreference> = Fields{
    Field{&UIPreference::showBtnPreviewClose},
    Field{&UIPreference::showBtnScreenShare},
    Field{&UIPreference::showBtnMuteAudio},
    Field{&UIPreference::showOptionMakeHost},
    Field{&UIPreference::showTitleInConference},
    Field{&UIPreference::showOptionPinVideo},
    Field{&UIPreference::showBtnMinimize},
    Field{&UIPreference::showBtnStageView},
    Field{&UIPreference::showBtnDisplayNameInPreview},
    Field{&UIPreference::showEndBtn},
    Field{&UIPreference::showBtnMuteVideo},
    Field{&UIPreference::showBtnChat},
    Field{&UIPreference::showBtnStartStreaming},
    Field{&UIPreference::allowAssignAndLeave},
    Field{&UIPreference::showBtnSettings},
    Field{&UIPreference::showBtnGridView},
    Field{&UIPreference::showOptionMakeCoHost},
    Field{&UIPreference::editDisplayNameInPreview},
    Field{&UIPreference::showBackBtn},
    Field{&UIPreference::showOptionSpotlight},
    Field{&UIPreference::showBtnStartRecording},
    Field{&UIPreference::showAudioOutputDropdown},
    Field{&UIPreference::showUserOptionMute},
    Field{&UIPreference::showBtnParticipants},
    Field{&UIPreference::showActiveSpeakerGridView},
    Field{&UIPreference::showOptionUpdateRole},
    Field{&UIPreference::showSmileyBtn},
    Field{&UIPreference::showMinimizedViewByDefault},
    Field{&UIPreference::showTownHallOption},
    Field{&UIPreference::showInviteUserOption},
    Field{&UIPreference::showRemoveUserOption},
    Field{&UIPreference::showYetToJoinGuest},
    Field{&UIPreference::showContainerUserOption},
    Field{&UIPreference::showRingBtn},
};

// The values sit in a nested type, so named() gives the table the name of the outer class, which
// is the one users of the record know. The outer class has no table of its own here.
template <>
inline constexpr auto fields<OndriMeetingsConfigurations::Values> =
    Fields{
        Field{&OndriMeetingsConfigurations::Values::userId},
        Field{&OndriMeetingsConfigurations::Values::username},
        Field{&OndriMeetingsConfigurations::Values::cACL},
        Field{&OndriMeetingsConfigurations::Values::uACLName},
        Field{&OndriMeetingsConfigurations::Values::uACLValue},
        Field{&OndriMeetingsConfigurations::Values::userSkipWaitingRoom},
        Field{&OndriMeetingsConfigurations::Values::recordingEnabled},
    }
        .named("OndriMeetingsConfigurations");

}  // namespace halvane
