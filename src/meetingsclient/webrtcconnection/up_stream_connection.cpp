#include "meetingsclient/webrtcconnection/up_stream_connection.h"

#include <halvane/host_services.h>

#include "logging/client_log.h"
#include "meetingsclient/domain/result.h"
#include "ondri_core/connection/media_devices.h"

namespace halvane {
namespace {

using enum MediaConnectionMode;

constexpr std::string_view kTag = "UpStreamConnection";

template <class Track>
std::shared_ptr<Track> openTrack(const UserMediaRequest& request, bool enabled) {
  auto track = std::dynamic_pointer_cast<Track>(MediaDevices::getUserMedia(request).getTrackById(request.trackId));
  if (track) dataOrThrow(track->setEnabled(enabled));
  return track;
}

/// Runs on the main thread, so that a camera that is to stay off never starts.
Task<std::optional<OndriMeetingVideo>> openCamera(UserMediaRequest request, bool enabled) {
  const auto track = openTrack<VideoStreamTrack>(request, enabled);
  if (!track) co_return std::nullopt;
  const auto sink = std::make_shared<VideoSink>("", nullptr, false);
  track->addSink(sink);
  // The track has queued the choice of its camera.
  co_await yield();
  co_return OndriMeetingVideo{.videoTrack = track,
                              .videoSinkDetails = sink->getVideoSinkDetails(),
                              .videoSink = sink,
                              .mirrorVideo = track->isFrontCam() == true};
}

}  // namespace

UpStreamConnection::UpStreamConnection(const Scope& parent, MediaConnectionMode mode,
                                       std::shared_ptr<PeerConnectionStats> peerConnectionStats,
                                       TolmConnected tolmConnected)
    : MediaConnection(parent,
                      {.tag = kTag,
                       .mode = mode,
                       .failsAtOnce = true,
                       .peerConnectionStats = std::move(peerConnectionStats),
                       .connectionType = PeerConnectionStats::ConnectionType::UP_STREAM},
                      std::move(tolmConnected)),
      mode_(mode) {}

void UpStreamConnection::equip() { sender_ = track_ ? peerConnection_->addTrack(track_) : nullptr; }

Task<> UpStreamConnection::reconnect() {
  if (!peerConnection_) co_return;
  // In a task of its own, so that a refused offer costs only this pass.
  co_await launchChild(keeping(shared_from_this(), createOffer({.iceRestart = true}))).join();
}

void UpStreamConnection::tearDown(Category subCategory) {
  forgetNegotiation(subCategory);
  if (subCategory != Category::RECONNECT) {
    sender_.reset();
    closePeerConnection();
  }
  ClientLog::d(kTag, "Dispose mediaConnectionMode={}, retryMechanismInProgress={}", nameOf(mode_),
               retryMechanismInProgress_);
}

void UpStreamConnection::dispose(Category subCategory, bool keepTracks) {
  if (!keepTracks) {
    trackChanges_.cancelTasks();
    stopTrack();
    dropTrack();
    // The next track's first offer starts afresh.
    isReconnect_ = isRetry_ = isConnected_ = false;
  }
  MediaConnection::dispose(subCategory);
}

Task<> UpStreamConnection::createTrack(TrackRequest request) {
  const auto self = shared_from_this();
  co_await trackChanges_.run(changeTrack(std::move(request), false));
}

Task<> UpStreamConnection::replaceTrack(TrackRequest request) {
  const auto self = shared_from_this();
  co_await trackChanges_.run(changeTrack(std::move(request), true));
}

Task<> UpStreamConnection::changeTrack(TrackRequest request, bool replaces) {
  const auto turn = co_await trackMutex_.lock();
  if (track_ && !replaces) co_return;
  stopTrack();
  // Also after a failure, or a microphone that counts as off would still be heard.
  const Subscription handOver([this] {
    if (sender_) sender_->replaceTrack(track_);
  });
  if (mode_ == VIDEO && !PermissionsUtil::needVideoPermission()) {
    // The stopped track stands in meanwhile, so that the connection never seems to be without one.
    co_await createVideoTrack(std::move(request));
  } else {
    dropTrack();
    if (mode_ == AUDIO && !PermissionsUtil::needAudioPermission()) createAudioTrack(request);
    if (mode_ == SCREEN_SHARE) createScreenShareTrack(request);
  }
}

void UpStreamConnection::createAudioTrack(const TrackRequest& request) {
  track_ = openTrack<AudioStreamTrack>({.trackId = fmt::format("ondri_local_audio_track{}", request.id),
                                        .audio = true,
                                        .spec = {.width = 1080, .height = 720, .fps = 15}},
                                       request.enabled);
  ClientLog::d(kTag, "Audio track created={}", hasTrack());
}

void UpStreamConnection::createScreenShareTrack(const TrackRequest& request) {
  try {
    track_ = openTrack<VideoStreamTrack>(
        {.trackId = fmt::format("ondri_screen_share_track{}", request.id), .screenShare = true, .spec = request.spec},
        true);
    ClientLog::d(kTag, "Screen share track created={}", hasTrack());
  } catch (const std::exception&) {
    Log::e("screen share track creation failed", std::current_exception());
    ClientLog::e(kTag, "Screen share track creation failed with {}", traceOf(std::current_exception()));
    throw;
  }
}

Task<> UpStreamConnection::createVideoTrack(TrackRequest request) {
  shouldBeEnabled_ = request.enabled;
  const UserMediaRequest media{
      .trackId = fmt::format("ondri_local_video_track{}", request.id), .video = true, .spec = request.spec};
  try {
    localMeetingVideo = co_await runOn(Executor::mainThread(), openCamera(media, request.enabled));
    track_ = localMeetingVideo ? localMeetingVideo->videoTrack : nullptr;
    if (shouldBeEnabled_ != request.enabled) setEnabled(shouldBeEnabled_);
    MediaDevices::setCameraStateListener({.onCameraDisconnect = [cameraLost = std::move(request.cameraLost)] {
      if (cameraLost) cameraLost();
      ClientLog::d(kTag, "Camera disconnected");
    }});
    ClientLog::d(kTag, "Video track created={}", hasTrack());
  } catch (const std::exception&) {
    dropTrack();
    Log::e("video track creation failed", std::current_exception());
    ClientLog::e(kTag, "Video track creation failed with {}", traceOf(std::current_exception()));
  }
}

std::optional<bool> UpStreamConnection::flipCamera() {
  if (!localMeetingVideo) return std::nullopt;
  const auto track = localMeetingVideo->videoTrack;
  dataOrThrow(track->switchCamera());
  return track->isFrontCam();
}

void UpStreamConnection::setEnabled(bool enabled) {
  shouldBeEnabled_ = enabled;
  if (!track_) return;
  if (localMeetingVideo && !enabled) localMeetingVideo->videoTrack->removeSink(localMeetingVideo->videoSink);
  if (const auto error = track_->setEnabled(enabled).error()) Log::e("A track could not be started", error->cause);
  if (localMeetingVideo && enabled) localMeetingVideo->videoTrack->addSink(localMeetingVideo->videoSink);
}

void UpStreamConnection::stopTrack() {
  if (track_) track_->stop();
  if (localMeetingVideo) localMeetingVideo->videoSink->stopMuteDetector();
}

void UpStreamConnection::dropTrack() {
  track_.reset();
  localMeetingVideo.reset();
}

}  // namespace halvane
