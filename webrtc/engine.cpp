/*
 * Implements the platform's media engine on WebRTC. Connections and tracks are made inside
 * Stack::call, while camera work goes to Cameras and microphone settings to AudioDevices.
 * createWebRtcEngine() builds the audio devices first, as the stack is created with them, and the
 * engine then keeps only a reference.
 */
#include <stdexcept>

#include <api/peer_connection_interface.h>
#include <rtc_base/logging.h>
#include <rtc_base/ssl_adapter.h>

#include <halvane/webrtc.h>

#include "platform/media/media_engine.h"
#include "webrtc/devices/audio_devices.h"
#include "webrtc/devices/cameras.h"
#include "webrtc/peer_connection.h"
#include "webrtc/sources.h"
#include "webrtc/stack.h"
#include "webrtc/tracks.h"

namespace halvane::binding {
namespace {

template <class Own>
Own& own(auto* source) {
  // A null source gives a null cast too, so it is refused with the same exception.
  auto* cast = dynamic_cast<Own*>(source);
  if (!cast) throw std::invalid_argument("The source was not made by the WebRTC engine");
  return *cast;
}

class Engine final : public platform::MediaEngine, public std::enable_shared_from_this<Engine> {
 public:
  Engine(std::shared_ptr<Stack> stack, AudioDevices& audio, std::unique_ptr<CameraDriver> cameras)
      : stack_(std::move(stack)), audio_(audio), cameras_(std::move(cameras)) {}

  // With OpenSSL 3 neither changes anything that another user of the library depends on.
  void initializeTls() override { rtc::InitializeSSL(); }
  void cleanUpTls() override { rtc::CleanupSSL(); }

  void setDeviceErrorHandler(std::function<void(platform::MediaError)> handler) override {
    audio_.setErrorHandler(std::move(handler));
  }

  std::shared_ptr<platform::PeerConnection> createPeerConnection(RtcConfiguration configuration,
                                                                 platform::NetworkPolicy network,
                                                                 platform::PeerConnectionEvents events) override {
    // The lambda borrows the arguments by reference; that works because call() hands back its
    // result, so it has run by then.
    return stack_->call([&] { return openConnection(stack_, configuration, network, std::move(events)); });
  }

  std::shared_ptr<platform::AudioTrack> createMicrophoneTrack(std::string id,
                                                              platform::AudioProcessing processing) override {
    // Tracks made here share one source, so new settings also reach the earlier ones.
    return audioTrack(id, audio_.microphone(processing));
  }

  std::shared_ptr<platform::AudioSource> createAudioSource() override {
    return share(rtc::make_ref_counted<PcmSource>());
  }

  std::shared_ptr<platform::AudioTrack> createAudioTrack(std::string id,
                                                         std::shared_ptr<platform::AudioSource> source) override {
    return audioTrack(id, own<PcmSource>(source.get()));
  }

  std::shared_ptr<VideoSource> createVideoSource() override { return share(rtc::make_ref_counted<FrameSource>()); }

  std::shared_ptr<platform::VideoTrack> createVideoTrack(std::string id, std::shared_ptr<VideoSource> source) override {
    // Checked before the stack is entered, so a foreign source fails with nothing created.
    auto& frames = own<FrameSource>(source.get());
    return stack_->call([&] { return wrapTrack(stack_, stack_->factory().CreateVideoTrack(id, &frames)); });
  }

  std::vector<platform::Camera> cameras() override { return cameras_.list(); }

  std::shared_ptr<platform::CameraCapturer> createCameraCapturer(std::shared_ptr<VideoSource> source) override {
    if (!source) throw std::invalid_argument("A capturer needs a source");
    // A capturer refers to cameras_, so its deleter holds the engine and lets go only after the
    // capturer is deleted. The explicit reset matters because a deleter lives as long as weak
    // pointers to the capturer do, and they would otherwise keep the engine alive.
    return {cameras_.capturerFor(std::move(source)).release(),
            [self = shared_from_this()](platform::CameraCapturer* capturer) mutable {
              delete capturer;
              self.reset();
            }};
  }

 private:
  std::shared_ptr<platform::AudioTrack> audioTrack(const std::string& id, PcmSource& source) {
    return stack_->call([&] { return wrapTrack(stack_, stack_->factory().CreateAudioTrack(id, &source)); });
  }

  const std::shared_ptr<Stack> stack_;
  /// The stack's factory owns them.
  AudioDevices& audio_;
  // Declared last and so destroyed first: its waiting tasks finish while the stack still exists.
  Cameras cameras_;
};

}  // namespace
}  // namespace halvane::binding

namespace halvane {

std::shared_ptr<platform::MediaEngine> createWebRtcEngine(WebRtcOptions options) {
  using namespace binding;
  // The package would write its log, with session descriptions and their passwords, to standard error.
  rtc::LogMessage::LogToDebug(rtc::LS_NONE);

  const auto audio = rtc::make_ref_counted<AudioDevices>(options);
  // NoDevice yields a null driver, which Cameras treats as an empty list.
  auto cameras = std::visit([](auto choice) { return cameraDriver(std::move(choice)); }, options.cameras);
  // The shared pointer is built from an Engine pointer, which is what makes shared_from_this()
  // work. The deleter matters since ~Cameras waits for its own thread and must not run on it.
  return {new Engine(Stack::create(audio), *audio, std::move(cameras)), DeleteOnNewThread{}};
}

}  // namespace halvane
