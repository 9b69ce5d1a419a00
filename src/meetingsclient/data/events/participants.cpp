/*
 * Writes invited participants to the store and renews the own user's access token, two steps that
 * the first loading of the roster and the later roster events share.
 */
#include "meetingsclient/data/events/participants.h"

#include "auth/client_access_token.h"
#include "logging/client_log.h"
#include "meetingsclient/data/tolm/mappers/mappers.h"

namespace halvane {

Task<> storeParticipants(Session* session, std::vector<ParticipantResponse> participants) {
  const auto conferenceId = session->conferenceId();
  if (session->holds(&Configuration::conferenceWaitingRoomEnabled)) {
    std::vector<std::string> outside;
    for (const auto& participant : participants) {
      // An entry without a user id cannot be listed as waiting, but it still goes to the mapper
      // below with the others.
      if (participant.userId && participant.state == kYetToJoin && !participant.skipWaitingRoom)
        outside.push_back(*participant.userId);
    }
    session->alongside(session->store.insertOrReplaceWaitingRequestMembers(
        conferenceId, RequestType::YET_TO_JOIN_WAITING_ROOM, outside));
  }
  co_await session->store.updateMembersInfo(conferenceId, co_await toDomainEntity(std::move(participants)));
}

Task<> refreshOwnToken(const Session* session) {
  // The exception comes back as a value, so the caller carries on after the log entry.
  if (const auto failure = co_await failureOf(auth::ClientAccessTokenImpl::instance().update(session->ownUserId()))) {
    Log::e("The access token was not refreshed", failure);
  }
}

}  // namespace halvane
