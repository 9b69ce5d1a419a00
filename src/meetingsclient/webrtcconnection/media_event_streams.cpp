/*
 * Turns the callbacks of seven media connections into streams of events for a reader. A constant
 * Row holds what differs between the connections. Opening a stream from eventsOf creates a channel
 * and a Listener, then runs start, which hands the Listener to the connection. From then on the
 * connection's calls become events in the channel, and a first connection may also log the
 * starting action as completed. The manager's flags allMediaConnected_ and videoMessageReceived_
 * are shared by the listeners and decide together when the meeting counts as established,
 * whichever is set first.
 */
#include <halvane/host_services.h>

#include "logging/client_log.h"
#include "meetingsclient/data/remote/event_log/event_log.h"
#include "meetingsclient/webrtcconnection/media_connection_data_source.h"
#include "records/text_form.h"
#include "runtime/channel.h"

namespace halvane {

using Manager = OndriMeetingsMediaConnectionDataSource;
using enum MediaConnectionMode;
using enum MediaConnectionOperation;

/// What sets one of the seven connections apart.
struct Manager::Row {
  // Decides which accessor connectionOf uses, whether a description is an offer or an answer, and
  // how a reconnection is handled.
  enum class Kind { UP_STREAM, DOWN_STREAM, DATA_CHANNEL };

  /// Debug lines; an empty one is not written. They may show {sdp} and {candidates}, as whether there are any, and
  /// {reconnection}.
  struct Lines {
    std::string_view start;
    std::string_view description;
    std::string_view connected;
    std::string_view reconnection;
    std::string_view failed;
  };

  Kind kind;
  // Picks the up-stream or down-stream. The data channel's row leaves it at AUDIO, since it is not
  // read for that kind.
  MediaConnectionMode mode = AUDIO;
  // Text of the exception that start throws when an up-stream has no track. Rows of the other
  // kinds leave it empty, because start checks only up-streams for a track.
  std::string_view missingTrack;
  /// Whether its first connection completes the action that started it.
  bool (*completes)(Category action, bool isAllConnected) = [](Category, bool all) { return all; };
  /// Whether its connection can be the one that establishes the meeting.
  bool establishes = true;
  Lines lines;

