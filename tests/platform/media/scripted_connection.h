#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/media_engine.h"
#include "tests/platform/media/guarded.h"
#include "tests/platform/media/scripted_media.h"

namespace halvane::test {

class ScriptedChannel;

/// The far end of the data channels that a connection creates. Either function may be empty.
struct ChannelPeer {
  std::function<void(std::shared_ptr<ScriptedChannel>)> onOpened;
  std::function<void(std::string bytes)> onMessage;
};

class ScriptedChannel final : public platform::DataChannel, public std::enable_shared_from_this<ScriptedChannel> {
 public:
  ScriptedChannel(std::string label, platform::DataChannelOptions options, ChannelPeer peer = {});

  std::string label() const override { return label_; }
  DataChannelState state() const override { return state_; }
  void setEvents(platform::DataChannelEvents events) override { events_.set(std::move(events)); }
  /// Accepts a message only while the channel is open.
  bool send(std::string_view bytes) override;
  void close() override { setState(DataChannelState::Closed); }

  const platform::DataChannelOptions& options() const { return options_; }
  std::vector<std::string> sent() const { return sent_.get(); }
  void setState(DataChannelState state);
  /// As a channel whose buffer is full.
  void refuseMessages(bool refuse) { refusesMessages_ = refuse; }
  void receive(std::string bytes);

 private:
  const std::string label_;
  const platform::DataChannelOptions options_;
  const ChannelPeer peer_;
  std::atomic<DataChannelState> state_ = DataChannelState::Connecting;
  std::atomic<bool> refusesMessages_ = false;
  Guarded<platform::DataChannelEvents> events_;
  Guarded<std::vector<std::string>> sent_;
};

class ScriptedSender final : public platform::RtpSender {
 public:
  ScriptedSender(std::shared_ptr<platform::Track> track, std::vector<std::string> streamIds)
      : track_(std::move(track)), streamIds_(std::move(streamIds)) {}

  bool setTrack(std::shared_ptr<platform::Track> track) override;
  RtpParameters parameters() const override { return {}; }

  std::shared_ptr<platform::Track> track() const { return track_.get(); }
  const std::vector<std::string>& streamIds() const { return streamIds_; }

 private:
  Guarded<std::shared_ptr<platform::Track>> track_;
  const std::vector<std::string> streamIds_;
};

class ScriptedReceiver final : public platform::RtpReceiver {
 public:
  ScriptedReceiver(MediaStreamTrackKind kind, std::string trackId);

  std::string id() const override { return track_->id(); }
  std::shared_ptr<platform::Track> track() const override { return track_; }
  RtpParameters parameters() const override { return parameters_.get(); }

  void setParameters(RtpParameters parameters) { parameters_.set(std::move(parameters)); }
  /// Hands a frame to the sinks of the track, which must be a video track.
  void deliver(const VideoFrame& frame) const { dynamic_cast<ScriptedVideoTrack&>(*track_).deliver(frame); }

 private:
  std::shared_ptr<platform::Track> track_;
  Guarded<RtpParameters> parameters_;
};

/// The operations that end in a completion.
enum class Operation {
  CreateOffer,
  CreateAnswer,
  SetLocalDescription,
  SetRemoteDescription,
  AddIceCandidate,
  GetStats
};

/// What a connection does by itself. Each level includes the ones before it.
enum class Automation {
  /// Nothing: every operation stays pending until the test calls `succeed` or `fail`.
  None,
  /// Operations succeed at once, and no event is raised.
  Completes,
  /// A local description gathers a reflexive and a host candidate.
  Gathers,
  /// A remote description adds a receiver for each of its "msid" lines; an answer connects and opens the channels.
  Connects,
};

struct ConnectionScript {
  Automation automation = Automation::Connects;
  /// These fail at once with the given text, whatever the automation.
  std::map<Operation, std::string> failures;
  bool refusesTracks = false;
  bool refusesChannels = false;
  /// A remote candidate connects, in place of the answer: so an answer that never reaches the far end connects nothing.
  bool needsRemoteCandidate = false;
};

/// What was asked of a connection, in order.
struct ConnectionLog {
  std::vector<Operation> operations;
  std::vector<OfferAnswerOptions> offers;
  std::vector<OfferAnswerOptions> answers;
  std::vector<SessionDescription> localDescriptions;
  std::vector<SessionDescription> remoteDescriptions;
  std::vector<IceCandidate> remoteCandidates;
  std::vector<std::shared_ptr<ScriptedSender>> senders;
  std::vector<std::shared_ptr<ScriptedReceiver>> receivers;
  std::vector<std::shared_ptr<ScriptedChannel>> channels;
};

inline const IceCandidate kHostCandidate{"candidate:1 1 udp 2122260223 127.0.0.1 50000 typ host", 0, "0"};
inline const IceCandidate kReflexiveCandidate{
    "candidate:2 1 udp 1686052607 127.0.0.2 50000 typ srflx raddr 127.0.0.1 rport 50000", 0, "0"};
inline const IceCandidate kRelayCandidate{
    "candidate:3 1 udp 41885439 127.0.0.3 50001 typ relay raddr 127.0.0.2 rport 50000", 0, "0"};

/// Events and completions run on the thread that causes them, under no lock.
class ScriptedConnection final : public platform::PeerConnection {
 public:
  ScriptedConnection(RtcConfiguration configuration, platform::NetworkPolicy network,
                     platform::PeerConnectionEvents events, ConnectionScript script, ChannelPeer channelPeer);

