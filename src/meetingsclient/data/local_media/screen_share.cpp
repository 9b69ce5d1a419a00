/*
 * Starts and stops the user's own screen share. A start checks the session's rules, creates the
 * track, ends another member's share if there is one, and then leaves the connection and its offer
 * to the orchestration. A stop asks the server first and takes the local side down only once the
 * server agrees. Both record what is needed to recognise a late report of an earlier stop.
 */
#include "meetingsclient/data/local_media/screen_share.h"

namespace halvane {

Task<> ScreenShare::startScreenShare(VideoCaptureSpec videoCaptureSpec) {
  addOndriLog(Category::START_SCREEN_SHARE, Phase::INITIATED);
  if (const auto failure = co_await failureOf(share(videoCaptureSpec))) {
    addFailedOndriLog(Category::START_SCREEN_SHARE, ClientError::of(failure));
    std::rethrow_exception(failure);
  }
}

// The first rule that matches gives the text, so a share that is both blocked and restricted is
// reported as blocked.
const char* ScreenShare::refusal() const {
  if (session_.state.isScreenSharingInProgress.get())
    return "Screen sharing already in progress. You need to stop screen share.";
  if (session_.holds(&Configuration::conferenceScreenShareBlocked))
    return "Screen sharing has been blocked for this meeting.";
  if (session_.holds(&Configuration::conferenceScreenShareRestricted)) {
    return "You are restricted to share your screen. Need to request permission to screen share.";
  }
  if (!session_.holds(&Configuration::isScreenShareActionAllowed)) return "You are not allowed to share your screen.";
  // Starting over another member's share means ending theirs, so it needs that right as well.
  if (session_.state.activeScreenShareId.get() && !session_.holds(&Configuration::isEndScreenShareActionAllowed)) {
    return "Screen sharing in progress. You are not allowed to stop other's screen share.";
  }
  return nullptr;
}

Task<> ScreenShare::share(VideoCaptureSpec videoCaptureSpec) {
  if (const auto* reason = refusal()) throw OndriMeetingsClientException(reason);

  dataOrThrow(co_await session_.media->createScreenShareTrack(videoCaptureSpec));
  const auto upStream = session_.media->screenShareUpStreamConnection;
  if (!upStream || !upStream->hasTrack()) throw OndriMeetingsClientException("Screen share track is not created");
  if (session_.state.meetingsState != OndriMeetingsState::CONNECTED) {
    throw OndriMeetingsClientException(
        "Meeting not started yet. You need to start or join meeting before starting screen share.");
  }

  // Another member's share is ended only now, when nothing on this side can still keep ours from starting.
  if (const auto sharerId = session_.state.activeScreenShareId.get()) {
    dataOrThrow(co_await session_.api->endScreenShare(session_.conferenceId(), *sharerId));
  }
  // From here on a report of the previous stop is late: after a stop with action id 7 and this new
  // start, a report carrying "7" makes isLateReportOfAStop true.
  hasSharedSinceStop_ = true;
  orchestration_.startUpStream(MediaConnectionMode::SCREEN_SHARE, Category::START_SCREEN_SHARE);
  dataOrThrow(session_.media->updateScreenShareStatus(true));
}

Task<> ScreenShare::stopScreenShare() {
  constexpr auto kCategory = Category::STOP_SCREEN_SHARE;
  addOndriLog(kCategory, Phase::INITIATED);
  const auto actionId = getActionId(kCategory);
  const auto result =
      toOndriMeetingsClientResultInternal(co_await session_.api->stopScreenShare(session_.conferenceId(), actionId));
  if (result.error()) addFailedOndriLog(kCategory, result.error());
  dataOrThrow(result);
  // Kept as text to compare with the id in a report. Without an id nothing can match, so no report
  // counts as late.
  lastStop_ = actionId ? std::optional(std::to_string(*actionId)) : std::nullopt;
  hasSharedSinceStop_ = false;
  orchestration_.endOwnScreenShare(kCategory);
}

}  // namespace halvane
