#pragma once

#include "meetingsclient/data/local_media/local_media.h"
#include "meetingsclient/data/tolm/entities/moderation_events.h"

namespace halvane {

/// The events of microphones, cameras and the restriction of unmuting. A mute, its restriction and its rows are applied
/// at once; only the notice waits for the moderator's name, and is dropped if that is not found.
class AudioEvents {
 public:
  AudioEvents(Session& session, LocalMedia& localMedia) : session_(session), localMedia_(localMedia) {}

  Task<> avStatus(const HandleAVStatusResponse& event);
  Task<> muteAll(const HandleMuteAllStatusResponse& event);
  Task<> unmuteRestriction(const HandleUnMuteRestrictionStatusResponse& event);

 private:
  /// What the local user is to be told of a moderator's action.
  enum class Notice { NONE, MUTED, ASKED_TO_UNMUTE, MAY_UNMUTE, RESTRICTED_ALONE, RESTRICTED_WITH_ALL };

  Task<> ownStatusChanged(const HandleAVStatusResponse& event);
  Task<> otherStatusChanged(const HandleAVStatusResponse& event);

  /// Switches the microphone off, and says what to tell: `ifRestricted` if it was off already and must stay so.
  Notice mute(bool isRestricted, Notice ifRestricted);
  /// Looks up the moderator, names them in the restrictions that they have set, and shows `notice`.
  Task<> announce(Notice notice, std::string actorId);

  Session& session_;
  LocalMedia& localMedia_;
};

}  // namespace halvane
