/*
 * Turns the callback interface of a peer connection into calls that wait for their result.
 * Operations that yield a value throw when they fail, while those that yield a Failure leave the
 * judgement to the caller. The constructor wires the connection's events to recorders, and
 * receiverOf, gatherAlone and connect later poll these. negotiate exchanges descriptions only;
 * connect adds the candidates and waits until both sides report a connection.
 */
#include "tests/webrtc/peer.h"

namespace halvane::test {
namespace {

template <class T>
T valueOf(auto operation) {
  // The outcome holds either the value or an error, and the error becomes an exception.
  auto outcome = resultOf<platform::Outcome<T>>(operation);
  if (const auto* error = std::get_if<platform::MediaError>(&outcome)) throw std::runtime_error(error->message);
  return std::get<T>(std::move(outcome));
}

void require(const Failure& failure) {
  if (failure) throw std::runtime_error(failure->message);
}

}  // namespace

WebRtcOptions smallDevices() {
  auto options = syntheticDevices();
  options.cameras = SyntheticCameras{.width = 160, .height = 90};
  return options;
}

Peer::Peer(platform::MediaEngine& engine, RtcConfiguration configuration, platform::NetworkPolicy network) {
  // Captures copies of the recorders and not the Peer, so the handler does not depend on where the
  // Peer is or how long it lives.
  const auto onDataChannel = [channels = channels,
                              messages = messages](std::shared_ptr<platform::DataChannel> channel) {
    // Set before the channel is passed on, so that a test that sees the channel can rely on its
    // messages being recorded.
    channel->setEvents({.onMessage = messages});
    channels(std::move(channel));
  };
  connection = engine.createPeerConnection(std::move(configuration), std::move(network),
                                           {.onIceConnectionStateChange = iceStates,
                                            .onIceGatheringStateChange = gatheringStates,
                                            .onIceCandidate = candidates,
                                            .onDataChannel = onDataChannel,
                                            .onReceiverAdded = receivers,
                                            .onReceiverRemoved = removedReceivers});
  if (!connection) throw std::runtime_error("The configuration was refused");
}

SessionDescription Peer::offer(OfferAnswerOptions options) const {
  return valueOf<SessionDescription>([&](auto done) { connection->createOffer(options, done); });
}

SessionDescription Peer::answer() const {
  return valueOf<SessionDescription>([&](auto done) { connection->createAnswer({}, done); });
}

Failure Peer::setLocal(SessionDescription description) const {
  return resultOf<Failure>([&](auto done) { connection->setLocalDescription(description, done); });
}

Failure Peer::setRemote(SessionDescription description) const {
  return resultOf<Failure>([&](auto done) { connection->setRemoteDescription(description, done); });
}

Failure Peer::add(IceCandidate candidate) const {
  return resultOf<Failure>([&](auto done) { connection->addIceCandidate(candidate, done); });
}

RtcStatsReport Peer::stats() const {
  return valueOf<RtcStatsReport>([&](auto done) { connection->getStats(StatsAge::Recent, done); });
}

std::vector<IceCandidate> Peer::gatherAlone() const {
  // Without a section to receive audio, the offer would give the connection nothing to gather
  // candidates for.
  require(setLocal(offer({.offerToReceiveAudio = true})));
  EXPECT_TRUE(eventually([&] { return gatheringStates.last() == IceGatheringState::Complete; }));
  return candidates.all();
}

// Counts all reports so far, not the present state, so that connect can tell a new connection from
// an old one.
int Peer::timesConnected() const {
  return static_cast<int>(std::ranges::count(iceStates.all(), IceConnectionState::Connected));
}

platform::AddedReceiver Peer::receiverOf(MediaStreamTrackKind kind, const std::string& streamId) const {
  std::optional<platform::AddedReceiver> found;
  const auto arrived = [&] {
    for (const auto& added : receivers.all()) {
      // The loop does not stop at a match, so the latest receiver wins. A receiver of the right
      // kind without a stream makes at throw.
      if (added.receiver->track()->kind() == kind && added.streams.at(0).id == streamId) found = added;
    }
    return found.has_value();
  };
  if (!eventually(arrived)) throw std::runtime_error("No receiver came for " + streamId);
  return *found;
}

std::shared_ptr<platform::AudioTrack> Peer::audio(const std::string& streamId) const {
  return std::dynamic_pointer_cast<platform::AudioTrack>(
      receiverOf(MediaStreamTrackKind::Audio, streamId).receiver->track());
}

std::shared_ptr<platform::VideoTrack> Peer::video(const std::string& streamId) const {
  return std::dynamic_pointer_cast<platform::VideoTrack>(
      receiverOf(MediaStreamTrackKind::Video, streamId).receiver->track());
}

void negotiate(const Peer& caller, const Peer& callee, OfferAnswerOptions options) {
  const auto offer = caller.offer(options);
  // The order matters: the callee can answer only after it has the offer, and the caller accepts
  // an answer only after setting its own offer.
  require(caller.setLocal(offer));
  require(callee.setRemote(offer));
  const auto answer = callee.answer();
  require(callee.setLocal(answer));
  require(caller.setRemote(answer));
}

testing::AssertionResult connect(const Peer& caller, const Peer& callee, OfferAnswerOptions options) {
  const int callerBefore = caller.timesConnected();
  const int calleeBefore = callee.timesConnected();
  // Taken before negotiating, because gathering begins as soon as a local description is set.
  auto fromCaller = caller.candidates.size();
  auto fromCallee = callee.candidates.size();
  const auto calleeHad = fromCallee;
  const auto callerHad = fromCaller;
  negotiate(caller, callee, options);

  return eventually([&] {
    // The index lives outside the polled function, so each candidate is passed on once, however
    // often the function runs. If 3 were handed over and 5 are known now, only the last two
    // follow.
    for (const auto all = caller.candidates.all(); fromCaller < all.size(); ++fromCaller) {
      // Passes on only the index of the section, while the other direction below sends the
      // candidate as it came. Both forms are used in every call.
      require(callee.add({all[fromCaller].sdp, all[fromCaller].sdpMLineIndex, ""}));
    }
    for (const auto all = callee.candidates.all(); fromCallee < all.size(); ++fromCallee) {
      require(caller.add(all[fromCallee]));
    }
    // Both sides must have produced a new candidate and a new Connected report; those from before
    // this call do not count.
    return fromCaller > callerHad && fromCallee > calleeHad && caller.timesConnected() > callerBefore &&
           callee.timesConnected() > calleeBefore;
  });
}

Filming::Filming(platform::MediaEngine& engine, std::string trackId)
    : source(engine.createVideoSource()),
      track(engine.createVideoTrack(std::move(trackId), source)),
      capturer(engine.createCameraCapturer(source)) {
  // Throws when the first camera does not start, so a Filming that exists is already capturing.
  require(startCapture(*capturer, engine.cameras().at(0).id));
}

Failure startCapture(platform::CameraCapturer& capturer, std::string cameraId) {
  // The same format is asked for from every camera, even the 160 x 90 ones of smallDevices.
  return resultOf<Failure>([&](auto done) { capturer.start({cameraId, {640, 360, 30}, 30}, done); });
}

}  // namespace halvane::test
