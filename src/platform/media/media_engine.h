#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <halvane/video_frame.h>

#include "platform/media/camera.h"
#include "platform/media/completion.h"
#include "platform/media/peer_connection.h"
#include "platform/media/signaling.h"
#include "platform/media/track.h"

namespace halvane::platform {

/// The paths that one connection may use, and whom it trusts on them.
struct NetworkPolicy {
  /// Loopback and nothing else; otherwise everything but loopback.
  bool loopbackOnly = false;
  bool relayOnly = false;
  /// PEM texts, trusted beside the system's certificates for TURN over TLS.
  std::vector<std::string> trustedCertificates;

  bool operator==(const NetworkPolicy&) const = default;
};

/// A WebRTC stack with its devices. It lives for as long as anything that it made, and takes only its own objects.
///
/// Any thread may call any operation here and on those objects. The ones that return a new object, and those marked
/// so, wait for the engine's callback thread: never call them under a lock that an event or a completion takes.
class MediaEngine {
 public:
  virtual ~MediaEngine() = default;

  /// Brackets a period of use, any number of times. The clean-up never harms other users of TLS in the process.
  virtual void initializeTls() = 0;
  virtual void cleanUpTls() = 0;

  /// Hears, on any thread, of a microphone or speaker that cannot be opened or that fails. The meeting goes on
  /// without that device.
  virtual void setDeviceErrorHandler(std::function<void(MediaError)> handler) = 0;

  /// Null when the configuration is refused.
  virtual std::shared_ptr<PeerConnection> createPeerConnection(RtcConfiguration configuration, NetworkPolicy network,
                                                               PeerConnectionEvents events) = 0;

  /// The microphone is open while a sender or a sink uses one of its tracks.
  virtual std::shared_ptr<AudioTrack> createMicrophoneTrack(std::string id, AudioProcessing processing) = 0;
  virtual std::shared_ptr<AudioSource> createAudioSource() = 0;
  virtual std::shared_ptr<AudioTrack> createAudioTrack(std::string id, std::shared_ptr<AudioSource> source) = 0;

  virtual std::shared_ptr<VideoSource> createVideoSource() = 0;
  virtual std::shared_ptr<VideoTrack> createVideoTrack(std::string id, std::shared_ptr<VideoSource> source) = 0;

  virtual std::vector<Camera> cameras() = 0;
  virtual std::shared_ptr<CameraCapturer> createCameraCapturer(std::shared_ptr<VideoSource> source) = 0;
};

}  // namespace halvane::platform
