#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <halvane/meeting.h>
#include <halvane/member.h>

#include "meetingsclient/webrtcconnection/media_connection.h"
#include "runtime/async_mutex.h"

namespace halvane {

/// Publishes the microphone, the camera or the screen. It offers, and it restores a lost path by restarting ICE on the
/// peer connection that it has.
class UpStreamConnection final : public MediaConnection {
 public:
  struct TrackRequest {
    /// Makes the track's id unique.
    std::int64_t id = 0;
    /// A screen always starts enabled.
    bool enabled = true;
    /// The microphone has no use for it.
    VideoCaptureSpec spec;
    std::function<void()> cameraLost;
  };

  UpStreamConnection(const Scope& parent, MediaConnectionMode mode,
                     std::shared_ptr<PeerConnectionStats> peerConnectionStats, TolmConnected tolmConnected);

  /// Makes the track of the connection's mode, unless it is there or its permission is missing. A camera's failure
  /// is only logged; any other failure is thrown, as is a dispose that comes in between.
  Task<> createTrack(TrackRequest request);
  /// Stops the track and sends a new one in its place, without a new offer.
  Task<> replaceTrack(TrackRequest request);
  /// Whether the front camera is in use afterwards; absent without a camera. Throws if there is no other.
  std::optional<bool> flipCamera();

  bool hasTrack() const { return track_ != nullptr; }
  bool isEnabled() const { return track_ && track_->enabled(); }
  void enable() { setEnabled(true); }
  void disable() { setEnabled(false); }

  /// Also stops the track, unless it is to be kept for the next start.
  void dispose(Category subCategory, bool keepTracks);

  std::optional<OndriMeetingVideo> localMeetingVideo;

 private:
  void equip() override;
  void tearDown(Category subCategory) override;
  Task<> reconnect() override;
  bool isWorthReconnecting() const override { return hasTrack(); }

  Task<> changeTrack(TrackRequest request, bool replaces);
  void createAudioTrack(const TrackRequest& request);
  void createScreenShareTrack(const TrackRequest& request);
  Task<> createVideoTrack(TrackRequest request);
  void setEnabled(bool enabled);
  void stopTrack();
  void dropTrack();

  const MediaConnectionMode mode_;
  std::shared_ptr<MediaStreamTrack> track_;
  std::shared_ptr<RtpSender> sender_;
  /// The last wish, which holds for a camera that is still being opened.
  bool shouldBeEnabled_ = true;
  AsyncMutex trackMutex_;
  Scope trackChanges_{scope_, scope_.executor()};
};

}  // namespace halvane
