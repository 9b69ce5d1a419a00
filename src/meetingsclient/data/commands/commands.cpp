/*
 * Carries out moderation commands by describing each one as a Command and passing it to run, which
 * applies the same steps to them all. The path is permission gate, log entry, conference id,
 * request to api_, error check, and then an optional followUp that brings session_.state or store_
 * into line. Methods differ mainly in the gate, the category and the two closures they supply.
 * Since followUp comes after the error check, a refused or failed request leaves that local state
 * as it was.
 */
#include "meetingsclient/data/commands/commands.h"

#include <algorithm>

#include "logging/client_log.h"

namespace halvane {
namespace {

// Pointers to Configuration members, which run hands to session_.holds. kMayMute also guards the
// single-member and restriction commands, despite the "All" in the member it points to.
constexpr auto kMayMute = &Configuration::isMuteUnMuteAllActionAllowed;
constexpr auto kMayAdmit = &Configuration::isApproveRejectJoinRequestActionAllowed;
constexpr auto kMayGrantWord = &Configuration::isApproveRejectSpeakerActionAllowed;

// The approving and rejecting texts are shared by join requests and speak requests, so rewording
// one changes both.
constexpr auto kNoMuting = "You are not allowed to disable/enable audio.";
constexpr auto kNoApproving = "You are not allowed to approve.";
constexpr auto kNoRejecting = "You are not allowed to reject.";
constexpr auto kNotSilent = "You are not a silent member.";

}  // namespace

// Builds the info text for the log: true gives "UnMute-Restriction : Enabled".
std::string restrictionInfo(bool isRestricted) {
  return fmt::format("UnMute-Restriction : {}", isRestricted ? "Enabled" : "Disabled");
}

// The command is taken by value so that its closures live in this coroutine's frame. Some of them
// are coroutines themselves and reach their captures through the closure object, which must
// therefore outlive each co_await.
Task<> Commands::run(Command command) {
  // The gate comes first, so a refused command is neither logged as initiated nor sent. A command
  // without a gate skips the test.
  if (command.gate && !session_.holds(command.gate)) throw OndriMeetingsClientException(command.refusal);
  addOndriLog(command.category, Phase::INITIATED, {.info2 = command.info});
  const auto conferenceId = session_.state.conferenceId.get();
  if (!conferenceId) throw OndriMeetingsClientException("Conference Id is Null");

  // Copies the conference id once for both closures, so request and followUp act on the same
  // conference even if the session's id changes during the call.
  const Context context{*conferenceId, getActionId(command.category)};
  const auto response = co_await command.request(context);
  if (const auto error = toOndriMeetingsClientResultInternal(response).error()) {
    addFailedOndriLog(command.category, error);
    // For UNDEFINED the text comes from the raw response error, otherwise from the converted one.
    // logsFailure governs only this line: the failure entry above and the exception below happen
    // either way.
    if (command.logsFailure)
      Log::e(command.category == Category::UNDEFINED ? textOf(response.error) : error->toString(), error->cause);
    throw ResultException(*error);
  }
  if (command.followUp) co_await command.followUp(context);
}

// Returns before the work is done, so the closures capture their arguments by copy. References to
// the parameters would dangle by the time run calls them.
Task<> Commands::disableAudioAllOrAskEnableAudioAll(bool disable, std::optional<bool> restrict) {
  return run({.gate = kMayMute,
              .refusal = kNoMuting,
              .category = disable ? Category::DISABLE_AUDIO_ALL : Category::ENABLE_AUDIO_ALL,
              .info = restrictionInfo(restrict.value_or(false)),
              .request = [=, this](Context context) -> Call {
                // getExcludedIds asks about enabling, hence the negation: disable = true becomes
                // forEnable = false.
                const auto excludedIds = co_await getExcludedIds(!disable);
                co_return co_await api_.muteAllOrAskUnMuteAll(context.conferenceId, muteOf(disable, restrict),
                                                              excludedIds, context.actionId);
              },
              .followUp =
                  [=, this](Context) {
                    session_.state.allAudioDisabled.set(disable);
                    // Without an explicit choice the recorded restriction stays untouched, so
                    // nullopt must not be turned into false before this point.
                    if (restrict) noteOwnRestriction(*restrict);
                    return nothing();
                  }});
}

Task<> Commands::disableAudioOrAskEnableAudio(bool disable, std::string userId, std::optional<bool> restrict) {
  return run({.gate = kMayMute,
              .refusal = kNoMuting,
              .category = disable ? Category::DISABLE_OTHER_AUDIO : Category::ENABLE_OTHER_AUDIO,
              .info = restrictionInfo(restrict.value_or(false)),
              .logsFailure = true,
              .request = [=, this](Context context) {
                return api_.muteOrAskUnMute(context.conferenceId, userId, muteOf(disable, restrict), context.actionId);
              }});
}

// Both directions log under the same category, and only the info text tells them apart.
Task<> Commands::restrictOrUnRestrictEnableAudio(bool restrict) {
  return run({.gate = kMayMute,
              .refusal = "You are not allowed to restrict/un-restrict enable audio.",
              .category = Category::ENABLE_AUDIO_RESTRICTION,
              .info = restrict ? "Enabled" : "Disabled",
              .logsFailure = true,
              .request = [=, this](Context context) -> Call {
                const auto excludedIds = co_await getExcludedIds(!restrict);
                co_return co_await api_.restrictOrUnRestrictUnMute(context.conferenceId, restrict, excludedIds,
                                                                   context.actionId);
              },
              .followUp =
                  [=, this](Context) {
                    noteOwnRestriction(restrict);
                    return nothing();
                  }});
}

// Collects the ids that a meeting-wide audio command should leave out. Each source is guarded by a
// setting: when the setting is on, that group is not spared.
Task<std::vector<std::string>> Commands::getExcludedIds(bool forEnable) {
  const auto settings = session_.globalSettings();
  std::vector<Read<std::vector<std::string>>> spared;
  // Spotlight members are spared only when audio is being disabled or restricted, and only while
  // the spotlight is on. The admins below are spared in both directions.
  if (!forEnable && !settings.isSpotlightAudioRestrictionEnabled && session_.state.spotLightEnabled.get()) {
    spared.push_back(store_.getSpotLightMembersUserIdList(session_.conferenceId()));
  }
  if (!settings.isSecondaryAdminAudioRestrictionEnabled)
    spared.push_back(store_.getAdminsUserIds(session_.conferenceId()));

  std::vector<std::string> ids;
  for (const auto& group : spared) {
    // The catch sits inside the loop so that one unreadable group does not lose the other. The
    // command then goes ahead with the ids that could be read.
    try {
      for (auto& id : co_await group.once()) {
        // Someone may be in both groups. With spotlight a, b and admins b, c the result is a, b,
        // c, in order of first appearance.
        if (std::ranges::count(ids, id) == 0) ids.push_back(std::move(id));
      }
    } catch (const sql::Error&) {
      Log::e("Those to be spared could not be read", std::current_exception());
    }
  }
  co_return ids;
}

// A missing restrict falls back to the restriction now in force, but only when disabling. With
// disable = true, nullopt and a restriction in force, the result is muted and restricted; with
// disable = false the restriction is false whatever was passed.
Mute Commands::muteOf(bool disable, std::optional<bool> restrict) const {
  return {.muted = disable,
          .unmuteRestricted = disable&& restrict.value_or(session_.state.enableAudioRestrictedAll.get().isRestricted)};
}

// Records the user's own id and name along with the restriction, as the one who set it. The
// session must have a configuration at this point, since it is dereferenced directly.
void Commands::noteOwnRestriction(bool restrict) {
  const auto own = session_.configuration();
  session_.state.enableAudioRestrictedAll.set({restrict, own->userId(), own->username()});
}

Task<> Commands::assignPrimaryAdmin(std::string userId) {
  return run({.logsFailure = true, .request = [=, this](Context context) {
                return api_.assignHost(context.conferenceId, userId, session_.messagingSessionId());
              }});
}

Task<> Commands::assignSecondaryAdmin(std::string userId) {
  // The gate in run refuses when a flag does not hold, and this one must refuse when it does, so
  // it is tested separately. This function is not a coroutine, so the exception leaves the call
  // itself and not the awaited Task.
  if (session_.holds(&Configuration::conferenceAssignSecondaryAdminRestricted)) {
    throw OndriMeetingsClientException("Assign secondary admin is restricted for this conference.");
  }
  return run({.logsFailure = true,
              .request = [=, this](Context context) { return api_.makeCoHost(context.conferenceId, userId); }});
}

Task<> Commands::removeSecondaryAdmin(std::string userId) {
  return run({.logsFailure = true,
              .request = [=, this](Context context) { return api_.removeCoHost(context.conferenceId, userId); }});
}

Task<> Commands::bringToSpotlight(std::vector<std::string> userIds) {
  return run({.category = Category::BRING_TO_SPOTLIGHT, .logsFailure = true, .request = [=, this](Context context) {
                // Read when the request is built, so the call carries the visibility setting of
                // that moment. No followUp is given, so this command changes no local state
                // itself.
                const bool hidesOthers = session_.state.otherSpeakersVisibilityRestrictedInSpotlight.get();
                return api_.bringToSpotlight(context.conferenceId, userIds, hidesOthers, context.actionId);
              }});
}

Task<> Commands::removeFromSpotlight(std::string userId) {
  return run({.category = Category::REMOVE_FROM_SPOTLIGHT, .logsFailure = true, .request = [=, this](Context context) {
                return api_.removeFromSpotlight(context.conferenceId, userId, context.actionId);
              }});
}

// The flag is passed on in its "show" sense, opposite to hidesOthers in bringToSpotlight.
Task<> Commands::configureOtherSpeakersVisibilityInSpotlight(bool showOtherSpeakers) {
  return run({.category = Category::CONFIGURE_SPOTLIGHT, .logsFailure = true, .request = [=, this](Context context) {
                return api_.configureOtherSpeakersVisibilityInSpotlight(context.conferenceId, showOtherSpeakers,
                                                                        context.actionId);
              }});
}

Task<> Commands::disableSpotlight() {
  return run({.category = Category::DISABLE_SPOTLIGHT, .logsFailure = true, .request = [this](Context context) {
                return api_.disableSpotlight(context.conferenceId, context.actionId);
              }});
}

Task<> Commands::approveJoinRequest(std::string userId) {
  return run(
      {.gate = kMayAdmit,
       .refusal = kNoApproving,
       .request = [=, this](Context context) { return api_.approveJoinRequest(context.conferenceId, userId); },
       .followUp =
           [=, this](Context context) { return store_.changeWaitingRequestAsApproved(context.conferenceId, userId); }});
}

// The two member pointers must belong together: an approving call paired with the rejecting note
// would leave the store at odds with the request.
Task<> Commands::approveAllJoinRequest() {
  return answerAllJoinRequests(kNoApproving, &MeetingsAPIDataSource::approveAllJoinRequest,
                               &MeetingsLocalDataSource::changeWaitingRequestsAsApproved);
}

Task<> Commands::rejectJoinRequest(std::string userId) {
  return run(
      {.gate = kMayAdmit,
       .refusal = kNoRejecting,
       .request = [=, this](Context context) { return api_.rejectJoinRequest(context.conferenceId, userId); },
       .followUp =
           [=, this](Context context) { return store_.changeWaitingRequestAsRejected(context.conferenceId, userId); }});
}

Task<> Commands::rejectAllJoinRequest() {
  return answerAllJoinRequests(kNoRejecting, &MeetingsAPIDataSource::rejectAllJoinRequest,
                               &MeetingsLocalDataSource::changeWaitingRequestsAsRejected);
}

template <class Send, class Note>
Task<> Commands::answerAllJoinRequests(const char* refusal, Send send, Note note) {
  // Whoever asks while the call is under way is not named in it, and so goes on waiting.
  const auto named = std::make_shared<std::vector<std::string>>();
  // Both closures hold the same vector through the shared_ptr. With a plain vector captured by
  // value, followUp would see its own empty copy and not the ids that request filled in.
  return run({.gate = kMayAdmit,
              .refusal = refusal,
              .request = [=, this](Context context) -> Call {
                *named = co_await store_.getWaitingRoomRequestUserIds(context.conferenceId).once();
                // If A and B are waiting at the read and C asks during the call, only A and B are
                // sent and marked. An empty list is sent as well.
                co_return co_await (api_.*send)(context.conferenceId, *named);
              },
              .followUp = [=, this](Context context) { return (store_.*note)(context.conferenceId, *named); }});
}

Task<> Commands::requestToSpeak() {
  return run(
      {.gate = &Configuration::isSilentMember,
       .refusal = kNotSilent,
       .request =
           [this](Context context) { return api_.requestToSpeak(context.conferenceId, session_.messagingSessionId()); },
       .followUp =
           [this](Context context) {
             // Insert-or-replace lets a repeated request by the same member overwrite the earlier
             // entry. cancelRequestToSpeak deletes it under the same own user id.
             return store_.insertOrReplaceSpeakRequestMember(context.conferenceId, session_.ownUserId());
           }});
}

Task<> Commands::cancelRequestToSpeak() {
  return run(
      {.gate = &Configuration::isSilentMember,
       .refusal = kNotSilent,
       .request = [this](Context context) { return api_.cancelRequestToSpeak(context.conferenceId); },
       .followUp =
           [this](Context context) { return store_.deleteSpeakRequest(context.conferenceId, session_.ownUserId()); }});
}

Task<> Commands::approveSpeakRequest(std::string userId) {
  return run({.gate = kMayGrantWord,
              .refusal = kNoApproving,
              .request = [=, this](Context context) { return api_.approveSpeakRequest(context.conferenceId, userId); },
              .followUp =
                  [=, this](Context context) {
                    // Approval needs both changes: the member becomes ACTIVE and the request
                    // leaves the list. rejectSpeakRequest makes only the second, so the member
                    // type stays as it was.
                    return allOf({store_.updateMemberType(context.conferenceId, userId, MemberType::ACTIVE),
                                  store_.deleteSpeakRequest(context.conferenceId, userId)});
                  }});
}

Task<> Commands::rejectSpeakRequest(std::string userId) {
  return run(
      {.gate = kMayGrantWord,
       .refusal = kNoRejecting,
       .request = [=, this](Context context) { return api_.rejectSpeakRequest(context.conferenceId, userId); },
       .followUp = [=, this](Context context) { return store_.deleteSpeakRequest(context.conferenceId, userId); }});
}

// The ring commands have no followUp, so a successful call writes nothing to the store or the
// session state here. Ringing and cancelling share one gate and differ in the refusal text.
Task<> Commands::ringAll() {
  return run({.gate = &Configuration::isRingAllActionAllowed,
              .refusal = "You are not allowed to ring all.",
              .request = [this](Context context) { return api_.ringAll(context.conferenceId); }});
}

Task<> Commands::cancelRingAll() {
  return run({.gate = &Configuration::isRingAllActionAllowed,
              .refusal = "You are not allowed to cancel ring all.",
              .request = [this](Context context) { return api_.cancelRingAll(context.conferenceId); }});
}

// Ringing one member has its own gate, isRingActionAllowed, so permission to ring everyone is not
// what is tested here.
Task<> Commands::ringUser(std::string userId) {
  return run({.gate = &Configuration::isRingActionAllowed,
              .refusal = "You are not allowed to ring.",
              .request = [=, this](Context context) { return api_.ringUser(context.conferenceId, userId); }});
}

Task<> Commands::cancelRingUser(std::string userId) {
  return run({.gate = &Configuration::isRingActionAllowed,
              .refusal = "You are not allowed to cancel ring.",
              .request = [=, this](Context context) { return api_.cancelRingUser(context.conferenceId, userId); }});
}

}  // namespace halvane
