/*
 * Plays a peer connection for tests, with no network behind it. Each asynchronous operation is
 * logged, paired with a success path and a failure path, and passed to `begin`, where the script
 * decides whether it fails, waits in the queue or ends at once. A success path runs the caller's
 * completion and, as far as the automation goes, raises events around it. `describe` writes the
 * logged senders as SDP, and `addReceiversOf` turns such lines into receivers. Where both locks
 * are needed, the queue's is taken before the log's.
 */
#include "tests/platform/media/scripted_connection.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace halvane::test {
namespace {

const platform::MediaError kClosed{"The connection is closed"};

void raise(const auto& listener, auto... arguments) {
  if (listener) listener(std::move(arguments)...);
}

PeerConnectionState connectionStateFor(IceConnectionState state) {
  switch (state) {
    case IceConnectionState::Checking:
      return PeerConnectionState::Connecting;
    case IceConnectionState::Connected:
    case IceConnectionState::Completed:
      return PeerConnectionState::Connected;
    case IceConnectionState::Disconnected:
      return PeerConnectionState::Disconnected;
    case IceConnectionState::Failed:
      return PeerConnectionState::Failed;
    case IceConnectionState::Closed:
      return PeerConnectionState::Closed;
    default:
      return PeerConnectionState::New;
  }
}

}  // namespace

ScriptedChannel::ScriptedChannel(std::string label, platform::DataChannelOptions options, ChannelPeer peer)
    : label_(std::move(label)), options_(std::move(options)), peer_(std::move(peer)) {}

bool ScriptedChannel::send(std::string_view bytes) {
  if (state_ != DataChannelState::Open || refusesMessages_) return false;
  sent_.append(std::string(bytes));
  raise(peer_.onMessage, std::string(bytes));
  return true;
}

// A repeat of the current state ends at the exchange, so closing twice raises one event. The state
// is already new when the listeners run. Opening calls shared_from_this even when `onOpened` is
// empty, so a shared_ptr must own the channel, or std::bad_weak_ptr is thrown.
void ScriptedChannel::setState(DataChannelState state) {
  if (state_.exchange(state) == state) return;
  raise(events_.get().onStateChange, state);
  if (state == DataChannelState::Open) raise(peer_.onOpened, shared_from_this());
}

void ScriptedChannel::receive(std::string bytes) { raise(events_.get().onMessage, std::move(bytes)); }

bool ScriptedSender::setTrack(std::shared_ptr<platform::Track> track) {
  track_.set(std::move(track));
  return true;
}

ScriptedReceiver::ScriptedReceiver(MediaStreamTrackKind kind, std::string trackId) {
  if (kind == MediaStreamTrackKind::Audio) {
    track_ = std::make_shared<ScriptedAudioTrack>(std::move(trackId));
  } else {
    track_ = std::make_shared<ScriptedVideoTrack>(std::move(trackId));
  }
}

ScriptedConnection::ScriptedConnection(RtcConfiguration configuration, platform::NetworkPolicy network,
                                       platform::PeerConnectionEvents events, ConnectionScript script,
                                       ChannelPeer channelPeer)
    : configuration_(std::move(configuration)),
      network_(std::move(network)),
      events_(std::move(events)),
      channelPeer_(std::move(channelPeer)),
      script_(std::move(script)) {}

// The request is logged before `begin`, so `describe` counts it. The text is made only when the
// operation succeeds: a track added while an offer is held still gets into that offer.
void ScriptedConnection::createOffer(OfferAnswerOptions options, platform::CompletionWith<SessionDescription> done) {
  log_.update([&](auto& log) { log.offers.push_back(options); });
  begin({Operation::CreateOffer, [this, done] { done(describe(SessionDescriptionType::Offer)); }, done});
}

void ScriptedConnection::createAnswer(OfferAnswerOptions options, platform::CompletionWith<SessionDescription> done) {
  log_.update([&](auto& log) { log.answers.push_back(options); });
  begin({Operation::CreateAnswer, [this, done] { done(describe(SessionDescriptionType::Answer)); }, done});
}

void ScriptedConnection::setLocalDescription(SessionDescription description, platform::Completion done) {
  log_.update([&](auto& log) { log.localDescriptions.push_back(description); });
  auto apply = [this, done, type = description.type] {
    done(std::nullopt);
    // Checked after the completion, which may have closed the connection; then nothing is gathered
    // and nothing connects.
    if (automates(Automation::Gathers)) {
      raise(events_.onIceGatheringStateChange, IceGatheringState::Gathering);
      gather(kReflexiveCandidate);
      gather(kHostCandidate);
      raise(events_.onIceGatheringStateChange, IceGatheringState::Complete);
    }
    if (connectsOn(type)) connect();
  };
  begin({Operation::SetLocalDescription, apply, done});
}

