/*
 * Describes the pushes about muting, unmute restrictions, conference rights and title, host and
 * co-host changes, recording and screen sharing. Each struct extends PushRecord with optional
 * values, and the fields table after it names the JSON keys and, where printedAs is used, a
 * different order for the text form. AVStatusResponse is the shared building block for a medium's
 * state. The records neither combine nor apply anything: a reader must check which parts are
 * present and merge them into its own state.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "meetingsclient/data/tolm/entities/push_record.h"
#include "meetingsclient/data/tolm/entities/record_parts.h"

// The events about moderation and the meeting's controls.
namespace halvane {

// Held in an optional by its users, which gives three cases: absent says nothing about the medium,
// muted true says it is off, and muted false says it is not muted.
struct AVStatusResponse {
  bool muted = false;

  bool operator==(const AVStatusResponse&) const = default;
};

template <>
inline constexpr auto fields<AVStatusResponse> =
    Fields{
        Field{"muted", &AVStatusResponse::muted},
    }
        .inBraces();

/// A member's microphone or camera was switched.
struct HandleAVStatusResponse : PushRecord {
  // Wraps a single text, because the JSON nests the state in an object of its own. Both the object
  // and its state may be absent.
  struct AVHoldStatusResponse {
    std::optional<std::string> state;

    bool operator==(const AVHoldStatusResponse&) const = default;
  };

  /// The member whose state this is.
  std::optional<std::string> connectionHostId;
  std::optional<AVStatusResponse> audio;
  // Has the same shape as audio, so for the camera too the flag is called muted. An event may
  // carry one medium without the other.
  std::optional<AVStatusResponse> video;
  std::optional<AVHoldStatusResponse> hold;
  std::optional<std::string> actionUserId;
  bool unMuteRestricted = false;

  bool operator==(const HandleAVStatusResponse&) const = default;
};

template <>
inline constexpr auto fields<HandleAVStatusResponse::AVHoldStatusResponse> = [] {
  using R = HandleAVStatusResponse::AVHoldStatusResponse;
  return Fields{
      Field{"state", &R::state},
  }
      .inBraces();
}();

// The JSON key is unmuteRestricted, with a small m, although the member is unMuteRestricted. The
// same holds for the other records here that have this flag.
template <>
inline constexpr auto fields<HandleAVStatusResponse> =
    Fields{
        kConferenceIdField,
        kMessageTimeField,
        Field{"connectionHostId", &HandleAVStatusResponse::connectionHostId},
        Field{"audio", &HandleAVStatusResponse::audio},
        Field{"video", &HandleAVStatusResponse::video},
        Field{"hold", &HandleAVStatusResponse::hold},
        Field{"actionUserId", &HandleAVStatusResponse::actionUserId},
        Field{"unmuteRestricted", &HandleAVStatusResponse::unMuteRestricted},
        kActionIdField,
    }
        .inBraces();

/// All were muted, or asked to unmute.
struct HandleMuteAllStatusResponse : PushRecord {
  std::optional<std::string> actionUserId;
  // The muted flag inside is what tells muting from a request to unmute, since both arrive as this
  // one record. With audio absent, neither can be concluded.
  std::optional<AVStatusResponse> audio;
  bool unMuteRestricted = false;
  // An absent list and an empty one are different values and compare as unequal, though neither
  // names anyone to leave out.
  std::optional<std::vector<std::string>> excludedIds;

  bool operator==(const HandleMuteAllStatusResponse&) const = default;
};

template <>
inline constexpr auto fields<HandleMuteAllStatusResponse> =
    Fields{
        kConferenceIdField,
        Field{"actionUserId", &HandleMuteAllStatusResponse::actionUserId},
        kMessageTimeField,
        Field{"audio", &HandleMuteAllStatusResponse::audio},
        Field{"unmuteRestricted", &HandleMuteAllStatusResponse::unMuteRestricted},
        Field{"excludedIds", &HandleMuteAllStatusResponse::excludedIds},
        kActionIdField,
    }
        .inBraces();

/// Unmuting was restricted for all, or allowed again.
struct HandleUnMuteRestrictionStatusResponse : PushRecord {
  // Here the flag and the excluded ids sit inside audio, while HandleMuteAllStatusResponse has
  // them at the top level. A reader must therefore check that audio is present before reading the
  // restriction.
  struct UnMuteRestrictedAudioResponse {
    std::optional<std::vector<std::string>> excludedIds;
    bool unMuteRestricted = false;

    bool operator==(const UnMuteRestrictedAudioResponse&) const = default;
  };

  std::optional<std::string> actionUserId;
  std::optional<UnMuteRestrictedAudioResponse> audio;
  // Separate from the message time that the shared field supplies; both can be present in one
  // event.
  std::optional<std::int64_t> time;

  bool operator==(const HandleUnMuteRestrictionStatusResponse&) const = default;
};

template <>
inline constexpr auto fields<HandleUnMuteRestrictionStatusResponse::UnMuteRestrictedAudioResponse> = [] {
  using R = HandleUnMuteRestrictionStatusResponse::UnMuteRestrictedAudioResponse;
  return Fields{
      Field{"excludedIds", &R::excludedIds},
      Field{"unmuteRestricted", &R::unMuteRestricted},
  }
      .inBraces();
}();

// The lambda is called on the spot, so fields is still a constant. It exists to give the long type
// name a local alias.
template <>
inline constexpr auto fields<HandleUnMuteRestrictionStatusResponse> = [] {
  using R = HandleUnMuteRestrictionStatusResponse;
  return Fields{
      Field{"actionUserId", &R::actionUserId},
      Field{"audio", &R::audio},
      kConferenceIdField,
      kMessageTimeField,
      Field{"time", &R::time},
      kActionIdField,
  }
      .inBraces();
}();

// The rights arrive as one integer of bits: 5, for example, has bits 0 and 2 set. Absent and 0
// must be kept apart, since 0 is a mask with no bit set and absent gives no mask at all.
struct HandleUpdateConferenceACLResponse : PushRecord {
  std::optional<std::string> module;
  /// `ConferenceACL` bits.
  std::optional<std::int32_t> conferenceACL;

  bool operator==(const HandleUpdateConferenceACLResponse&) const = default;
};

template <>
inline constexpr auto fields<HandleUpdateConferenceACLResponse> =
    Fields{
        kConferenceIdField,
        Field{"module", &HandleUpdateConferenceACLResponse::module},
        Field{"conferenceACL", &HandleUpdateConferenceACLResponse::conferenceACL},
        kMessageTimeField,
        kActionIdField,
    }
        .inBraces();

struct HandleUpdateConferenceTitleResponse : PushRecord {
  std::optional<std::string> actionUserId;
  std::optional<std::string> module;
  std::optional<std::string> title;

  bool operator==(const HandleUpdateConferenceTitleResponse&) const = default;
};

// Keys are listed in one order and printed in another: the text form starts with the conference
// and puts messageTime before module.
template <>
inline constexpr auto fields<HandleUpdateConferenceTitleResponse> = [] {
  using R = HandleUpdateConferenceTitleResponse;
  return Fields{
      Field{"actionUserId", &R::actionUserId},
      Field{"module", &R::module},
      kConferenceIdField,
      kMessageTimeField,
      Field{"title", &R::title},
      kActionIdField,
  }
      .inBraces()
      .printedAs("conferenceId actionUserId messageTime module title actionId");
}();

// Names the two hosts by id alone, whereas HandleUserOutResponse also carries their rights. The
// co-host details come along because a change of host may touch them too.
struct HandleReplacedHostResponse : PushRecord {
  std::optional<std::string> previousHostId;
  std::optional<std::string> assignedHostId;
  std::optional<CoHostsDetailsResponse> coHostsDetails;

  bool operator==(const HandleReplacedHostResponse&) const = default;
};

// The key read is cohostsDetails, but the text form prints the name as coHostsDetails.
template <>
inline constexpr auto fields<HandleReplacedHostResponse> =
    Fields{
        Field{"previousHostId", &HandleReplacedHostResponse::previousHostId},
        Field{"assignedHostId", &HandleReplacedHostResponse::assignedHostId},
        kConferenceIdField,
        Field{"cohostsDetails", &HandleReplacedHostResponse::coHostsDetails},
        kMessageTimeField,
        kActionIdField,
    }
        .inBraces()
        .printedAs("conferenceId previousHostId assignedHostId coHostsDetails messageTime actionId");

// The list is a full replacement, not a difference. If a and b were co-hosts and the event lists b
// and c, then a has lost the role and c has gained it. Adding the list to the old one would keep
// a.
struct HandleModifiedCoHostsResponse : PushRecord {
  std::optional<std::string> actionUserId;
  std::optional<std::string> module;
  /// All co-hosts after the change.
  std::optional<std::vector<std::string>> coHostUserIds;

  bool operator==(const HandleModifiedCoHostsResponse&) const = default;
};

template <>
inline constexpr auto fields<HandleModifiedCoHostsResponse> =
    Fields{
        kConferenceIdField,
        Field{"actionUserId", &HandleModifiedCoHostsResponse::actionUserId},
        kMessageTimeField,
        Field{"module", &HandleModifiedCoHostsResponse::module},
        Field{"cohostUserIds", &HandleModifiedCoHostsResponse::coHostUserIds},
        kActionIdField,
    }
        .inBraces();

// A third code table with meanings of its own: 3 is meeting_ended here but user_rejoined in
// kUserOutReasons.
inline constexpr CodeWord kRecordingReasons[] = {{1, "initiate"}, {2, "api_triggered"}, {3, "meeting_ended"}};

/// A recording started or stopped. Only the event's name tells which.
struct HandleRecordingResponse : PushRecord {
  std::optional<std::string> actionUserId;
  std::optional<std::string> recordingId;
  // Tells why, not whether, recording runs: the start and the stop event share this record, so the
  // direction has to come from the event's opr.
  std::optional<std::int32_t> reason;

  bool operator==(const HandleRecordingResponse&) const = default;
};

template <>
inline constexpr auto fields<HandleRecordingResponse> =
    Fields{
        Field{"actionUserId", &HandleRecordingResponse::actionUserId},
        Field{"recordingId", &HandleRecordingResponse::recordingId},
        kConferenceIdField,
        kMessageTimeField,
        Field{"reason", &HandleRecordingResponse::reason}.printedBy(wordOf<kRecordingReasons>),
        kActionIdField,
    }
        .inBraces()
        .printedAs("conferenceId actionUserId recordingId messageTime reason actionId");

// Names whose share ended. Being optional, the id has to be checked before it is compared with the
// current sharer.
struct HandleScreenShareEndResponse : PushRecord {
  std::optional<std::string> screenSharerId;

  bool operator==(const HandleScreenShareEndResponse&) const = default;
};

template <>
inline constexpr auto fields<HandleScreenShareEndResponse> =
    Fields{
        kConferenceIdField,
        Field{"screenSharerId", &HandleScreenShareEndResponse::screenSharerId},
        kMessageTimeField,
        kActionIdField,
    }
        .inBraces();

}  // namespace halvane
