/*
 * Holds two plain sets of Boolean switches, one for the deployment's features and one for the
 * host's user interface. Every switch starts as false, so a set that nobody has filled in leaves
 * everything off. Nothing here makes one switch depend on another or acts on its value. The host
 * gets both sets from `OndriMeetingsConfigurations`, as optionals that may be absent.
 */
#pragma once

#include <halvane/record.h>

namespace halvane {

/// The deployment's feature switches, as the server sent them.
struct HALVANE_EXPORT GlobalSettings {
  // The struct is an aggregate, so values listed by position follow the declaration order. A field
  // inserted or moved among the others would silently shift such a list, as all fields are `bool`.
  bool isStereoDownStreamEnabled = false;
  bool isComputerAudioEnabled = false;
  bool isLayoutSwitchEnabled = false;
  bool isSpotlightAudioRestrictionEnabled = false;
  bool isScribletLHSEnabled = false;
  bool isHighResolutionEnabled = false;
  bool isThreadsInConferenceEnabled = false;
  bool isPersonalConfigEnabled = false;
  bool isParallelConnectionEnabled = false;
  bool isCoHostEnabled = false;
  bool isDownstreamConnectionEnabled = false;
  bool isNomenclatureEnabled = false;
  bool isUnifiedMixingEnabled = false;
  bool isBubbleUIEnabled = false;
  bool isDefaultGridEnabled = false;
  bool isCSRCProfilePicEnabled = false;
  bool isTrackCloseEnabled = false;
  bool isScribletIntegrationEnabled = false;
  bool isCloseTrackWithoutConnectionEnabled = false;
  bool isKickoutEnabled = false;
  bool isUnifiedSDPEnabled = false;
  bool isBookmarkEnabled = false;
  bool isPersonalConferenceChatIndependencyAllowed = false;
  bool isDeviceListenerEnabled = false;
  bool isInstantConferenceInviteAllowed = false;
  bool isHostRejoinEnabled = false;
  bool isVideoEffectsEnabled = false;
  bool isStereoUpstreamEnabled = false;
  bool isChatSwitchEnabled = false;
  bool isSmartAudioConferenceEnabled = false;
  bool isCoHostStartEnabled = false;
  bool isAudioStreamingEnabled = false;
  bool isAssignAsHostAllowed = false;
  bool isEventLogEnabled = false;
  bool isAnimeSmileyEnabled = false;
  bool isRecordingAllowed = false;
  // Stored apart from `isRecordingAllowed`: either may be true without the other.
  // `OndriMeetingsConfigurations::recordingEnabled()` does not read this switch but the value from
  // validation.
  bool isRecordingEnabled = false;
  bool isMuteUserEnabled = false;
  bool isStreamingEnabled = false;
  bool isEventNomenclatureEnabled = false;
  bool isScreenShareLayoutEnabled = false;
  bool isConfigurationsEnabled = false;
  bool isSwitchToVideoAllowed = false;
  bool isAssociateResourceEnabled = false;
  bool isSpecialReactionsEnabled = false;
  bool isWhiteBoardAllowed = false;
  bool isGuestConferenceEnabled = false;
  bool isNewAudioGridViewEnabled = false;
  bool isSmartConferenceEnabled = false;
  bool isSecondaryAdminAudioRestrictionEnabled = false;
  bool isGridSubscriberEnabled = false;
  bool isGridViewEnabled = false;
  bool isPinUserVideoEnabled = false;
  // `isSpotlightActionAllowed()` does not consult this switch. It passes on the user's ACL alone,
  // so the two can disagree.
  bool isSpotlightEnabled = false;
  bool isLowBandwidthModeEnabled = false;
  bool isSetAsHostEnabled = false;
  bool isPresentationRequestsEnabled = false;
  bool isMuteAllEnabled = false;
  bool isVideoEffectsSettingsEnabled = false;
  bool isAddDeviceEnabled = false;
  bool isGroupCallFocusModeAllowed = false;
  bool isGifsEnabled = false;
  bool isStatsEnabled = false;
  bool isActiveSpeakerInGridViewEnabled = false;

  // Two sets are equal only if all their switches match: a default set and one with just
  // `isGifsEnabled` true are unequal.
  bool operator==(const GlobalSettings&) const = default;
};

/// What the server would like the host's user interface to show.
struct HALVANE_EXPORT UIPreference {
  // Read as a JSON record, a set without this key keeps false. Written with `encodeDefaults` off,
  // as in `OndriJson`, a false switch is left out, and reading the text back gives false again.
  bool showBtnPreviewClose = false;
  bool showBtnScreenShare = false;
  bool showBtnMuteAudio = false;
  bool showOptionMakeHost = false;
  bool showTitleInConference = false;
  bool showOptionPinVideo = false;
  bool showBtnMinimize = false;
  bool showBtnStageView = false;
  bool showBtnDisplayNameInPreview = false;
  bool showEndBtn = false;
  bool showBtnMuteVideo = false;
  bool showBtnChat = false;
  bool showBtnStartStreaming = false;
  bool allowAssignAndLeave = false;
  bool showBtnSettings = false;
  bool showBtnGridView = false;
  bool showOptionMakeCoHost = false;
  bool editDisplayNameInPreview = false;
  bool showBackBtn = false;
  bool showOptionSpotlight = false;
  bool showBtnStartRecording = false;
  bool showAudioOutputDropdown = false;
  bool showUserOptionMute = false;
  bool showBtnParticipants = false;
  bool showActiveSpeakerGridView = false;
  bool showOptionUpdateRole = false;
  bool showSmileyBtn = false;
  // Can be true while `showBtnMinimize` is false, so read the two separately.
  bool showMinimizedViewByDefault = false;
  bool showTownHallOption = false;
  bool showInviteUserOption = false;
  bool showRemoveUserOption = false;
  bool showYetToJoinGuest = false;
  bool showContainerUserOption = false;
  bool showRingBtn = false;

  bool operator==(const UIPreference&) const = default;
};

}  // namespace halvane
