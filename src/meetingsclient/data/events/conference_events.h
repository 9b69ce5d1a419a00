/*
 * Declares the handlers that `PushDispatcher` calls for the end of the meeting and for changes to
 * all of it. Endings go to `Lifecycle`, media changes to the orchestration and the retries, and
 * the rest to the session state and store. The object holds references alone, so what it is built
 * from must outlive it and the tasks it returns.
 */
#pragma once

#include "meetingsclient/data/lifecycle/lifecycle.h"
#include "meetingsclient/data/local_media/local_media.h"
#include "meetingsclient/data/local_media/screen_share.h"
#include "meetingsclient/data/media/media_orchestration.h"
#include "meetingsclient/data/tolm/entities/ending_events.h"
#include "meetingsclient/data/tolm/entities/media_events.h"
#include "meetingsclient/data/tolm/entities/moderation_events.h"

namespace halvane {

/// The events that end the meeting or change it as a whole.
class ConferenceEvents {
 public:
  ConferenceEvents(Session& session, MediaOrchestration& orchestration, LocalMedia& localMedia,
                   const ScreenShare& screenShare, Retries& retries, Lifecycle& lifecycle)
      : session_(session),
        orchestration_(orchestration),
        localMedia_(localMedia),
        screenShare_(screenShare),
        retries_(retries),
        lifecycle_(lifecycle) {}

  // Needs nothing from the payload, as the dispatcher has already dropped events of other
  // conferences.
  Task<> conferenceEnd(const HandleConferenceEndResponse&) { return lifecycle_.endedByServer(); }

  /// The server has ended one messaging session's part in the meeting.
  template <class Event>
  Task<> sessionEnd(const Event& event) {
    // The same user may be present through another messaging session; its end must not end the
    // meeting here.
    return session_.isOwnMessagingSession(event.sessionId) ? lifecycle_.endedByServer() : nothing();
  }

  Task<> title(const HandleUpdateConferenceTitleResponse& event);
  Task<> conferenceAcl(const HandleUpdateConferenceACLResponse& event);
  Task<> allocatedIpDetails(const HandleAllocatedIPDetailsResponse& event);
  Task<> screenShareEnd(const HandleScreenShareEndResponse& event);
  // By value, unlike the handlers above: both recording handlers are coroutines that read the
  // event after they may have been suspended.
  Task<> recordingStart(HandleRecordingResponse event);
  Task<> recordingStop(HandleRecordingResponse event);

 private:
  void stopVideo();
  void resumeVideo();
  Task<> showRecordingNotice(RecordingNotifierData::RecordingAction action, Session::Text actorId);

  Session& session_;
  MediaOrchestration& orchestration_;
  LocalMedia& localMedia_;
  // Just asked whether an ended share is one that was already stopped here.
  const ScreenShare& screenShare_;
  Retries& retries_;
  Lifecycle& lifecycle_;
};

}  // namespace halvane
