#pragma once

#include "standin/conference/conference.h"
#include "standin/json.h"

namespace halvane::standin {

// The JSON that several answers and events share.

/// A user as the participant list describes one.
json::object participantRecord(const Member& member);

json::object coHostsRecord(const Conference& conference);

json::object userInEvent(const Conference& conference, const Member& member);

/// The members who have joined, by id.
json::object membersRecord(const Conference& conference);

/// What a client needs to know of the meeting before it connects its media.
json::object meetingRecord(const Conference& conference, const Member& receiver);

/// The media servers whose reachability a client may test.
json::object addressMapRecord(const Conference& conference);

}  // namespace halvane::standin