  // These have static storage because eventsOf and Listener keep a row by reference for as long as
  // a stream lives.
  static const Row kAudioUp, kVideoUp, kScreenShareUp, kAudioDown, kVideoDown, kScreenShareDown, kDataChannel;
};

// ENABLE_AUDIO completes as soon as this connection is up, even if the data channel, for example,
// is still down. Any other action is logged here only if everything is connected by then.
const Manager::Row Manager::Row::kAudioUp{
    .kind = Kind::UP_STREAM,
    .mode = AUDIO,
    .missingTrack = "Audio track is not created",
    .completes = [](Category action, bool all) { return all || action == Category::ENABLE_AUDIO; },
    .lines = {.start = "startAudioUpStreamConnection: createConnection called",
              .description = "startAudioUpStreamConnection: onOfferCreated() called with: sdp = {sdp}, "
                             "iceCandidate = {candidates}, reconnection = {reconnection}",
              .connected = "startAudioUpStreamConnection: onConnected() called with: reconnection = {reconnection}",
              .failed = "startAudioUpStreamConnection: onFailed called"},
};

// The same rule as for audio, with ENABLE_VIDEO as the action that need not wait for the other
// connections.
const Manager::Row Manager::Row::kVideoUp{
    .kind = Kind::UP_STREAM,
    .mode = VIDEO,
    .missingTrack = "Video track is not created",
    .completes = [](Category action, bool all) { return all || action == Category::ENABLE_VIDEO; },
    .lines = {.start = "startVideoUpStreamConnection: createConnection called",
              .description = "startVideoUpStreamConnection: onOfferCreated called",
              .connected = "startVideoUpStreamConnection: onConnected called",
              .failed = "startVideoUpStreamConnection: onFailed called"},
};

// The screen share up-stream is not among the connections that isAllMediaConnected looks at, so
// its own connection is enough to complete any action. For the same reason it must not mark the
// meeting as established.
const Manager::Row Manager::Row::kScreenShareUp{
    .kind = Kind::UP_STREAM,
    .mode = SCREEN_SHARE,
    .missingTrack = "Screen share track is not created",
    .completes = [](Category, bool) { return true; },
    .establishes = false,
    .lines = {.start = "startScreenShareUpStreamConnection: createConnection called",
              .description = "startScreenShareUpStreamConnection: onOfferCreated called",
              .connected = "startScreenShareUpStreamConnection: onConnected called",
              .failed = "startScreenShareUpStreamConnection: onFailed called"},
};

// Keeps the default rule for completion: the action is logged here only if all the other required
// connections are already up.
const Manager::Row Manager::Row::kAudioDown{
    .kind = Kind::DOWN_STREAM,
    .mode = AUDIO,
    .lines = {.start = "startAudioDownStreamConnection: createConnection called offerSdp {sdp}, "
                       "remoteIceCandidates {candidates}",
              .description = "startAudioDownStreamConnection onAnswerCreated: iceCandidate {candidates}",
              .connected = "startAudioDownStreamConnection onConnected reconnection {reconnection}",
              .reconnection = "startAudioDownStreamConnection onReconnection",
              .failed = "startAudioDownStreamConnection onFailed"},
};

// There is no start line, so debug writes nothing when this connection is created.
const Manager::Row Manager::Row::kVideoDown{
    .kind = Kind::DOWN_STREAM,
    .mode = VIDEO,
    .lines = {.description = "startVideoDownStreamConnection: onAnswerCreated called",
              .connected = "startVideoDownStreamConnection: onConnected called",
              .reconnection = "startVideoDownStreamConnection: onReconnection called",
              .failed = "startVideoDownStreamConnection: onFailed called"},
};

// Receiving a screen does not complete a SCREEN_SHARE action, even when all is connected; other
// actions follow the default rule. Only the start line is set, so the later steps write no debug
// line.
const Manager::Row Manager::Row::kScreenShareDown{
    .kind = Kind::DOWN_STREAM,
    .mode = SCREEN_SHARE,
    .completes = [](Category action, bool all) { return all && action != Category::SCREEN_SHARE; },
    .lines = {.start = "startScreenShareDownStreamConnection: createConnection called"},
};

const Manager::Row Manager::Row::kDataChannel{
    .kind = Kind::DATA_CHANNEL,
    .lines = {.start = "startDataChannelConnection: createConnection called",
              .description = "startDataChannelConnection: onOfferCreated sdp {sdp}",
              .connected = "startDataChannelConnection: onConnected ",
              .reconnection = "startDataChannelConnection: onReconnection called",
              .failed = "startDataChannelConnection: onFailed "},
};

namespace {

// Room for events that the reader has not taken yet. The listener's callbacks are plain functions
// that cannot wait for the reader, so they need a queue.
constexpr std::size_t kEventBuffer = 64;

// The defaults suit a line about a description that has just been created, where both parts are
// taken as present. The start line overrides them with what the request really holds.
struct LineValues {
  bool sdp = true;
  bool candidates = true;
  bool reconnection = false;
};

// The format is only known at run time because it comes from a Row. Named arguments let a line use
// some of the placeholders or none: "onConnected() called with: reconnection = {reconnection}"
// ends in "true" or "false", and a line without braces comes out unchanged. Returning early saves
// the formatting when nothing would be written.
void debug(std::string_view line, LineValues values = {}) {
  if (line.empty() || !Log::isEnabled()) return;
  Log::d(kDefaultTag,
         fmt::format(fmt::runtime(line), fmt::arg("sdp", values.sdp), fmt::arg("candidates", values.candidates),
                     fmt::arg("reconnection", values.reconnection)));
}

}  // namespace

/// Turns a connection's calls into the events of one stream, which ends when the last owner drops this.
class Manager::Listener final : public MediaConnectionListener {
 public:
  // The manager is held weakly because it owns the connection, which in turn keeps this listener;
  // a strong pointer would close the circle and none of them would be freed.
  Listener(std::weak_ptr<Manager> manager, const Row& row, Category subCategory, Channel<OndriMeetingsMediaData> events)
      : manager_(std::move(manager)), row_(row), subCategory_(subCategory), events_(std::move(events)) {}

  // This also ends a stream whose start returned early: nobody has kept the listener then, so it
  // is destroyed when the opening is over, and the reader sees an end instead of waiting forever.
  ~Listener() override { events_.close(); }

  /// Does a step of the start. Its failure is the stream's.
  void attempt(const std::function<void()>& step) const {
    // The exception goes through the channel to the reader, so neither the opening of the stream
    // nor the connection that called onReconnection has to handle it.
    try {
      step();
    } catch (const std::exception&) {
      events_.close(std::current_exception());
    }
  }

