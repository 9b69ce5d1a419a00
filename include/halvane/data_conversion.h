#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <halvane/export.h>

namespace halvane {

/// Null, a number or a text.
using PacketValue = std::variant<std::monostate, std::int64_t, double, std::string>;
using PacketDictionary = std::map<std::string, PacketValue>;

/// Turns the packets of the data channel into bytes and back. The media server decides the format, so a host may set a
/// converter of its own as `PlatformSettings::dataConverter`. It is called from any thread, also from several at once.
///
/// The built-in one writes a compact JSON object with the keys "type", "packetType", "conferenceId", "processId",
/// "userId", "syncData" and "binaryData", and null for an absent value.
class HALVANE_EXPORT DataConversionManager {
 public:
  /// The host's converter, or else the built-in one.
  static std::shared_ptr<DataConversionManager> shared();
  virtual ~DataConversionManager() = default;

  /// `message` holds all seven keys, the message type under "mType". Absent on failure.
  virtual std::optional<std::string> encodeMessageToData(const PacketDictionary& message) = 0;
  /// The result holds the message type under "type". Absent on failure.
  virtual std::optional<PacketDictionary> decodeDataToMessage(std::string_view data) = 0;
};

}  // namespace halvane
