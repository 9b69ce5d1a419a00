/*
 * Builds and reads the JSON packets of the data channel. `packetOf` puts each document as text
 * into "syncData", and the slot map and the speakers are text once more within that document, so
 * their reader parses three times. The one packet read here has two layers.
 */
#include "standin/media/packets.h"

#include "standin/json.h"

namespace halvane::standin {
namespace {

constexpr int kSpeakersType = 5501;
constexpr int kSlotMapType = 5502;
constexpr int kGridType = 5503;

std::string packetOf(int type, const json::object& document) {
  return json::serialize(json::object{{"type", type},
                                      {"packetType", 1},
                                      {"conferenceId", nullptr},
                                      {"processId", "standin"},
                                      {"userId", nullptr},
                                      {"syncData", json::serialize(document)},
                                      {"binaryData", nullptr}});
}

}  // namespace

std::string slotMapPacket(std::span<const Slot> stage) {
  json::object users;
  for (const auto& slot : stage) {
    // Free slots are left out: if only stage-0 carries Ann, the map has that single entry.
    if (!slot.userId().empty()) users[slot.streamId()] = slot.userId();
  }
  return packetOf(kSlotMapType, {{"video", json::serialize(users)}});
}

std::string speakersPacket(const std::vector<std::string>& userIds) {
  return packetOf(kSpeakersType, {{"speakers", json::serialize(arrayOf(userIds))}});
}

std::string showVideoPacket(std::int64_t page) { return packetOf(kGridType, {{"opr", "showvideo"}, {"pageno", page}}); }

// The handler covers the whole body, so broken JSON, a missing key or a page that is no integer
// gives nothing instead of throwing into the loop.
std::optional<GridSubscription> readGridSubscription(const std::string& packet) try {
  const auto outer = json::parse(packet).as_object();
  const auto document = json::parse(textAt(outer, "syncData")).as_object();
  // The confirmation from `showVideoPacket` has the same type, so "opr" has to tell the two apart.
  if (outer.at("type") != kGridType || textAt(document, "opr") != "updategridlayout") return std::nullopt;
  GridSubscription subscription{.page = document.at("pageno").as_int64()};
  for (const auto& [userId, ssrc] : document.at("pageDetail").as_object()) {
    // The client lists SSRCs by user, and this turns the table round. If two users name the same
    // SSRC, the first one keeps it.
    if (ssrc.is_string()) subscription.usersBySsrc.emplace(ssrc.get_string(), userId);
  }
  return subscription;
} catch (const std::exception&) {
  return std::nullopt;
}

}  // namespace halvane::standin
