#pragma once

#include "meetingsclient/data/session.h"

// What the media server says over the data channel. A write that fails is logged, and the next message counts as ever.
namespace halvane {

/// Marks the reported members as speaking, each until a second after the last report of it.
void updateSpeakers(Session& session, const OndriMeetingsMediaData& message);

/// Gives the members their places and streams on the stage.
void updateStage(Session& session, const OndriMeetingsMediaData& message);

/// To be called after a write that may add members: the stage can be announced before a member has a row to keep it in.
void restoreStage(Session& session, const std::function<bool(const std::string& userId)>& isNew);

}  // namespace halvane
