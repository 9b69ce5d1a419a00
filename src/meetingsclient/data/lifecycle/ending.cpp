#include <halvane/audio_manager.h>

#include "logging/client_log.h"
#include "meetingsclient/data/lifecycle/lifecycle.h"
#include "ondri_core/connection/web_rtc.h"

namespace halvane {

Task<> Lifecycle::endMeeting(bool endedByServer, Text assignPrimaryAdminId) {
  auto& state = session_.state;
  if (state.meetingsState == OndriMeetingsState::NONE) throw OndriMeetingsClientException("Meeting not yet started!");
  state.meetingsState = OndriMeetingsState::NONE;
  state.isMeetingEnded.set(true);
  if (endedByServer) co_return co_await dispose(true);

  // The channel forgets its id when it stops.
  const auto messagingSessionId = session_.channel->sessionId().value_or("");
  if (const auto failure = co_await failureOf(dispose(false))) Log::e("The session was not disposed cleanly", failure);
  const Subscription releasing([this] { release(); });
  co_await tellServer(messagingSessionId, std::move(assignPrimaryAdminId));
}

Task<> Lifecycle::endedByServer() {
  if (session_.state.meetingsState != OndriMeetingsState::NONE) co_await endMeeting(true, std::nullopt);
}

Task<> Lifecycle::tellServer(std::string messagingSessionId, Text assignPrimaryAdminId) {
  const bool mayEnd = session_.holds(&Configuration::isEndActionAllowed);
  if (!mayEnd) assignPrimaryAdminId.reset();
  const auto category = !mayEnd                ? Category::LEAVE_MEETING
                        : assignPrimaryAdminId ? Category::ASSIGN_AND_LEAVE_MEETING
                                               : Category::END_MEETING;

  // By now the process's event log may be a later session's, so these entries go straight to our own.
  const auto log = session_.eventLogger;
  if (log) log->addLog(category, Phase::INITIATED);
  const auto actionId = log ? log->currentActionId(category) : std::nullopt;
  auto call =
      category == Category::END_MEETING
          ? session_.api->endMeeting(session_.conferenceId(), actionId)
          : session_.api->leaveMeeting(session_.conferenceId(), messagingSessionId, actionId, assignPrimaryAdminId);
  const auto result = toOndriMeetingsClientResultInternal(co_await std::move(call));
  if (log)
    log->addLog(category, result.error() ? Phase::FAILED : Phase::COMPLETED,
                result.error() ? detailsOf(*result.error()) : LogDetails());
  dataOrThrow(result);
}

Task<> Lifecycle::dispose(bool releaseClient) {
  const Subscription releasing([this, releaseClient] {
    if (releaseClient) release();
  });
  if (tornDown_) co_return co_await tornDown_->wait();

  tornDown_.emplace();
  const Subscription done([this] { tornDown_->complete(); });
  co_await tearDown();
}

/// Every step runs whatever became of those before it, so that no failure leaves the microphone or the camera live.
Task<> Lifecycle::tearDown() {
  std::exception_ptr firstFailure;
  const auto step = [&](const std::function<void()>& action) {
    const auto result = buildOndriMeetingsClientResult(action);
    if (result.error() && !firstFailure) firstFailure = result.error()->cause;
  };

  // The last statistics leave through the channel, so they go before it.
  if (session_.peerConnectionStats) step([&] { session_.peerConnectionStats->disposeGenerators(); });
  if (session_.channel) step([&] { session_.channel->stop(); });
  session_.scope.cancelSparingCaller();

  session_.media->dispose();
  auto& state = session_.state;
  for (auto* flag :
       {&state.isAudioUpStreamReconnecting, &state.isAudioDownStreamReconnecting, &state.isVideoUpStreamReconnecting,
        &state.isVideoDownStreamReconnecting, &state.isDataChannelReconnecting,
        &state.isScreenShareUpStreamReconnecting, &state.isScreenShareDownStreamReconnecting}) {
    flag->set(false);
  }
  step(WebRtc::dispose);
  // Not awaited: the host's main thread may itself be waiting for this teardown.
  Executor::mainThread().post([] { audiomanager::OndriAudioManager::instance().release(); });
  step([&] { session_.networkHandler.cancel(); });

  // The writers are cancelled and their writes are queued before these, so no row can come back.
  const auto clearFailure = co_await failureOf(session_.store.clearAll());
  if (firstFailure || clearFailure) std::rethrow_exception(firstFailure ? firstFailure : clearFailure);
}

void Lifecycle::release() {
  disposeOndriLogger(session_.eventLogger);
  releaseClient_();
}

}  // namespace halvane
