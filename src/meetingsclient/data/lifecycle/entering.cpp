/*
 * Takes the client from reading a meeting's description to asking for entry. getMeetingState fills
 * the session state and starts the reachability test whose address map a later start or join
 * sends. Starting and joining share enter, which connects the channel, starts the retry tasks and
 * then sends the request; success leaves the tasks running, because the answer does not confirm
 * the entry. Where a waiting room applies, requestToJoinMeeting comes before joinMeeting, which
 * refuses a user who is not admitted.
 */
#include "meetingsclient/data/lifecycle/lifecycle.h"
#include "meetingsclient/data/lifecycle/reachability_report.h"

namespace halvane {
namespace {

using Input = OndriLog::AdditionalInfo2;

// The initialisers must keep the order in which MeetingDetails declares its fields, as the
// language demands. Of the creator only the id is carried over.
MeetingDetails detailsOf(const MeetingDetailsResponse& answer) {
  return {.title = answer.title,
          .isStreaming = answer.isStreaming,
          .recording = answer.recording,
          .layoutType = answer.layoutType,
          .isActive = answer.isActive,
          .type = answer.type,
          .speakerCount = answer.speakerCount,
          .mainSpeakerCount = answer.mainSpeakerCount,
          .memberType = answer.memberType,
          .creator = answer.creator ? std::optional(CreatorDetails{answer.creator->id}) : std::nullopt,
          .mode = answer.mode,
          .waitingRoomEnabled = answer.waitingRoomEnabled,
          .confId = answer.confId,
          .confKey = answer.confKey,
          .host = answer.host ? std::optional(HostDetails{answer.host->name, answer.host->id}) : std::nullopt,
          .startTime = answer.startTime,
          .memberConnectionMode = answer.memberConnectionMode,
          .skipWaitingRoom = answer.skipWaitingRoom,
          .gridLayoutSize = answer.gridLayoutSize};
}

Task<> connectChannel(Session* session) {
  if (!session->channel) throw OndriMeetingsClientException("The session has no messaging channel");
  co_await session->channel->connect();
}

}  // namespace

Task<OndriMeetingState> Lifecycle::getMeetingState() {
  const auto response =
      co_await session_.api->getMeetingDetails(session_.conferenceId(), session_.state.ipVersion.value_or(""));
  const auto answer = required(dataOrThrow(response), "The meeting's description");
  // This runs for a scheduled meeting too, so that the address map can be ready by the time of the
  // start.
  testReachability(session_, answer.addressMap);
  if (answer.isActive) applyDetails(detailsOf(answer));
  // Scheduled outranks active: with both flags set, the details are applied and the result is
  // still NOT_STARTED.
  if (answer.isScheduled) co_return OndriMeetingState::NOT_STARTED;
  co_return answer.isActive ? OndriMeetingState::ACTIVE : OndriMeetingState::ENDED;
}

// An absent id, name, title or time leaves the value already in the state, whereas the recording
// flag and the waiting room status are overwritten each time. With waitingRoomEnabled true and
// skipWaitingRoom false, an earlier ALLOWED or PENDING goes back to YET_TO_REQUEST.
void Lifecycle::applyDetails(const MeetingDetails& details) {
  auto& state = session_.state;
  const auto host = details.host.value_or(HostDetails());
  if (details.confId) state.conferenceId.set(details.confId);
  if (details.startTime) state.meetingStartTime.set(details.startTime);
  if (host.id) state.primaryAdminId.set(host.id);
  if (host.name) state.primaryAdminName.set(host.name);
  if (details.title) state.meetingTitle.set(details.title);
  state.isRecording.set(details.recording);
  state.waitingRoomRequestStatus.set(details.waitingRoomEnabled && details.skipWaitingRoom
                                         ? WaitingRoomStatus::ALLOWED
                                         : WaitingRoomStatus::YET_TO_REQUEST);
}

Task<> Lifecycle::startMeeting(std::string meetingTitle, Text userDisplayName) {
  if (!session_.holds(&Configuration::isStartActionAllowed))
    throw OndriMeetingsClientException("You are not allowed to start.");
  co_await enter(Category::START_MEETING, {SessionState::retryStartKey}, userDisplayName,
                 [&](const Entrance& entrance) {
                   const auto settings = session_.globalSettings();
                   return session_.api->startMeeting(session_.conferenceId(), meetingTitle, entrance,
                                                     {.isGridSubscriberEnabled = settings.isGridSubscriberEnabled,
                                                      .isStageRewriteEnabled = settings.isCSRCProfilePicEnabled});
                 });
}

Task<> Lifecycle::joinMeeting(Text userDisplayName) {
  // This is not a coroutine, so its parameters may be gone when the task runs. The lambda
  // therefore captures only this, and the name is moved into enter.
  return enter(Category::JOIN_MEETING, {SessionState::retryOfferAudioKey, SessionState::retryOfferVideoKey},
               std::move(userDisplayName), [this](const Entrance& entrance) {
                 // The check comes after the channel is connected and inside enter's try block, so
                 // a refusal cancels both retry tasks and is logged as a failed join.
                 if (!isAdmitted()) throw OndriMeetingsClientException("un authorized join request");
                 const auto type = session_.configuration()->isSilentMember() ? MemberType::SILENT : MemberType::ACTIVE;
                 return session_.api->joinMeeting(session_.conferenceId(), entrance, type);
               });
}

Task<> Lifecycle::enter(Category category, std::vector<std::string> retryKeys, Text userDisplayName,
                        std::function<Call(Entrance)> call) {
  const auto& media = *session_.media;
  addOndriLog(category, Phase::INTERMEDIATE,
              {.info2 = media.getMicStatus() ? Input::AUDIO_INPUT_UNMUTE : Input::AUDIO_INPUT_MUTE});
  addOndriLog(category, Phase::INTERMEDIATE,
              {.info2 = media.getCameraStatus() ? Input::VIDEO_INPUT_UNMUTE : Input::VIDEO_INPUT_MUTE});
  addOndriLog(category, Phase::INITIATED);
  try {
    co_await connectChannel(&session_);
    // The tasks start before the request goes out, so a confirmation that overtakes the answer
    // finds them already in place. Each waits five seconds before it first asks.
    for (const auto& key : retryKeys) retries_.retryForTolmCallback(key);
    const auto settings = session_.globalSettings();
    auto request = call({.displayName = std::move(userDisplayName),
                         .sessionId = session_.messagingSessionId(),
                         .addressMap = session_.state.addressMap,
                         .ipVersion = session_.state.ipVersion.value_or(""),
                         .actionId = getActionId(category),
                         .isMicrophoneOn = media.getMicStatus(),
                         .isCameraOn = media.getCameraStatus(),
                         .isGridTheDefault = settings.isDefaultGridEnabled && settings.isGridSubscriberEnabled});
    // This is set before the answer is awaited, since endedByServer ignores a push event while the
    // state is NONE. A join refused inside call never gets this far.
    session_.state.meetingsState = OndriMeetingsState::CONNECTING;
    dataOrThrow(co_await std::move(request));
  } catch (const std::exception&) {
    for (const auto& key : retryKeys) retries_.cancel(key);
    addFailedOndriLog(category, ClientError::of(std::current_exception()));
    throw;
  }
}

Task<> Lifecycle::requestToJoinMeeting(Text userDisplayName) {
  co_await connectChannel(&session_);
  if (isAdmitted()) throw OndriMeetingsClientException("meeting request already approved");
  auto& state = session_.state;
  state.meetingsState = OndriMeetingsState::WAITING;

  const auto conferenceId = session_.conferenceId();
  // Remembered to detect a decision made during the call. If it is YET_TO_REQUEST here and ALLOWED
  // after the answer, the two differ and PENDING is not written, which would otherwise undo the
  // admission.
  const auto before = state.waitingRoomRequestStatus.get();
  dataOrThrow(
      co_await session_.api->requestToJoinMeeting(conferenceId, userDisplayName, session_.messagingSessionId()));
  // A quick moderator's decision can overtake the answer, and must stand.
  if (state.waitingRoomRequestStatus.get() != before) co_return;
  state.waitingRoomRequestStatus.set(WaitingRoomStatus::PENDING);
  co_await session_.store.insertOrReplaceWaitingRequestMember(conferenceId, RequestType::WAITING_ROOM,
                                                              session_.ownUserId());
}

// With no waiting room everyone is admitted. Otherwise one ground is enough: the configuration's
// approval, its right to skip, or an ALLOWED status in the session state.
bool Lifecycle::isAdmitted() const {
  return !session_.holds(&Configuration::conferenceWaitingRoomEnabled) ||
         session_.holds(&Configuration::isJoinActionApproved) || session_.holds(&Configuration::userSkipWaitingRoom) ||
         session_.state.waitingRoomRequestStatus.get() == WaitingRoomStatus::ALLOWED;
}

}  // namespace halvane
