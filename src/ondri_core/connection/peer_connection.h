#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <halvane/media_track.h>
#include <halvane/rtp_receiver.h>

#include "ondri_core/connection/data_channel.h"
#include "ondri_core/connection/media_stream.h"
#include "platform/media/peer_connection.h"
#include "runtime/task.h"
#include "support/slot.h"

namespace halvane {

/// Sends one local track.
class RtpSender {
 public:
  RtpSender(std::shared_ptr<platform::RtpSender> native, std::shared_ptr<MediaStreamTrack> track);

  /// Sends another track of the same kind, or none, without a new negotiation. False when the media engine refuses.
  bool replaceTrack(std::shared_ptr<MediaStreamTrack> track);

  std::shared_ptr<MediaStreamTrack> track() const { return track_.get(); }
  const std::shared_ptr<platform::RtpSender>& native() const { return native_; }

 private:
  const std::shared_ptr<platform::RtpSender> native_;
  Slot<std::shared_ptr<MediaStreamTrack>> track_;
};

struct RtpTransceiver {
  std::shared_ptr<platform::RtpReceiver> nativeReceiver;
  /// Either may be null.
  std::shared_ptr<MediaStreamTrack> senderTrack;
  std::shared_ptr<MediaStreamTrack> receiverTrack;

  std::shared_ptr<RtpReceiver> receiver() const { return std::make_shared<RtpReceiver>(nativeReceiver, receiverTrack); }
};

struct TrackEvent {
  std::shared_ptr<RtpReceiver> receiver;
  /// Each holds the tracks of them all.
  std::vector<MediaStream> streams;
  /// Null for a track that belongs to no stream.
  std::shared_ptr<MediaStreamTrack> track;
  RtpTransceiver transceiver;
};

/// Called one at a time on the media engine's thread, under no lock. Any of them may be empty. The Closed states may
/// come after the connection is gone, so hold the owner weakly.
struct PeerConnectionCallbacks {
  std::function<void(PeerConnectionState)> onConnectionStateChange;
  std::function<void(std::shared_ptr<DataChannel>)> onDataChannel;
  std::function<void(IceCandidate)> onIceCandidate;
  std::function<void(IceConnectionState)> onIceConnectionStateChange;
  std::function<void(IceGatheringState)> onIceGatheringState;
  std::function<void()> onNegotiationNeeded;
  /// The receiver's track is stopped right after.
  std::function<void(std::shared_ptr<RtpReceiver>)> onRemoveTrack;
  std::function<void(std::vector<IceCandidate>)> onRemovedIceCandidates;
  std::function<void(SignalingState)> onSignalingStateChange;
  std::function<void(IceConnectionState)> onStandardizedIceConnection;
  std::function<void(TrackEvent)> onTrack;
};

/// Hears how `setRemoteDescription` ended, in the task that awaits it. Any of them may be empty.
struct SdpObserverCallbacks {
  /// These two are for the owner's own use: the connection never calls them.
  std::function<void(std::string error)> onCreateFailure;
  std::function<void(SessionDescription)> onCreateSuccess;

  std::function<void(std::string error)> onSetFailure;
  std::function<void()> onSetSuccess;
};

/// Thrown when the media engine refuses a step of a negotiation, or the connection closes during one. Like any
/// cancellation it ends the task quietly, unless the task catches it.
struct NegotiationCancelled : Cancelled {};

/// One connection to the media server. From any thread. Dropping it closes it.
class PeerConnection {
 public:
  /// Uses the networks and the trust of the platform settings. Throws "Failed to create peer connection".
  explicit PeerConnection(RtcConfiguration rtcConfiguration);
  PeerConnection(const PeerConnection&) = delete;
  ~PeerConnection();

  /// Events that came before are dropped.
  void setCallbacks(PeerConnectionCallbacks callbacks);

  /// The tasks of these four may outlive the connection. They throw `NegotiationCancelled`.
  Task<SessionDescription> createOffer(OfferAnswerOptions options);
  Task<SessionDescription> createAnswer(OfferAnswerOptions options);
  Task<> setLocalDescription(SessionDescription description);
  Task<> setRemoteDescription(SdpObserverCallbacks observer, SessionDescription description);

  /// Always true: the media engine decides later, and drops a candidate that it cannot use.
  bool addIceCandidate(IceCandidate candidate);
  /// Throws "Failed to add track".
  std::shared_ptr<RtpSender> addTrack(std::shared_ptr<MediaStreamTrack> track,
                                      const std::vector<MediaStream>& streams = {});
  /// Null when the channel is refused.
  std::shared_ptr<DataChannel> createDataChannel(std::string label, platform::DataChannelOptions options = {});
  /// Absent when the media engine has no report.
  Task<std::optional<RtcStatsReport>> getStats(StatsAge age = StatsAge::Recent);

  /// Stops the remote tracks, leaves the local ones running, and ends the operations that are pending.
  void close();

 private:
  class Delegate;

  const std::shared_ptr<Delegate> delegate_;
  const std::shared_ptr<platform::PeerConnection> ios_;
};

}  // namespace halvane