void ScriptedConnection::setRemoteDescription(SessionDescription description, platform::Completion done) {
  log_.update([&](auto& log) { log.remoteDescriptions.push_back(description); });
  auto apply = [this, done, description] {
    // Receivers come before the completion, so its caller finds them in place when told that the
    // description is set.
    if (automates(Automation::Connects)) addReceiversOf(description.sdp);
    done(std::nullopt);
    if (connectsOn(description.type)) connect();
  };
  begin({Operation::SetRemoteDescription, apply, done});
}

void ScriptedConnection::addIceCandidate(IceCandidate candidate, platform::Completion done) {
  log_.update([&](auto& log) { log.remoteCandidates.push_back(candidate); });
  // Both ways to end the operation call `done` unchecked, and an empty function would throw.
  if (!done) done = [](auto) {};
  auto apply = [this, done] {
    done(std::nullopt);
    if (automates(Automation::Connects) && script_.get().needsRemoteCandidate) connect();
  };
  begin({Operation::AddIceCandidate, apply, done});
}

void ScriptedConnection::getStats(StatsAge /*age*/, platform::CompletionWith<RtcStatsReport> done) {
  begin({Operation::GetStats, [this, done] { done(stats_.get()); }, done});
}

std::shared_ptr<platform::RtpSender> ScriptedConnection::addTrack(std::shared_ptr<platform::Track> track,
                                                                  std::vector<std::string> streamIds) {
  if (closed_ || !track || script_.get().refusesTracks) return nullptr;
  auto sender = std::make_shared<ScriptedSender>(std::move(track), std::move(streamIds));
  log_.update([&](auto& log) { log.senders.push_back(sender); });
  return sender;
}

std::shared_ptr<platform::DataChannel> ScriptedConnection::createDataChannel(std::string label,
                                                                             platform::DataChannelOptions options) {
  if (closed_ || script_.get().refusesChannels) return nullptr;
  auto channel = std::make_shared<ScriptedChannel>(std::move(label), std::move(options), channelPeer_);
  log_.update([&](auto& log) { log.channels.push_back(channel); });
  return channel;
}

void ScriptedConnection::close() {
  // Set before the queue is emptied: an operation that takes the queue's lock later sees the flag
  // and fails, and one that took it earlier is in the queue and fails here. A second close, as
  // when a handle is dropped after an explicit one, does nothing.
  if (closed_.exchange(true)) return;
  for (const auto& pending : pending_.set({})) pending.fail(kClosed);
  for (const auto& channel : log().channels) channel->close();
  // `automates` would be false here, since `closed_` is already set, so the level is compared
  // directly.
  if (script_.get().automation == Automation::Connects) setIceState(IceConnectionState::Closed);
}

bool ScriptedConnection::connectsOn(SessionDescriptionType type) const {
  return automates(Automation::Connects) && type == SessionDescriptionType::Answer &&
         !script_.get().needsRemoteCandidate;
}

void ScriptedConnection::begin(Pending pending) {
  const auto script = script_.get();
  // A scripted failure wins over both the hold and the closed state, and is logged like any other
  // operation.
  if (const auto failure = script.failures.find(pending.operation); failure != script.failures.end()) {
    log_.update([&](auto& log) { log.operations.push_back(pending.operation); });
    return pending.fail({failure->second});
  }
  // Decided under the lock, so that a concurrent close cannot miss the operation.
  const bool held = pending_.update([&](auto& queue) {
    // Logged before it is queued, so once `isPending` is true the log already has the operation.
    log_.update([&](auto& log) { log.operations.push_back(pending.operation); });
    if (closed_ || script.automation != Automation::None) return false;
    queue.push_back(pending);
    return true;
  });
  if (held) return;
  // Run after the lock is released, because a completion may begin the next operation, which locks
  // the same queue. Under None, only an operation on a closed connection gets this far.
  closed_ ? pending.fail(kClosed) : pending.succeed();
}

bool ScriptedConnection::isPending(Operation operation) const {
  return std::ranges::count(pending_.get(), operation, &Pending::operation) > 0;
}

// Removal under the lock means that two threads cannot end the same operation. From CreateOffer,
// AddIceCandidate, AddIceCandidate, taking AddIceCandidate removes the second entry and leaves the
// other two in order.
ScriptedConnection::Pending ScriptedConnection::take(Operation operation) {
  return pending_.update([&](auto& queue) {
    const auto found = std::ranges::find(queue, operation, &Pending::operation);
    if (found == queue.end()) throw std::logic_error("No such operation is pending");
    Pending pending = std::move(*found);
    queue.erase(found);
    return pending;
  });
}

