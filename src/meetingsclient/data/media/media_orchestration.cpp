/*
 * Joins the media connections to the server's signalling. Each start opens a connection in the
 * media source and launches a follower on that connection's link; the follower reads the events
 * one by one, sends offers and answers, asks for reconnections, and updates the session's state
 * and the member store. The server's replies come in through setAnswerSDP and
 * setRemoteIceCandidates, which also set up the sending of local candidates. Ending a connection
 * disposes of it in the media source and then ends its link, which stops the followers and clears
 * the reconnecting flag.
 */
#include "meetingsclient/data/media/media_orchestration.h"

#include <halvane/host_services.h>

#include "logging/client_log.h"
#include "meetingsclient/data/media/speakers.h"

namespace halvane {
namespace {

using Media = OndriMeetingsMediaConnectionDataSource;
using Mode = MediaConnectionMode;
using Operation = MediaConnectionOperation;

// Whatever is neither audio nor video falls to the screen share. T may be a member pointer, which
// is how the start and dispose methods are chosen below.
template <class T>
T byMode(Mode mode, T audio, T video, T screenShare) {
  return mode == Mode::AUDIO ? audio : mode == Mode::VIDEO ? video : screenShare;
}

MeetingConnectionMode onTheWire(Mode mode) {
  return byMode(mode, MeetingConnectionMode::AUDIO, MeetingConnectionMode::VIDEO, MeetingConnectionMode::SCREEN_SHARE);
}

Signal signalOf(const OndriMeetingsMediaData& event) {
  return {.sdp = event.sdp.value_or(""),
          .iceCandidate = event.iceCandidate ? std::optional(event.iceCandidate->sdp) : std::nullopt,
          .reconnection = event.reconnection,
          .retry = event.retry};
}

}  // namespace

// A failure raises the flag and only a connection lowers it. In the sequence FAILED, OFFER,
// CONNECTED it is therefore still true during the offer. Other operations leave it as it is.
void MediaOrchestration::Link::track(Operation operation) {
  if (operation == Operation::CONNECTED || operation == Operation::FAILED)
    isReconnecting.set(operation == Operation::FAILED);
}

void MediaOrchestration::Link::end() {
  // The followers are cancelled before the flag is cleared, so that an event they have yet to read
  // does not raise it again.
  tasks.cancelTasks();
  isReconnecting.set(false);
}

void MediaOrchestration::startUpStream(Mode mode, Category category, bool ignoreMissingTrack) {
  // Only the microphone and the camera are checked here; a screen share passes on without a
  // permission check.
  if (mode == Mode::AUDIO && PermissionsUtil::needAudioPermission()) return;
  if (mode == Mode::VIDEO && PermissionsUtil::needVideoPermission()) return;
  auto& media = *session_.media;
  // The screen share's start takes no ignoreMissingTrack, so that argument has no effect for this
  // mode.
  const auto events = mode == Mode::AUDIO   ? media.startAudioUpStreamConnection(category, ignoreMissingTrack)
                      : mode == Mode::VIDEO ? media.startVideoUpStreamConnection(category, ignoreMissingTrack)
                                            : media.startScreenShareUpStreamConnection(category);
  follow(up(mode), followUpStream(mode, events.read(), category));
}

void MediaOrchestration::startUpStreamsThatAreOn(Category category, bool ignoreMissingTrack) {
  if (session_.media->getMicStatus()) startUpStream(Mode::AUDIO, category, ignoreMissingTrack);
  // The camera may count as on while the meeting restricts video; its status is left alone and
  // just the connection is held back.
  if (session_.media->getCameraStatus() && !session_.holds(&Configuration::conferenceVideoRestricted)) {
    startUpStream(Mode::VIDEO, category, ignoreMissingTrack);
  }
}

void MediaOrchestration::startDownStream(Mode mode, RemoteOffer offer, Category category, std::string sharerId) {
  // A video offer is dropped without an answer while video is restricted.
  if (mode == Mode::VIDEO && session_.holds(&Configuration::conferenceVideoRestricted)) return;
  const auto start = byMode(mode, &Media::startAudioDownStreamConnection, &Media::startVideoDownStreamConnection,
                            &Media::startScreenShareDownStreamConnection);
  const auto events = (*session_.media.*start)(std::move(offer.sdp), std::move(offer.candidates), category);
  follow(down(mode), followDownStream(mode, events.read(), category, std::move(sharerId)));
}

void MediaOrchestration::startDataChannelConnection(Category category) {
  follow(dataChannel_, followDataChannel(session_.media->startDataChannelConnection(category).read(), category));
}

// With keepTracks the choice of what survives is left to the media source; the link ends in either
// case.
void MediaOrchestration::endUpStream(Mode mode, Category category, bool keepTracks) {
  const auto dispose = byMode(mode, &Media::disposeAudioUpStreamConnection, &Media::disposeVideoUpStreamConnection,
                              &Media::disposeScreenShareUpStreamConnection);
  (*session_.media.*dispose)(category, keepTracks);
  up(mode).end();
}

void MediaOrchestration::endDownStream(Mode mode) {
  const auto dispose = byMode(mode, &Media::disposeAudioDownstreamConnection, &Media::disposeVideoDownstreamConnection,
                              &Media::disposeScreenShareDownstreamConnection);
  (*session_.media.*dispose)();
  down(mode).end();
}

void MediaOrchestration::endOwnScreenShare(Category category) {
  // If the media source refuses the status change, the connection and the in-progress flag both
  // stay as they are, so that they still agree.
  if (!session_.media->updateScreenShareStatus(false).isSuccess()) return;
  endUpStream(Mode::SCREEN_SHARE, category, false);
  // The flag is read back from the media source after the disposal instead of being assumed false.
  session_.state.isScreenSharingInProgress.set(session_.media->getScreenShareStatus());
}

Task<> MediaOrchestration::followUpStream(Mode mode, Events events, Category category) {
  // The loop runs until the reader has no more events or the link's tasks are cancelled.
  while (const auto event = co_await events.next()) {
    if (event->mediaOperation == Operation::OFFER) {
      // The offer is not awaited, so later events are read while the server's reply is
      // outstanding. In onSendReconnectionSuccess, true stands for the up-stream; askForNewOffer
      // passes false for the down-stream.
      session_.alongside(sendOffer(onTheWire(mode), signalOf(*event), category,
                                   [this, mode] { session_.media->onSendReconnectionSuccess(mode, true); }));
    }
    // A share counts as in progress once its connection stands, not when its offer is sent.
    if (event->mediaOperation == Operation::CONNECTED && mode == Mode::SCREEN_SHARE) {
      session_.state.isScreenSharingInProgress.set(session_.media->getScreenShareStatus());
    }
    up(mode).track(event->mediaOperation);
  }
}

Task<> MediaOrchestration::followDownStream(Mode mode, Events events, Category category, std::string sharerId) {
  auto& state = session_.state;
  const bool isScreen = mode == Mode::SCREEN_SHARE;
  // Remembered across events: the stream id arrives with REMOTE_VIDEO, but the row that needs it
  // is written on CONNECTED. If CONNECTED comes first, the row is written without an id and the
  // later REMOTE_VIDEO stores it separately.
  Session::Text screenStreamId;
  while (const auto event = co_await events.next()) {
    const auto operation = event->mediaOperation;
    down(mode).track(operation);
    if (operation == Operation::ANSWER) {
      const auto conferenceId = session_.conferenceId();
      const auto actionId = getActionId(category);
      session_.alongside(sendAndForget(
          isScreen ? session_.api->sendScreenShareAnswerSDP(conferenceId, sharerId, signalOf(*event), actionId)
                   : session_.api->sendAnswerSDP(conferenceId, onTheWire(mode), signalOf(*event), actionId)));
    } else if (operation == Operation::RECONNECTION) {
      session_.alongside(askForNewOffer(mode, category, sharerId));
    } else if (isScreen && operation == Operation::REMOTE_VIDEO && event->screenShareStreamId) {
      screenStreamId = event->screenShareStreamId;
      session_.alongside(session_.store.updateScreenShareStreamId(session_.conferenceId(), sharerId, screenStreamId));
    } else if (isScreen && operation == Operation::CONNECTED) {
      // This one is awaited, so the next event is not handled before the row is written. The
      // failure is caught because an exception here would end the loop, and with it the handling
      // of answers and reconnections.
      if (const auto failure = co_await failureOf(listSharedScreen(sharerId, screenStreamId)))
        Log::e("The shared screen was not listed", failure);
    } else if (mode == Mode::VIDEO && (operation == Operation::CONNECTED || operation == Operation::FAILED)) {
      // Both outcomes refresh the members; the argument tells whether the video is connected.
      state.refreshMembers(operation == Operation::CONNECTED);
    }
  }
}

Task<> MediaOrchestration::followDataChannel(Events events, Category category) {
  while (const auto event = co_await events.next()) {
    dataChannel_.track(event->mediaOperation);
    if (event->mediaOperation == Operation::OFFER) {
      session_.alongside(sendOffer(MeetingConnectionMode::DATA_CHANNEL, signalOf(*event), category,
                                   [this] { session_.media->onSendDataChannelReconnectionSuccess(); }));
    }
    if (event->mediaOperation == Operation::AUDIO_MESSAGE) updateSpeakers(session_, *event);
    if (event->mediaOperation == Operation::VIDEO_MESSAGE) updateStage(session_, *event);
  }
}

Task<> MediaOrchestration::sendOffer(MeetingConnectionMode mode, Signal offer, Category category,
                                     std::function<void()> onRestartAccepted) {
  // Just the first offer of a share starts it on the server. An offer with reconnection or retry
  // set belongs to a share already announced, so it goes out as a plain offer.
  const bool startsShare = mode == MeetingConnectionMode::SCREEN_SHARE && !offer.reconnection && !offer.retry;
  auto call = startsShare ? session_.api->startScreenShare(session_.conferenceId(), offer, getActionId(category))
                          : session_.api->sendOfferSDP(session_.conferenceId(), mode, offer, getActionId(category));
  const auto result = toOndriMeetingsClientResultInternal(co_await std::move(call));
  // The media source hears of a restart only after the server has taken the offer; a refused one
  // leaves it unconfirmed.
  if (result.isSuccess() && offer.reconnection) onRestartAccepted();
  // A share's connection offers itself only once: one that the server did not take is ended, so that it can start anew.
  if (!result.isSuccess() && startsShare) {
    addFailedOndriLog(category, result.error());
    endOwnScreenShare(category);
  }
}

Task<> MediaOrchestration::askForNewOffer(Mode mode, Category category, std::string sharerId) {
  const bool isNetworkAvailable = session_.state.isNetworkAvailable.get();
  const bool isMeetingEnded = session_.state.isMeetingEnded.get();
  ClientLog::d("DownStreamConnection", "onReconnect mediaConnectionMode={}, isNetworkAvailable={}, isMeetingEnded={}",
               nameOf(mode), isNetworkAvailable, isMeetingEnded);
  // Without a network the request could not arrive, and after the meeting's end there is nothing
  // to reconnect to.
  if (!isNetworkAvailable || isMeetingEnded) co_return;

  const auto conferenceId = session_.conferenceId();
  const auto sessionId = session_.messagingSessionId();
  auto call = mode == Mode::SCREEN_SHARE
                  ? session_.api->sendScreenShareReconnection(conferenceId, sharerId, sessionId, getActionId(category))
                  : session_.api->sendReconnection(conferenceId, onTheWire(mode), sessionId, getActionId(category));
  // A failed request is passed over in silence, and the media source is then not told that it was
  // sent.
  if ((co_await std::move(call)).isSuccess()) session_.media->onSendReconnectionSuccess(mode, false);
}

// The shared screen is shown as a member of its own kind: the sharer's row is read once, changed
// to the SCREEN_SHARE view type and stored. If the sharer has no row yet, nothing is listed.
Task<> MediaOrchestration::listSharedScreen(std::string sharerId, Session::Text streamId) {
  auto screen = co_await session_.store.getSingleUserTypeMember(session_.conferenceId(), sharerId).once();
  if (!screen) co_return;
  screen->viewType = ViewType::SCREEN_SHARE;
  screen->videoEnabled = true;
  // Stage and grid show the same stream, as a share has just one.
  screen->stageStreamId = screen->gridStreamId = streamId;
  // A joiner may see the share before it learns that the sharer is in the meeting, and the views hide such rows.
  if (screen->role == MemberRole::NONE) screen->role = MemberRole::PARTICIPANT;
  co_await session_.store.insertOrReplaceMeetingMember(session_.conferenceId(), std::move(*screen));
}

void MediaOrchestration::setAnswerSDP(MeetingConnectionMode mode, std::string answerSdp,
                                      std::vector<IceCandidate> candidates) {
  // Indexed by the numeric value of the mode, so the entries must stay in the order in which
  // MeetingConnectionMode declares its values. A value past the end makes at() throw.
  constexpr std::array kByMode{&Media::setAudioAnswerSDP, &Media::setVideoAnswerSDP, &Media::setDataChannelAnswerSDP,
                               &Media::setScreenShareAnswerSDP};
  // The same sender serves twice: the media source receives it for candidates found later, and the
  // call below sends those gathered so far.
  const auto send = candidateSender(mode, true);
  auto gathered =
      (*session_.media.*kByMode.at(static_cast<std::size_t>(mode)))(std::move(answerSdp), std::move(candidates), send);
  send(std::move(gathered.iceCandidates), gathered.reconnection, gathered.subCategory);
}

void MediaOrchestration::setRemoteIceCandidates(MeetingConnectionMode mode) {
  // The data channel has no down-stream here; its candidates travel with setAnswerSDP.
  if (mode == MeetingConnectionMode::DATA_CHANNEL) return;
  const auto apply = mode == MeetingConnectionMode::AUDIO   ? &Media::setAudioRemoteIceCandidates
                     : mode == MeetingConnectionMode::VIDEO ? &Media::setVideoRemoteIceCandidates
                                                            : &Media::setScreenShareRemoteIceCandidates;
  const auto send = candidateSender(mode, false);
  auto gathered = (*session_.media.*apply)(send);
  send(std::move(gathered.iceCandidates), gathered.reconnection, gathered.subCategory);
}

// Builds the callback through which local candidates reach the server. It holds the session
// weakly, because the media source may call it after the session is gone.
CandidateSender MediaOrchestration::candidateSender(MeetingConnectionMode mode, bool isUpstream) {
  return session_.weakly(
      [this, mode, isUpstream](std::vector<std::string> candidates, bool reconnection, Category category) {
        const auto conferenceId = session_.state.conferenceId.get();
        // An empty batch needs no request, so callers may pass on whatever was gathered without
        // checking. Once the conference id is cleared, batches are dropped.
        if (candidates.empty() || !conferenceId) return;
        const CandidateBatch batch{std::move(candidates), isUpstream, reconnection};
        if (mode != MeetingConnectionMode::SCREEN_SHARE) {
          // A share's candidates are addressed by the sharer: the user's own id for the up-stream,
          // the active sharer's for the down-stream. If that id is absent, the batch is dropped.
          session_.launch(
              sendAndForget(session_.api->sendIceCandidates(*conferenceId, mode, batch, getActionId(category))));
        } else if (const auto sharerId = isUpstream ? session_.ownUserId() : session_.state.activeScreenShareId.get()) {
          session_.launch(sendAndForget(
              session_.api->sendScreenShareIceCandidates(*conferenceId, *sharerId, batch, getActionId(category))));
        }
      });
}

}  // namespace halvane