  void onDescriptionCreated(LocalDescription description) override {
    debug(row_.lines.description, {.reconnection = description.reconnection});
    // A down-stream is given the remote offer in its StartRequest and so produces the answer.
    // Up-streams and the data channel make the offer themselves.
    events_.trySend({.mediaOperation = row_.kind == Row::Kind::DOWN_STREAM ? ANSWER : OFFER,
                     .sdp = std::move(description.sdp),
                     .reconnection = description.reconnection,
                     .retry = description.retry,
                     .iceCandidate = std::move(description.iceCandidate)});
  }

  void onConnected(bool reconnection) override {
    debug(row_.lines.connected, {.reconnection = reconnection});
    // Sent before the manager is looked up, so the reader learns of the connection even if the
    // manager is already gone.
    events_.trySend({.mediaOperation = CONNECTED, .reconnection = reconnection});
    const auto manager = manager_.lock();
    const auto* connection = manager ? manager->connectionOf(row_) : nullptr;
    if (!connection) return;

    // Read once, so that the log entry and the step that establishes the meeting judge by the same
    // state.
    const bool isAllConnected = manager->isAllMediaConnected();
    // A reconnection gets its own RECONNECT entry, with the stream it concerns, and does not
    // complete the starting action a second time.
    if (reconnection) {
      logCompleted(Category::RECONNECT, connection->streamValue());
    } else if (row_.completes(subCategory_, isAllConnected)) {
      logCompleted(subCategory_, std::nullopt);
    }
    // This is not limited to first connections: a reconnection after which everything is connected
    // also goes on to the steps below.
    if (!isAllConnected || !row_.establishes) return;
    manager->allMediaConnected_ = true;
    // The grid layout does not wait for a video message. In another layout both conditions are
    // needed, in either order: if the message came first, the callback runs here; if the
    // connections came first, onVideoMessage runs it.
    if (manager->meetingLayoutProvider() == MeetingLayout::GRID || manager->videoMessageReceived_) {
      manager->connectionEstablishedCallback();
    }
  }

  void onFailed() override {
    debug(row_.lines.failed);
    // The stream stays open after this event, so a later connection can still be reported on it.
    events_.trySend({.mediaOperation = FAILED});
  }

  void onReconnection() override {
    debug(row_.lines.reconnection);
    // A down-stream depends on an offer from the other side, so the reader has to act. The data
    // channel makes its own offer and is simply started again below.
    if (row_.kind == Row::Kind::DOWN_STREAM) {
      events_.trySend({.mediaOperation = RECONNECTION});
      return;
    }
    // Once nobody reads the stream, nobody would send the new offer.
    const auto manager = manager_.lock();
    if (!manager || !manager->dataChannelConnection || events_.isClosed()) return;
    attempt([&] { manager->dataChannelConnection->createConnectionWithRetry(Category::RECONNECT); });
  }

  void onRemoteVideo(const std::string& streamId) override {
    events_.trySend({.mediaOperation = REMOTE_VIDEO, .screenShareStreamId = streamId});
  }

  void onAudioMessage(const PacketHeader& header, const ActiveSpeakers& speakers) override {
    const auto userIds = textOf(speakers.userIds);
    Log::d(kDefaultTag, "startDataChannelConnection: onAudioMessage userId " + userIds);
    ClientLog::d(DataChannelConnection::kTag, "onAudioMessage processId={}, mType={}, userIds={}", header.processId,
                 header.mType, userIds);
    events_.trySend({.mediaOperation = AUDIO_MESSAGE, .userIds = speakers.userIds});
  }

  // The event is built with the manager's videoStreamSsrcMap, so a message that arrives after the
  // manager is gone is dropped.
  void onVideoMessage(const PacketHeader& header, const VideoSlotMap& slots) override {
    const auto manager = manager_.lock();
    if (!manager) return;
    auto event = videoEventOf(slots, manager->videoStreamSsrcMap);
    // The test spares the conversions to text when both logs are off. The call must stay ahead of
    // trySend, which moves the event away.
    if (Log::isEnabled() || ClientLog::isEnabled()) logVideoMessage(header, slots, event, manager->videoStreamSsrcMap);
    events_.trySend(std::move(event));
    // Set even while connections are still pending, so that onConnected can finish the job. Once
    // all are connected, each further video message calls the callback again, so the callback must
    // tolerate repeats.
    manager->videoMessageReceived_ = true;
    if (manager->allMediaConnected_) manager->connectionEstablishedCallback();
  }

