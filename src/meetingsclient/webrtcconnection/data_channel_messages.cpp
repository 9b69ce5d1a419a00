/*
 * Translates between the JSON of the data channel and the engine's own types. `readMessage` sorts
 * an incoming text into video slots, active speakers or a plain object; `videoEventOf` and
 * `gridEventOf` then build media events from the first and the last. In the other direction,
 * `subscriptionFor` assigns video streams to the users of a grid page and writes the request for
 * it. The functions share no state, so each result depends on the arguments alone, except for the
 * random `newProcessId`.
 */
#include "meetingsclient/webrtcconnection/data_channel_messages.h"

#include <random>
#include <set>

#include "records/json.h"

namespace halvane {
namespace {

/// Reads a value that is encoded twice: a JSON string that holds JSON.
template <class T>
T embedded(const JsonValue& text) {
  // The inner `fromJson` removes the outer quoting, and `decode` parses what was inside: the JSON
  // string "[\"u1\"]" becomes the text ["u1"], then a list with the one entry u1.
  return decode<T>(fromJson<std::string>(text));
}

template <class T>
std::optional<T> memberOf(const JsonObject& object, std::string_view key) {
  const auto* member = object.if_contains(key);
  return member ? std::optional(fromJson<T>(*member)) : std::nullopt;
}

std::optional<std::string> memberText(const JsonObject& object, std::string_view key) {
  const auto* member = object.if_contains(key);
  return member ? primitiveText(*member) : std::nullopt;
}

std::optional<GridPageDetails> pageDetailsOf(const JsonObject& data) {
  const auto pages = memberOf<std::map<std::int32_t, JsonObject>>(data, "page_details");
  if (!pages) return std::nullopt;
  GridPageDetails details;
  for (const auto& [number, page] : *pages) {
    // The lookup creates the entry, so a page without content still appears in the result, with an
    // empty map.
    auto& texts = details[number];
    for (const auto& entry : page) texts[std::string(entry.key())] = writeCompact(entry.value());
  }
  return details;
}

}  // namespace

DataChannelMessage readMessage(std::string_view syncData) {
  auto document = decode<JsonObject>(syncData);
  // The order of the tests matters: a document that has both "video" and "speakers" is read as
  // video, and its speakers are ignored.
  if (const auto* video = document.if_contains("video")) {
    VideoSlotMap slots{embedded<OrderedMap<std::string, std::string>>(*video)};
    if (const auto* timestamps = document.if_contains("rtptimestamp")) {
      slots.streamIdTimestamp = embedded<StreamTimestamps>(*timestamps);
    }
    return slots;
  }
  if (const auto* speakers = document.if_contains("speakers")) {
    return ActiveSpeakers{embedded<std::vector<std::string>>(*speakers)};
  }
  // With neither key present, the whole document is passed on for others to interpret.
  return document;
}

OndriMeetingsMediaData videoEventOf(const VideoSlotMap& slots, const std::optional<StreamSsrcMap>& videoStreams) {
  OndriMeetingsMediaData event{.mediaOperation = MediaConnectionOperation::VIDEO_MESSAGE,
                               .streamIdTimestamp = slots.streamIdTimestamp};
  // With no known streams, the event carries only the timestamps, and its user and stream lists
  // stay absent rather than empty.
  if (!videoStreams || videoStreams->empty()) return event;

  // Streams that the session does not know come first, in the order received.
  std::multimap<std::ptrdiff_t, std::string> byPosition;
  for (const auto& [streamId, userId] : slots.streamIdUserId) {
    const auto stream = videoStreams->find(streamId);
    // The key is the stream's place in the session's map, or -1 if it is not there, and a multimap
    // keeps equal keys in order of insertion. With session streams s1, s2, s3 and s3, x, s1
    // received, the keys are 2, -1, 0 and the result is x, s1, s3.
    byPosition.emplace(stream == videoStreams->end() ? -1 : stream - videoStreams->begin(), streamId);
  }
  auto& userIds = event.userIds.emplace();
  auto& streamIds = event.streamIds.emplace();
  auto& streamIdUserId = event.streamIdUserId.emplace();
  for (const auto& [position, streamId] : byPosition) {
    const auto& userId = slots.streamIdUserId.at(streamId);
    userIds.push_back(userId);
    streamIds.push_back(streamId);
    streamIdUserId[streamId] = userId;
  }
  return event;
}

std::optional<OndriMeetingsMediaData> gridEventOf(const JsonObject& data) {
  // If "opr" is absent, the empty optional equals neither name, and the function returns nothing.
  const auto operation = memberText(data, "opr");
  if (operation == "grid_page_info") {
    return OndriMeetingsMediaData{.mediaOperation = MediaConnectionOperation::GRID_DETAILS,
                                  .gridPageDetails = pageDetailsOf(data)};
  }
  if (operation == "showvideo") {
    return OndriMeetingsMediaData{.mediaOperation = MediaConnectionOperation::GRID_TIMESTAMP,
                                  .gridPageNumber = parseNumber<std::int32_t>(memberText(data, "pageno").value_or("")),
                                  .streamIdTimestamp = memberOf<StreamTimestamps>(data, "timestamp_info")};
  }
  return std::nullopt;
}

GridSubscription subscriptionFor(const GridPageRequest& request, const StreamSsrcMap& gridStreams) {
  const auto& subscribed = request.subscribedStreams;
  std::set<std::string> keptStreams;
  for (const auto& userId : request.userIds) {
    // Users who stay on the page keep their stream. The stream of a user who is no longer
    // requested is not added, which frees it for someone else.
    if (subscribed.contains(userId)) keptStreams.insert(subscribed.at(userId));
  }

  // The iterator only moves forward, so no free stream is handed out twice. With grid streams a,
  // b, c and u1 already on b, a request for u1, u2, u3 gives b, a, c; a fourth new user would find
  // none left and cause the throw.
  auto unexamined = gridStreams.begin();
  const auto takeFreeStream = [&] {
    while (unexamined != gridStreams.end() && keptStreams.contains(unexamined->first)) ++unexamined;
    if (unexamined == gridStreams.end()) {
      throw OndriMeetingsClientException("Index out of range: the page has more users than the grid has video streams");
    }
    return unexamined++->first;
  };

  GridSubscription subscription;
  JsonObject pageDetail;
  for (const auto& userId : request.userIds) {
    const auto streamId = subscribed.contains(userId) ? subscribed.at(userId) : takeFreeStream();
    // A kept stream that the grid does not list is still assigned, but with an empty `JsonValue`
    // as its detail.
    pageDetail[userId] = gridStreams.contains(streamId) ? toJson(gridStreams.at(streamId)) : JsonValue();
    subscription.streamIdUserId[streamId] = userId;
  }
  // The iterator leaves the beginning only when `takeFreeStream` has handed out a stream, so its
  // position tells whether any user is new.
  const bool hasNewUser = unexamined != gridStreams.begin();
  // Equal sizes without a new user mean that nothing would change. If u1 and u2 are subscribed and
  // only u1 is requested, the sizes are 1 and 2, and the request goes ahead to drop u2.
  if (!hasNewUser && request.userIds.size() == subscribed.size()) {
    throw OndriMeetingsClientException("All provided userIds are already subscribed to video streams.");
  }

  subscription.syncData = writeCompact(JsonObject{{"userId", request.userId},
                                                  {"mediaip", request.mediaServerIp},
                                                  {"opr", "updategridlayout"},
                                                  {"pageno", request.pageNumber},
                                                  {"pageDetail", std::move(pageDetail)}});
  return subscription;
}

std::string newProcessId() {
  constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  constexpr std::size_t kLength = 26;
  std::random_device device;
  // Both bounds are inclusive, hence the minus one: the 62 characters have positions 0 to 61.
  std::uniform_int_distribution<std::size_t> position(0, kAlphabet.size() - 1);
  std::string id(kLength, ' ');
  for (char& each : id) each = kAlphabet[position(device)];
  return id;
}

}  // namespace halvane
