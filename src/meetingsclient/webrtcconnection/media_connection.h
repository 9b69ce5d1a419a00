#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "meetingsclient/webrtcconnection/media_connection_listener.h"
#include "meetingsclient/webrtcconnection/media_data.h"
#include "meetingsclient/webrtcconnection/peer_connection_stats.h"
#include "ondri_core/connection/peer_connection.h"
#include "ondri_core/connection/turn_server.h"
#include "runtime/clock.h"

namespace halvane {

/// One ICE server that holds all the URLs.
std::vector<IceServer> toIceServersList(const TurnServer& turnServer);

PeerConnectionStats::MediaType toMediaType(MediaConnectionMode mode);

/// What up-streams, down-streams and the data channel share: one peer connection at a time, kept alive in two ways.
///
/// The TURN trial tries one server after another, ten seconds each, until one yields a reflexive or relayed candidate.
/// The reconnection loop makes a pass every five seconds from the loss of the path until ICE is connected again.
///
/// A connection is owned by a `std::shared_ptr`, and is called on the session's strand.
class MediaConnection : public std::enable_shared_from_this<MediaConnection> {
 public:
  MediaConnection(const MediaConnection&) = delete;
  virtual ~MediaConnection() = default;

  /// Builds a peer connection and, unless the server is the one to offer, starts an offer.
  /// Throws without TURN details, or if the media engine refuses.
  void createConnectionWithRetry(Category subCategory);
  /// Applies the server's answer in a task, and then its candidates. Without a peer connection both are dropped.
  void setAnswerSDP(std::string sdp, std::vector<IceCandidate> remoteIceCandidates);
  /// Takes the local candidates that wait to be sent. The first of a description is never among them.
  std::vector<std::string> getIceCandidates();

  /// Closes the peer connection, and ends its timers and its event stream. It may be started again.
  /// RECONNECT is the category of the reconnection loop's own disposes, and ends only what those do.
  void dispose(Category subCategory);

  bool hasPeerConnection() const { return peerConnection_ != nullptr; }
  bool isConnected() const { return isConnected_; }
  bool isReconnect() const { return isReconnect_; }
  Category subCategory() const { return subCategory_; }
  /// What the event log calls this connection.
  const std::string& streamValue() const { return streamValue_; }

  std::optional<TurnDetails> turnDetails;
  std::shared_ptr<MediaConnectionListener> listener;
  /// Set once the server is ready for the candidates of the current description.
  CandidateSender sendIceCandidates;
  /// An extra wait before the next pass of the reconnection loop, which gives the server time to act on the last.
  Duration reconnectionAPISuccessDelay{};

 protected:
  struct Traits {
    /// The tag of its log lines.
    std::string_view tag;
    /// Absent for the data channel.
    std::optional<MediaConnectionMode> mode;
    /// ICE Failed starts the reconnection without the two seconds' grace that Disconnected has.
    bool failsAtOnce = false;
    /// Null for a connection that is not sampled.
    std::shared_ptr<PeerConnectionStats> peerConnectionStats;
    PeerConnectionStats::ConnectionType connectionType{};
    std::string_view candidateLineSuffix;
  };

  MediaConnection(const Scope& parent, Traits traits, TolmConnected tolmConnected);

  /// Gives a new peer connection its track or its channels.
  virtual void equip() {}
  /// Follows `createConnectionWithRetry`. By default it starts an offer.
  virtual void negotiate();
  /// The connection's own dispose: it ends the peer connection, or only its negotiation, and keeps the timers.
  virtual void tearDown(Category subCategory) = 0;
  /// Moves on to the TURN server that has just been chosen. By default the connection rebuilds itself.
  virtual Task<> rotate();
  /// Follows the `tearDown` of each pass of the reconnection loop. By default it tells the listener.
  virtual Task<> reconnect();
  /// Whether a lost path is worth restoring.
  virtual bool isWorthReconnecting() const { return true; }
  virtual void onIceCandidate(IceCandidate candidate);
  virtual void onIceConnectionStateChange(IceConnectionState state);
  virtual void onTrack(TrackEvent) {}

