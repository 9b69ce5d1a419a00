#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "meetingsclient/data/remote/event_log/ondri_log.h"
#include "platform/media/signaling.h"
#include "records/fields.h"
#include "records/ordered_map.h"

namespace halvane {

enum class MediaConnectionMode { AUDIO, VIDEO, SCREEN_SHARE };

enum class MediaConnectionOperation {
  OFFER,
  ANSWER,
  /// The screen-share down-stream has received a stream.
  REMOTE_VIDEO,
  /// A down-stream has closed its peer connection and needs a new offer.
  RECONNECTION,
  CONNECTED,
  FAILED,
  AUDIO_MESSAGE,
  VIDEO_MESSAGE,
  GRID_DETAILS,
  GRID_TIMESTAMP,
};

/// Stream id to RTP timestamp.
using StreamTimestamps = std::map<std::string, std::int64_t>;
/// What the media server says of each grid page, by page number.
using GridPageDetails = std::map<std::int32_t, std::map<std::string, std::string>>;

/// One event of a connection.
struct OndriMeetingsMediaData {
  MediaConnectionOperation mediaOperation = MediaConnectionOperation::OFFER;
  /// Always present in an OFFER or ANSWER, like `iceCandidate`.
  std::optional<std::string> sdp;
  std::optional<std::string> screenShareStreamId;
  bool reconnection = false;
  /// The description comes from a peer connection that tries another TURN server.
  bool retry = false;
  std::optional<std::int32_t> gridPageNumber;
  /// The active speakers, or the users of `streamIds`, position by position.
  std::optional<std::vector<std::string>> userIds;
  std::optional<std::vector<std::string>> streamIds;
  std::optional<OrderedMap<std::string, std::string>> streamIdUserId;
  std::optional<StreamTimestamps> streamIdTimestamp;
  std::optional<GridPageDetails> gridPageDetails;
  std::optional<IceCandidate> iceCandidate;
  std::optional<IceConnectionState> iceConnectionState;

  bool operator==(const OndriMeetingsMediaData&) const = default;
};

template <>
inline constexpr auto fields<OndriMeetingsMediaData> = Fields{
    Field{&OndriMeetingsMediaData::mediaOperation},
    Field{&OndriMeetingsMediaData::sdp}.presenceOnly(),
    Field{&OndriMeetingsMediaData::screenShareStreamId},
    Field{&OndriMeetingsMediaData::reconnection},
    Field{&OndriMeetingsMediaData::retry},
    Field{&OndriMeetingsMediaData::gridPageNumber},
    Field{&OndriMeetingsMediaData::userIds},
    Field{&OndriMeetingsMediaData::streamIds},
    Field{&OndriMeetingsMediaData::streamIdUserId},
    Field{&OndriMeetingsMediaData::streamIdTimestamp},
    Field{&OndriMeetingsMediaData::gridPageDetails},
    Field{&OndriMeetingsMediaData::iceCandidate}.presenceOnly(),
    Field{&OndriMeetingsMediaData::iceConnectionState},
};

/// The local candidates that waited for the server, with what their request must say.
struct SetAnswerData {
  std::vector<std::string> iceCandidates;
  bool reconnection = false;
  Category subCategory = Category::UNDEFINED;

  bool operator==(const SetAnswerData&) const = default;
};

template <>
inline constexpr auto fields<SetAnswerData> = Fields{
    Field{&SetAnswerData::iceCandidates}.presenceOnly(),
    Field{&SetAnswerData::reconnection},
    Field{&SetAnswerData::subCategory},
};

/// Takes each later batch of a connection's local candidates, which is never empty.
using CandidateSender =
    std::function<void(std::vector<std::string> iceCandidates, bool reconnection, Category subCategory)>;

/// Whether the messaging channel is connected at this moment. Only true counts.
using TolmConnected = std::function<std::optional<bool>()>;

/// The relays that the conference server names. It gives all three parts or none.
struct TurnDetails {
  std::string turnUserName;
  std::string turnCredential;
  /// The URLs of each server.
  std::vector<std::vector<std::string>> turnServers;
};

}  // namespace halvane
