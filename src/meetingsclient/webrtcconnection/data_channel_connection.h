#pragma once

#include <memory>
#include <optional>

#include "meetingsclient/webrtcconnection/media_connection.h"
#include "ondri_core/connection/data_channel.h"

namespace halvane {

/// Carries no media, only one data channel in each direction. It offers, and after a lost path its listener has it
/// build a new peer connection.
class DataChannelConnection final : public MediaConnection {
 public:
  static constexpr std::string_view kTag = "DataChannelConnection";

  DataChannelConnection(const Scope& parent, TolmConnected tolmConnected);

  /// Sends the packet, or keeps it until the channel opens. Either way an older packet that is waiting is dropped.
  /// False if the open channel refuses it.
  bool send(DataChannelDataType packet);

 private:
  void equip() override;
  void tearDown(Category subCategory) override;
  void onIceConnectionStateChange(IceConnectionState state) override;

  void onSendChannelOpen();
  void onMessage(DataChannelDataType packet);

  std::shared_ptr<DataChannel> receiveChannel_;
  std::shared_ptr<DataChannel> sendChannel_;
  /// It outlives the peer connection.
  std::optional<DataChannelDataType> sendDataQueue_;
};

}  // namespace halvane
