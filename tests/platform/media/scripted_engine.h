#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/media_engine.h"
#include "tests/platform/media/guarded.h"
#include "tests/platform/media/scripted_connection.h"
#include "tests/platform/media/scripted_media.h"

namespace halvane::test {

struct MicrophoneRequest {
  std::shared_ptr<ScriptedAudioTrack> track;
  platform::AudioProcessing processing;
};

/// What an engine has made, oldest first. A connection that its user dropped is closed, and such a capturer stopped.
struct EngineLog {
  std::vector<std::shared_ptr<ScriptedConnection>> connections;
  std::vector<std::shared_ptr<ScriptedCapturer>> capturers;
  std::vector<MicrophoneRequest> microphones;
  std::vector<std::shared_ptr<ScriptedVideoTrack>> videoTracks;
  int tlsInitializations = 0;
  int tlsCleanUps = 0;
};

/// A media engine without threads, timers or network. Left alone it lets every negotiation succeed, so a whole meeting
/// runs on it; a script hands any step to the test. Every operation is safe on any thread.
class ScriptedEngine final : public platform::MediaEngine {
 public:
  /// Has the cameras "front" and "back", each with 640x480, 1280x720 and 1920x1080 at 30 frames a second.
  explicit ScriptedEngine(ConnectionScript script = {});

  void initializeTls() override;
  void cleanUpTls() override;
  void setDeviceErrorHandler(std::function<void(platform::MediaError)> handler) override;
  std::shared_ptr<platform::PeerConnection> createPeerConnection(RtcConfiguration configuration,
                                                                 platform::NetworkPolicy network,
                                                                 platform::PeerConnectionEvents events) override;
  std::shared_ptr<platform::AudioTrack> createMicrophoneTrack(std::string id,
                                                              platform::AudioProcessing processing) override;
  std::shared_ptr<platform::AudioSource> createAudioSource() override;
  std::shared_ptr<platform::AudioTrack> createAudioTrack(std::string id,
                                                         std::shared_ptr<platform::AudioSource> source) override;
  std::shared_ptr<VideoSource> createVideoSource() override;
  std::shared_ptr<platform::VideoTrack> createVideoTrack(std::string id, std::shared_ptr<VideoSource> source) override;
  std::vector<platform::Camera> cameras() override { return cameras_.get(); }
  std::shared_ptr<platform::CameraCapturer> createCameraCapturer(std::shared_ptr<VideoSource> source) override;

  EngineLog log() const { return log_.get(); }
  std::vector<std::shared_ptr<ScriptedConnection>> connections() const { return log().connections; }
  /// Null before the first.
  std::shared_ptr<ScriptedConnection> lastConnection() const;
  /// How many capturers are running.
  int runningCapturers() const;

  /// For the connections made from now on.
  void setScript(ConnectionScript script) { script_.set(std::move(script)); }
  void setChannelPeer(ChannelPeer peer) { channelPeer_.set(std::move(peer)); }
  void refuseConnections(bool refuse) { refusesConnections_ = refuse; }
  void refuseMicrophones(bool refuse) { refusesMicrophones_ = refuse; }
  void setCameras(std::vector<platform::Camera> cameras) { cameras_.set(std::move(cameras)); }
  /// Every later capture start fails with this error, until it is cleared.
  void setCaptureFailure(std::optional<platform::MediaError> error) { captureFailure_->set(std::move(error)); }
  void reportDeviceError(std::string message) const;

 private:
  Guarded<ConnectionScript> script_;
  Guarded<ChannelPeer> channelPeer_;
  Guarded<std::vector<platform::Camera>> cameras_;
  Guarded<std::function<void(platform::MediaError)>> deviceErrorHandler_;
  Guarded<EngineLog> log_;
  const std::shared_ptr<ScriptedCapturer::Failure> captureFailure_ = std::make_shared<ScriptedCapturer::Failure>();
  std::atomic<bool> refusesConnections_ = false;
  std::atomic<bool> refusesMicrophones_ = false;
};

}  // namespace halvane::test