  void onDataReceived(const PacketHeader& header, const JsonObject& data) override {
    const auto entries = textOf(data);
    Log::d(kDefaultTag, "startDataChannelConnection: onDataReceived data " + entries);
    ClientLog::d(DataChannelConnection::kTag, "onDataReceived processId={}, mType={}, data={}", header.processId,
                 header.mType, entries);
    // Data that gridEventOf does not recognise gives no event and appears only in the logs.
    if (auto event = gridEventOf(data)) events_.trySend(std::move(*event));
  }

 private:
  /// Delayed, so that the entries of the connection's last states come first.
  static void logCompleted(Category subCategory, std::optional<std::string> stream) {
    addOndriLog(subCategory, Phase::COMPLETED, {.info2 = std::move(stream), .isDelayed = true});
  }

  static void logVideoMessage(const PacketHeader& header, const VideoSlotMap& slots,
                              const OndriMeetingsMediaData& event, const std::optional<StreamSsrcMap>& videoStreams) {
    // Optional, so that a map that has not been set and a map without streams remain different
    // when they are logged.
    std::optional<std::vector<std::string>> availableStreamIds;
    if (videoStreams) {
      availableStreamIds.emplace();
      for (const auto& [streamId, ssrc] : *videoStreams) availableStreamIds->push_back(streamId);
    }
    const auto received = textOf(slots.streamIdUserId);
    const auto timestamps = textOf(slots.streamIdTimestamp);
    Log::d(kDefaultTag, fmt::format("startDataChannelConnection: onVideoMessage processId = {}, mType = {}, "
                                    "streamIdUserId {} streamIdTimestamp {}",
                                    header.processId, header.mType, received, timestamps));
    // Shows the slots both as received and as videoEventOf arranged them for the event, so the two
    // can be compared.
    ClientLog::d(DataChannelConnection::kTag,
                 "onVideoMessage processId={}, mType={}, streamIdUserId={}, sortedStreamIdUserId={}, "
                 "streamIdTimestamp={}, availableStreamIds={}",
                 header.processId, header.mType, received, textOf(event.streamIdUserId), timestamps,
                 textOf(availableStreamIds));
  }

