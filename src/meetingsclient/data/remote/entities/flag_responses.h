#pragma once

#include <halvane/feature_flags.h>

#include "records/fields.h"

namespace halvane {

/// Each flag is held as it is sent, even where its key says the opposite of its name.
struct GlobalSettingsResponse : GlobalSettings {};

template <>
inline constexpr auto fields<GlobalSettingsResponse> =
    Fields{
        Field{"IS_STEREO_DOWN_STREAM_ENABLED", &GlobalSettings::isStereoDownStreamEnabled},
        Field{"IS_COMPUTER_AUDIO_ENABLED", &GlobalSettings::isComputerAudioEnabled},
        Field{"IS_LAYOUT_SWITCH_ENABLED", &GlobalSettings::isLayoutSwitchEnabled},
        Field{"IS_SPOTLIGHT_AUDIO_RESTRICTION_ENABLED", &GlobalSettings::isSpotlightAudioRestrictionEnabled},
        Field{"IS_SCRIBLET_LHS_ENABLED", &GlobalSettings::isScribletLHSEnabled},
        Field{"IS_HIGH_RESOLUTION_ENABLED", &GlobalSettings::isHighResolutionEnabled},
        Field{"IS_THREADS_IN_CONFERENCE_ENABLED", &GlobalSettings::isThreadsInConferenceEnabled},
        Field{"IS_PERSONAL_CONFIG_ENABLED", &GlobalSettings::isPersonalConfigEnabled},
        Field{"IS_PARALLEL_CONNECTION_ENABLED", &GlobalSettings::isParallelConnectionEnabled},
        Field{"IS_COHOST_ENABLED", &GlobalSettings::isCoHostEnabled},
        Field{"IS_DOWN_STREAM_CONNECTION_DISABLED", &GlobalSettings::isDownstreamConnectionEnabled},
        Field{"IS_NOMENCLATURE_ENABLED", &GlobalSettings::isNomenclatureEnabled},
        Field{"IS_UNIFIED_MIXING_ENABLED", &GlobalSettings::isUnifiedMixingEnabled}.onNewLine(),
        Field{"IS_BUBBLEUI_ENABLED", &GlobalSettings::isBubbleUIEnabled},
        Field{"IS_DEFAULT_GRID_VIEW_ENABLED", &GlobalSettings::isDefaultGridEnabled}.labelled(
            "isDefaultGridViewEnabled"),
        Field{"IS_CSRC_PROFILE_PIC_ENABLED", &GlobalSettings::isCSRCProfilePicEnabled},
        Field{"IS_TRACK_CLOSE_ENABLED", &GlobalSettings::isTrackCloseEnabled},
        Field{"IS_SCRIBLET_INTEGRATION_ENABLED", &GlobalSettings::isScribletIntegrationEnabled},
        Field{"IS_CLOSE_TRACK_WITHOUT_CONNECTION_ENABLED", &GlobalSettings::isCloseTrackWithoutConnectionEnabled},
        Field{"IS_KICKOUT_ENABLED", &GlobalSettings::isKickoutEnabled},
        Field{"IS_UNIFIED_SDP_ENABLED", &GlobalSettings::isUnifiedSDPEnabled},
        Field{"IS_BOOKMARK_ENABLED", &GlobalSettings::isBookmarkEnabled},
        Field{"IS_PERSONAL_CONFERENCE_CHAT_INDEPENDENCY_ALLOWED",
              &GlobalSettings::isPersonalConferenceChatIndependencyAllowed},
        Field{"IS_DEVICE_LISTENER_ENABLED", &GlobalSettings::isDeviceListenerEnabled},
        Field{"IS_INSTANT_CONFERENCE_INVITE_ALLOWED", &GlobalSettings::isInstantConferenceInviteAllowed},
        Field{"IS_HOST_REJOIN_ALLOWED", &GlobalSettings::isHostRejoinEnabled},
        Field{"IS_VIDEO_EFFECTS_ENABLED", &GlobalSettings::isVideoEffectsEnabled},
        Field{"IS_STEREO_UP_STREAM_ENABLED", &GlobalSettings::isStereoUpstreamEnabled},
        Field{"IS_CHAT_SWITCH_ENABLED", &GlobalSettings::isChatSwitchEnabled},
        Field{"IS_SMART_AUDIO_CONFERENCE_ENABLED", &GlobalSettings::isSmartAudioConferenceEnabled},
        Field{"IS_COHOST_START_ENABLED", &GlobalSettings::isCoHostStartEnabled},
        Field{"IS_AUTO_STREAMING_ENABLED", &GlobalSettings::isAudioStreamingEnabled},
        Field{"IS_ASSIGN_AS_HOST_ALLOWED", &GlobalSettings::isAssignAsHostAllowed}.onNewLine(),
        Field{"IS_EVENTS_LOG_ENABLED", &GlobalSettings::isEventLogEnabled},
        Field{"IS_ANIME_SMILEY_ENABLED", &GlobalSettings::isAnimeSmileyEnabled},
        Field{"IS_RECORDING_ALLOWED", &GlobalSettings::isRecordingAllowed},
        Field{"IS_RECORDING_ENABLED", &GlobalSettings::isRecordingEnabled},
        Field{"IS_MUTE_USER_ENABLED", &GlobalSettings::isMuteUserEnabled},
        Field{"IS_STREAMING_ENABLED", &GlobalSettings::isStreamingEnabled},
        Field{"IS_EVENT_NOMENCLATURE_ENABLED", &GlobalSettings::isEventNomenclatureEnabled},
        Field{"IS_SCREEN_SHARE_LAYOUT_ENABLED", &GlobalSettings::isScreenShareLayoutEnabled},
        Field{"IS_CONFIGURATIONS_ENABLED", &GlobalSettings::isConfigurationsEnabled},
        Field{"IS_SWITCH_TO_VIDEO_ALLOWED", &GlobalSettings::isSwitchToVideoAllowed},
        Field{"IS_ASSOCIATED_RESOURCE_ENABLED", &GlobalSettings::isAssociateResourceEnabled},
        Field{"IS_SPECIAL_REACTIONS_ENABLED", &GlobalSettings::isSpecialReactionsEnabled},
        Field{"IS_WHITE_BOARD_ALLOWED", &GlobalSettings::isWhiteBoardAllowed},
        Field{"IS_GUEST_CONFERENCE_ENABLED", &GlobalSettings::isGuestConferenceEnabled},
        Field{"IS_NEW_AUDIO_GRID_VIEW_ENABLED", &GlobalSettings::isNewAudioGridViewEnabled},
        Field{"IS_SMART_CONFERENCE_ENABLED", &GlobalSettings::isSmartConferenceEnabled},
        Field{"IS_SECONDARY_ADMIN_AUDIO_RESTRICTION_ENABLED", &GlobalSettings::isSecondaryAdminAudioRestrictionEnabled}
            .onNewLine(),
        Field{"IS_GRID_SUBSCRIBER_ENABLED", &GlobalSettings::isGridSubscriberEnabled},
        Field{"IS_GRID_VIEW_ENABLED", &GlobalSettings::isGridViewEnabled},
        Field{"IS_PIN_USER_VIDEO_ENABLED", &GlobalSettings::isPinUserVideoEnabled},
        Field{"IS_SPOTLIGHT_ENABLED", &GlobalSettings::isSpotlightEnabled},
        Field{"IS_LOW_BANDWIDTH_MODE_ENABLED", &GlobalSettings::isLowBandwidthModeEnabled},
        Field{"IS_SET_AS_HOST_ENABLED", &GlobalSettings::isSetAsHostEnabled},
        Field{"IS_PRESENTATION_REQUESTS_ENABLED", &GlobalSettings::isPresentationRequestsEnabled},
        Field{"IS_MUTE_ALL_ENABLED", &GlobalSettings::isMuteAllEnabled},
        Field{"IS_VIDEO_EFFECTS_SETTINGS_ENABLED", &GlobalSettings::isVideoEffectsSettingsEnabled},
        Field{"IS_ADD_DEVICE_ENABLED", &GlobalSettings::isAddDeviceEnabled},
        Field{"IS_GROUP_CALL_FOCUS_MODE_ALLOWED", &GlobalSettings::isGroupCallFocusModeAllowed},
        Field{"IS_GIFS_ENABLED", &GlobalSettings::isGifsEnabled},
        Field{"IS_STATS_ENABLED", &GlobalSettings::isStatsEnabled},
        Field{"IS_ACTIVE_SPEAKER_IN_GRID_VIEW_ENABLED", &GlobalSettings::isActiveSpeakerInGridViewEnabled},
    }
        .inBraces();

/// The server sends only the first 26 preferences; the others stay false.
struct UIPreferenceResponse : UIPreference {};

template <>
inline constexpr auto fields<UIPreferenceResponse> =
    Fields{
        Field{"SHOW_BTN_PREVIEW_CLOSE", &UIPreference::showBtnPreviewClose},
        Field{"SHOW_BTN_SCREENSHARE", &UIPreference::showBtnScreenShare},
        Field{"SHOW_BTN_MUTE_AUDIO", &UIPreference::showBtnMuteAudio},
        Field{"SHOW_OPTION_MAKE_HOST", &UIPreference::showOptionMakeHost},
        Field{"SHOW_TITLE_IN_CONFERENCE", &UIPreference::showTitleInConference},
        Field{"SHOW_OPTION_PINVIDEO", &UIPreference::showOptionPinVideo},
        Field{"SHOW_BTN_MINIMIZE", &UIPreference::showBtnMinimize},
        Field{"SHOW_BTN_STAGE_VIEW", &UIPreference::showBtnStageView},
        Field{"SHOW_DNAME_IN_PREVIEW", &UIPreference::showBtnDisplayNameInPreview},
        Field{"SHOW_END_BTN", &UIPreference::showEndBtn},
        Field{"SHOW_BTN_MUTE_VIDEO", &UIPreference::showBtnMuteVideo},
        Field{"SHOW_BTN_CHAT", &UIPreference::showBtnChat},
        Field{"SHOW_BTN_START_STREAMING", &UIPreference::showBtnStartStreaming},
        Field{"ALLOW_ASSIGN_AND_LEAVE", &UIPreference::allowAssignAndLeave}.onNewLine(),
        Field{"SHOW_BTN_SETTINGS", &UIPreference::showBtnSettings},
        Field{"SHOW_BTN_GRID_VIEW", &UIPreference::showBtnGridView},
        Field{"SHOW_OPTION_MAKE_COHOST", &UIPreference::showOptionMakeCoHost},
        Field{"EDIT_DNAME_IN_PREVIEW", &UIPreference::editDisplayNameInPreview},
        Field{"SHOW_BACK_BTN", &UIPreference::showBackBtn},
        Field{"SHOW_OPTION_SPOTLIGHT", &UIPreference::showOptionSpotlight},
        Field{"SHOW_BTN_START_RECORDING", &UIPreference::showBtnStartRecording},
        Field{"SHOW_AUDIO_OUTPUT_DROPDOWN", &UIPreference::showAudioOutputDropdown},
        Field{"SHOW_USER_OPTION_MUTE", &UIPreference::showUserOptionMute},
        Field{"SHOW_BTN_PARTICIPANTS", &UIPreference::showBtnParticipants},
        Field{"SHOW_ACTIVE_SPEAKER_GRID_VIEW", &UIPreference::showActiveSpeakerGridView},
        Field{"SHOW_OPTION_UPDATE_ROLE", &UIPreference::showOptionUpdateRole},
    }
        .inBraces();

}  // namespace halvane
