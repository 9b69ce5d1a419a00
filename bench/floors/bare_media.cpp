/*
 * Sets up WebRTC connections directly and measures the video that arrives over them. A stack holds
 * the threads, the factory and the camera that its peers share; a peer wraps one connection and
 * turns its callbacks into blocking calls and counters. Descriptions pass from one peer's
 * describe() to the other's take(), offer first and then answer, either between two peers here or
 * as strings between two processes. The blocking calls belong on the benchmark's own thread,
 * because the callbacks that release them arrive on the signaling thread.
 */
#include "bench/floors/bare_media.h"

#include <array>
#include <future>

#include <api/audio_codecs/builtin_audio_decoder_factory.h>
#include <api/audio_codecs/builtin_audio_encoder_factory.h>
#include <api/call/call_factory_interface.h>
#include <api/peer_connection_interface.h>
#include <api/task_queue/default_task_queue_factory.h>
#include <api/transport/field_trial_based_config.h>
#include <api/video_codecs/builtin_video_decoder_factory.h>
#include <api/video_codecs/builtin_video_encoder_factory.h>
#include <media/engine/webrtc_media_engine.h>
#include <pc/srtp_session.h>
#include <rtc_base/logging.h>
#include <rtc_base/ssl_stream_adapter.h>
#include <rtc_base/thread.h>

#include "bench/floors/bare_devices.h"
#include "bench/harness/timing.h"
#include "bench/workload.h"

namespace halvane::bench {
namespace {

using Connection = webrtc::PeerConnectionInterface;

/// The stand-in starts its senders as high, which spares the first frame a wait in the pacer.
constexpr int kStartBitrate = 20'000'000;

void require(const webrtc::RTCError& outcome) {
  if (!outcome.ok()) throw std::runtime_error(outcome.message());
}

// Turns a completion callback into a blocking wait. One instance serves one operation, since a
// promise gives its future once and takes one value. A failure is rethrown in the waiting thread
// by require().
template <class Observer>
struct Outcome : Observer {
  void wait() { require(promise.get_future().get()); }
  std::promise<webrtc::RTCError> promise;
};

struct LocalSet : Outcome<webrtc::SetLocalDescriptionObserverInterface> {
  void OnSetLocalDescriptionComplete(webrtc::RTCError error) override { promise.set_value(std::move(error)); }
};

struct RemoteSet : Outcome<webrtc::SetRemoteDescriptionObserverInterface> {
  void OnSetRemoteDescriptionComplete(webrtc::RTCError error) override { promise.set_value(std::move(error)); }
};

std::unique_ptr<rtc::Thread> started(std::unique_ptr<rtc::Thread> thread) {
  thread->Start();
  return thread;
}

/// A session that never protects a packet, so its key does not matter.
std::unique_ptr<cricket::SrtpSession> idleSrtpSession() {
  constexpr std::array<std::uint8_t, 30> kKeyAndSalt{};
  auto session = std::make_unique<cricket::SrtpSession>();
  session->SetSend(rtc::kSrtpAes128CmSha1_80, kKeyAndSalt.data(), kKeyAndSalt.size(), {});
  return session;
}

}  // namespace

class BareMedia::Stack {
 public:
  // The member initialisers have run by now, so the threads whose plain pointers go into the parts
  // are already started.
  Stack() {
    rtc::LogMessage::LogToDebug(rtc::LS_NONE);
    webrtc::PeerConnectionFactoryDependencies parts;
    parts.network_thread = network.get();
    parts.worker_thread = worker.get();
    parts.signaling_thread = signaling.get();
    parts.trials = std::make_unique<webrtc::FieldTrialBasedConfig>();
    parts.task_queue_factory = webrtc::CreateDefaultTaskQueueFactory();
    parts.call_factory = webrtc::CreateCallFactory();
    // The media engine is given plain pointers to the task queue factory and the trials, so it is
    // made while the parts still hold them. Moving the parts afterwards moves their ownership and
    // leaves the objects where they are.
    parts.media_engine = cricket::CreateMediaEngine(mediaParts(parts));
    factory = webrtc::CreateModularPeerConnectionFactory(std::move(parts));

    webrtc::PeerConnectionFactoryInterface::Options options;
    // The mask has all bits set but the one for loopback, so other kinds of adapter are ignored
    // and no candidate comes from a real network.
    options.network_ignore_mask = ~rtc::ADAPTER_TYPE_LOOPBACK;
    factory->SetOptions(options);

    // The package stops the SRTP library after the last connection and starts it, with its self-tests, for the next.
    // The engine keeps it started, and so does this floor, so that both begin each pair from the same warm state.
    network->BlockingCall([this] { idleSrtp = idleSrtpSession(); });
  }

