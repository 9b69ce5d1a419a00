/*
 * Turns participants and ICE candidates from push records into the engine's values. Each mapping
 * of members first builds the list from the record alone and then passes it through
 * `withDisplayNames`, which may replace names but keeps the number and order of members.
 */
#include "meetingsclient/data/tolm/mappers/mappers.h"

#include <algorithm>
#include <utility>

#include <halvane/permissions.h>

#include "meetingsclient/domain/result.h"
#include "meetingsclient/domain/users.h"

namespace halvane {
namespace {

using Members = std::vector<OndriMeetingsMember>;

Task<Members> withDisplayNames(Members members) {
  // Leaves before any id is converted, so ids are not checked when there is no listener.
  if (!hasDisplayNameListener()) co_return members;

  std::vector<std::string> plainIds;
  plainIds.reserve(members.size());
  // `plainIds[i]` must belong to `members[i]`, as the loop below pairs them by index.
  for (const auto& member : members) plainIds.push_back(getOriginalUserIdFromOndriUserId(member.ondriUserId));

  if (const auto names = co_await askDisplayNames(plainIds)) {
    for (std::size_t i = 0; i < members.size(); ++i) {
      // A member missing from the answer keeps the name from its record.
      if (const auto name = names->find(plainIds[i]); name != names->end()) members[i].name = name->second;
    }
  }
  co_return members;
}

MemberType typeOf(std::int32_t aclValue) {
  return UserACL::isSilentMember(aclValue) ? MemberType::SILENT : MemberType::ACTIVE;
}

OndriMeetingsMember memberOf(const ParticipantResponse& participant, MemberType type) {
  return {.ondriUserId = required(participant.userId, "User id"), .name = participant.dName, .memberType = type};
}

}  // namespace

// Not a coroutine: the references are read before it returns, so they need not outlive the task,
// and a mapping error is thrown by the call itself.
Task<Members> toDomainEntity(const OrderedMap<std::string, HandleOfferSDPResponse::MembersResponse>& members,
                             const std::string& hostId, const std::optional<std::vector<std::string>>& coHostIds) {
  const auto roleOf = [&](const std::string& id) {
    // The host is tested first, so a host who is also listed as co-host stays PRIMARY_ADMIN.
    if (id == hostId) return MemberRole::PRIMARY_ADMIN;
    return coHostIds && std::ranges::count(*coHostIds, id) > 0 ? MemberRole::SECONDARY_ADMIN : MemberRole::NONE;
  };

  Members mapped;
  mapped.reserve(members.size());
  for (const auto& [id, member] : members) {
    mapped.push_back({.ondriUserId = id,
                      .name = member.name,
                      .memberType = actualValueOf<MemberType>(member.memberType.value_or("active")),
                      .role = roleOf(id)});
  }
  return withDisplayNames(std::move(mapped));
}

// A coroutine, so it takes the participants by value: its frame owns them however late it runs.
Task<Members> toDomainEntity(std::vector<ParticipantResponse> participants) {
  Members mapped;
  mapped.reserve(participants.size());
  for (const auto& participant : participants) {
    mapped.push_back(memberOf(participant, typeOf(required(participant.aclValue, "ACL value"))));
  }
  co_return co_await withDisplayNames(std::move(mapped));
}

Task<OndriMeetingsMember> toDomainEntity(ParticipantResponse participant, MemberType fallbackType) {
  // The participant's own permissions win over the fallback.
  const auto type = participant.aclValue ? typeOf(*participant.aclValue) : fallbackType;
  // One member goes in and one comes out, so `front()` exists.
  auto named = co_await withDisplayNames({memberOf(participant, type)});
  co_return std::move(named.front());
}

std::optional<std::vector<IceCandidate>> toDomainEntity(
    const std::optional<std::vector<RemoteIceCandidatesResponse>>& candidates) {
  // An absent list stays absent and does not become an empty one.
  if (!candidates) return std::nullopt;
  std::vector<IceCandidate> mapped;
  mapped.reserve(candidates->size());
  for (const auto& candidate : *candidates) {
    mapped.push_back({.sdp = candidate.candidate.value_or(""),
                      .sdpMLineIndex = candidate.sdpMLineIndex.value_or(0),
                      .sdpMid = candidate.sdpMid.value_or("")});
  }
  return mapped;
}

}  // namespace halvane
