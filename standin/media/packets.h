#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "standin/media/forwarding.h"

namespace halvane::standin {

// What travels over the data channel: one JSON object a packet, with a second document as the text of "syncData".

/// Tells whose video each stage slot carries.
std::string slotMapPacket(std::span<const Slot> stage);

std::string speakersPacket(const std::vector<std::string>& userIds);

/// Confirms a grid subscription.
std::string showVideoPacket(std::int64_t page);

struct GridSubscription {
  std::int64_t page = 0;
  std::map<std::string, std::string> usersBySsrc;
};

/// Nothing for any other packet.
std::optional<GridSubscription> readGridSubscription(const std::string& packet);

}  // namespace halvane::standin