  void createOffer(OfferAnswerOptions options, platform::CompletionWith<SessionDescription> done) override;
  void createAnswer(OfferAnswerOptions options, platform::CompletionWith<SessionDescription> done) override;
  void setLocalDescription(SessionDescription description, platform::Completion done) override;
  void setRemoteDescription(SessionDescription description, platform::Completion done) override;
  void addIceCandidate(IceCandidate candidate, platform::Completion done) override;
  void getStats(StatsAge age, platform::CompletionWith<RtcStatsReport> done) override;
  std::shared_ptr<platform::RtpSender> addTrack(std::shared_ptr<platform::Track> track,
                                                std::vector<std::string> streamIds) override;
  void removeTrack(std::shared_ptr<platform::RtpSender> sender) override { sender->setTrack(nullptr); }
  std::shared_ptr<platform::DataChannel> createDataChannel(std::string label,
                                                           platform::DataChannelOptions options) override;
  void close() override;

  const RtcConfiguration& configuration() const { return configuration_; }
  const platform::NetworkPolicy& network() const { return network_; }
  ConnectionLog log() const { return log_.get(); }
  bool closed() const { return closed_; }

  void setScript(ConnectionScript script) { script_.set(std::move(script)); }
  void setStats(RtcStatsReport report) { stats_.set(std::move(report)); }

  bool isPending(Operation operation) const;
  /// End the oldest pending operation of that kind. They throw std::logic_error when there is none.
  void succeed(Operation operation);
  void fail(Operation operation, std::string message);

  /// For raising any event by hand.
  const platform::PeerConnectionEvents& events() const { return events_; }
  void gather(IceCandidate candidate) const;
  /// Reports the state through both ICE events, and the connection state that goes with it.
  void setIceState(IceConnectionState state) const;
  /// Checking, then Connected; then the channels open.
  void connect();
  std::shared_ptr<ScriptedReceiver> addReceiver(MediaStreamTrackKind kind, std::string streamId, std::string trackId);
  void removeReceiver(std::shared_ptr<ScriptedReceiver> receiver);
  /// A channel that the peer has opened.
  std::shared_ptr<ScriptedChannel> addRemoteChannel(std::string label);

 private:
  struct Pending {
    Operation operation;
    std::function<void()> succeed;
    std::function<void(platform::MediaError)> fail;
  };

  bool connectsOn(SessionDescriptionType type) const;
  void begin(Pending pending);
  Pending take(Operation operation);
  bool automates(Automation level) const { return script_.get().automation >= level && !closed_; }
  SessionDescription describe(SessionDescriptionType type) const;
  void addReceiversOf(const std::string& sdp);

  const RtcConfiguration configuration_;
  const platform::NetworkPolicy network_;
  const platform::PeerConnectionEvents events_;
  const ChannelPeer channelPeer_;
  Guarded<ConnectionScript> script_;
  Guarded<ConnectionLog> log_;
  Guarded<RtcStatsReport> stats_;
  Guarded<std::deque<Pending>> pending_;
  std::atomic<bool> closed_ = false;
};

}  // namespace halvane::test
