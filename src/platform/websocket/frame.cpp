/*
 * Builds and reads the payload of close frames, and tells which close codes may be sent. The
 * payload is the code in two bytes, high byte first, and then the message; `close` writes it and
 * `closeReason` takes it apart.
 */
#include "platform/websocket/frame.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include <halvane/enums.h>

#include "support/text.h"

namespace halvane::platform {
namespace {

constexpr std::size_t kMaxControlSize = 125;

constexpr std::pair<std::uint16_t, std::string_view> kCodeNames[] = {
    {1000, "NORMAL"},          {1001, "GOING_AWAY"},        {1002, "PROTOCOL_ERROR"},
    {1003, "CANNOT_ACCEPT"},   {1006, "CLOSED_ABNORMALLY"}, {1007, "NOT_CONSISTENT"},
    {1008, "VIOLATED_POLICY"}, {1009, "TOO_BIG"},           {1010, "NO_EXTENSION"},
    {1011, "INTERNAL_ERROR"},  {1012, "SERVICE_RESTART"},   {1013, "TRY_AGAIN_LATER"},
};

}  // namespace

bool CloseReason::maySend() const {
  // Leaves out 1004 to 1006 and 1015 to 2999, although `toString` has a name for 1006.
  return (code >= 1000 && code <= 1003) || (code >= 1007 && code <= 1014) || (code >= 3000 && code <= 4999);
}

std::string CloseReason::toString() const {
  const auto* named = std::ranges::find_if(kCodeNames, [&](const auto& entry) { return entry.first == code; });
  const auto name = named != std::end(kCodeNames) ? std::string(named->second) : std::to_string(code);
  return fmt::format("CloseReason(reason={}, message={})", name, message);
}

Frame Frame::close(const CloseReason& reason) {
  // 1000 is 0x03E8 and gives the bytes 0x03 and 0xE8.
  std::string data{static_cast<char>(reason.code >> 8), static_cast<char>(reason.code & 0xFF)};
  std::string_view rest = reason.message;
  while (const auto length = utf8SequenceLength(rest)) {
    // Characters go in whole: with 124 bytes gathered, one of two bytes would make 126 and is left
    // out, with all that follows it.
    if (data.size() + length > kMaxControlSize) break;
    data += rest.substr(0, length);
    rest.remove_prefix(length);
  }
  return {.kind = Kind::CLOSE, .data = std::move(data)};
}

std::optional<CloseReason> Frame::closeReason() const {
  if (kind != Kind::CLOSE || data.size() < 2) return std::nullopt;
  // Unsigned, as a negative char for 0xE8 would be sign-extended and spoil the upper byte.
  const auto byte = [&](std::size_t index) { return static_cast<unsigned char>(data[index]); };
  return CloseReason{static_cast<std::uint16_t>(byte(0) << 8 | byte(1)), data.substr(2)};
}

std::string Frame::toString() const {
  return fmt::format("Frame {} (fin={}, buffer len = {})", nameOf(kind), fin, data.size());
}

}  // namespace halvane::platform