  const std::weak_ptr<Manager> manager_;
  const Row& row_;
  // The action that started this stream; a first connection is logged under it.
  const Category subCategory_;
  const Channel<OndriMeetingsMediaData> events_;
};

// The pointer is borrowed from the manager and null if there is no such connection, so callers
// check it and use it only while the manager is alive.
MediaConnection* Manager::connectionOf(const Row& row) const {
  if (row.kind == Row::Kind::UP_STREAM) return upStream(row.mode).get();
  if (row.kind == Row::Kind::DOWN_STREAM) return downStream(row.mode).get();
  return dataChannelConnection.get();
}

// Audio and video down-streams and the data channel are the core; the rest count only when in use.
// With the microphone on and its up-stream started, the camera off and no shared screen, four must
// be connected: audio down, audio up, video down and the data channel.
bool Manager::isAllMediaConnected() const {
  const auto isUp = [](const auto& connection) { return connection && connection->isConnected(); };
  // A listener's up-streams are never started, whatever its devices, so only a started one is waited for.
  const auto isStarted = [](const auto& connection) { return connection && connection->hasPeerConnection(); };
  // Permission, device and started up-stream must all be there. Switching the microphone off
  // therefore takes the audio up-stream out of the condition at once.
  const bool sendsAudio =
      !PermissionsUtil::needAudioPermission() && getMicStatus() && isStarted(audioUpStreamConnection);
  const bool sendsVideo =
      !PermissionsUtil::needVideoPermission() && getCameraStatus() && isStarted(videoUpStreamConnection);
  // A shared screen is waited for only once its connection has been started, so a meeting without
  // one is not held up.
  const bool receivesScreen = screenShareDownStreamConnection && screenShareDownStreamConnection->hasPeerConnection();
  const bool isAudioUp = isUp(audioDownStreamConnection) && (!sendsAudio || isUp(audioUpStreamConnection));
  const bool isVideoUp = isUp(videoDownStreamConnection) && (!sendsVideo || isUp(videoUpStreamConnection));
  // A video restriction lifts the whole video condition, up-stream included. Audio and the data
  // channel have no such exception.
  return isAudioUp && (isVideoUp || videoRestrictedProvider()) && isUp(dataChannelConnection) &&
         (!receivesScreen || isUp(screenShareDownStreamConnection));
}

// Nothing is started here: the lambda runs when the stream is opened. It holds the manager weakly,
// so a stream that is never opened does not keep the manager alive.
Manager::Events Manager::eventsOf(const Row& row, StartRequest request) {
  return Events([weak = std::weak_ptr(shared_from_this()), &row,
                 request = std::move(request)](const Waker& waker) -> Source<OndriMeetingsMediaData> {
    const Channel<OndriMeetingsMediaData> events(kEventBuffer);
    const auto listener = std::make_shared<Listener>(weak, row, request.subCategory, events);
    // If the manager is gone, nothing else takes the listener, and its destructor ends the stream
    // as this lambda returns.
    if (const auto self = weak.lock()) listener->attempt([&] { self->start(row, request, listener); });
    // Opened after the start, so events that were sent during it wait in the channel. The
    // Subscription lives inside the returned source: when the reader drops that, the channel is
    // closed, which is what onReconnection tests with isClosed.
    return [source = events.stream().open(waker), closing = Subscription([events] { events.close(); })] {
      return source();
    };
  });
}

// Checks first and changes the connection only afterwards, so a refused start leaves it as it was.
// An exception from here reaches the reader through attempt.
void Manager::start(const Row& row, const StartRequest& request, std::shared_ptr<MediaConnectionListener> listener) {
  auto* connection = connectionOf(row);
  // An up-stream connection that does not exist counts as one without a track. With
  // ignoreMissingTrack the stream then ends quietly instead of with the exception.
  if (row.kind == Row::Kind::UP_STREAM && !(connection && upStream(row.mode)->hasTrack())) {
    if (request.ignoreMissingTrack) return;
    throw OndriMeetingsClientException(std::string(row.missingTrack));
  }
  // A connection that is already running keeps its listener and its stream; only the newly opened
  // stream ends.
  if (!connection || connection->hasPeerConnection()) return;

  // Copied at each start, so that the connection is created with the details that the manager
  // holds now.
  connection->turnDetails = turnDetails;
  debug(row.lines.start, {.sdp = !request.offerSdp.empty(), .candidates = !request.remoteIceCandidates.empty()});
  // Set before the creation, so that callbacks made during it are not missed. It takes the place
  // of the listener from an earlier start, whose stream ends once nothing else holds that
  // listener.
  connection->listener = std::move(listener);
  connection->createConnectionWithRetry(request.subCategory);
  if (row.kind == Row::Kind::DOWN_STREAM) {
    // The offer goes first, since WebRTC takes remote candidates only after a remote description.
    downStream(row.mode)->setOfferSDP(request.offerSdp);
    downStream(row.mode)->setRemoteIceCandidates(request.remoteIceCandidates);
  }
}

// A missing track shows up as the end of the stream, not as an exception from this call.
Manager::Events Manager::startAudioUpStreamConnection(Category subCategory, bool ignoreMissingTrack) {
  return eventsOf(Row::kAudioUp, {.subCategory = subCategory, .ignoreMissingTrack = ignoreMissingTrack});
}

Manager::Events Manager::startVideoUpStreamConnection(Category subCategory, bool ignoreMissingTrack) {
  return eventsOf(Row::kVideoUp, {.subCategory = subCategory, .ignoreMissingTrack = ignoreMissingTrack});
}

Manager::Events Manager::startScreenShareUpStreamConnection(Category subCategory) {
  return eventsOf(Row::kScreenShareUp, {subCategory});
}

// The offer and the candidates move into the request, which the stream keeps, so they are still
// there when it is opened later.
Manager::Events Manager::startAudioDownStreamConnection(std::string offerSdp,
                                                        std::vector<IceCandidate> remoteIceCandidates,
                                                        Category subCategory) {
  return eventsOf(Row::kAudioDown, {subCategory, std::move(offerSdp), std::move(remoteIceCandidates)});
}

Manager::Events Manager::startVideoDownStreamConnection(std::string offerSdp,
                                                        std::vector<IceCandidate> remoteIceCandidates,
                                                        Category subCategory) {
  return eventsOf(Row::kVideoDown, {subCategory, std::move(offerSdp), std::move(remoteIceCandidates)});
}

Manager::Events Manager::startScreenShareDownStreamConnection(std::string offerSdp,
                                                              std::vector<IceCandidate> remoteIceCandidates,
                                                              Category subCategory) {
  return eventsOf(Row::kScreenShareDown, {subCategory, std::move(offerSdp), std::move(remoteIceCandidates)});
}

Manager::Events Manager::startDataChannelConnection(Category subCategory) {
  return eventsOf(Row::kDataChannel, {subCategory});
}

}  // namespace halvane
