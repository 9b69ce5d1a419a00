#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <halvane/member.h>

#include "meetingsclient/webrtcconnection/media_connection.h"
#include "support/slot.h"

namespace halvane {

/// Receives the others' audio, their video or a shared screen. It answers the server's offer, so all that it can do
/// about a lost path is to close its peer connection and have its listener ask for a new offer.
class DownStreamConnection final : public MediaConnection {
 public:
  DownStreamConnection(const Scope& parent, MediaConnectionMode mode,
                       std::shared_ptr<PeerConnectionStats> peerConnectionStats, TolmConnected tolmConnected);

  /// Applies the offer and answers it, in a task.
  void setOfferSDP(std::string sdp);
  /// Keeps the offer's candidates for `addRemoteIceCandidates`.
  void setRemoteIceCandidates(std::vector<IceCandidate> candidates) { remoteIceCandidates_ = std::move(candidates); }
  void addRemoteIceCandidates() { addIceCandidates(remoteIceCandidates_); }

  /// The video of that stream, whose sink now notes `userId`. A screen share has one video, whatever the stream.
  std::optional<OndriMeetingVideo> getMeetingVideo(const std::string& streamId, std::optional<std::string> userId);
  /// By stream id. They outlive the peer connection, so that their views keep the last frame.
  const std::map<std::string, OndriMeetingVideo>& meetingVideos() const { return meetingVideos_; }
  /// Adds to the map from contributing sources to user ids.
  void updateStageIdMap(const std::map<std::int64_t, std::string>& entries);
  /// Holds for the tracks that are there and for those that come later.
  void setAudioEnabled(bool enabled);

 private:
  using StageIdMap = Slot<std::map<std::int64_t, std::string>>;

  void negotiate() override;
  void tearDown(Category subCategory) override;
  Task<> rotate() override;
  void onIceConnectionStateChange(IceConnectionState state) override;
  void onTrack(TrackEvent event) override;
  SdpObserverCallbacks sdpObserver() const override;

  Task<> answer(std::string offerSdp);
  void addVideo(const std::string& streamId, const std::shared_ptr<VideoStreamTrack>& track);
  void addAudio(const std::string& streamId, const std::shared_ptr<AudioStreamTrack>& track);
  std::function<void()> firstFrameLogger();

  const MediaConnectionMode mode_;
  std::vector<IceCandidate> remoteIceCandidates_;
  std::map<std::string, OndriMeetingVideo> meetingVideos_;
  std::vector<std::shared_ptr<AudioStreamTrack>> audioTracks_;
  bool isAudioEnabled_ = true;
  /// Shared with the sinks, through which the host reads it on any thread.
  const std::shared_ptr<StageIdMap> stageIdMap_ = std::make_shared<StageIdMap>();
};

}  // namespace halvane
