#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "meetingsclient/webrtcconnection/media_data.h"
#include "meetingsclient/webrtcconnection/peer_connection_stats.h"
#include "records/json_value.h"

// The documents that travel as the "syncData" of data-channel packets.
namespace halvane {

/// Tells whose video each stream carries.
struct VideoSlotMap {
  OrderedMap<std::string, std::string> streamIdUserId;
  std::optional<StreamTimestamps> streamIdTimestamp;
};

struct ActiveSpeakers {
  std::vector<std::string> userIds;
};

/// A received document. Any other than the first two kinds stays as it came.
using DataChannelMessage = std::variant<VideoSlotMap, ActiveSpeakers, JsonObject>;

/// Throws `JsonError`.
DataChannelMessage readMessage(std::string_view syncData);

/// The VIDEO_MESSAGE of a slot map, in the order of the session's video streams. Without those it has only timestamps.
OndriMeetingsMediaData videoEventOf(const VideoSlotMap& slots, const std::optional<StreamSsrcMap>& videoStreams);

/// The GRID_DETAILS or GRID_TIMESTAMP that `data` stands for, if any. Throws `JsonError`.
std::optional<OndriMeetingsMediaData> gridEventOf(const JsonObject& data);

struct GridPageRequest {
  std::string conferenceId;
  /// The session's own user.
  std::string userId;
  std::int32_t pageNumber = 1;
  std::string mediaServerIp;
  /// The users whose video the page shows.
  std::vector<std::string> userIds;
  /// User id to the stream that already carries the user's video.
  std::map<std::string, std::string> subscribedStreams;
};

struct GridSubscription {
  std::string syncData;
  StreamUserMap streamIdUserId;
};

/// Lets users keep their streams, and gives the free ones to the others. Throws if there are too few of those, or if
/// the request changes nothing.
GridSubscription subscriptionFor(const GridPageRequest& request, const StreamSsrcMap& gridStreams);

/// 26 random letters and digits.
std::string newProcessId();

}  // namespace halvane
