/*
 * Makes the scripted objects that code under test asks a media engine for, and logs connections,
 * microphone and video tracks, and capturers for the test to inspect. Connections and capturers go
 * out through `lend`, so dropping the handle closes or stops an object that the log still holds. A
 * connection gets the script and the channel peer as they are at its creation, so later changes to
 * the engine's settings do not reach it.
 */
#include "tests/platform/media/scripted_engine.h"

#include <algorithm>

namespace halvane::test {
namespace {

/// The log keeps the object, so the user gets a handle of its own that calls `release` when it is dropped.
template <class T>
std::shared_ptr<T> lend(std::shared_ptr<T> object, void (T::*release)()) {
  // The deleter owns a reference to the object and deletes nothing itself, so the object lasts as
  // long as the handle even if the log lets go first. It runs once, when the last copy of the
  // handle is gone.
  return {object.get(), [object, release](T* lent) { (lent->*release)(); }};
}

}  // namespace

ScriptedEngine::ScriptedEngine(ConnectionScript script) : script_(std::move(script)) {
  const std::vector<platform::CaptureFormat> formats{{640, 480, 30}, {1280, 720, 30}, {1920, 1080, 30}};
  setCameras({{"front", "Front camera", CameraPosition::Front, formats},
              {"back", "Back camera", CameraPosition::Back, formats}});
}

void ScriptedEngine::initializeTls() {
  // A count, not a flag, so that a second initialization shows as 2.
  log_.update([](auto& log) { ++log.tlsInitializations; });
}

void ScriptedEngine::cleanUpTls() {
  log_.update([](auto& log) { ++log.tlsCleanUps; });
}

void ScriptedEngine::setDeviceErrorHandler(std::function<void(platform::MediaError)> handler) {
  deviceErrorHandler_.set(std::move(handler));
}

void ScriptedEngine::reportDeviceError(std::string message) const {
  // Calls a copy outside the lock, so the handler may replace itself. Without a handler the
  // message is dropped.
  if (const auto handler = deviceErrorHandler_.get()) handler({std::move(message)});
}

std::shared_ptr<platform::PeerConnection> ScriptedEngine::createPeerConnection(RtcConfiguration configuration,
                                                                               platform::NetworkPolicy network,
                                                                               platform::PeerConnectionEvents events) {
  // A refusal is not logged, so `lastConnection` still gives the one before.
  if (refusesConnections_) return nullptr;
  auto connection = std::make_shared<ScriptedConnection>(std::move(configuration), std::move(network),
                                                         std::move(events), script_.get(), channelPeer_.get());
  log_.update([&](auto& log) { log.connections.push_back(connection); });
  return lend(connection, &ScriptedConnection::close);
}

std::shared_ptr<platform::AudioTrack> ScriptedEngine::createMicrophoneTrack(std::string id,
                                                                            platform::AudioProcessing processing) {
  if (refusesMicrophones_) throw std::runtime_error("The microphone's track was refused");
  auto track = std::make_shared<ScriptedAudioTrack>(std::move(id));
  log_.update([&](auto& log) { log.microphones.push_back({track, processing}); });
  return track;
}

std::shared_ptr<platform::AudioSource> ScriptedEngine::createAudioSource() {
  return std::make_shared<ScriptedAudioSource>();
}

std::shared_ptr<platform::AudioTrack> ScriptedEngine::createAudioTrack(std::string id,
                                                                       std::shared_ptr<platform::AudioSource> source) {
  // A source of another type makes the cast throw std::bad_cast. Unlike a microphone's track, this
  // one is not logged.
  return std::make_shared<ScriptedAudioTrack>(std::move(id), dynamic_cast<ScriptedAudioSource&>(*source).sinks);
}

std::shared_ptr<VideoSource> ScriptedEngine::createVideoSource() { return std::make_shared<ScriptedVideoSource>(); }

std::shared_ptr<platform::VideoTrack> ScriptedEngine::createVideoTrack(std::string id,
                                                                       std::shared_ptr<VideoSource> source) {
  auto track = std::make_shared<ScriptedVideoTrack>(std::move(id), dynamic_cast<ScriptedVideoSource&>(*source).sinks);
  log_.update([&](auto& log) { log.videoTracks.push_back(track); });
  return track;
}

std::shared_ptr<platform::CameraCapturer> ScriptedEngine::createCameraCapturer(std::shared_ptr<VideoSource> source) {
  auto capturer = std::make_shared<ScriptedCapturer>(std::move(source), captureFailure_);
  log_.update([&](auto& log) { log.capturers.push_back(capturer); });
  return lend(capturer, &ScriptedCapturer::stop);
}

std::shared_ptr<ScriptedConnection> ScriptedEngine::lastConnection() const {
  // One copy serves both the check and the read, so a connection made meanwhile cannot come
  // between them. The result is not a lent handle: dropping it does not close the connection.
  const auto all = connections();
  return all.empty() ? nullptr : all.back();
}

int ScriptedEngine::runningCapturers() const {
  return static_cast<int>(std::ranges::count_if(log().capturers, &ScriptedCapturer::running));
}

}  // namespace halvane::test
