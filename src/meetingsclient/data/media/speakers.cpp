/*
 * Turns data channel messages into session state and stored member rows. Speaker reports mark
 * members and restart a reset timer for each; stage messages update timestamps on the video sinks
 * and then either the grid's or the stage's assignment. The stage is kept in the session's state
 * as well, so that restoreStage can write it again once new rows exist.
 */
#include "meetingsclient/data/media/speakers.h"

#include <algorithm>

#include <halvane/video_sink.h>

namespace halvane {
namespace {

Task<> resetSpeakingSoon(Session* session, std::string userId) {
  co_await delay(1s);
  co_await session->store.resetSpeaking(session->conferenceId(), std::move(userId));
}

void storeStage(Session& session) {
  const auto& state = session.state;
  session.alongside(
      session.store.updateStageParticipants(session.conferenceId(), state.stageUserIds, state.stageStreamIds));
}

}  // namespace

void updateSpeakers(Session& session, const OndriMeetingsMediaData& message) {
  if (!message.userIds) return;
  for (const auto& userId : *message.userIds) {
    // The new timer takes the old one's place and the old one is cancelled, so a member reported
    // at 0 s and 0.6 s is reset at about 1.6 s, not at 1 s.
    std::exchange(session.state.speakingResetTimers[userId], session.launch(resetSpeakingSoon(&session, userId)))
        .cancel();
  }
  session.alongside(session.store.updateAudioWeightAndSpeaking(session.conferenceId(), *message.userIds));
  session.state.activeSpeakingMembers.set(*message.userIds);
}

void updateStage(Session& session, const OndriMeetingsMediaData& message) {
  const auto& downStream = session.media->videoDownStreamConnection;
  for (const auto& [streamId, timestamp] : message.streamIdTimestamp.value_or(StreamTimestamps())) {
    if (!downStream || !downStream->meetingVideos().contains(streamId)) continue;
    const auto& sink = downStream->meetingVideos().at(streamId).videoSink;
    sink->updateProperties([&](VideoSink::Properties& properties) { properties.serverTimestamp = timestamp; });
  }

  // A message without user ids describes the grid, and one without a map empties it. User ids
  // without stream ids change neither grid nor stage.
  if (!message.userIds) {
    const auto users = message.streamIdUserId.value_or(OrderedMap<std::string, std::string>());
    session.state.gridStreamUserIds = {users.begin(), users.end()};
  } else if (message.streamIds) {
    session.state.stageUserIds = *message.userIds;
    session.state.stageStreamIds = *message.streamIds;
    storeStage(session);
  }
}

void restoreStage(Session& session, const std::function<bool(const std::string& userId)>& isNew) {
  if (std::ranges::any_of(session.state.stageUserIds, isNew)) storeStage(session);
}

}  // namespace halvane
