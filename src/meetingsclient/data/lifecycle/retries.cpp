/*
 * Keeps one repeating task per key in the session state. The loop has no exit of its own, so a
 * task goes on until it is cancelled.
 */
#include "meetingsclient/data/lifecycle/retries.h"

#include "logging/client_log.h"

namespace halvane {

void Retries::retryForTolmCallback(const std::string& key) {
  cancel(key);
  session_.state.retryTasks[key] = session_.launch(keepAsking(key));
}

// A key that was never started gets an empty entry here, and a first start relies on that entry
// being cancellable.
void Retries::cancel(const std::string& key) { session_.state.retryTasks[key].cancel(); }

Task<> Retries::keepAsking(std::string key) {
  for (;;) {
    co_await delay(5s);
    if (const auto failure = co_await failureOf(askAgain(key))) {
      ClientLog::e("RetryForTolmCallback", "crashed while retrying {}", traceOf(failure));
    }
  }
}

Task<> Retries::askAgain(std::string key) {
  const auto conferenceId = session_.conferenceId();
  // A down-stream takes a new offer only once it has no peer connection.
  if (key != SessionState::retryOfferVideoKey) session_.media->disposeAudioDownstreamConnection();
  // The start key passes both tests, so it drops both down-streams, while an offer key drops only
  // its own.
  if (key != SessionState::retryOfferAudioKey) session_.media->disposeVideoDownstreamConnection();

  if (key == SessionState::retryStartKey) {
    co_await session_.api->retry(conferenceId);
  } else {
    const auto mode =
        key == SessionState::retryOfferAudioKey ? MeetingConnectionMode::AUDIO : MeetingConnectionMode::VIDEO;
    co_await session_.api->sendReconnection(conferenceId, mode, session_.messagingSessionId(), std::nullopt);
  }
}

}  // namespace halvane
