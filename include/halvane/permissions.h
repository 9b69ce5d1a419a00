/*
 * Answers yes-or-no questions about two bit sets, one for a user's rights and one for a
 * conference's restrictions. Each predicate hands its enum entry to `hasBit` as a bit number;
 * nothing is stored, and all of it can run at compile time. An absent value makes every predicate
 * false, which means opposite things for the two: the user is granted nothing, and the conference
 * restricts nothing.
 */
#pragma once

#include <cstdint>
#include <optional>

namespace halvane {

/// A bit set as the server sends it. An absent one has no bit set.
using AclValue = std::optional<std::int32_t>;

// The presence test comes first, so an absent value is never dereferenced. The cast makes the
// shift fill with zeros even for a negative value, and `>>` binds tighter than `&`. For 5, bit 2
// gives 5 >> 2 = 1, so true; bit 1 gives 2, whose lowest bit is 0, so false. `bit` must lie
// between 0 and 31.
constexpr bool hasBit(AclValue acl, int bit) { return acl && (static_cast<std::uint32_t>(*acl) >> bit & 1) == 1; }

/// What a user may do. An entry's ordinal is its bit in the value that the server sends.
struct UserACL {
  // The values are implicit, from `START` at 0 to `APPROVE_REJECT_SHARE_REQUEST` at 23, so
  // inserting, removing or sorting entries would shift every later bit. Entries without a
  // predicate, such as `KICK_OUT`, hold their place for the same reason.
  enum Entry : int {
    START,
    END,
    RECORDING,
    APPROVE_REJECT_SPEAKER,
    MUTE_UN_MUTE_ALL,
    RING,
    RING_ALL,
    KICK_OUT,
    SCREEN_SHARE,
    END_PARTICIPANT_SCREEN_SHARE,
    VIEW_CHAT,
    SEND_CHAT_MSG,
    VIEW_EMOTIONS,
    SEND_EMOTIONS,
    SILENT_PARTICIPANT,
    LIVESTREAM_STUDIO,
    SKIP_WAITING_ROOM,
    APPROVE_REJECT_JOIN_REQUEST,
    JOIN_APPROVED,
    SWITCH_MEMBER_MODE,
    SPOTLIGHT,
    EXCLUDE_CONFERENCE_ACL,
    OVERRIDE_RESTRICT_SHARE,
    APPROVE_REJECT_SHARE_REQUEST,
  };

  static constexpr bool isStartActionAllowed(AclValue acl) { return hasBit(acl, START); }
  static constexpr bool isEndActionAllowed(AclValue acl) { return hasBit(acl, END); }
  static constexpr bool isRecordingActionAllowed(AclValue acl) { return hasBit(acl, RECORDING); }
  static constexpr bool isApproveRejectSpeakerActionAllowed(AclValue acl) {
    return hasBit(acl, APPROVE_REJECT_SPEAKER);
  }
  static constexpr bool isMuteUnMuteAllActionAllowed(AclValue acl) { return hasBit(acl, MUTE_UN_MUTE_ALL); }
  static constexpr bool isRingActionAllowed(AclValue acl) { return hasBit(acl, RING); }
  static constexpr bool isRingAllActionAllowed(AclValue acl) { return hasBit(acl, RING_ALL); }
  static constexpr bool isScreenShareActionAllowed(AclValue acl) { return hasBit(acl, SCREEN_SHARE); }
  static constexpr bool isEndScreenShareActionAllowed(AclValue acl) {
    return hasBit(acl, END_PARTICIPANT_SCREEN_SHARE);
  }
  static constexpr bool isViewEmotionsActionAllowed(AclValue acl) { return hasBit(acl, VIEW_EMOTIONS); }
  static constexpr bool isSendEmotionsActionAllowed(AclValue acl) { return hasBit(acl, SEND_EMOTIONS); }
  static constexpr bool isSilentMember(AclValue acl) { return hasBit(acl, SILENT_PARTICIPANT); }
  static constexpr bool isSkipWaitingRoomActionAllowed(AclValue acl) { return hasBit(acl, SKIP_WAITING_ROOM); }
  static constexpr bool isApproveRejectJoinRequestActionAllowed(AclValue acl) {
    return hasBit(acl, APPROVE_REJECT_JOIN_REQUEST);
  }
  static constexpr bool isJoinActionApproved(AclValue acl) { return hasBit(acl, JOIN_APPROVED); }
  static constexpr bool isSwitchMemberModeActionAllowed(AclValue acl) { return hasBit(acl, SWITCH_MEMBER_MODE); }
  static constexpr bool isSpotlightActionAllowed(AclValue acl) { return hasBit(acl, SPOTLIGHT); }
  static constexpr bool isExcludeConferenceACL(AclValue acl) { return hasBit(acl, EXCLUDE_CONFERENCE_ACL); }
  // Reads the user's value alone. Whether the conference restricts sharing is a separate question
  // to `ConferenceACL`, with its own value.
  static constexpr bool isOverrideRestrictScreenShare(AclValue acl) { return hasBit(acl, OVERRIDE_RESTRICT_SHARE); }
  static constexpr bool isApproveRejectScreenShareRequestActionAllowed(AclValue acl) {
    return hasBit(acl, APPROVE_REJECT_SHARE_REQUEST);
  }
};

/// What a conference restricts. An entry's ordinal is its bit in the value that the server sends.
struct ConferenceACL {
  // Numbered from 0 independently of `UserACL`: bit 4 is `RESTRICT_SCREEN_SHARE` here and
  // `MUTE_UN_MUTE_ALL` there. Both sets have the type `AclValue`, so passing the wrong one
  // compiles.
  enum Entry : int {
    ENABLE_WAITING_ROOM,
    MUTE_ALL_PARTICIPANTS,
    RESTRICT_UN_MUTE_AUDIO,
    RESTRICT_UN_MUTE_VIDEO,
    RESTRICT_SCREEN_SHARE,
    RESTRICT_ASSIGN_CO_HOST,
    DISALLOW_SCREEN_SHARE,
    RESTRICT_VIDEO,
  };

  static constexpr bool isEnableWaitingRoom(AclValue acl) { return hasBit(acl, ENABLE_WAITING_ROOM); }
  static constexpr bool isMuteAllParticipants(AclValue acl) { return hasBit(acl, MUTE_ALL_PARTICIPANTS); }
  static constexpr bool isRestrictUnMuteAudio(AclValue acl) { return hasBit(acl, RESTRICT_UN_MUTE_AUDIO); }
  static constexpr bool isRestrictUnMuteVideo(AclValue acl) { return hasBit(acl, RESTRICT_UN_MUTE_VIDEO); }
  // Independent of `isDisallowScreenShare`: a value of 64 has only bit 6 set, so that one is true
  // and this one false. Code that cares about both has to ask both.
  static constexpr bool isRestrictScreenShare(AclValue acl) { return hasBit(acl, RESTRICT_SCREEN_SHARE); }
  static constexpr bool isRestrictAssignCoHost(AclValue acl) { return hasBit(acl, RESTRICT_ASSIGN_CO_HOST); }
  static constexpr bool isDisallowScreenShare(AclValue acl) { return hasBit(acl, DISALLOW_SCREEN_SHARE); }
  static constexpr bool isRestrictVideo(AclValue acl) { return hasBit(acl, RESTRICT_VIDEO); }
};

}  // namespace halvane
