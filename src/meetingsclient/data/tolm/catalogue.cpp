/*
 * Turns the name and JSON text of a server push into a PushEvent whose record is type-erased.
 * decodePushEvent looks the name up in a constant table, and the row it finds calls readAs for one
 * record type. readAs decodes the text and stores, beside the record, a printer that still knows
 * its type. From then on opr tells a reader which type to ask as or take for. A new event needs an
 * enumerator, a record with its field table, and a row here at the same position.
 */
#include "meetingsclient/data/tolm/catalogue.h"

#include <algorithm>

#include "meetingsclient/data/tolm/entities/ending_events.h"
#include "meetingsclient/data/tolm/entities/media_events.h"
#include "meetingsclient/data/tolm/entities/member_events.h"
#include "meetingsclient/data/tolm/entities/moderation_events.h"
#include "meetingsclient/data/tolm/entities/negotiation_events.h"
#include "meetingsclient/data/tolm/entities/offer_event.h"
#include "meetingsclient/data/tolm/entities/request_events.h"
#include "meetingsclient/data/tolm/entities/ringing_events.h"
#include "meetingsclient/data/tolm/entities/spotlight_events.h"
#include "records/json.h"
#include "records/text_form.h"

namespace halvane {
namespace {

// One instantiation for each record type gives rows with different records the same function
// pointer type. R must have members conferenceId and actionId, besides what decode and textOf
// need. The event is passed in, not derived from R, because events can share a record:
// HandleJoinRequestResponse serves three of them.
template <class R>
PushEvent readAs(Opr opr, std::string_view message) {
  auto record = decode<R>(message);
  // Designated initialisers run in the order written, so both ids are copied before the record is
  // moved from. The copies stay readable after a reader has moved the record out through take,
  // whereas print would then show what is left of it. The lambda captures nothing, which lets it
  // convert to a plain function pointer.
  return {.opr = opr,
          .conferenceId = record.conferenceId,
          .actionId = record.actionId,
          .record = std::move(record),
          .print = [](const PushEvent& event) { return textOf(event.as<R>()); }};
}

struct Entry {
  Opr opr;
  PushEvent (*read)(Opr, std::string_view message);
};

constexpr Entry kCatalogue[] = {
    {Opr::handleConferenceStart, readAs<HandleConferenceStartResponse>},
    {Opr::handleOfferSDP, readAs<HandleOfferSDPResponse>},
    {Opr::handleAnswerSDP, readAs<HandleAnswerSdpResponse>},
    {Opr::setRemoteIceCandidates, readAs<SetRemoteIceCandidatesResponse>},
    {Opr::handleNewUserCreation, readAs<HandleNewUserCreationResponse>},
    {Opr::handleUserIn, readAs<HandleUserInResponse>},
    {Opr::handleUserOut, readAs<HandleUserOutResponse>},
    {Opr::handleStageIdMapUpdate, readAs<HandleStageIdMapUpdateResponse>},
    {Opr::handleAVStatus, readAs<HandleAVStatusResponse>},
    {Opr::handleMuteAllStatus, readAs<HandleMuteAllStatusResponse>},
    {Opr::handleUnmuteRestrictionStatus, readAs<HandleUnMuteRestrictionStatusResponse>},
    {Opr::handleScreenShareEnd, readAs<HandleScreenShareEndResponse>},
    {Opr::handleConferenceEnd, readAs<HandleConferenceEndResponse>},
    {Opr::handleInvalidParticipant, readAs<HandleInvalidParticipantResponse>},
    {Opr::handleParticipantLimitExceeded, readAs<HandleParticipantLimitExceededResponse>},
    {Opr::handleSwitchedMemberType, readAs<HandleSwitchedMemberTypeResponse>},
    {Opr::handleReplacedHost, readAs<HandleReplacedHostResponse>},
    {Opr::handleUpdateUserInfo, readAs<HandleUpdateUserInfoResponse>},
    {Opr::handleRecordingStart, readAs<HandleRecordingResponse>},
    {Opr::handleRecordingStop, readAs<HandleRecordingResponse>},
    {Opr::handleApprovedJoinRequest, readAs<HandleJoinRequestResponse>},
    {Opr::handleRejectedJoinRequest, readAs<HandleJoinRequestResponse>},
    {Opr::handleRequestToJoin, readAs<HandleJoinRequestResponse>},
    {Opr::handleNewSpeakerRequest, readAs<HandleNewSpeakerRequestResponse>},
    {Opr::handleCancelledSpeakerRequest, readAs<HandleCancelledSpeakerRequestResponse>},
    {Opr::handleApprovedSpeakerRequest, readAs<HandleApprovedSpeakerRequestResponse>},
    {Opr::handleDeniedSpeakerRequest, readAs<HandleDeniedSpeakerRequestResponse>},
    {Opr::handleModifiedCohosts, readAs<HandleModifiedCoHostsResponse>},
    {Opr::handleUserAddedInSpotLight, readAs<HandleSpotLightUserResponse>},
    {Opr::handleUsersAddedInSpotLight, readAs<HandleSpotLightUserResponse>},
    {Opr::handleUserRemovedFromSpotLight, readAs<HandleSpotLightUserResponse>},
    {Opr::handleSpotLightConfigUpdate, readAs<HandleSpotLightConfigUpdateResponse>},
    {Opr::handleSpotLightDisabled, readAs<HandleSpotLightDisabledResponse>},
    {Opr::handleUpdateConferenceTitle, readAs<HandleUpdateConferenceTitleResponse>},
    {Opr::startRingingAll, readAs<StartRingingAllResponse>},
    {Opr::stopRingingAll, readAs<StopRingingAllResponse>},
    {Opr::startRinging, readAs<StartRingingResponse>},
    {Opr::stopRinging, readAs<StopRingingResponse>},
    {Opr::declineCall, readAs<DeclineCallResponse>},
    {Opr::handleAllocatedIPDetails, readAs<HandleAllocatedIPDetailsResponse>},
    {Opr::handleUpdateConferenceACL, readAs<HandleUpdateConferenceACLResponse>},
    {Opr::handleReinit, readAs<HandleReInitResponse>},
    {Opr::handleRemoveUser, readAs<HandleRemoveUserResponse>},
};
// Compiles only while the rows name the same events as Opr in the same order, so a missing,
// doubled or misplaced row stops the build. It compares no record types: a row that names the
// wrong record still compiles.
static_assert(std::ranges::equal(kCatalogue, entries<Opr>, {}, &Entry::opr));

}  // namespace

// An absent id gives an empty optional, "42" gives 42 and "abc" throws, so a caller can tell an
// event without an id from one with a malformed id.
std::optional<std::int64_t> PushEvent::actionNumber() const {
  if (!actionId) return std::nullopt;
  if (const auto number = parseNumber<std::int64_t>(*actionId)) return number;
  throw OndriMeetingsClientException("The action id is not a number");
}

std::optional<PushEvent> decodePushEvent(std::string_view opr, std::string_view message) {
  for (const auto& entry : kCatalogue) {
    // The comparison is exact, case included. The message is not looked at before a name matches,
    // so malformed JSON under an unknown name gives an empty optional, not an exception.
    if (nameOf(entry.opr) == opr) return entry.read(entry.opr, message);
  }
  return std::nullopt;
}

}  // namespace halvane
