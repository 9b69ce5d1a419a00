#pragma once

#include <optional>
#include <string>
#include <vector>

#include <halvane/member.h>

#include "meetingsclient/data/tolm/entities/member_events.h"
#include "meetingsclient/data/tolm/entities/offer_event.h"
#include "platform/media/signaling.h"
#include "runtime/task.h"

// From push records to the engine's own values. A mapping of members asks the host's display-name listener once, for
// all of them, and prefers its names. With a listener set, it throws for an id that is no user id.
namespace halvane {

/// The members of an offer. Their microphone and camera states are not taken over.
Task<std::vector<OndriMeetingsMember>> toDomainEntity(
    const OrderedMap<std::string, HandleOfferSDPResponse::MembersResponse>& members, const std::string& hostId,
    const std::optional<std::vector<std::string>>& coHostIds);

/// Throws if a participant lacks its id or its permissions.
Task<std::vector<OndriMeetingsMember>> toDomainEntity(std::vector<ParticipantResponse> participants);

/// `fallbackType` holds for a participant without permissions. Throws if it lacks its id.
Task<OndriMeetingsMember> toDomainEntity(ParticipantResponse participant, MemberType fallbackType);

std::optional<std::vector<IceCandidate>> toDomainEntity(
    const std::optional<std::vector<RemoteIceCandidatesResponse>>& candidates);

}  // namespace halvane