  ~Stack() {
    // The session is released on the thread that made it. This happens in the destructor's body,
    // while the network thread still runs.
    network->BlockingCall([this] { idleSrtp.reset(); });
  }

  // Members are destroyed in reverse order, so the factory goes before the threads it works on.
  // Keep the threads declared first.
  const std::unique_ptr<rtc::Thread> network = started(rtc::Thread::CreateWithSocketServer());
  const std::unique_ptr<rtc::Thread> worker = started(rtc::Thread::Create());
  const std::unique_ptr<rtc::Thread> signaling = started(rtc::Thread::Create());
  const rtc::scoped_refptr<BareCamera> camera = rtc::make_ref_counted<BareCamera>();
  rtc::scoped_refptr<webrtc::PeerConnectionFactoryInterface> factory;
  /// Lives on the network thread.
  std::unique_ptr<cricket::SrtpSession> idleSrtp;

 private:
  /// Without audio processing, which the engine's synthetic microphone does not get either.
  static cricket::MediaEngineDependencies mediaParts(const webrtc::PeerConnectionFactoryDependencies& parts) {
    cricket::MediaEngineDependencies media;
    media.task_queue_factory = parts.task_queue_factory.get();
    media.trials = parts.trials.get();
    media.adm = rtc::make_ref_counted<BareAudioDevice>();
    media.audio_encoder_factory = webrtc::CreateBuiltinAudioEncoderFactory();
    media.audio_decoder_factory = webrtc::CreateBuiltinAudioDecoderFactory();
    media.video_encoder_factory = webrtc::CreateBuiltinVideoEncoderFactory();
    media.video_decoder_factory = webrtc::CreateBuiltinVideoDecoderFactory();
    return media;
  }
};

// One connection and its observer. Connection callbacks come on the signaling thread and pictures
// on a decoding thread, while the benchmark reads the results from its own, which is why the two
// public fields are atomic.
class BareMedia::Peer final : webrtc::PeerConnectionObserver, rtc::VideoSinkInterface<webrtc::VideoFrame> {
 public:
  explicit Peer(Stack& stack) : stack_(stack) {
    Connection::RTCConfiguration configuration;
    configuration.sdp_semantics = webrtc::SdpSemantics::kUnifiedPlan;
    configuration.bundle_policy = Connection::kBundlePolicyMaxBundle;
    auto made = stack.factory->CreatePeerConnectionOrError(configuration, webrtc::PeerConnectionDependencies(this));
    if (!made.ok()) require(made.error());
    connection_ = made.MoveValue();
  }

  ~Peer() override {
    // The sinks are removed first, so that no more pictures reach this object. Once Close()
    // returns, the connection no longer uses its observer, and the remaining members can go.
    for (const auto& video : videos_) video->RemoveSink(this);
    connection_->Close();
  }

  /// Sends the camera's pictures and the microphone's sound.
  void send() {
    const auto microphone = stack_.factory->CreateAudioSource({});
    connection_->AddTrack(stack_.factory->CreateAudioTrack("microphone", microphone.get()), {"sound"});
    connection_->AddTrack(stack_.factory->CreateVideoTrack("camera", stack_.camera.get()), {"pictures"});
  }

  void addIdleStreams(cricket::MediaType kind, int count) {
    // These transceivers have no track: they add their sections to the description and their
    // streams to the connection, but send no media.
    webrtc::RtpTransceiverInit sendOnly;
    sendOnly.direction = webrtc::RtpTransceiverDirection::kSendOnly;
    for (int i = 0; i < count; ++i) connection_->AddTransceiver(kind, sendOnly);
  }

  void startFast() {
    webrtc::BitrateSettings bitrate;
    bitrate.start_bitrate_bps = kStartBitrate;
    require(connection_->SetBitrate(bitrate));
  }

  /// Makes the offer or the answer, and gives it as soon as it has a candidate.
  std::string describe() {
    // Without an explicit description, WebRTC makes an offer in the stable state and an answer
    // once a remote offer has been taken. The text comes later, from OnIceCandidate(). A peer can
    // be described once, as its promise gives a single future.
    const auto set = rtc::make_ref_counted<LocalSet>();
    connection_->SetLocalDescription(set);
    set->wait();
    return description_.get_future().get();
  }

  void take(webrtc::SdpType type, const std::string& description) {
    const auto set = rtc::make_ref_counted<RemoteSet>();
    connection_->SetRemoteDescription(webrtc::CreateSessionDescription(type, description), set);
    set->wait();
  }

