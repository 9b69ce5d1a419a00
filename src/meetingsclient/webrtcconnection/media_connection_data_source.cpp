/*
 * Routes each call on a meeting's media to one of seven connections: audio, video and screen share
 * in both directions, plus a data channel. createConnections fills the connection members and
 * dispose empties them, so the methods between check for null before using one. Up-streams and the
 * data channel are handed an answer SDP, while down-streams only have their remote candidates
 * added; both paths end in exchangeCandidates. Track changes run as coroutines that hold their own
 * reference to the connection, because a dispose may clear the member while they are suspended.
 * Most shared steps sit in the free helpers at the top, which the methods call with the right
 * member.
 */
#include "meetingsclient/webrtcconnection/media_connection_data_source.h"

namespace halvane {
namespace {

using Manager = OndriMeetingsMediaConnectionDataSource;
using enum MediaConnectionMode;

// delayReconnection assigns this value and does not add to it, so two successes in a row still
// leave ten seconds, not twenty.
constexpr auto kReconnectionAPISuccessDelay = 10'000ms;
constexpr std::int32_t kGridSubscriptionType = 5503;

// A missing connection counts as success, so the caller cannot tell from the result whether
// anything was switched.
Result<> setEnabled(const std::shared_ptr<UpStreamConnection>& connection, bool on) {
  if (connection) on ? connection->enable() : connection->disable();
  return Result<>::success();
}

// Takes the base class pointer so that up-streams, down-streams and the data channel can all be
// passed. Null is ignored.
void delayReconnection(MediaConnection* connection) {
  if (connection) connection->reconnectionAPISuccessDelay = kReconnectionAPISuccessDelay;
}

using TrackOperation = Task<> (UpStreamConnection::*)(UpStreamConnection::TrackRequest);

// The connection and the provider are taken by value so that the coroutine owns them: after a
// suspension the data source may have dropped its own pointer. TrackOperation selects createTrack
// or replaceTrack, which share one request type and so one error path.
Task<Result<>> changeTrack(std::shared_ptr<UpStreamConnection> connection, TrackOperation operation,
                           std::function<std::int64_t()> serverTimeProvider, UpStreamConnection::TrackRequest request) {
  try {
    if (connection) {
      // The id is the server time, read just before the operation. The call stays inside the try
      // because the provider may throw, and it is not made at all without a connection.
      request.id = serverTimeProvider();
      co_await std::invoke(operation, *connection, std::move(request));
    }
    co_return Result<>::success();
  } catch (const std::exception&) {
    // current_exception keeps the exception's real type, which a copy made through the base
    // reference would cut away.
    co_return Result<>::failure(std::current_exception());
  }
}

/// Opens the way for the connection's local candidates, and gives those that were waiting.
SetAnswerData exchangeCandidates(MediaConnection& connection, CandidateSender sendIceCandidates) {
  connection.sendIceCandidates = std::move(sendIceCandidates);
  return {connection.getIceCandidates(), connection.isReconnect(), connection.subCategory()};
}

// Without a connection the SDP, the candidates and the sender are dropped, and the default result
// comes back: no candidates, no reconnection, UNDEFINED. Otherwise the answer is applied before
// the sender is installed.
SetAnswerData setAnswerSDP(MediaConnection* connection, std::string sdp, std::vector<IceCandidate> remoteIceCandidates,
                           CandidateSender sendIceCandidates) {
  if (!connection) return {};
  connection->setAnswerSDP(std::move(sdp), std::move(remoteIceCandidates));
  return exchangeCandidates(*connection, std::move(sendIceCandidates));
}

// Takes no remote candidates, unlike setAnswerSDP: a down-stream is given them with the offer when
// it is started, and here it is only told to add them.
SetAnswerData setRemoteIceCandidates(DownStreamConnection* connection, CandidateSender sendIceCandidates) {
  if (!connection) return {};
  connection->addRemoteIceCandidates();
  return exchangeCandidates(*connection, std::move(sendIceCandidates));
}

/// A failure does not keep the caller from disposing the next connection.
template <class Connection>
Result<> disposeOf(std::shared_ptr<Connection> connection, auto... arguments) {
  // The connection is a by-value parameter, so the caller chooses what happens to its member:
  // passing a copy keeps the member, moving it in empties the member before dispose runs. The
  // trailing arguments are a category and keepTracks for up-streams, and a category alone for the
  // others.
  return buildOndriMeetingsClientResult([&] {
    if (connection) connection->dispose(arguments...);
  });
}

/// The first failure, if there is one.
Result<> combined(std::initializer_list<Result<>> results) {
  // The results are already computed when this runs, so it only picks one and cuts no work short.
  // Given success, failure A, failure B, it returns A, and B is not reported.
  const auto* failure = std::ranges::find_if_not(results, &Result<>::isSuccess);
  return failure == results.end() ? Result<>::success() : *failure;
}

}  // namespace

// reachabilityTests_ is built by its default initialiser from scope_, so scope_ must stay declared
// before it in the class.
Manager::OndriMeetingsMediaConnectionDataSource(const Scope& parent, std::function<std::int64_t()> serverTimeProvider)
    : serverTimeProvider_(std::move(serverTimeProvider)), scope_(parent, parent.executor()) {}

void Manager::createConnections(const std::shared_ptr<PeerConnectionStats>& peerConnectionStats,
                                const TolmConnected& tolmConnected) {
  // Earlier connections are disposed before their pointers are overwritten, and running
  // reachability tests are cancelled too. The result is not looked at, so a failed disposal does
  // not prevent the new set.
  dispose();
  const auto up = [&](auto mode) {
    return std::make_shared<UpStreamConnection>(scope_, mode, peerConnectionStats, tolmConnected);
  };
  const auto down = [&](auto mode) {
    return std::make_shared<DownStreamConnection>(scope_, mode, peerConnectionStats, tolmConnected);
  };
  audioUpStreamConnection = up(AUDIO);
  videoUpStreamConnection = up(VIDEO);
  screenShareUpStreamConnection = up(SCREEN_SHARE);
  audioDownStreamConnection = down(AUDIO);
  videoDownStreamConnection = down(VIDEO);
  screenShareDownStreamConnection = down(SCREEN_SHARE);
  dataChannelConnection = std::make_shared<DataChannelConnection>(scope_, tolmConnected);
}

// Returns a reference to the member itself, so copy the pointer before anything that may suspend
// or dispose. Any mode other than AUDIO and VIDEO falls through to screen share, which a new
// enumerator would do as well; downStream follows the same pattern.
const std::shared_ptr<UpStreamConnection>& Manager::upStream(MediaConnectionMode mode) const {
  return mode == AUDIO   ? audioUpStreamConnection
         : mode == VIDEO ? videoUpStreamConnection
                         : screenShareUpStreamConnection;
}

const std::shared_ptr<DownStreamConnection>& Manager::downStream(MediaConnectionMode mode) const {
  return mode == AUDIO   ? audioDownStreamConnection
         : mode == VIDEO ? videoDownStreamConnection
                         : screenShareDownStreamConnection;
}

// Switches

bool Manager::getMicStatus() const { return audioUpStreamConnection && audioUpStreamConnection->isEnabled(); }

// False means either disabled or not created.
bool Manager::getCameraStatus() const { return videoUpStreamConnection && videoUpStreamConnection->isEnabled(); }

bool Manager::getScreenShareStatus() const {
  return screenShareUpStreamConnection && screenShareUpStreamConnection->isEnabled();
}

Result<> Manager::updateMicrophoneStatus(bool on) { return setEnabled(audioUpStreamConnection, on); }

Result<> Manager::updateCameraStatus(bool on) { return setEnabled(videoUpStreamConnection, on); }

Result<> Manager::updateScreenShareStatus(bool on) { return setEnabled(screenShareUpStreamConnection, on); }

// With no down-stream the value is not stored, so it has to be given again once the connections
// exist.
void Manager::updateOutputSpeakerStatus(bool on) {
  if (audioDownStreamConnection) audioDownStreamConnection->setAudioEnabled(on);
}

void Manager::onSendReconnectionSuccess(MediaConnectionMode mode, bool isUpStream) {
  // The two branches have different connection types; each converts to the base pointer that
  // delayReconnection takes.
  isUpStream ? delayReconnection(upStream(mode).get()) : delayReconnection(downStream(mode).get());
}

void Manager::onSendDataChannelReconnectionSuccess() { delayReconnection(dataChannelConnection.get()); }

// Tracks

Task<Result<>> Manager::createAudioTrack() {
  return changeTrack(audioUpStreamConnection, &UpStreamConnection::createTrack, serverTimeProvider_, {});
}

Task<Result<OndriMeetingVideo>> Manager::createVideoTrack(VideoCaptureSpec captureSpec,
                                                          std::function<void()> cameraLost) {
  // This copy makes sure that the video read after the wait belongs to the connection that made
  // the track, even if the member was cleared or replaced meanwhile.
  const auto connection = videoUpStreamConnection;
  const auto result = co_await changeTrack(connection, &UpStreamConnection::createTrack, serverTimeProvider_,
                                           {.spec = captureSpec, .cameraLost = std::move(cameraLost)});
  if (result.error()) co_return Result<OndriMeetingVideo>::failure(*result.error());
  // Success does not promise a video: it is empty when there was no connection, or when the
  // connection holds none after the operation.
  co_return Result<OndriMeetingVideo>::success(connection ? connection->localMeetingVideo : std::nullopt);
}

Task<Result<>> Manager::createScreenShareTrack(VideoCaptureSpec captureSpec) {
  return changeTrack(screenShareUpStreamConnection, &UpStreamConnection::createTrack, serverTimeProvider_,
                     {.spec = captureSpec});
}

Task<Result<>> Manager::replaceAudioTrack(bool enabled) {
  return changeTrack(audioUpStreamConnection, &UpStreamConnection::replaceTrack, serverTimeProvider_,
                     {.enabled = enabled});
}

Task<Result<>> Manager::replaceVideoTrack(VideoCaptureSpec captureSpec, bool enabled, std::function<void()> cameraLost,
                                          std::function<void()> onReplaced) {
  const auto connection = videoUpStreamConnection;
  const auto result =
      co_await changeTrack(connection, &UpStreamConnection::replaceTrack, serverTimeProvider_,
                           {.enabled = enabled, .spec = captureSpec, .cameraLost = std::move(cameraLost)});
  // onReplaced runs only after a real replacement: a missing connection also yields success, hence
  // the separate check. When it runs, its own outcome becomes the result, so a failure here can
  // mean that the track was replaced but the callback threw.
  co_return connection&& onReplaced&& result.isSuccess() ? buildOndriMeetingsClientResult(onReplaced) : result;
}

Result<bool> Manager::flipCamera() {
  try {
    // Throwing inside the try gives a missing connection the same failure path as an error from
    // the flip itself.
    if (!videoUpStreamConnection) throw OndriMeetingsClientException("Video up-stream connection is missing!");
    return Result<bool>::success(videoUpStreamConnection->flipCamera());
  } catch (const std::exception&) {
    return Result<bool>::failure(std::current_exception());
  }
}

// Answers and remote candidates

SetAnswerData Manager::setAudioAnswerSDP(std::string sdp, std::vector<IceCandidate> remoteIceCandidates,
                                         CandidateSender sendIceCandidates) {
  return setAnswerSDP(audioUpStreamConnection.get(), std::move(sdp), std::move(remoteIceCandidates),
                      std::move(sendIceCandidates));
}

SetAnswerData Manager::setVideoAnswerSDP(std::string sdp, std::vector<IceCandidate> remoteIceCandidates,
                                         CandidateSender sendIceCandidates) {
  return setAnswerSDP(videoUpStreamConnection.get(), std::move(sdp), std::move(remoteIceCandidates),
                      std::move(sendIceCandidates));
}

SetAnswerData Manager::setScreenShareAnswerSDP(std::string sdp, std::vector<IceCandidate> remoteIceCandidates,
                                               CandidateSender sendIceCandidates) {
  return setAnswerSDP(screenShareUpStreamConnection.get(), std::move(sdp), std::move(remoteIceCandidates),
                      std::move(sendIceCandidates));
}

SetAnswerData Manager::setDataChannelAnswerSDP(std::string sdp, std::vector<IceCandidate> remoteIceCandidates,
                                               CandidateSender sendIceCandidates) {
  return setAnswerSDP(dataChannelConnection.get(), std::move(sdp), std::move(remoteIceCandidates),
                      std::move(sendIceCandidates));
}

SetAnswerData Manager::setAudioRemoteIceCandidates(CandidateSender sendIceCandidates) {
  return setRemoteIceCandidates(audioDownStreamConnection.get(), std::move(sendIceCandidates));
}

SetAnswerData Manager::setVideoRemoteIceCandidates(CandidateSender sendIceCandidates) {
  return setRemoteIceCandidates(videoDownStreamConnection.get(), std::move(sendIceCandidates));
}

SetAnswerData Manager::setScreenShareRemoteIceCandidates(CandidateSender sendIceCandidates) {
  return setRemoteIceCandidates(screenShareDownStreamConnection.get(), std::move(sendIceCandidates));
}

// Videos

std::optional<OndriMeetingVideo> Manager::getLocalMeetingVideo(std::optional<std::string> userId, bool includeUserId) {
  const auto video = videoUpStreamConnection ? videoUpStreamConnection->localMeetingVideo : std::nullopt;
  // Clearing the id still writes it to the sink below, so an id set by an earlier call is removed.
  // With id "u1" and includeUserId false, the sink ends up with no id.
  if (!includeUserId) userId.reset();
  if (video) video->videoSink->updateProperties([&](VideoSink::Properties& properties) { properties.userId = userId; });
  return video;
}

std::optional<OndriMeetingVideo> Manager::getMeetingVideo(const std::string& streamId,
                                                          std::optional<std::string> userId, bool includeUserId) {
  if (!videoDownStreamConnection) return std::nullopt;
  return videoDownStreamConnection->getMeetingVideo(streamId, includeUserId ? std::move(userId) : std::nullopt);
}

void Manager::updateMirrorLocalVideoState(bool mirror) {
  // The flag is set on the connection's own video, not on a copy. Without a video it is not
  // remembered.
  if (videoUpStreamConnection && videoUpStreamConnection->localMeetingVideo) {
    videoUpStreamConnection->localMeetingVideo->mirrorVideo = mirror;
  }
}

void Manager::updateStageIdMap(const std::map<std::int64_t, std::string>& entries) {
  if (videoDownStreamConnection) videoDownStreamConnection->updateStageIdMap(entries);
}

// The data channel

Result<std::pair<bool, StreamUserMap>> Manager::navigateThroughGridPage(const GridPageRequest& request) {
  return buildOndriMeetingsClientResult([&] {
    // The map is checked first because subscriptionFor reads it. The channel is checked only
    // afterwards, so an error in building the subscription is reported ahead of a missing channel.
    if (!gridStreamSsrcMap) {
      throw OndriMeetingsClientException(
          "Data channel connection not created! Please make sure isMeetingConnectionEstablished returns true");
    }
    auto subscription = subscriptionFor(request, *gridStreamSsrcMap);
    if (!dataChannelConnection) {
      throw OndriMeetingsClientException(
          "Data channel connection not created! Please make sure initMeetingSession returns onSuccess and "
          "isMeetingConnectionEstablished returns true");
    }
    const bool isSent = dataChannelConnection->send({.mType = kGridSubscriptionType,
                                                     .packetType = 1,
                                                     .conferenceId = request.conferenceId,
                                                     .processId = newProcessId(),
                                                     .userId = request.userId,
                                                     .syncData = std::move(subscription.syncData),
                                                     .binaryData = ""});
    // A false isSent is still a successful result, so callers must look at both. syncData has been
    // moved out by now, but streamIdUserId is a separate member and still intact.
    return std::pair(isSent, std::move(subscription.streamIdUserId));
  });
}

void Manager::startReachabilityTest(const AddressMap& addressMap, const TolmConnected& tolmConnected,
                                    ReachabilityCallback resultCallback) {
  // The probes get a scope of their own, so dispose can cancel them without cancelling scope_,
  // which the connections are built on.
  testReachability(reachabilityTests_, addressMap, tolmConnected, std::move(resultCallback));
}

// Disposal

Result<> Manager::disposeAudioUpStreamConnection(Category subCategory, bool keepTracks) {
  // Passes a copy of the pointer, so the connection stays in its member after being disposed; only
  // dispose() drops it.
  return disposeOf(audioUpStreamConnection, subCategory, keepTracks);
}

Result<> Manager::disposeVideoUpStreamConnection(Category subCategory, bool keepTracks) {
  return disposeOf(videoUpStreamConnection, subCategory, keepTracks);
}

Result<> Manager::disposeScreenShareUpStreamConnection(Category subCategory, bool keepTracks) {
  return disposeOf(screenShareUpStreamConnection, subCategory, keepTracks);
}

Result<> Manager::disposeAudioDownstreamConnection() {
  return disposeOf(audioDownStreamConnection, Category::UNDEFINED);
}

Result<> Manager::disposeVideoDownstreamConnection() {
  return disposeOf(videoDownStreamConnection, Category::UNDEFINED);
}

Result<> Manager::disposeScreenShareDownstreamConnection() {
  return disposeOf(screenShareDownStreamConnection, Category::UNDEFINED);
}

Result<> Manager::dispose() {
  constexpr auto kNone = Category::UNDEFINED;
  reachabilityTests_.cancelTasks();
  // Braced elements are evaluated in order: up-streams, data channel, then down-streams. Each move
  // empties its member before that connection is disposed, so a second call finds only nulls and
  // succeeds. If the video up-stream fails, the five after it are still disposed and its failure
  // is returned, unless the audio up-stream failed before it.
  return combined({
      disposeOf(std::move(audioUpStreamConnection), kNone, false),
      disposeOf(std::move(videoUpStreamConnection), kNone, false),
      disposeOf(std::move(screenShareUpStreamConnection), kNone, false),
      disposeOf(std::move(dataChannelConnection), kNone),
      disposeOf(std::move(audioDownStreamConnection), kNone),
      disposeOf(std::move(videoDownStreamConnection), kNone),
      disposeOf(std::move(screenShareDownStreamConnection), kNone),
  });
}

}  // namespace halvane
