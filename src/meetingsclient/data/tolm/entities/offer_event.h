/*
 * Describes the push record that offers one down-stream and, in the same message, gives a snapshot
 * of the meeting: its members, mute and spotlight state, video grid, time limit and waiting room.
 * Smaller structs model the nested JSON objects, and each has a table of wire keys that is
 * declared ahead of the table of the record that contains it. Most members are optional because
 * the record itself demands none of them, so a handler has to test what it reads. The stream lists
 * and the grid lists are parallel arrays, joined by position.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "meetingsclient/data/tolm/entities/push_record.h"
#include "meetingsclient/data/tolm/entities/record_parts.h"
#include "records/json_value.h"
#include "records/ordered_map.h"

namespace halvane {

// Both members are optional, so a host object that is present may still lack an id. Test the id
// itself before using it to find the sharer in `members`.
struct HostResponse {
  std::optional<std::string> name;
  std::optional<std::string> id;

  bool operator==(const HostResponse&) const = default;
};

template <>
inline constexpr auto fields<HostResponse> =
    Fields{
        Field{"name", &HostResponse::name},
        Field{"id", &HostResponse::id},
    }
        .inBraces();

/// The server's offer for one down-stream, with the whole meeting as the server sees it.
struct HandleOfferSDPResponse : PushRecord {
  // One value of the `members` map. The map key already names the user, and `id` repeats an
  // identity from inside the object under the key "juid", which may be empty even though the map
  // key is there.
  struct MembersResponse {
    struct MemberHoldResponse {
      std::optional<std::string> status;

      bool operator==(const MemberHoldResponse&) const = default;
    };

    std::optional<std::string> id;
    std::optional<std::string> name;
    std::optional<std::string> memberType;
    // Starts as a held false, not as an empty optional. A test such as `if (hasRequestedToSpeak)`
    // asks only whether a value is held and is true for a fresh record, so compare the value:
    // `hasRequestedToSpeak == true`.
    std::optional<bool> hasRequestedToSpeak = false;
    // Empty means that the event did not describe the microphone, which is not the same as
    // unmuted: MemberAudioResponse has its own `muted` flag for that.
    std::optional<MemberAudioResponse> audio;
    std::optional<MemberVideoResponse> video;
    std::optional<MemberHoldResponse> hold;
    std::optional<std::int64_t> firstJoinedTime;
    std::optional<std::int64_t> joinedTime;

    bool operator==(const MembersResponse&) const = default;
  };

  // The three flags are plain bools that start as false, so a missing flag reads as switched off.
  // Who acted, when, and for which users stay optional and can be empty even while `enabled` is
  // true.
  struct SpotLightModeResponse {
    std::optional<std::string> actionUserId;
    bool enabled = false;
    bool restrictSpeakersAudio = false;
    bool restrictSpeakersVideo = false;
    std::optional<std::int64_t> time;
    std::optional<std::vector<std::string>> userIds;

    bool operator==(const SpotLightModeResponse&) const = default;
  };

  struct AudioMuteAllResponse {
    bool muted = false;
    std::optional<std::int64_t> time;
    // The exceptions to `muted`. An empty optional and an empty list are different values and
    // compare unequal, though both name nobody.
    std::optional<std::vector<std::string>> excludedIds;
    bool unMuteRestricted = false;

    bool operator==(const AudioMuteAllResponse&) const = default;
  };

  std::optional<std::string> title;
  std::optional<std::string> conferenceHostId;
  /// `kAudioMode` or `kVideoMode`.
  std::optional<std::int32_t> connectionDataMode;
  std::optional<std::string> conferenceHostName;
  // meetingTimeLimit counts from here. A limit of 2700000 ms is 45 minutes, so an alert timing of
  // 10 means a warning 35 minutes after this time.
  std::optional<std::int64_t> startTime;
  std::optional<std::string> memberType;
  std::optional<std::string> memberConnectionMode;
  /// What starts switched off for an active member who takes part "on_demand": "audio", "video" or "audiovideo".
  std::optional<std::string> muteDataMode;
  std::optional<std::int32_t> speakerCount;
  std::optional<std::int32_t> mainSpeakerCount;
  std::optional<std::string> conferenceType;
  std::optional<std::string> connectionType;
  std::optional<std::string> connectionMode;
  /// `ConferenceACL` bits.
  std::optional<std::int32_t> conferenceACL;
  // This flag and the next two are plain bools, so a missing key and an explicit false look alike,
  // unlike the optional flags further down.
  bool isMixingEnabled = false;
  bool isReconnect = false;
  bool isRecordingEnabled = false;
  std::optional<std::string> sessionId;
  std::optional<std::string> turnUserName;
  std::optional<std::string> turnCredential;
  std::optional<std::vector<std::string>> turnServers;
  /// The URLs of each TURN server.
  std::optional<std::vector<std::vector<std::string>>> turnUrls;
  // The remote description for the stream. It is marked presenceOnly in the table, as the TURN
  // access data is, so that logs do not carry its text.
  std::optional<std::string> offerSdp;
  // Held back until SetRemoteIceCandidatesResponse allows them, as that event has no candidates of
  // its own. Dropping them once the offer is applied would leave nothing to add later.
  std::optional<std::vector<RemoteIceCandidatesResponse>> remoteIceCandidates;
  // Pairs by index with `ssrcList`, so reordering or filtering one list means doing the same to
  // the other.
  std::optional<std::vector<std::string>> streamIds;
  /// By user id.
  std::optional<OrderedMap<std::string, MembersResponse>> members;
  /// In a screen-share offer, the member who shares.
  std::optional<HostResponse> host;
  /// Matches `streamIds`, position by position.
  std::optional<std::vector<std::string>> ssrcList;
  // Two levels of string keys lead to each JSON object, one more than in
  // HandleConferenceStartResponse. The objects stay untyped, so their content must be checked
  // where it is read.
  std::optional<OrderedMap<std::string, OrderedMap<std::string, JsonObject>>> invitedMembersObject;
  // This and the next member have three states: empty, false and true. Testing the optional alone
  // tells only that the server sent something, so read the value too.
  std::optional<bool> isForceMuted;
  std::optional<bool> unMuteRestricted;
  // Parsed but marked hidden, and its name is missing from the printedAs string, so a log of this
  // record says nothing about it.
  std::optional<AudioMuteAllResponse> audioMuteAll;
  // The values are of no fixed JSON type, so check the kind of each one before reading it.
  std::optional<OrderedMap<std::string, JsonValue>> focusedMode;
  std::optional<std::string> mediaServerIp;
  /// Matches `videoGridStreamIds`, position by position.
  std::optional<std::vector<std::string>> videoGridSSRCList;
  // Grid streams are kept apart from `streamIds` and have their own parallel list. An index into
  // one pair means nothing in the other.
  std::optional<std::vector<std::string>> videoGridStreamIds;
  std::optional<VideoGridPageDetailsResponse> videoGridPageDetails;
  /// Which member each contributing source of the stage video carries.
  std::optional<OrderedMap<std::int64_t, std::string>> stageIdMap;
  /// How long the meeting may last from `startTime`, in milliseconds.
  std::optional<std::int64_t> meetingTimeLimit;
  /// The minutes before the limit at which to warn.
  std::optional<std::vector<std::int64_t>> expiryAlertBannerTiming;
  std::optional<std::string> screenType;
  std::optional<std::int64_t> firstJoinedTime;
  std::optional<std::int64_t> joinedTime;
  std::optional<CoHostsDetailsResponse> coHostsDetails;
  std::optional<SpotLightModeResponse> spotLightMode;
  // Filled from the key "waitingRoomParticipantsList", and the next member from
  // "rejectedParticipantsList". Search for the keys, not the member names, when matching this
  // record to a raw message.
  std::optional<std::vector<std::string>> waitingRoomRequestUserIds;
  std::optional<std::vector<std::string>> waitingRoomRequestRejectedUserIds;

  // Compares the snapshot and the PushRecord part, so a repeated offer with a new messageTime is
  // unequal to the earlier one.
  bool operator==(const HandleOfferSDPResponse&) const = default;
};

template <>
inline constexpr auto fields<HandleOfferSDPResponse::MembersResponse::MemberHoldResponse> = [] {
  using R = HandleOfferSDPResponse::MembersResponse::MemberHoldResponse;
  return Fields{
      Field{"status", &R::status},
  }
      .inBraces();
}();

// Comes after the table for the hold object and before the one for the whole offer, so that each
// nested table is declared before a table that refers to its type.
template <>
inline constexpr auto fields<HandleOfferSDPResponse::MembersResponse> = [] {
  using R = HandleOfferSDPResponse::MembersResponse;
  return Fields{
      Field{"juid", &R::id},
      Field{"name", &R::name},
      Field{"memberType", &R::memberType},
      Field{"hasRequestedToSpeak", &R::hasRequestedToSpeak},
      Field{"audio", &R::audio},
      Field{"video", &R::video},
      Field{"hold", &R::hold},
      Field{"firstJoinedTime", &R::firstJoinedTime},
      Field{"joinedTime", &R::joinedTime},
  }
      .inBraces();
}();

template <>
inline constexpr auto fields<HandleOfferSDPResponse::SpotLightModeResponse> = [] {
  using R = HandleOfferSDPResponse::SpotLightModeResponse;
  return Fields{
      Field{"actionUserId", &R::actionUserId},
      Field{"enabled", &R::enabled},
      Field{"restrictSpeakersAudio", &R::restrictSpeakersAudio},
      Field{"restrictSpeakersVideo", &R::restrictSpeakersVideo},
      Field{"time", &R::time},
      Field{"userIds", &R::userIds},
  }
      .inBraces();
}();

template <>
inline constexpr auto fields<HandleOfferSDPResponse::AudioMuteAllResponse> = [] {
  using R = HandleOfferSDPResponse::AudioMuteAllResponse;
  // The key is "unmuteRestricted" with a small m, while the member is unMuteRestricted. The same
  // spelling is used for the top-level flag and for MemberAudioResponse.
  return Fields{
      Field{"muted", &R::muted},
      Field{"time", &R::time},
      Field{"excludedIds", &R::excludedIds},
      Field{"unmuteRestricted", &R::unMuteRestricted},
  }
      .inBraces();
}();

template <>
inline constexpr auto fields<HandleOfferSDPResponse> = [] {
  using R = HandleOfferSDPResponse;
  // The string at the end lists member names in the order for logs, apart from the order of this
  // table. It names the members listed here except the two marked hidden, audioMuteAll and
  // stageIdMap. Renaming a member therefore means changing the string as well, while the quoted
  // keys must stay as the server sends them.
  return Fields{
      Field{"title", &R::title},
      Field{"conferenceHostId", &R::conferenceHostId},
      Field{"connectionDataMode", &R::connectionDataMode},
      Field{"conferenceHostName", &R::conferenceHostName},
      kConferenceIdField,
      Field{"startTime", &R::startTime},
      Field{"memberType", &R::memberType},
      Field{"memberConnectionMode", &R::memberConnectionMode},
      Field{"muteDataMode", &R::muteDataMode},
      Field{"speakerCount", &R::speakerCount},
      Field{"mainSpeakerCount", &R::mainSpeakerCount},
      kMessageTimeField,
      Field{"conferenceType", &R::conferenceType},
      Field{"connectionType", &R::connectionType},
      Field{"connectionMode", &R::connectionMode},
      Field{"conferenceACL", &R::conferenceACL},
      Field{"isMixingEnabled", &R::isMixingEnabled},
      Field{"isReconnect", &R::isReconnect},
      Field{"isRecordingEnabled", &R::isRecordingEnabled},
      Field{"sessionId", &R::sessionId},
      Field{"turnUserName", &R::turnUserName}.presenceOnly(),
      Field{"turnCredential", &R::turnCredential}.presenceOnly(),
      Field{"turnServers", &R::turnServers}.presenceOnly(),
      Field{"turnUrlsLists", &R::turnUrls}.presenceOnly(),
      Field{"offerSdp", &R::offerSdp}.presenceOnly().onNewLine(),
      Field{"remoteIceCandidates", &R::remoteIceCandidates},
      Field{"streamIds", &R::streamIds},
      Field{"members", &R::members},
      Field{"host", &R::host},
      Field{"ssrcList", &R::ssrcList},
      Field{"invitedMembersObject", &R::invitedMembersObject},
      Field{"isForceMuted", &R::isForceMuted},
      Field{"unmuteRestricted", &R::unMuteRestricted},
      Field{"audioMuteAll", &R::audioMuteAll}.hidden(),
      Field{"focusedMode", &R::focusedMode},
      Field{"mediaServerIp", &R::mediaServerIp},
      Field{"videoGridSsrcList", &R::videoGridSSRCList},
      Field{"videoGridStreamIds", &R::videoGridStreamIds},
      Field{"videoGridPageDetails", &R::videoGridPageDetails},
      Field{"stageIdMap", &R::stageIdMap}.hidden(),
      Field{"ttl", &R::meetingTimeLimit},
      Field{"expiryalertbannertiming", &R::expiryAlertBannerTiming},
      Field{"screenType", &R::screenType},
      Field{"firstJoinedTime", &R::firstJoinedTime},
      Field{"joinedTime", &R::joinedTime},
      Field{"cohostsDetails", &R::coHostsDetails},
      Field{"spotLightMode", &R::spotLightMode},
      Field{"waitingRoomParticipantsList", &R::waitingRoomRequestUserIds},
      Field{"rejectedParticipantsList", &R::waitingRoomRequestRejectedUserIds},
      kActionIdField,
  }
      .inBraces()
      .printedAs(
          "conferenceId title conferenceHostId connectionDataMode conferenceHostName startTime memberType "
          "memberConnectionMode muteDataMode speakerCount mainSpeakerCount messageTime conferenceType "
          "connectionType connectionMode conferenceACL isMixingEnabled isReconnect isRecordingEnabled sessionId "
          "turnUserName turnCredential turnServers turnUrls offerSdp remoteIceCandidates streamIds members host "
          "ssrcList invitedMembersObject isForceMuted unMuteRestricted focusedMode mediaServerIp videoGridSSRCList "
          "videoGridStreamIds videoGridPageDetails meetingTimeLimit expiryAlertBannerTiming screenType "
          "firstJoinedTime joinedTime coHostsDetails spotLightMode waitingRoomRequestUserIds "
          "waitingRoomRequestRejectedUserIds actionId");
}();

}  // namespace halvane
