#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <halvane/data_conversion.h>

#include "platform/media/peer_connection.h"

namespace halvane {

/// One packet of the data channel.
struct DataChannelDataType {
  std::optional<std::int32_t> mType;
  std::optional<std::int8_t> packetType;
  std::optional<std::string> conferenceId;
  std::optional<std::string> processId;
  std::optional<std::string> userId;
  /// A JSON text.
  std::optional<std::string> syncData;
  std::optional<std::string> binaryData;

  /// The seven values, with a blank between them.
  std::string toString() const;
};

/// Called on the media engine's thread, in order. Either may be empty.
struct DataChannelObserver {
  /// Bytes that cannot be decoded arrive as a packet whose fields are all absent.
  std::function<void(DataChannelDataType)> onMessage;
  std::function<void()> onOpen;
};

/// Sends and receives packets, each as one binary message. From any thread.
class DataChannel {
 public:
  explicit DataChannel(std::shared_ptr<platform::DataChannel> ios);

  /// What happened before is not replayed.
  void setObserver(DataChannelObserver observer);

  DataChannelState readyState() const { return ios_->state(); }
  /// Whether the channel took the packet. One that cannot be encoded leaves as an empty message.
  bool send(const DataChannelDataType& data);
  void close() { ios_->close(); }

 private:
  const std::shared_ptr<platform::DataChannel> ios_;
  const std::shared_ptr<DataConversionManager> converter_;
};

}  // namespace halvane
