#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <halvane/rtp_parameters.h>

#include "platform/media/completion.h"
#include "platform/media/signaling.h"
#include "platform/media/statistics.h"
#include "platform/media/track.h"

namespace halvane::platform {

struct DataChannelOptions {
  /// Counts only for a negotiated channel.
  int id = -1;
  bool ordered = true;
  /// -1 sets no limit.
  int maxRetransmitTimeMs = -1;
  int maxRetransmits = -1;
  std::string protocol;
  bool negotiated = false;

  bool operator==(const DataChannelOptions&) const = default;
};

/// Any of them may be empty.
struct DataChannelEvents {
  std::function<void(DataChannelState)> onStateChange;
  std::function<void(std::string bytes)> onMessage;
};

class DataChannel {
 public:
  virtual ~DataChannel() = default;

  virtual std::string label() const = 0;
  virtual DataChannelState state() const = 0;
  /// Replaces the listeners. Set them before negotiating, or inside `onDataChannel`: earlier events are not replayed.
  virtual void setEvents(DataChannelEvents events) = 0;
  /// Sends one binary message; false when the channel refuses it. Waits for the engine.
  virtual bool send(std::string_view bytes) = 0;
  virtual void close() = 0;
};

class RtpSender {
 public:
  virtual ~RtpSender() = default;

  /// Carries another track of the same kind, or none, without a new negotiation. Waits for the engine.
  virtual bool setTrack(std::shared_ptr<Track> track) = 0;
  /// Waits for the engine.
  virtual RtpParameters parameters() const = 0;
};

class RtpReceiver {
 public:
  virtual ~RtpReceiver() = default;

  virtual std::string id() const = 0;
  /// An AudioTrack or a VideoTrack, as its kind says.
  virtual std::shared_ptr<Track> track() const = 0;
  /// Waits for the engine.
  virtual RtpParameters parameters() const = 0;
};

struct RemoteStream {
  std::string id;
  /// The audio tracks, then the video tracks.
  std::vector<std::shared_ptr<Track>> tracks;
};

struct AddedReceiver {
  std::shared_ptr<RtpReceiver> receiver;
  std::vector<RemoteStream> streams;
  /// The id of the local track that the same transceiver sends, if it sends one.
  std::optional<std::string> senderTrackId;
};

/// Any of them may be empty. They are called one at a time on the engine's callback thread, and may call back in.
struct PeerConnectionEvents {
  std::function<void(SignalingState)> onSignalingStateChange;
  /// Reports Connected at every connection and reconnection, also where Completed follows at once.
  std::function<void(IceConnectionState)> onIceConnectionStateChange;
  std::function<void(IceConnectionState)> onStandardizedIceConnectionStateChange;
  std::function<void(PeerConnectionState)> onConnectionStateChange;
  std::function<void(IceGatheringState)> onIceGatheringStateChange;
  std::function<void(IceCandidate)> onIceCandidate;
  std::function<void(std::vector<IceCandidate>)> onIceCandidatesRemoved;
  std::function<void()> onNegotiationNeeded;
  std::function<void(std::shared_ptr<DataChannel>)> onDataChannel;
  std::function<void(AddedReceiver)> onReceiverAdded;
  std::function<void(std::shared_ptr<RtpReceiver>)> onReceiverRemoved;
};

/// Operations take effect in the order of the calls. Dropping the connection closes it, from any thread and without
/// waiting.
class PeerConnection {
 public:
  virtual ~PeerConnection() = default;

  virtual void createOffer(OfferAnswerOptions options, CompletionWith<SessionDescription> done) = 0;
  virtual void createAnswer(OfferAnswerOptions options, CompletionWith<SessionDescription> done) = 0;
  virtual void setLocalDescription(SessionDescription description, Completion done) = 0;
  virtual void setRemoteDescription(SessionDescription description, Completion done) = 0;
  /// `done` may be empty.
  virtual void addIceCandidate(IceCandidate candidate, Completion done) = 0;
  virtual void getStats(StatsAge age, CompletionWith<RtcStatsReport> done) = 0;

  /// Null when the track is refused. Waits for the engine.
  virtual std::shared_ptr<RtpSender> addTrack(std::shared_ptr<Track> track, std::vector<std::string> streamIds) = 0;
  /// The peer loses the receiver at the next negotiation.
  virtual void removeTrack(std::shared_ptr<RtpSender> sender) = 0;
  /// Null when the channel is refused. Waits for the engine.
  virtual std::shared_ptr<DataChannel> createDataChannel(std::string label, DataChannelOptions options) = 0;

  /// Fails the pending completions, and every later one. The Closed states are still reported.
  virtual void close() = 0;
};

}  // namespace halvane::platform
