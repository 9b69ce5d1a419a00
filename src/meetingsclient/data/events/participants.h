#pragma once

#include "meetingsclient/data/session.h"
#include "meetingsclient/data/tolm/entities/member_events.h"

namespace halvane {

/// Adds invited participants to the roster. Behind a waiting room, those who have not joined stay out of the lists.
Task<> storeParticipants(Session* session, std::vector<ParticipantResponse> participants);

/// Fetches a token that carries the user's new rights. A failure is logged: what the event says holds without it.
Task<> refreshOwnToken(const Session* session);

}  // namespace halvane