// What follows depends on the script at this moment: an operation held under None raises no events
// of its own unless `setScript` has raised the level since.
void ScriptedConnection::succeed(Operation operation) { take(operation).succeed(); }

void ScriptedConnection::fail(Operation operation, std::string message) { take(operation).fail({std::move(message)}); }

void ScriptedConnection::gather(IceCandidate candidate) const { raise(events_.onIceCandidate, std::move(candidate)); }

// Does not look at `closed_`, because `close` reports Closed through it after setting the flag.
void ScriptedConnection::setIceState(IceConnectionState state) const {
  raise(events_.onIceConnectionStateChange, state);
  raise(events_.onStandardizedIceConnectionStateChange, state);
  raise(events_.onConnectionStateChange, connectionStateFor(state));
}

void ScriptedConnection::connect() {
  setIceState(IceConnectionState::Checking);
  setIceState(IceConnectionState::Connected);
  for (const auto& channel : log().channels) {
    if (channel->state() == DataChannelState::Connecting) channel->setState(DataChannelState::Open);
  }
}

std::shared_ptr<ScriptedReceiver> ScriptedConnection::addReceiver(MediaStreamTrackKind kind, std::string streamId,
                                                                  std::string trackId) {
  auto receiver = std::make_shared<ScriptedReceiver>(kind, std::move(trackId));
  log_.update([&](auto& log) { log.receivers.push_back(receiver); });
  raise(events_.onReceiverAdded,
        platform::AddedReceiver{.receiver = receiver, .streams = {{std::move(streamId), {receiver->track()}}}});
  return receiver;
}

void ScriptedConnection::removeReceiver(std::shared_ptr<ScriptedReceiver> receiver) {
  log_.update([&](auto& log) { std::erase(log.receivers, receiver); });
  // The parameter keeps the receiver alive after the log lets go of it. The event is raised even
  // for a receiver that was not in the log.
  raise(events_.onReceiverRemoved, std::move(receiver));
}

std::shared_ptr<ScriptedChannel> ScriptedConnection::addRemoteChannel(std::string label) {
  auto channel = std::make_shared<ScriptedChannel>(std::move(label), platform::DataChannelOptions{});
  log_.update([&](auto& log) { log.channels.push_back(channel); });
  // Announced while still Connecting, so a listener that sets the channel's events here also hears
  // it open.
  raise(events_.onDataChannel, channel);
  channel->setState(DataChannelState::Open);
  return channel;
}

SessionDescription ScriptedConnection::describe(SessionDescriptionType type) const {
  const auto asked = log();
  std::ostringstream sdp;
  // The version counts the requests for offers and answers, this one included: a first offer has
  // 1, and an answer after it 2.
  sdp << "v=0\r\no=- 1 " << asked.offers.size() + asked.answers.size() << " IN IP4 127.0.0.1\r\ns=-\r\nt=0 0\r\n";
  for (const auto& sender : asked.senders) {
    const auto track = sender->track();
    if (!track) continue;
    // Only the first stream is named. Without one, a track called mic gets "a=msid:- mic", and
    // `addReceiversOf` takes "-" for the stream's name.
    sdp << "m=" << (track->kind() == MediaStreamTrackKind::Audio ? "audio" : "video") << " 9 UDP/TLS/RTP/SAVPF 96\r\n"
        << "a=msid:" << (sender->streamIds().empty() ? "-" : sender->streamIds().front()) << ' ' << track->id()
        << "\r\n";
  }
  if (!asked.channels.empty()) sdp << "m=application 9 UDP/DTLS/SCTP webrtc-datachannel\r\n";
  return {type, sdp.str()};
}

void ScriptedConnection::addReceiversOf(const std::string& sdp) {
  static constexpr std::string_view kMsid = "msid:";
  auto kind = MediaStreamTrackKind::Video;
  std::istringstream lines(sdp);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("m=")) {
      kind = line.starts_with("m=audio") ? MediaStreamTrackKind::Audio : MediaStreamTrackKind::Video;
    }
    const auto at = line.find(kMsid);
    if (at == std::string::npos) continue;
    std::string streamId;
    std::string trackId;
    // Extraction stops at whitespace, so it also drops the carriage return that getline leaves.
    // "msid:s t" gives stream s and track t; "msid:s" alone gives s for both.
    std::istringstream(line.substr(at + kMsid.size())) >> streamId >> trackId;
    if (trackId.empty()) trackId = streamId;
    // The log is read anew for each line, so an id repeated in this description or known from an
    // earlier one adds no second receiver.
    if (std::ranges::count(log().receivers, trackId, &ScriptedReceiver::id) == 0) addReceiver(kind, streamId, trackId);
  }
}

}  // namespace halvane::test
