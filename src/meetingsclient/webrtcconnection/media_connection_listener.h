#pragma once

#include <string>

#include "meetingsclient/webrtcconnection/data_channel_messages.h"
#include "platform/media/signaling.h"

namespace halvane {

/// A local offer or answer, which leaves together with its first candidate.
struct LocalDescription {
  std::string sdp;
  IceCandidate iceCandidate;
  bool reconnection = false;
  bool retry = false;
};

/// Where a received message came from, for the log.
struct PacketHeader {
  std::string processId;
  std::int32_t mType = -1;
};

/// Hears a connection, on the session's strand. The connection drops it at a dispose from outside.
class MediaConnectionListener {
 public:
  virtual ~MediaConnectionListener() = default;

  /// The offer of an up-stream or the data channel, or the answer of a down-stream.
  virtual void onDescriptionCreated(LocalDescription description) = 0;
  virtual void onConnected(bool reconnection) = 0;
  virtual void onFailed() = 0;
  /// A down-stream or the data channel has closed its peer connection, and has to be created again.
  virtual void onReconnection() = 0;
  /// From the screen-share down-stream.
  virtual void onRemoteVideo(const std::string& streamId) = 0;

  // From the data channel.
  virtual void onAudioMessage(const PacketHeader& header, const ActiveSpeakers& speakers) = 0;
  virtual void onVideoMessage(const PacketHeader& header, const VideoSlotMap& slots) = 0;
  virtual void onDataReceived(const PacketHeader& header, const JsonObject& data) = 0;
};

}  // namespace halvane
