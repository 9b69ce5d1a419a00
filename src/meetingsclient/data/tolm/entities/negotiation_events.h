/*
 * Describes three push records that take a meeting's media from its start to connected streams,
 * each with a compile-time table that ties wire keys to members and sets how the record is logged.
 * The start event brings the first down-stream offers and the TURN access, while the answer event
 * replies to something the client itself offered. Candidates inside a down-stream offer wait for
 * the third event, which only signals that they may be added. The meeting id, time stamp and
 * action id come from PushRecord, so each table lists those shared fields beside its own.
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

// The events that open a started meeting's media.
namespace halvane {

/// The meeting that the user asked to start has begun. Carries the first offers of the down-streams.
struct HandleConferenceStartResponse : PushRecord {
  struct ConferenceStartOfferDetailsResponse {
    struct DownStreamOfferResponse {
      std::optional<std::string> offerSdp;
      // Keep these after reading the offer, since SetRemoteIceCandidatesResponse gives the
      // go-ahead without sending them again. WebRTC takes a remote candidate only once the remote
      // description is set, so offerSdp has to be applied first.
      std::optional<std::vector<RemoteIceCandidatesResponse>> remoteIceCandidates;
      /// Matches `streamIds`, position by position.
      std::optional<std::vector<std::string>> ssrcList;
      // Entry 1 here goes with entry 1 of `ssrcList`. The two lists are separate optionals and
      // nothing in the type ties their lengths, so check both before pairing them.
      std::optional<std::vector<std::string>> streamIds;

      bool operator==(const DownStreamOfferResponse&) const = default;
    };

    std::optional<DownStreamOfferResponse> audio;
    std::optional<DownStreamOfferResponse> video;

    bool operator==(const ConferenceStartOfferDetailsResponse&) const = default;
  };

  std::optional<std::string> title;
  std::optional<std::string> conferenceHostId;
  /// `kAudioMode` or `kVideoMode`.
  std::optional<std::int32_t> connectionDataMode;
  std::optional<std::string> conferenceHostName;
  // The base for the time limit below. With a meetingTimeLimit of 3600000 and an alert timing of
  // 5, the limit falls 3600000 ms after this time and the warning 5 * 60000 = 300000 ms earlier,
  // at 3300000 ms. Without a start time neither moment can be placed.
  std::optional<std::int64_t> startTime;
  std::optional<std::int32_t> speakerCount;
  std::optional<std::int32_t> mainSpeakerCount;
  std::optional<std::string> conferenceType;
  // A plain bool, so a reader cannot tell a missing key from an explicit false.
  bool isMixingEnabled = false;
  std::optional<std::string> sessionId;
  std::optional<ConferenceStartOfferDetailsResponse> offerDetails;
  std::optional<std::string> turnUserName;
  std::optional<std::string> turnCredential;
  // A string key leads straight to a JSON object here. The member of the same name in
  // HandleOfferSDPResponse has one more level of map, so code written for one does not fit the
  // other.
  std::optional<OrderedMap<std::string, JsonObject>> invitedMembersObject;
  std::optional<OrderedMap<std::string, std::string>> scope;
  std::optional<std::vector<std::string>> turnServers;
  /// The URLs of each TURN server.
  std::optional<std::vector<std::vector<std::string>>> turnUrls;
  std::optional<std::string> mediaServerDomain;
  /// Matches `videoGridStreamIds`, position by position.
  std::optional<std::vector<std::string>> videoGridSSRCList;
  std::optional<std::vector<std::string>> videoGridStreamIds;
  std::optional<VideoGridPageDetailsResponse> videoGridPageDetails;
  /// Which member each contributing source of the stage video carries.
  std::optional<OrderedMap<std::int64_t, std::string>> stageIdMap;
  /// How long the meeting may last from `startTime`, in milliseconds.
  std::optional<std::int64_t> meetingTimeLimit;
  /// The minutes before the limit at which to warn.
  std::optional<std::vector<std::int64_t>> expiryAlertBannerTiming;

  // Compares the PushRecord part as well, so two events with equal content but a different
  // messageTime or actionId are unequal.
  bool operator==(const HandleConferenceStartResponse&) const = default;
};

// Stands before the table of the enclosing record, because C++ wants a specialization declared
// before its first use could instantiate the primary template.
template <>
inline constexpr auto
    fields<HandleConferenceStartResponse::ConferenceStartOfferDetailsResponse::DownStreamOfferResponse> = [] {
      using R = HandleConferenceStartResponse::ConferenceStartOfferDetailsResponse::DownStreamOfferResponse;
      // The key "ssrclist" is all lower case here, while HandleOfferSDPResponse reads "ssrcList".
      // The spelling belongs to the wire format, so do not align the two.
      return Fields{
          Field{"offerSdp", &R::offerSdp}.presenceOnly(),
          Field{"remoteIceCandidates", &R::remoteIceCandidates},
          Field{"ssrclist", &R::ssrcList},
          Field{"streamIds", &R::streamIds},
      }
          .inBraces();
    }();

template <>
inline constexpr auto fields<HandleConferenceStartResponse::ConferenceStartOfferDetailsResponse> = [] {
  using R = HandleConferenceStartResponse::ConferenceStartOfferDetailsResponse;
  return Fields{
      Field{"audio", &R::audio},
      Field{"video", &R::video},
  }
      .inBraces();
}();

template <>
inline constexpr auto fields<HandleConferenceStartResponse> = [] {
  using R = HandleConferenceStartResponse;
  // Keys and member names differ in places: "ttl" fills meetingTimeLimit and "turnUrlsLists" fills
  // turnUrls. The string given to printedAs uses the member names and its own order, with
  // conferenceId first. A new member needs its name in that string, or a hidden() mark such as
  // stageIdMap has, which the string leaves out.
  return Fields{
      Field{"title", &R::title},
      Field{"conferenceHostId", &R::conferenceHostId},
      Field{"connectionDataMode", &R::connectionDataMode},
      Field{"conferenceHostName", &R::conferenceHostName},
      kConferenceIdField,
      Field{"startTime", &R::startTime},
      Field{"speakerCount", &R::speakerCount},
      Field{"mainSpeakerCount", &R::mainSpeakerCount},
      kMessageTimeField,
      Field{"conferenceType", &R::conferenceType},
      Field{"isMixingEnabled", &R::isMixingEnabled},
      Field{"sessionId", &R::sessionId},
      Field{"offerDetails", &R::offerDetails},
      Field{"turnUserName", &R::turnUserName}.presenceOnly(),
      Field{"turnCredential", &R::turnCredential}.presenceOnly(),
      Field{"invitedMembersObject", &R::invitedMembersObject}.onNewLine(),
      Field{"scope", &R::scope},
      Field{"turnServers", &R::turnServers}.presenceOnly(),
      Field{"turnUrlsLists", &R::turnUrls}.presenceOnly(),
      Field{"mediaServerDomain", &R::mediaServerDomain},
      Field{"videoGridSsrcList", &R::videoGridSSRCList},
      Field{"videoGridStreamIds", &R::videoGridStreamIds},
      Field{"videoGridPageDetails", &R::videoGridPageDetails},
      Field{"stageIdMap", &R::stageIdMap}.hidden(),
      Field{"ttl", &R::meetingTimeLimit},
      Field{"expiryalertbannertiming", &R::expiryAlertBannerTiming},
      kActionIdField,
  }
      .inBraces()
      .printedAs(
          "conferenceId title conferenceHostId connectionDataMode conferenceHostName startTime speakerCount "
          "mainSpeakerCount messageTime conferenceType isMixingEnabled sessionId offerDetails turnUserName "
          "turnCredential invitedMembersObject scope turnServers turnUrls mediaServerDomain videoGridSSRCList "
          "videoGridStreamIds videoGridPageDetails meetingTimeLimit expiryAlertBannerTiming actionId");
}();

/// The server's answer to an offer of an up-stream or of the data channel.
struct HandleAnswerSdpResponse : PushRecord {
  /// `kAudioMode` or `kVideoMode`.
  std::optional<std::int32_t> connectionDataMode;
  // In WebRTC these can be added only after answerSdp has been set as the remote description.
  std::optional<std::vector<RemoteIceCandidatesResponse>> remoteIceCandidates;
  std::optional<std::string> answerSdp;
  std::optional<std::string> mediaServerIp;
  std::optional<std::string> connectionType;

  bool operator==(const HandleAnswerSdpResponse&) const = default;
};

template <>
inline constexpr auto fields<HandleAnswerSdpResponse> =
    Fields{
        kConferenceIdField,
        Field{"connectionDataMode", &HandleAnswerSdpResponse::connectionDataMode},
        Field{"remoteIceCandidates", &HandleAnswerSdpResponse::remoteIceCandidates},
        Field{"answerSdp", &HandleAnswerSdpResponse::answerSdp}.presenceOnly(),
        Field{"mediaServerIp", &HandleAnswerSdpResponse::mediaServerIp},
        Field{"connectionType", &HandleAnswerSdpResponse::connectionType},
        kMessageTimeField,
        kActionIdField,
    }
        .inBraces();

/// A down-stream may now add the candidates that came with its offer. The event itself carries none.
struct SetRemoteIceCandidatesResponse : PushRecord {
  std::optional<std::string> conferenceHostId;
  /// `kAudioMode` or `kVideoMode`.
  std::optional<std::int32_t> connectionDataMode;
  std::optional<std::string> connectionType;

  bool operator==(const SetRemoteIceCandidatesResponse&) const = default;
};

template <>
inline constexpr auto fields<SetRemoteIceCandidatesResponse> =
    Fields{
        Field{"conferenceHostId", &SetRemoteIceCandidatesResponse::conferenceHostId},
        Field{"connectionDataMode", &SetRemoteIceCandidatesResponse::connectionDataMode},
        Field{"connectionType", &SetRemoteIceCandidatesResponse::connectionType},
        kConferenceIdField,
        kMessageTimeField,
        kActionIdField,
    }
        .inBraces()
        .printedAs("conferenceId conferenceHostId connectionDataMode connectionType messageTime actionId");

}  // namespace halvane
