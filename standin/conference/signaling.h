#pragma once

#include "standin/conference/call.h"

namespace halvane::standin {

/// Confirms the caller's start, with the first audio and video offers in one event.
void offerAtStart(const Call& call);

/// Confirms the caller's join with an offer for each down-stream, and then tells the caller of the own arrival.
void offerAtJoin(const Call& call);

/// Ends the member's screen share, if there is one.
void endScreenShareOf(const Call& call, const Member& member);

}  // namespace halvane::standin
