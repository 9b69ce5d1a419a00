/*
 * Takes each raw push message to the one handler that its event belongs to. `onTolmMessage`
 * launches `handle`, which guards `dispatch`; that decodes the message, logs it, drops what
 * belongs to another conference and picks the handler from a table indexed by the event's enum
 * value. The table is built at compile time and checked against the enum there, so no search is
 * needed while the meeting runs. A handler's own signature decides which object it is called on
 * and which payload type it gets.
 */
#include "meetingsclient/data/dispatch/push_dispatcher.h"

#include "logging/client_log.h"
#include "logging/masks.h"
#include "meetingsclient/data/tolm/catalogue.h"

namespace halvane {
namespace {

constexpr std::string_view kTag = "OndriTolmMessage";

// The handler is a plain function pointer and not a `std::function`, so that the whole table can
// be `constexpr`.
struct Route {
  Opr opr;
  Task<> (*handle)(const PushDispatcher::Handlers& handlers, PushEvent& event);
};

// `Owner` and `Event` are deduced from the member pointer. Picking the object by its type needs
// each handler class to stand in the `Handlers` tuple exactly once, or `std::get` does not
// compile.
template <class Owner, class Event>
Task<> call(Task<> (Owner::*handler)(Event), const PushDispatcher::Handlers& handlers, PushEvent& event) {
  // Removing the reference and `const` lets handlers that take `const T&` and those that take `T`
  // ask for the same payload type. The event is gone by the time `dispatch` has returned, before
  // the task is awaited, so a handler that is a coroutine, such as `recordingStart`, must take it
  // by value.
  return (std::get<Owner&>(handlers).*handler)(event.take<std::remove_cvref_t<Event>>());
}

// The handler is a template argument and not a parameter, so the lambda captures nothing and can
// turn into the function pointer that `Route` holds.
template <auto Handler>
constexpr Route on(Opr opr) {
  return {opr,
          [](const PushDispatcher::Handlers& handlers, PushEvent& event) { return call(Handler, handlers, event); }};
}

// A row's position is its key, because `dispatch` indexes by the enum's value without looking at
// `opr`. A new event needs its row at the place of its enumerator. Two events may share a handler
// when their payload type is the same, as the two spotlight additions do; `sessionEnd` is
// instantiated once for each payload type instead.
constexpr Route kRoutes[] = {
    on<&NegotiationEvents::conferenceStart>(Opr::handleConferenceStart),
    on<&NegotiationEvents::offer>(Opr::handleOfferSDP),
    on<&NegotiationEvents::answer>(Opr::handleAnswerSDP),
    on<&NegotiationEvents::remoteIceCandidates>(Opr::setRemoteIceCandidates),
    on<&RosterEvents::newUserCreation>(Opr::handleNewUserCreation),
    on<&RosterEvents::userIn>(Opr::handleUserIn),
    on<&RosterEvents::userOut>(Opr::handleUserOut),
    on<&NegotiationEvents::stageIdMapUpdate>(Opr::handleStageIdMapUpdate),
    on<&AudioEvents::avStatus>(Opr::handleAVStatus),
    on<&AudioEvents::muteAll>(Opr::handleMuteAllStatus),
    on<&AudioEvents::unmuteRestriction>(Opr::handleUnmuteRestrictionStatus),
    on<&ConferenceEvents::screenShareEnd>(Opr::handleScreenShareEnd),
    on<&ConferenceEvents::conferenceEnd>(Opr::handleConferenceEnd),
    on<&ConferenceEvents::sessionEnd<HandleInvalidParticipantResponse>>(Opr::handleInvalidParticipant),
    on<&ConferenceEvents::sessionEnd<HandleParticipantLimitExceededResponse>>(Opr::handleParticipantLimitExceeded),
    on<&RosterEvents::switchedMemberType>(Opr::handleSwitchedMemberType),
    on<&RosterEvents::replacedHost>(Opr::handleReplacedHost),
    on<&RosterEvents::updateUserInfo>(Opr::handleUpdateUserInfo),
    on<&ConferenceEvents::recordingStart>(Opr::handleRecordingStart),
    on<&ConferenceEvents::recordingStop>(Opr::handleRecordingStop),
    on<&RequestEvents::joinApproved>(Opr::handleApprovedJoinRequest),
    on<&RequestEvents::joinRejected>(Opr::handleRejectedJoinRequest),
    on<&RequestEvents::requestToJoin>(Opr::handleRequestToJoin),
    on<&RequestEvents::handRaised>(Opr::handleNewSpeakerRequest),
    on<&RequestEvents::handLowered>(Opr::handleCancelledSpeakerRequest),
    on<&RequestEvents::speakingApproved>(Opr::handleApprovedSpeakerRequest),
    on<&RequestEvents::speakingDenied>(Opr::handleDeniedSpeakerRequest),
    on<&RosterEvents::modifiedCoHosts>(Opr::handleModifiedCohosts),
    on<&RequestEvents::addedToSpotlight>(Opr::handleUserAddedInSpotLight),
    on<&RequestEvents::addedToSpotlight>(Opr::handleUsersAddedInSpotLight),
    on<&RequestEvents::removedFromSpotlight>(Opr::handleUserRemovedFromSpotLight),
    on<&RequestEvents::spotlightConfigured>(Opr::handleSpotLightConfigUpdate),
    on<&RequestEvents::spotlightDisabled>(Opr::handleSpotLightDisabled),
    on<&ConferenceEvents::title>(Opr::handleUpdateConferenceTitle),
    on<&Ringing::startRingingAll>(Opr::startRingingAll),
    on<&Ringing::stopRingingAll>(Opr::stopRingingAll),
    on<&Ringing::startRinging>(Opr::startRinging),
    on<&Ringing::stopRinging>(Opr::stopRinging),
    on<&Ringing::declineCall>(Opr::declineCall),
    on<&ConferenceEvents::allocatedIpDetails>(Opr::handleAllocatedIPDetails),
    on<&ConferenceEvents::conferenceAcl>(Opr::handleUpdateConferenceACL),
    on<&NegotiationEvents::reinit>(Opr::handleReinit),
    on<&RosterEvents::removeUser>(Opr::handleRemoveUser),
};
// Ranges of different length are unequal as well, so a forgotten last row stops the build and
// `dispatch` cannot index past the table.
static_assert(std::ranges::equal(kRoutes, entries<Opr>, {}, &Route::opr), "One row for each event, in their order");

/// The message as a log may show it. It is parsed first, so that no spelling of a key can slip past the masks.
std::string forTheLog(const std::string& message) {
  try {
    return masked(writeCompact(parseLenient(message)),
                  {"turnCredential", "turnUserName", "offerSdp", "answerSdp", "candidate"}, Mask::PRESENCE);
  } catch (const JsonError&) {
    // Text that does not parse has no keys to mask by, so just its size is logged.
    return fmt::format("{} bytes that are not JSON", message.size());
  }
}

}  // namespace

// The message is moved into the coroutine, since the task goes on after this call has returned.
Job PushDispatcher::onTolmMessage(PushMessage push) { return session_.launch(handle(std::move(push))); }

Task<> PushDispatcher::handle(PushMessage push) {
  // Asked first because masking parses and rewrites the whole message, which would be wasted when
  // nothing is logged.
  if (Log::isEnabled())
    Log::d(kDefaultTag, fmt::format("onTolmMessage: opr = {}, message = {}", push.opr, forTheLog(push.message)));
  // `dispatch` is no coroutine, so decoding and the synchronous part of a handler run while its
  // task is being made. Having both the call and the `co_await` inside the `try` catches failures
  // of either part.
  try {
    co_await dispatch(push);
  } catch (const std::exception& failure) {
    ClientLog::e("TolmException", "opr={}, sessionId={} error={}", push.opr, textOf(session_.channel->sessionId()),
                 traceOf(std::current_exception()));
    // Logged and not thrown on, which would cancel what the handler has already started.
    Log::e(fmt::format("{} at opr={}", failure.what(), push.opr), std::current_exception());
  }
}

Task<> PushDispatcher::dispatch(const PushMessage& push) {
  auto event = decodePushEvent(push.opr, push.message);
  if (!event) {
    if (ClientLog::isEnabled())
      ClientLog::d(kTag, "onTolmMessage: opr={}, message={}", push.opr, forTheLog(push.message));
    return nothing();
  }

  // Logged before the conference is compared, so events of another conference leave a trace too,
  // though they change nothing.
  addOndriLog(Category::TOLM_INFO, Phase::INTERMEDIATE, {.info2 = push.opr, .actionId = event->actionNumber()});
  // An offer's text lists every member.
  const auto text = ClientLog::isEnabled() ? event->text() : "";
  // The handlers of these two decide by the meeting state and may change it, so it is logged as it
  // stood before them.
  if (event->opr == Opr::handleConferenceStart || event->opr == Opr::handleOfferSDP) {
    ClientLog::d(kTag, "onTolmMessage: opr={}, meetingState={}, response={}", push.opr,
                 nameOf(session_.state.meetingsState), text);
  } else {
    ClientLog::d(kTag, "onTolmMessage: opr={}, response={}", push.opr, text);
  }

  if (event->conferenceId != session_.state.conferenceId.get()) return nothing();
  return kRoutes[static_cast<std::size_t>(event->opr)].handle(handlers_, *event);
}

}  // namespace halvane
