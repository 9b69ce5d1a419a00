#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <halvane/meeting.h>
#include <halvane/member.h>
#include <halvane/result.h>

#include "meetingsclient/webrtcconnection/data_channel_connection.h"
#include "meetingsclient/webrtcconnection/down_stream_connection.h"
#include "meetingsclient/webrtcconnection/reachability.h"
#include "meetingsclient/webrtcconnection/up_stream_connection.h"
#include "runtime/stream.h"

namespace halvane {

/// The media side of a session: its seven connections, and what they need to know of the session.
///
/// It is owned by a `std::shared_ptr`. It is called, its streams are read and its callbacks run on the session's
/// strand. Unless an operation says otherwise, it does nothing and succeeds while its connection is missing.
class OndriMeetingsMediaConnectionDataSource
    : public std::enable_shared_from_this<OndriMeetingsMediaConnectionDataSource> {
 public:
  using Events = Stream<OndriMeetingsMediaData>;

  /// `serverTimeProvider` may throw, which fails the track operation that asks it.
  OndriMeetingsMediaConnectionDataSource(const Scope& parent, std::function<std::int64_t()> serverTimeProvider);

  /// Makes the seven connections, none of which is started. Without a reporter nothing is sampled.
  void createConnections(const std::shared_ptr<PeerConnectionStats>& peerConnectionStats,
                         const TolmConnected& tolmConnected);

  bool getMicStatus() const;
  bool getCameraStatus() const;
  bool getScreenShareStatus() const;
  Result<> updateMicrophoneStatus(bool on);
  Result<> updateCameraStatus(bool on);
  Result<> updateScreenShareStatus(bool on);
  /// Holds for the remote audio that is there, and for any that comes later.
  void updateOutputSpeakerStatus(bool on);

  /// The server has accepted a reconnection: the connection gives it ten seconds more before its next attempt.
  void onSendReconnectionSuccess(MediaConnectionMode mode, bool isUpStream);
  void onSendDataChannelReconnectionSuccess();

  Task<Result<>> createAudioTrack();
  /// Has no value without the permission, or if the track cannot be made.
  Task<Result<OndriMeetingVideo>> createVideoTrack(VideoCaptureSpec captureSpec, std::function<void()> cameraLost);
  Task<Result<>> createScreenShareTrack(VideoCaptureSpec captureSpec);
  Task<Result<>> replaceAudioTrack(bool enabled);
  Task<Result<>> replaceVideoTrack(VideoCaptureSpec captureSpec, bool enabled, std::function<void()> cameraLost,
                                   std::function<void()> onReplaced);
  /// Whether the front camera is in use afterwards. Fails without the video up-stream.
  Result<bool> flipCamera();

  // Each of these hands the server's part of a negotiation to a connection, keeps `sendIceCandidates` for the later
  // local candidates, and returns those gathered so far. None waits for the media engine.
  SetAnswerData setAudioAnswerSDP(std::string sdp, std::vector<IceCandidate> remoteIceCandidates,
                                  CandidateSender sendIceCandidates);
  SetAnswerData setVideoAnswerSDP(std::string sdp, std::vector<IceCandidate> remoteIceCandidates,
                                  CandidateSender sendIceCandidates);
  SetAnswerData setScreenShareAnswerSDP(std::string sdp, std::vector<IceCandidate> remoteIceCandidates,
                                        CandidateSender sendIceCandidates);
  SetAnswerData setDataChannelAnswerSDP(std::string sdp, std::vector<IceCandidate> remoteIceCandidates,
                                        CandidateSender sendIceCandidates);
  SetAnswerData setAudioRemoteIceCandidates(CandidateSender sendIceCandidates);
  SetAnswerData setVideoRemoteIceCandidates(CandidateSender sendIceCandidates);
  SetAnswerData setScreenShareRemoteIceCandidates(CandidateSender sendIceCandidates);

  // Both also note on the video's sink whose it is, or that this is not to be shown.
  std::optional<OndriMeetingVideo> getLocalMeetingVideo(std::optional<std::string> userId, bool includeUserId);
  std::optional<OndriMeetingVideo> getMeetingVideo(const std::string& streamId, std::optional<std::string> userId,
                                                   bool includeUserId);
  void updateMirrorLocalVideoState(bool mirror);
  void updateStageIdMap(const std::map<std::int64_t, std::string>& entries);

  // Reading one of these streams starts its connection, and fails if that fails. The stream ends at once if the
  // connection is missing or already running; otherwise when the connection is disposed or started again. Ceasing to
  // read leaves the connection as it is. An up-stream without its track fails, unless told to ignore that.
  Events startAudioUpStreamConnection(Category subCategory, bool ignoreMissingTrack);
  Events startVideoUpStreamConnection(Category subCategory, bool ignoreMissingTrack);
  Events startScreenShareUpStreamConnection(Category subCategory);
  Events startAudioDownStreamConnection(std::string offerSdp, std::vector<IceCandidate> remoteIceCandidates,
                                        Category subCategory);
  Events startVideoDownStreamConnection(std::string offerSdp, std::vector<IceCandidate> remoteIceCandidates,
                                        Category subCategory);
  Events startScreenShareDownStreamConnection(std::string offerSdp, std::vector<IceCandidate> remoteIceCandidates,
                                              Category subCategory);
  Events startDataChannelConnection(Category subCategory);

  /// Asks the media server for the videos of a grid page. Gives whether the request was sent or queued, and the user
  /// that each stream will carry.
  Result<std::pair<bool, StreamUserMap>> navigateThroughGridPage(const GridPageRequest& request);

  /// Returns once the probes run. `resultCallback` is called once, within three seconds, unless the map is empty or
  /// the manager is disposed first.
  void startReachabilityTest(const AddressMap& addressMap, const TolmConnected& tolmConnected,
                             ReachabilityCallback resultCallback);

  // No dispose suspends, so each does all its work even in a task that has been cancelled.
  Result<> disposeAudioUpStreamConnection(Category subCategory, bool keepTracks);
  Result<> disposeVideoUpStreamConnection(Category subCategory, bool keepTracks);
  Result<> disposeScreenShareUpStreamConnection(Category subCategory, bool keepTracks);
  Result<> disposeAudioDownstreamConnection();
  Result<> disposeVideoDownstreamConnection();
  Result<> disposeScreenShareDownstreamConnection();
  /// Disposes all seven connections, and drops them.
  Result<> dispose();

  std::shared_ptr<UpStreamConnection> audioUpStreamConnection;
  std::shared_ptr<UpStreamConnection> videoUpStreamConnection;
  std::shared_ptr<UpStreamConnection> screenShareUpStreamConnection;
  std::shared_ptr<DownStreamConnection> audioDownStreamConnection;
  std::shared_ptr<DownStreamConnection> videoDownStreamConnection;
  std::shared_ptr<DownStreamConnection> screenShareDownStreamConnection;
  std::shared_ptr<DataChannelConnection> dataChannelConnection;

  /// Copied into each connection at its start.
  std::optional<TurnDetails> turnDetails;
  std::optional<StreamSsrcMap> audioStreamSsrcMap;
  std::optional<StreamSsrcMap> videoStreamSsrcMap;
  std::optional<StreamSsrcMap> gridStreamSsrcMap;

  std::function<bool()> videoRestrictedProvider = [] { return false; };
  std::function<MeetingLayout()> meetingLayoutProvider = [] { return MeetingLayout::STAGE; };
  /// Called, again and again, once all media are connected and the stage, if it is on show, has its slot map.
  std::function<void()> connectionEstablishedCallback = [] {};

 private:
  struct Row;
  class Listener;

  struct StartRequest {
    Category subCategory;
    std::string offerSdp;
    std::vector<IceCandidate> remoteIceCandidates;
    bool ignoreMissingTrack = false;
  };

  Events eventsOf(const Row& row, StartRequest request);
  /// Hands the listener to the connection, if that is to be started.
  void start(const Row& row, const StartRequest& request, std::shared_ptr<MediaConnectionListener> listener);
  MediaConnection* connectionOf(const Row& row) const;
  const std::shared_ptr<UpStreamConnection>& upStream(MediaConnectionMode mode) const;
  const std::shared_ptr<DownStreamConnection>& downStream(MediaConnectionMode mode) const;
  bool isAllMediaConnected() const;

  const std::function<std::int64_t()> serverTimeProvider_;
  bool videoMessageReceived_ = false;
  bool allMediaConnected_ = false;
  Scope scope_;
  Scope reachabilityTests_{scope_, scope_.executor()};
};

}  // namespace halvane
