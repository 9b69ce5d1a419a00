#pragma once

#include <algorithm>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <halvane/webrtc.h>

#include "platform/media/media_engine.h"
#include "tests/support/recorder.h"
#include "tests/support/wait.h"

namespace halvane::test {

/// Calls `operation` with a completion, and waits for what that gets. A second completion ends the test program.
template <class Result>
Result resultOf(auto operation) {
  const auto promise = std::make_shared<std::promise<Result>>();
  auto future = promise->get_future();
  operation([promise](Result result) { promise->set_value(std::move(result)); });
  if (future.wait_for(kPatience) != std::future_status::ready) throw std::runtime_error("No completion came");
  return future.get();
}

using Failure = std::optional<platform::MediaError>;

/// Synthetic devices with small pictures.
WebRtcOptions smallDevices();

/// One connection of the real engine on loopback, with its events recorded and its operations made blocking.
struct Peer {
  explicit Peer(platform::MediaEngine& engine, RtcConfiguration configuration = {},
                platform::NetworkPolicy network = {.loopbackOnly = true});

  SessionDescription offer(OfferAnswerOptions options = {}) const;
  SessionDescription answer() const;
  Failure setLocal(SessionDescription description) const;
  Failure setRemote(SessionDescription description) const;
  Failure add(IceCandidate candidate) const;
  RtcStatsReport stats() const;

  /// Applies a new offer and waits until gathering has ended.
  std::vector<IceCandidate> gatherAlone() const;
  int timesConnected() const;

  // These wait for the receiver of that kind in that stream.
  platform::AddedReceiver receiverOf(MediaStreamTrackKind kind, const std::string& streamId = "stream") const;
  std::shared_ptr<platform::AudioTrack> audio(const std::string& streamId = "stream") const;
  std::shared_ptr<platform::VideoTrack> video(const std::string& streamId = "stream") const;

  Recorder<IceConnectionState> iceStates;
  Recorder<IceGatheringState> gatheringStates;
  Recorder<IceCandidate> candidates;
  Recorder<platform::AddedReceiver> receivers;
  Recorder<std::shared_ptr<platform::RtpReceiver>> removedReceivers;
  Recorder<std::shared_ptr<platform::DataChannel>> channels;
  /// Of every channel that the other side opened.
  Recorder<std::string> messages;
  std::shared_ptr<platform::PeerConnection> connection;
};

/// One offer and its answer, without candidates.
void negotiate(const Peer& caller, const Peer& callee, OfferAnswerOptions options = {});

/// Negotiates, and trickles the candidates until both sides have reported Connected once more. The callee gets them by
/// their index alone.
[[nodiscard]] testing::AssertionResult connect(const Peer& caller, const Peer& callee, OfferAnswerOptions options = {});

/// A camera track that is capturing.
struct Filming {
  explicit Filming(platform::MediaEngine& engine, std::string trackId = "camera");

  std::shared_ptr<VideoSource> source;
  std::shared_ptr<platform::VideoTrack> track;
  std::shared_ptr<platform::CameraCapturer> capturer;
};

Failure startCapture(platform::CameraCapturer& capturer, std::string cameraId);

}  // namespace halvane::test