  /// The steps that every `tearDown` begins with. Any category but RECONNECT ends the reconnection loop.
  void forgetNegotiation(Category subCategory);
  void buildPeerConnection();
  void closePeerConnection();
  Task<> createOffer(OfferAnswerOptions options);
  /// Keeps the description for the first candidate, and applies it.
  Task<> setLocalDescription(SessionDescription description);
  void addIceCandidates(const std::vector<IceCandidate>& candidates);
  void logCandidate(const IceCandidate& candidate) const;
  /// Writes the lines that say how applying the server's description ended.
  virtual SdpObserverCallbacks sdpObserver() const;

  Job launch(const Scope& scope, Task<> task) { return scope.launch(keeping(shared_from_this(), std::move(task))); }

  /// A callback for any thread that calls `handler` on the strand, while the connection lives. It is told whether the
  /// peer connection of this moment is still the current one.
  template <class... Args>
  std::function<void(Args...)> onStrand(auto handler) {
    return [handler, weak = weak_from_this(), strand = scope_.executor(), generation = generation_](Args... args) {
      strand.post([=]() mutable {
        const auto self = weak.lock();
        if (self && !self->scope_.isCancelled()) handler(*self, self->generation_ == generation, std::move(args)...);
      });
    };
  }

  /// A callback for the media engine's thread that calls `handler` on the strand, unless the peer connection of this
  /// moment has been closed by then.
  template <class Self, class... Args>
  std::function<void(Args...)> whileCurrent(void (Self::*handler)(Args...)) {
    return onStrand<Args...>([handler](MediaConnection& self, bool isCurrent, Args... args) {
      if (isCurrent) (static_cast<Self&>(self).*handler)(std::move(args)...);
    });
  }

  static constexpr auto kRetryInterval = 10'000ms;

  const Traits traits_;
  std::shared_ptr<PeerConnection> peerConnection_;
  Category subCategory_ = Category::UNDEFINED;
  bool isReconnect_ = false;
  bool isConnected_ = false;
  /// The peer connection comes from a rotation, and has not passed the trial yet.
  bool isRetry_ = false;
  bool retryMechanismInProgress_ = false;
  /// Some TURN server has passed the trial. It stays true.
  bool retryMechanismSuccess_ = false;

  Scope scope_;
  /// The tasks that end with the peer connection.
  Scope negotiation_{scope_, scope_.executor()};
  /// The timers, which end at a dispose from outside.
  Scope recovery_{scope_, scope_.executor()};

 private:
  void observers();
  /// Null without any TURN server.
  const std::vector<std::string>* currentTurnServer();
  Task<> applyAnswer(std::string sdp, std::vector<IceCandidate> remoteIceCandidates);
  Task<> sendCandidatesAfterOneSec();
  Task<> startRetryTimer();
  void startReconnection();
  Task<> reconnectionLoop();
  void onConnected();
  void onPathLost(IceConnectionState state);
  Task<> failAfterGrace(IceConnectionState state);
  void fail(IceConnectionState state);
  void clearStatsGenerator();

  void logStep(std::string step) const;
  /// Writes the event-log entry of a state in a task, since that reads the statistics.
  template <class State>
  void logState(State state, bool isCurrent = true);

  const std::string streamValue_;
  const TolmConnected tolmConnected_;
  /// How a log line names the mode, if there is one.
  const std::string modeLabel_;
  /// Counts up whenever a peer connection is closed.
  std::uint64_t generation_ = 0;
  std::optional<std::string> localSdp_;
  /// Absent until the first candidate of the current description has come.
  std::optional<std::vector<std::string>> iceCandidates_;
  std::size_t turnServerIndex_ = 0;
  Job retryTimerJob_;
  Job reconnectionJob_;
};

}  // namespace halvane
