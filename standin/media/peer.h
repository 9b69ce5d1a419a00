#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/media/media_engine.h"
#include "standin/loop.h"
#include "standin/media/forwarding.h"
#include "standin/media/sdp.h"

namespace halvane::standin {

/// The server's end of one peer connection. It lives on the loop and calls back there, never after it has been dropped.
/// A negotiation that fails is never answered, as with a real server.
class Peer : public std::enable_shared_from_this<Peer> {
 public:
  using Described = std::function<void(Description)>;

  /// Any of them may be empty.
  struct Events {
    std::function<void()> connected;
    std::function<void(platform::Track&)> track;
    std::function<void(std::shared_ptr<platform::DataChannel>)> channelOpened;
    std::function<void(std::string)> message;
  };

  /// Without an engine the peer negotiates with placeholders and never connects.
  static std::shared_ptr<Peer> open(std::shared_ptr<Loop> loop, platform::MediaEngine* engine, Medium medium,
                                    Events events);

  Peer(std::shared_ptr<Loop> loop, Medium medium, Events events);

  void offer(std::span<const Slot> slots, Described described);
  void acceptAnswer(std::string sdp);
  /// Also serves an ICE restart.
  void answer(std::string offer, Described described);
  /// Whether an offer comes from the same connection of the client as the one before.
  bool isContinuedBy(const std::string& offer) const { return fingerprintOf(offer) == fingerprint_; }
  void addCandidate(std::string line);

 private:
  /// A callback for the engine, which runs `method` on the loop if this peer is still there.
  template <class... Arguments>
  std::function<void(Arguments...)> onLoop(void (Peer::*method)(Arguments...));

  void describeWithPlaceholder(const std::vector<std::string>& streamIds);
  void describe(Description description);
  void onDescription(platform::Outcome<SessionDescription> outcome);
  void onCandidate(IceCandidate candidate);
  void onState(PeerConnectionState state);
  void onReceiver(platform::AddedReceiver added);
  void onChannel(std::shared_ptr<platform::DataChannel> channel);
  void onChannelState(DataChannelState state);
  void onMessage(std::string bytes);

  std::shared_ptr<Loop> loop_;
  Medium medium_;
  Events events_;
  std::shared_ptr<platform::PeerConnection> connection_;
  std::vector<std::shared_ptr<platform::Track>> tracks_;
  std::vector<std::shared_ptr<platform::DataChannel>> channels_;
  std::vector<std::shared_ptr<platform::DataChannel>> unopenedChannels_;
  std::string fingerprint_;
  std::string localSdp_;
  Described described_;
};

}  // namespace halvane::standin
