/*
 * Takes the server's offer for one kind of remote media, answers it, and hands out the tracks that
 * follow. An offer needs the peer connection that createConnectionWithRetry has built; the answer
 * then goes through the base class, which keeps its text for the first local candidate. Arriving
 * tracks are sorted by the connection's mode into an audio list or a map of videos by stream id. A
 * teardown closes the peer connection and empties the audio list, but leaves the videos until
 * tracks of a later connection replace them.
 */
#include "meetingsclient/webrtcconnection/down_stream_connection.h"

#include <halvane/audio_manager.h>

#include "logging/client_log.h"
#include "meetingsclient/data/remote/event_log/event_log.h"
#include "meetingsclient/domain/record_fields.h"
#include "ondri_core/connection/record_fields.h"

namespace halvane {
namespace {

using enum MediaConnectionMode;

constexpr std::string_view kTag = "DownStreamConnection";

template <class... Args>
void debug(fmt::format_string<Args...> format, Args&&... args) {
  Log::d(kDefaultTag, fmt::format("{} {}", kTag, fmt::format(format, std::forward<Args>(args)...)));
}

// A missing source counts as a route, so the answer is false just when a source is present and its
// route is NONE.
bool hasAudioRoute() {
  const auto source = audiomanager::OndriAudioManager::instance().getAudioSource().data();
  return !source || source->route != audiomanager::AudioSource::Route::NONE;
}

}  // namespace

DownStreamConnection::DownStreamConnection(const Scope& parent, MediaConnectionMode mode,
                                           std::shared_ptr<PeerConnectionStats> peerConnectionStats,
                                           TolmConnected tolmConnected)
    : MediaConnection(parent,
                      {.tag = kTag,
                       .mode = mode,
                       .peerConnectionStats = std::move(peerConnectionStats),
                       .connectionType = PeerConnectionStats::ConnectionType::DOWN_STREAM},
                      std::move(tolmConnected)),
      mode_(mode) {}

// Launches no offer, unlike the base version, since setOfferSDP does the work once the server's
// offer is there. It runs after createConnectionWithRetry has stored the caller's category, so the
// UNDEFINED set here is the one that lasts.
void DownStreamConnection::negotiate() {
  // The event log keeps nothing of the further rounds of a TURN trial.
  if (isRetry_ && !isReconnect_) subCategory_ = Category::UNDEFINED;
}

void DownStreamConnection::setOfferSDP(std::string sdp) {
  debug("setOfferSDP mediaConnectionMode = {}, scope = Scope@{}, peerConnection = {}", nameOf(mode_), fmt::ptr(&scope_),
        textOf(peerConnection_));
  // Without a peer connection the offer is dropped. The task belongs to negotiation_, which
  // closePeerConnection cancels, and so answer does not check peerConnection_ again after its
  // waits.
  if (peerConnection_) launch(negotiation_, answer(std::move(sdp)));
}

Task<> DownStreamConnection::answer(std::string offerSdp) {
  // The offer has to be applied first, because WebRTC can create an answer only while a remote
  // offer is pending.
  co_await peerConnection_->setRemoteDescription(sdpObserver(), {SessionDescriptionType::Offer, std::move(offerSdp)});
  auto description = co_await peerConnection_->createAnswer({});
  debug("setOfferSDP mediaConnectionMode = {} createAnswer {} ", nameOf(mode_), textOf(description));
  co_await setLocalDescription(std::move(description));
}

SdpObserverCallbacks DownStreamConnection::sdpObserver() const {
  // The callbacks hold the mode's name instead of `this`, so they do not depend on the connection
  // still being there.
  const auto mode = nameOf(mode_);
  return {
      .onSetFailure =
          [mode](const std::string& error) {
            debug("setOfferSDP mediaConnectionMode = {} onSetFailure {}", mode, error);
            ClientLog::e(kTag, "setOfferSDP mediaConnectionMode={} onSetFailure={}", mode, error);
          },
      .onSetSuccess = [mode] { debug("setOfferSDP mediaConnectionMode = {} onSetSuccess ", mode); },
  };
}

Task<> DownStreamConnection::rotate() {
  // This closes the peer connection without building the next one. The loop runs inside the retry
  // timer's job, so the next createConnectionWithRetry ends it by cancelling that job, and then
  // builds with the server that startRetryTimer has chosen.
  tearDown(Category::UNDEFINED);
  // The request or the offer may get lost. The offer, when it comes, replaces this timer.
  for (;;) {
    co_await reconnect();
    co_await delay(kRetryInterval);
  }
}

void DownStreamConnection::onIceConnectionStateChange(IceConnectionState state) {
  debug("observers onIceConnectionStateChange mediaConnectionMode = {}, iceConnectionState = {}", nameOf(mode_),
        nameOf(state));
  MediaConnection::onIceConnectionStateChange(state);
}

void DownStreamConnection::onTrack(TrackEvent event) {
  if (event.streams.empty()) return;
  const auto& streamId = event.streams.front().id;
  debug("observers onTrack mediaConnectionMode = {} {}", nameOf(mode_), streamId);
  const auto track = event.transceiver.receiver()->track();
  // The casts give null for a track of the other kind. Both add methods accept that and then store
  // nothing.
  if (mode_ == AUDIO) {
    addAudio(streamId, std::dynamic_pointer_cast<AudioStreamTrack>(track));
  } else {
    addVideo(streamId, std::dynamic_pointer_cast<VideoStreamTrack>(track));
  }
}

void DownStreamConnection::addVideo(const std::string& streamId, const std::shared_ptr<VideoStreamTrack>& track) {
  const bool isScreenShare = mode_ == SCREEN_SHARE;
  const auto sink = std::make_shared<VideoSink>(streamId, nullptr, isScreenShare);
  // A screen share replaces whatever is there, while a camera video replaces just its own stream.
  // With s1 and s2 stored, a new s1 removes s1 in VIDEO mode, but both in SCREEN_SHARE mode.
  // Entries left by an earlier peer connection go the same way, and their mute detectors must stop
  // before the sink is let go.
  std::erase_if(meetingVideos_, [&](const auto& entry) {
    const bool isReplaced = isScreenShare || entry.first == streamId;
    if (isReplaced) entry.second.videoSink->stopMuteDetector();
    return isReplaced;
  });
  if (isScreenShare) {
    if (listener) listener->onRemoteVideo(streamId);
    sink->updateProperties([log = firstFrameLogger()](auto& properties) { properties.onFirstFrameReceived = log; });
  }
  if (track) {
    track->addSink(sink);
    meetingVideos_[streamId] = {
        .videoTrack = track, .videoSinkDetails = sink->getVideoSinkDetails(), .videoSink = sink};
    ClientLog::d(kTag, "Downstream video created for streamId={}, meetingVideo=true", streamId);
  }
  if (Log::isEnabled())
    debug("observers onTrack meetingVideos {} videoTrack {}", textOf(meetingVideos_), textOf(track));
}

std::function<void()> DownStreamConnection::firstFrameLogger() {
  // The flag for the current peer connection is ignored, so a first frame is logged even if that
  // connection has closed meanwhile. The category is read when the frame comes, not when the
  // callback is made.
  return onStrand<>(
      [](const MediaConnection& self, bool) { addFrameReceivedOndriLog(self.subCategory(), self.streamValue()); });
}

void DownStreamConnection::addAudio(const std::string& streamId, const std::shared_ptr<AudioStreamTrack>& track) {
  if (track) {
    // A new track is heard only if audio is enabled and a route exists at this moment.
    track->setEnabled(isAudioEnabled_ && hasAudioRoute());
    audioTracks_.push_back(track);
    ClientLog::d(kTag, "Downstream audio created for streamId={}", streamId);
  }
  if (Log::isEnabled()) debug("observers onTrack audioTracks {} audioTrack {}", textOf(audioTracks_), textOf(track));
}

void DownStreamConnection::setAudioEnabled(bool enabled) {
  isAudioEnabled_ = enabled;
  // The route plays no part here: the flag alone decides for the tracks already present.
  for (const auto& track : audioTracks_) track->setEnabled(enabled);
}

std::optional<OndriMeetingVideo> DownStreamConnection::getMeetingVideo(const std::string& streamId,
                                                                       std::optional<std::string> userId) {
  // For a screen share streamId is ignored. On an empty map begin() equals end(), so the next
  // check covers both cases.
  const auto found = mode_ == SCREEN_SHARE ? meetingVideos_.begin() : meetingVideos_.find(streamId);
  if (found == meetingVideos_.end()) return std::nullopt;
  if (mode_ != SCREEN_SHARE) {
    found->second.videoSink->updateProperties([&](VideoSink::Properties& properties) {
      properties.userId = userId;
      // Capturing the shared slot, not its present content, lets the sink see ids that
      // updateStageIdMap adds later, and keeps the slot alive for as long as the sink needs it.
      properties.getCSRCUserId = [stageIdMap = stageIdMap_](std::int64_t source) {
        // One copy serves both the check and the lookup, so an update on another thread cannot
        // come between them.
        const auto users = stageIdMap->get();
        return users.contains(source) ? std::optional(users.at(source)) : std::nullopt;
      };
    });
  }
  return found->second;
}

void DownStreamConnection::updateStageIdMap(const std::map<std::int64_t, std::string>& entries) {
  auto merged = entries;
  // merge moves in only the keys that are still missing, so new entries win and old ones stay. Old
  // {1:a, 2:b} with new {2:c, 3:d} gives {1:a, 2:c, 3:d}.
  merged.merge(stageIdMap_->get());
  stageIdMap_->set(std::move(merged));
}

void DownStreamConnection::tearDown(Category subCategory) {
  forgetNegotiation(subCategory);
  closePeerConnection();
  audioTracks_.clear();
  // The entries themselves stay in the map, so each detector has to be stopped by hand.
  for (const auto& [streamId, video] : meetingVideos_) video.videoSink->stopMuteDetector();
  ClientLog::d(kTag, "Dispose mediaConnectionMode={}", nameOf(mode_));
}

}  // namespace halvane