  std::atomic<double> firstFrameAt = 0;
  std::atomic<int> fullFrames = 0;

 private:
  void OnIceCandidate(const webrtc::IceCandidateInterface* found) override {
    const auto& candidate = found->candidate();
    // Candidates over TCP or IPv6 are passed over, so the text that is handed on has a UDP
    // candidate over IPv4.
    if (candidate.protocol() != "udp" || candidate.address().family() != AF_INET) return;
    std::string text;
    connection_->local_description()->ToString(&text);
    // The local description already includes the candidate just found. With everything bundled on
    // one transport, the first suitable one is enough; later ones must not set the promise again,
    // which would throw.
    if (!std::exchange(isDescribed_, true)) description_.set_value(text);
  }

  void OnTrack(rtc::scoped_refptr<webrtc::RtpTransceiverInterface> transceiver) override {
    if (transceiver->media_type() != cricket::MEDIA_TYPE_VIDEO) return;
    // The cast holds because the media type was checked above. Keeping a reference to the track
    // lets the destructor remove the sink.
    videos_.emplace_back(static_cast<webrtc::VideoTrackInterface*>(transceiver->receiver()->track().get()));
    videos_.back()->AddOrUpdateSink(this, {});
  }

  // Like the stand-in, it does not wait for the camera's next picture.
  void OnConnectionChange(Connection::PeerConnectionState state) override {
    // A peer without incoming video is the sending half of a timed pair. Its prompt saves the wait
    // for the rest of the camera's period, which would otherwise add a random part to the result.
    if (state == Connection::PeerConnectionState::kConnected && videos_.empty()) stack_.camera->shoot();
  }

  void OnFrame(const webrtc::VideoFrame& frame) override {
    // Zero stands for no frame yet, so later frames leave the moment alone. Narrower frames, which
    // WebRTC may send while it adapts, set the moment but do not count as full.
    if (firstFrameAt == 0) firstFrameAt = now();
    if (frame.width() == kWidth) ++fullFrames;
  }

  void OnSignalingChange(Connection::SignalingState) override {}
  void OnDataChannel(rtc::scoped_refptr<webrtc::DataChannelInterface>) override {}
  void OnIceGatheringChange(Connection::IceGatheringState) override {}

  Stack& stack_;
  rtc::scoped_refptr<Connection> connection_;
  std::vector<rtc::scoped_refptr<webrtc::VideoTrackInterface>> videos_;
  std::promise<std::string> description_;
  bool isDescribed_ = false;
};

BareMedia::BareMedia() : stack_(std::make_unique<Stack>()) {}
// Defined here because deleting the stack and the peer needs their complete types. The peer is
// declared after the stack and so goes first, while its reference to the stack still holds.
BareMedia::~BareMedia() = default;

// The time includes making both connections, the offer, the answer and the handshake, but not the
// stack, which is already running. Video goes one way, from the sender to the receiver.
double BareMedia::timeFirstFrame() {
  const double start = now();
  Peer sender(*stack_);
  Peer receiver(*stack_);
  sender.send();
  sender.startFast();
  receiver.take(webrtc::SdpType::kOffer, sender.describe());
  sender.take(webrtc::SdpType::kAnswer, receiver.describe());
  waitFor("the bare pair's first frame", [&] { return receiver.firstFrameAt != 0; });
  return receiver.firstFrameAt - start;
}

std::string BareMedia::offer() {
  peer_ = std::make_unique<Peer>(*stack_);
  peer_->send();
  // The sent tracks already take one stream of each kind, hence the subtractions: the offer has
  // kAudioSlots audio streams and kStageSlots + kGridSlots video streams in all.
  peer_->addIdleStreams(cricket::MEDIA_TYPE_AUDIO, kAudioSlots - 1);
  peer_->addIdleStreams(cricket::MEDIA_TYPE_VIDEO, kStageSlots + kGridSlots - 1);
  peer_->startFast();
  return peer_->describe();
}

std::string BareMedia::answer(const std::string& offer) {
  peer_ = std::make_unique<Peer>(*stack_);
  // With its tracks added before the offer is applied, the peer can pair them with sections of the
  // offer, so that its answer sends as well as receives.
  peer_->send();
  peer_->take(webrtc::SdpType::kOffer, offer);
  return peer_->describe();
}

// Needs an earlier offer() on this object, whose peer is still waiting for its answer.
void BareMedia::accept(const std::string& answer) { peer_->take(webrtc::SdpType::kAnswer, answer); }

int BareMedia::fullFrames() const { return peer_->fullFrames; }

}  // namespace halvane::bench
