#include "webrtc/stack.h"

#include <array>
#include <stdexcept>

#include <api/audio_codecs/builtin_audio_decoder_factory.h>
#include <api/audio_codecs/builtin_audio_encoder_factory.h>
#include <api/call/call_factory_interface.h>
#include <api/peer_connection_interface.h>
#include <api/task_queue/default_task_queue_factory.h>
#include <api/transport/field_trial_based_config.h>
#include <api/video_codecs/builtin_video_decoder_factory.h>
#include <api/video_codecs/builtin_video_encoder_factory.h>
#include <media/engine/webrtc_media_engine.h>
#include <openssl/crypto.h>
#include <pc/srtp_session.h>
#include <rtc_base/network.h>
#include <rtc_base/ssl_stream_adapter.h>

namespace halvane::binding {
namespace {

// OpenSSL would free its state at exit, under the connections that are still running. Only the first initialisation in
// the process can prevent that, so it comes before main.
[[maybe_unused]] const int kOpenSslOutlivesMain = OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);

/// Either IPv4 loopback alone, or every network but loopback.
class SelectedNetworks final : public rtc::BasicNetworkManager {
 public:
  SelectedNetworks(rtc::SocketFactory* sockets, bool loopback) : BasicNetworkManager(sockets), loopback_(loopback) {}

  std::vector<const rtc::Network*> GetNetworks() const override {
    auto networks = BasicNetworkManager::GetNetworks();
    std::erase_if(networks, [this](const rtc::Network* network) {
      const auto address = network->GetBestIP();
      return loopback_ ? !rtc::IPIsLoopback(address) || address.family() != AF_INET : rtc::IPIsLoopback(address);
    });
    return networks;
  }

 private:
  const bool loopback_;
};

std::unique_ptr<rtc::Thread> started(std::unique_ptr<rtc::Thread> thread, const char* name) {
  thread->SetName(name, nullptr);
  if (!thread->Start()) throw std::runtime_error("The media engine cannot start its threads");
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

std::shared_ptr<Stack> Stack::create(rtc::scoped_refptr<webrtc::AudioDeviceModule> speaker) {
  std::shared_ptr<Stack> stack(new Stack(std::move(speaker)), DeleteOnNewThread{});
  if (!stack->factory_) throw std::runtime_error("The media engine cannot create its factory");

  // Each connection chooses its networks itself.
  webrtc::PeerConnectionFactoryInterface::Options options;
  options.network_ignore_mask = 0;
  stack->factory_->SetOptions(options);
  return stack;
}

Stack::Stack(rtc::scoped_refptr<webrtc::AudioDeviceModule> speaker)
    : network_(started(rtc::Thread::CreateWithSocketServer(), "media-network")),
      worker_(started(rtc::Thread::Create(), "media-worker")),
      signaling_(started(rtc::Thread::Create(), "media-signaling")),
      loopback_(std::make_unique<SelectedNetworks>(&sockets(), true)),
      otherNetworks_(std::make_unique<SelectedNetworks>(&sockets(), false)) {
  webrtc::PeerConnectionFactoryDependencies parts;
  parts.network_thread = network_.get();
  parts.worker_thread = worker_.get();
  parts.signaling_thread = signaling_.get();
  parts.socket_factory = &sockets();
  parts.trials = std::make_unique<webrtc::FieldTrialBasedConfig>();
  parts.task_queue_factory = webrtc::CreateDefaultTaskQueueFactory(parts.trials.get());
  parts.call_factory = webrtc::CreateCallFactory();

  // No audio processing here: the microphone has its own, so that other sources stay untouched.
  cricket::MediaEngineDependencies media;
  media.task_queue_factory = parts.task_queue_factory.get();
  media.trials = parts.trials.get();
  media.adm = std::move(speaker);
  media.audio_encoder_factory = webrtc::CreateBuiltinAudioEncoderFactory();
  media.audio_decoder_factory = webrtc::CreateBuiltinAudioDecoderFactory();
  media.video_encoder_factory = webrtc::CreateBuiltinVideoEncoderFactory();
  media.video_decoder_factory = webrtc::CreateBuiltinVideoDecoderFactory();
  parts.media_engine = cricket::CreateMediaEngine(std::move(media));

  factory_ = webrtc::CreateModularPeerConnectionFactory(std::move(parts));

  // The package starts the SRTP library for its first session and stops it after its last. The start runs self-tests
  // for some 40 ms, which would hold up every connection in the middle of each join.
  network_->PostTask([this] { idleSrtp_ = idleSrtpSession(); });
}

Stack::~Stack() {
  call([this] { factory_ = nullptr; });
  // The factory leaves the destruction of its media engine to the worker.
  worker_->BlockingCall([] {});
  network_->BlockingCall([this] {
    idleSrtp_.reset();
    loopback_.reset();
    otherNetworks_.reset();
  });
}

}  // namespace halvane::binding
