#pragma once

#include "meetingsclient/data/session.h"

// What the media server says over the data channel. A write that fails is logged, and the next message counts as ever.
namespace halvane {

/// Marks the reported members as speaking, each until a second after the last report of it.
void updateSpeakers(Session& session, const OndriMeetingsMediaData& message);

/// Gives the members their places and streams on the stage.
void updateStage(Session& session, const OndriMeetingsMediaData& message);

}  // namespace halvane
