/*
 * Takes one WebRTC connection through its negotiation and hands out the result in a single
 * `Described` call. `offer` or `answer` stores that callback, `onDescription` applies the local
 * SDP and keeps a copy, and the first fitting candidate in `onCandidate` completes the pair. The
 * engine reaches these methods through `onLoop`, so the members need no lock. Without an engine
 * `connection_` stays null, and a placeholder description is delivered instead.
 */
#include "standin/media/peer.h"

#include <stdexcept>

namespace halvane::standin {
namespace {

void ignoreOutcome(const std::optional<platform::MediaError>&) {}

bool isUdpOverIpv4(const IceCandidate& candidate) {
  return candidate.sdp.find(" udp ") != std::string::npos && candidate.sdp.find(" 127.") != std::string::npos;
}

}  // namespace

template <class... Arguments>
std::function<void(Arguments...)> Peer::onLoop(void (Peer::*method)(Arguments...)) {
  // The reference is weak because the peer owns the connection that holds these callbacks; a
  // strong one would keep both alive. Whether the peer still exists is checked when the work runs,
  // not when it is queued.
  return [loop = loop_, weak = weak_from_this(), method](Arguments... arguments) {
    loop->post([weak, method, arguments...] {
      if (const auto self = weak.lock()) ((*self).*method)(arguments...);
    });
  };
}

std::shared_ptr<Peer> Peer::open(std::shared_ptr<Loop> loop, platform::MediaEngine* engine, Medium medium,
                                 Events events) {
  // The callbacks need `weak_from_this`, which is empty during construction, so the connection is
  // made here and not in the constructor.
  auto peer = std::make_shared<Peer>(std::move(loop), medium, std::move(events));
  if (engine == nullptr) return peer;

  // A channel replays nothing, so its listeners are set before the hop onto the loop.
  auto listen = [channelEvents = platform::DataChannelEvents{.onStateChange = peer->onLoop(&Peer::onChannelState),
                                                             .onMessage = peer->onLoop(&Peer::onMessage)},
                 onChannel = peer->onLoop(&Peer::onChannel)](const std::shared_ptr<platform::DataChannel>& channel) {
    // Queued before the listeners are set, so `onChannel` is in line ahead of the channel's first
    // state change or message.
    onChannel(channel);
    channel->setEvents(channelEvents);
  };
  // The client's candidates come without a mid, so all media sections share one transport.
  peer->connection_ = engine->createPeerConnection({.bundlePolicy = BundlePolicy::MaxBundle}, {.loopbackOnly = true},
                                                   {.onConnectionStateChange = peer->onLoop(&Peer::onState),
                                                    .onIceCandidate = peer->onLoop(&Peer::onCandidate),
                                                    .onDataChannel = std::move(listen),
                                                    .onReceiverAdded = peer->onLoop(&Peer::onReceiver)});
  if (!peer->connection_) throw std::runtime_error("The media engine refused a connection");
  return peer;
}

Peer::Peer(std::shared_ptr<Loop> loop, Medium medium, Events events)
    : loop_(std::move(loop)), medium_(medium), events_(std::move(events)) {}

void Peer::offer(std::span<const Slot> slots, Described described) {
  described_ = std::move(described);
  if (!connection_) {
    std::vector<std::string> streamIds;
    for (const auto& slot : slots) streamIds.push_back(slot.streamId());
    return describeWithPlaceholder(streamIds);
  }
  for (const auto& slot : slots) connection_->addTrack(slot.track(), {slot.streamId()});
  connection_->createOffer({}, onLoop(&Peer::onDescription));
}

void Peer::acceptAnswer(std::string sdp) {
  if (!connection_) return;
  connection_->setRemoteDescription({SessionDescriptionType::Answer, withHighStartBitrate(std::move(sdp))},
                                    ignoreOutcome);
}

void Peer::answer(std::string offer, Described described) {
  described_ = std::move(described);
  fingerprint_ = fingerprintOf(offer);
  // Until `onDescription` fills it again, `onCandidate` ignores candidates, so none is paired with
  // the description from before a restart.
  localSdp_.clear();
  if (!connection_) return describeWithPlaceholder({});
  connection_->setRemoteDescription({SessionDescriptionType::Offer, std::move(offer)}, ignoreOutcome);
  connection_->createAnswer({}, onLoop(&Peer::onDescription));
}

void Peer::addCandidate(std::string line) {
  if (connection_) connection_->addIceCandidate({.sdp = std::move(line)}, {});
}

void Peer::describeWithPlaceholder(const std::vector<std::string>& streamIds) {
  // Goes through the queue even though the caller is on the loop, so the callback does not run
  // inside `offer` or `answer`, just as with an engine.
  onLoop (&Peer::describe)(placeholderDescription(medium_, streamIds));
}

void Peer::describe(Description description) {
  // The callback is emptied before it runs, so later candidates do not repeat it, and it may
  // itself start another negotiation.
  if (described_) std::exchange(described_, nullptr)(std::move(description));
}

void Peer::onDescription(platform::Outcome<SessionDescription> outcome) {
  auto* description = std::get_if<SessionDescription>(&outcome);
  // On an error `described_` stays uncalled, which leaves the client without an answer.
  if (description == nullptr) return;
  // The copy is taken after `sendingOnly`, so the client gets the same text that is applied
  // locally.
  localSdp_ = description->sdp = sendingOnly(std::move(description->sdp));
  connection_->setLocalDescription(std::move(*description), ignoreOutcome);
}

void Peer::onCandidate(IceCandidate candidate) {
  // The first useful candidate is enough on loopback, and waiting for the rest would delay the client.
  if (!localSdp_.empty() && isUdpOverIpv4(candidate)) describe({.sdp = localSdp_, .candidate = candidate.sdp});
}

void Peer::onState(PeerConnectionState state) {
  if (state == PeerConnectionState::Connected && events_.connected) events_.connected();
}

void Peer::onReceiver(platform::AddedReceiver added) {
  // `tracks_` keeps the track alive for as long as the peer, since the listener gets a mere
  // reference.
  if (events_.track) events_.track(*tracks_.emplace_back(added.receiver->track()));
}

void Peer::onChannel(std::shared_ptr<platform::DataChannel> channel) {
  channels_.push_back(channel);
  unopenedChannels_.push_back(std::move(channel));
  // The channel may have opened before this ran, and then no further state change would announce
  // it.
  onChannelState({});
}

void Peer::onChannelState(DataChannelState) {
  // The event does not say which channel changed, so all that are waiting are checked. The list is
  // swapped out first, because those not yet open are put back while the loop runs. An open one
  // leaves it and is announced only once.
  for (auto& channel : std::exchange(unopenedChannels_, {})) {
    if (channel->state() != DataChannelState::Open) {
      unopenedChannels_.push_back(std::move(channel));
    } else if (events_.channelOpened) {
      events_.channelOpened(std::move(channel));
    }
  }
}

void Peer::onMessage(std::string bytes) {
  if (events_.message) events_.message(std::move(bytes));
}

}  // namespace halvane::standin
