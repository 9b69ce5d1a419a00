/*
 * Builds one WebRTC peer connection at a time, negotiates it, and rebuilds it when its TURN server
 * or its path fails. The first local candidate carries the stored local description to the
 * listener; later ones are gathered and sent in batches. The trial timer and the reconnection loop
 * live in a scope of their own, so they outlast the peer connections they replace, and they act
 * through the virtual tearDown, rotate and reconnect. Engine callbacks are posted to the strand
 * with the generation they were made in, which tells events of a closed peer connection from
 * current ones.
 */
#include "meetingsclient/webrtcconnection/media_connection.h"

#include "logging/client_log.h"
#include "meetingsclient/data/remote/event_log/event_log.h"
#include "records/text_form.h"

namespace halvane {
namespace {

constexpr auto kBatchWindow = 1'000ms;
constexpr auto kGrace = 2'000ms;
constexpr auto kReconnectionInterval = 5'000ms;

bool holds(const IceCandidate& candidate, std::string_view type) {
  return candidate.sdp.find(type) != std::string::npos;
}

/// A connection without a mode carries the data channel.
std::string streamValueOf(std::optional<MediaConnectionMode> mode, PeerConnectionStats::ConnectionType type) {
  using Stream = OndriLog::AdditionalInfo2;
  using enum MediaConnectionMode;
  if (!mode) return Stream::DATA_CHANNEL;
  if (type == PeerConnectionStats::ConnectionType::UP_STREAM) {
    return mode == AUDIO   ? Stream::AUDIO_UPSTREAM
           : mode == VIDEO ? Stream::VIDEO_UPSTREAM
                           : Stream::SCREEN_SHARE_UPSTREAM;
  }
  return mode == AUDIO   ? Stream::AUDIO_DOWNSTREAM
         : mode == VIDEO ? Stream::VIDEO_DOWNSTREAM
                         : Stream::SCREEN_SHARE_DOWNSTREAM;
}

// The weak pointer keeps a stored statistics callback from holding a closed peer connection alive.
// Once the lock succeeds, the strong pointer holds it until the report is there; otherwise the
// result is empty.
Task<std::optional<RtcStatsReport>> statsOf(std::weak_ptr<PeerConnection> weak, StatsAge age) {
  const auto peerConnection = weak.lock();
  co_return peerConnection ? co_await peerConnection->getStats(age) : std::nullopt;
}

}  // namespace

std::vector<IceServer> toIceServersList(const TurnServer& turnServer) {
  return {{.urls = turnServer.servers, .userName = turnServer.userName, .credential = turnServer.credential}};
}

// Converts by position, so the array must follow the order of the MediaConnectionMode enumerators.
// A mode beyond the third makes at() throw std::out_of_range.
PeerConnectionStats::MediaType toMediaType(MediaConnectionMode mode) {
  using enum PeerConnectionStats::MediaType;
  return std::array{AUDIO, VIDEO, SCREEN}.at(static_cast<std::size_t>(mode));
}

// The later initializers read traits_, not the moved-from parameter. That works because traits_ is
// declared before the members that need it.
MediaConnection::MediaConnection(const Scope& parent, Traits traits, TolmConnected tolmConnected)
    : traits_(std::move(traits)),
      scope_(parent, parent.executor()),
      streamValue_(streamValueOf(traits_.mode, traits_.connectionType)),
      tolmConnected_(std::move(tolmConnected)),
      modeLabel_(traits_.mode ? fmt::format("mediaConnectionMode={}, ", nameOf(*traits_.mode)) : "") {}

void MediaConnection::createConnectionWithRetry(Category subCategory) {
  const auto* server = currentTurnServer();
  ClientLog::d(traits_.tag,
               "createConnectionWithRetry {}servers={} retryMechanismInProgress={}, retryMechanismSuccess={}, "
               "tolmConnected={}",
               modeLabel_, server ? textOf(*server) : "null", retryMechanismInProgress_, retryMechanismSuccess_,
               textOf(tolmConnected_()));
  // Until some server has passed the trial, each call starts from a fresh teardown. Afterwards an
  // existing peer connection is kept and merely negotiated again.
  const bool isTrial = !retryMechanismSuccess_;
  // A server is needed only if something has to be built. The check stands before the teardown, so
  // a throw here leaves a running connection as it was.
  if (!server && (isTrial || !peerConnection_)) {
    throw OndriMeetingsClientException("Turn server details not available.");
  }

  if (isTrial) {
    retryMechanismInProgress_ = true;
    tearDown(Category::UNDEFINED);
  }
  // Has to follow tearDown, which has just set the member to UNDEFINED.
  subCategory_ = subCategory;
  if (!peerConnection_) buildPeerConnection();
  negotiate();
  if (isTrial) {
    // Each round of the trial gets its own full ten seconds. The timer runs in recovery_, since in
    // negotiation_ it would end whenever the peer connection is closed.
    retryTimerJob_.cancel();
    retryTimerJob_ = launch(recovery_, startRetryTimer());
  }
}

const std::vector<std::string>* MediaConnection::currentTurnServer() {
  if (!turnDetails || turnDetails->turnServers.empty()) return nullptr;
  // turnDetails may have been replaced by a shorter list: index 2 with two servers left starts
  // again at 0. The returned pointer leads into turnDetails and is good only until that changes.
  if (turnServerIndex_ >= turnDetails->turnServers.size()) turnServerIndex_ = 0;
  return &turnDetails->turnServers[turnServerIndex_];
}

void MediaConnection::buildPeerConnection() {
  // The pointer must not be null here; createConnectionWithRetry has made sure of that before it
  // calls.
  const auto* urls = currentTurnServer();
  peerConnection_ = std::make_shared<PeerConnection>(RtcConfiguration{
      .bundlePolicy = BundlePolicy::MaxCompat,
      .iceServers = toIceServersList({turnDetails->turnUserName, turnDetails->turnCredential, *urls}),
      .sdpSemantics = SdpSemantics::UNIFIED_PLAN,
  });
  // The callbacks take the present generation_ with them, and are in place before equip adds
  // tracks or channels.
  observers();
  try {
    equip();
  } catch (const std::exception&) {
    // Left open, it would pass for a running connection and block every later start.
    closePeerConnection();
    throw;
  }
}

void MediaConnection::observers() {
  peerConnection_->setCallbacks({
      .onConnectionStateChange =
          onStrand<PeerConnectionState>([](MediaConnection& self, bool isCurrent, PeerConnectionState state) {
            // closePeerConnection raises the generation before it closes, so the Closed state it
            // causes arrives as not current. It is let through for the log, while other late
            // states are dropped.
            if (isCurrent || state == PeerConnectionState::Closed) self.logState(state, isCurrent);
          }),
      .onIceCandidate = whileCurrent(&MediaConnection::onIceCandidate),
      .onIceConnectionStateChange =
          onStrand<IceConnectionState>([](MediaConnection& self, bool isCurrent, IceConnectionState state) {
            if (isCurrent) {
              self.onIceConnectionStateChange(state);
            } else if (state == IceConnectionState::Closed) {
              self.logState(state, isCurrent);
            }
          }),
      .onTrack = whileCurrent(&MediaConnection::onTrack),
  });
}

void MediaConnection::closePeerConnection() {
  if (!peerConnection_) return;
  // Has to come before close(), so that events of the old peer connection no longer count as
  // current.
  ++generation_;
  negotiation_.cancelTasks();
  std::exchange(peerConnection_, nullptr)->close();
}

void MediaConnection::forgetNegotiation(Category subCategory) {
  subCategory_ = subCategory;
  // The reconnection loop itself tears down with RECONNECT, and cancelling its job here would end
  // it in the middle of a pass.
  if (subCategory != Category::RECONNECT) reconnectionJob_.cancel();
  sendIceCandidates = nullptr;
  // Absent, not empty: the next candidate then counts as the first again and brings the new
  // description to the listener.
  iceCandidates_.reset();
  localSdp_.reset();
  clearStatsGenerator();
}

void MediaConnection::dispose(Category subCategory) {
  if (subCategory != Category::RECONNECT) {
    recovery_.cancelTasks();
    // Whoever starts the connection again must set a listener first, or nobody receives the
    // description.
    listener.reset();
  }
  tearDown(subCategory);
}

// Negotiation

void MediaConnection::negotiate() { launch(negotiation_, createOffer({})); }

Task<> MediaConnection::createOffer(OfferAnswerOptions options) {
  co_await setLocalDescription(co_await peerConnection_->createOffer(options));
}

Task<> MediaConnection::setLocalDescription(SessionDescription description) {
  const bool isOffer = description.type == SessionDescriptionType::Offer;
  // Stored before the wait, because applying the description starts the gathering of candidates,
  // and the first candidate needs this text.
  localSdp_ = description.sdp;
  co_await peerConnection_->setLocalDescription(std::move(description));
  logStep(isOffer ? OndriLog::AdditionalInfo3::OFFER : OndriLog::AdditionalInfo3::ANSWER);
}

void MediaConnection::setAnswerSDP(std::string sdp, std::vector<IceCandidate> remoteIceCandidates) {
  if (peerConnection_) launch(negotiation_, applyAnswer(std::move(sdp), std::move(remoteIceCandidates)));
}

Task<> MediaConnection::applyAnswer(std::string sdp, std::vector<IceCandidate> remoteIceCandidates) {
  co_await peerConnection_->setRemoteDescription(sdpObserver(), {SessionDescriptionType::Answer, std::move(sdp)});
  // The server sends its candidates only once, and the engine refuses them before the answer is applied.
  addIceCandidates(remoteIceCandidates);
}

SdpObserverCallbacks MediaConnection::sdpObserver() const {
  return {
      .onSetFailure =
          [tag = traits_.tag, mode = traits_.mode](const std::string& error) {
            Log::d(kDefaultTag, fmt::format("{} setAnswerSDP onSetFailure {}{}", tag, error, mode ? " " : ""));
            ClientLog::e(tag, "setAnswerSDP {}onSetFailure={}",
                         mode ? fmt::format("mediaConnectionMode={} ", nameOf(*mode)) : "", error);
          },
      .onSetSuccess =
          [tag = traits_.tag, mode = traits_.mode] {
            Log::d(kDefaultTag, fmt::format("{} setAnswerSDP onSetSuccess {}", tag,
                                            mode ? "mediaConnectionMode = " + textOf(mode) : ""));
          },
  };
}

void MediaConnection::addIceCandidates(const std::vector<IceCandidate>& candidates) {
  if (!peerConnection_) return;
  for (const auto& candidate : candidates) peerConnection_->addIceCandidate(candidate);
}

// Local candidates

void MediaConnection::onIceCandidate(IceCandidate candidate) {
  // Of the candidates c1, c2 and c3, c1 goes out with the description, c2 starts the one-second
  // wait if a sender is set, and c3 joins the same batch. A list that is not empty starts no wait,
  // so candidates queued before sendIceCandidates is set have to be fetched with getIceCandidates.
  if (iceCandidates_) {
    if (sendIceCandidates && iceCandidates_->empty()) launch(recovery_, sendCandidatesAfterOneSec());
    iceCandidates_->push_back(candidate.sdp);
  } else {
    iceCandidates_.emplace();
    if (localSdp_ && listener) listener->onDescriptionCreated({*localSdp_, candidate, isReconnect_, isRetry_});
  }
  logStep(OndriLog::AdditionalInfo3::ICE_CANDIDATE);
  // A reflexive or relayed candidate shows that a server has answered, which a host candidate does
  // not. The flags change after the listener call above, so a first candidate that passes the
  // trial still reports isRetry_ as it was.
  if (retryMechanismInProgress_ && (holds(candidate, "srflx") || holds(candidate, "relay"))) {
    isRetry_ = false;
    retryMechanismInProgress_ = false;
    retryMechanismSuccess_ = true;
  }
  logCandidate(candidate);
}

std::vector<std::string> MediaConnection::getIceCandidates() {
  // Leaves an empty list behind, not an absent one, so the next candidate starts a new batch and
  // is not mistaken for a first one.
  return iceCandidates_ ? std::exchange(*iceCandidates_, {}) : std::vector<std::string>();
}

Task<> MediaConnection::sendCandidatesAfterOneSec() {
  co_await delay(kBatchWindow);
  // Read after the wait, since a teardown may have cleared the sender meanwhile. The batch can be
  // empty too, if getIceCandidates was called during that second.
  const auto send = sendIceCandidates;
  if (!send) co_return;
  if (auto batch = getIceCandidates(); !batch.empty()) send(std::move(batch), isReconnect_, subCategory_);
}

// The TURN trial

Task<> MediaConnection::startRetryTimer() {
  co_await delay(kRetryInterval);
  // Three outcomes are possible after ten seconds: no server has passed, so the next one is tried;
  // one has passed but ICE is not connected, so the reconnection starts; or all is well and the
  // timer just ends.
  if (!retryMechanismSuccess_) {
    // Three servers are tried as 0, 1, 2, 0; a single one is tried again and again.
    if (turnDetails && ++turnServerIndex_ >= turnDetails->turnServers.size()) turnServerIndex_ = 0;
    isRetry_ = true;
    co_await rotate();
  } else if (!isConnected_) {
    startReconnection();
  }
}

// The category is passed by value, so it survives the teardown that resets subCategory_ during the
// call.
Task<> MediaConnection::rotate() { co_return createConnectionWithRetry(subCategory_); }

// ICE states and the reconnection loop

void MediaConnection::onIceConnectionStateChange(IceConnectionState state) {
  using enum IceConnectionState;
  if (state == Checking || state == Closed) {
    logState(state);
  } else if (state == Connected) {
    onConnected();
  } else if (state == Failed || state == Disconnected) {
    onPathLost(state);
  }
}

void MediaConnection::onConnected() {
  ClientLog::d(traits_.tag, "Connected {}isReconnect={}", modeLabel_, isReconnect_);
  logState(IceConnectionState::Connected);
  reconnectionJob_.cancel();
  // Set before the listener hears of it, since the listener asks whether all connections are up.
  isConnected_ = true;
  // Clears the flag and keeps its old value, so the listener learns whether this was a first
  // connection or a restored one.
  const bool reconnection = std::exchange(isReconnect_, false);
  // The mode is read unchecked here and in clearStatsGenerator, so a connection that is given
  // statistics must have one.
  if (traits_.peerConnectionStats) {
    traits_.peerConnectionStats->setStatsGenerator(
        traits_.connectionType, toMediaType(*traits_.mode),
        std::bind_front(statsOf, std::weak_ptr(peerConnection_), StatsAge::Recent));
  }
  // The copy keeps the listener alive during the call, even if it disposes this connection and so
  // resets the member.
  if (const auto current = listener) current->onConnected(reconnection);
}

void MediaConnection::onPathLost(IceConnectionState state) {
  isConnected_ = false;
  if (!isWorthReconnecting()) return;
  if (state == IceConnectionState::Failed && traits_.failsAtOnce) {
    fail(state);
  } else {
    launch(recovery_, failAfterGrace(state));
  }
}

Task<> MediaConnection::failAfterGrace(IceConnectionState state) {
  co_await delay(kGrace);
  // A Disconnected that returns to Connected within two seconds is forgotten. Failed goes on after
  // the wait in either case.
  if (state == IceConnectionState::Failed || !isConnected_) fail(state);
}

void MediaConnection::fail(IceConnectionState state) {
  // Its task is queued before the loop's, so that it finds the peer connection that failed.
  logState(state);
  // Comes before onFailed, so that the listener already finds isReconnect() true.
  startReconnection();
  if (listener) listener->onFailed();
  clearStatsGenerator();
}

void MediaConnection::startReconnection() {
  subCategory_ = Category::RECONNECT;
  isReconnect_ = true;
  reconnectionAPISuccessDelay = {};
  addOndriLog(Category::RECONNECT, Phase::INITIATED, {.info2 = streamValue_});
  // Disconnected and Failed can each lead here for the same loss. Cancelling the previous job
  // leaves one loop running.
  reconnectionJob_.cancel();
  reconnectionJob_ = launch(recovery_, reconnectionLoop());
}

Task<> MediaConnection::reconnectionLoop() {
  for (;;) {
    const auto tolmConnected = tolmConnected_();
    ClientLog::d(traits_.tag, "startReconnection {}reconnectionAPISuccessDelay={}, tolmConnected={}", modeLabel_,
                 reconnectionAPISuccessDelay.count(), textOf(tolmConnected));
    // While this does not hold, the pass does nothing and the question is asked again five seconds
    // later. The loop has no exit of its own: it ends when its job is cancelled, as onConnected
    // and dispose do.
    if (tolmConnected == true) {
      co_await delay(reconnectionAPISuccessDelay);
      tearDown(Category::RECONNECT);
      co_await reconnect();
      // An extra wait counts for one pass. If 3 seconds are set while the loop sleeps, the next
      // teardown comes about 8 seconds after this pass.
      reconnectionAPISuccessDelay = {};
    }
    co_await delay(kReconnectionInterval);
  }
}

Task<> MediaConnection::reconnect() {
  if (const auto current = listener) current->onReconnection();
  co_return;
}

void MediaConnection::clearStatsGenerator() {
  if (traits_.peerConnectionStats) {
    traits_.peerConnectionStats->clearStatsGenerator(traits_.connectionType, toMediaType(*traits_.mode));
  }
}

// Logs

void MediaConnection::logCandidate(const IceCandidate& candidate) const {
  // The candidate's text, which contains network addresses, is not written, just whether there is
  // one and of which type.
  ClientLog::d(
      traits_.tag, "onIceCandidate {}iceCandidates={}, sendIceCandidates={}, iceCandidate={}, isSrFlx={}, isRelay={}{}",
      modeLabel_, iceCandidates_ ? textOf(iceCandidates_->size()) : "null", sendIceCandidates ? "set" : "null",
      !candidate.sdp.empty(), holds(candidate, "srflx"), holds(candidate, "relay"), traits_.candidateLineSuffix);
}

void MediaConnection::logStep(std::string step) const {
  addOndriLog(subCategory_, Phase::INTERMEDIATE, {.info2 = streamValue_, .info3 = std::move(step)});
}

// The task runs in scope_, so closing the peer connection does not cancel it. Category, label and
// peer connection are read when it runs, not when it is queued. For a state of an earlier peer
// connection the pointer stays empty, so the entry gets no statistics instead of those of its
// successor.
template <class State>
void MediaConnection::logState(State state, bool isCurrent) {
  scope_.launch([this, self = shared_from_this(), state, isCurrent]() -> Task<> {
    const auto label = fmt::format("{} {}isReconnect={}", nameOf(state), modeLabel_, isReconnect_);
    const std::weak_ptr peerConnection = isCurrent ? peerConnection_ : nullptr;
    co_await addOndriLog(
        subCategory_, Phase::INTERMEDIATE, state,
        {streamValue_, std::string(traits_.tag), label, std::bind_front(statsOf, peerConnection, StatsAge::Current)});
  });
}

}  // namespace halvane
