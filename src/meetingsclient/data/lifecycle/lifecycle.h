#pragma once

#include "meetingsclient/data/lifecycle/retries.h"
#include "runtime/one_shot.h"

namespace halvane {

/// The ways into a meeting and out of it. A push event, not the answer of a call, confirms a start or a join.
class Lifecycle {
 public:
  using Text = Session::Text;

  Lifecycle(Session& session, Retries& retries, std::function<void()> releaseClient)
      : session_(session), retries_(retries), releaseClient_(std::move(releaseClient)) {}

  Task<OndriMeetingState> getMeetingState();
  Task<> startMeeting(std::string meetingTitle, Text userDisplayName);
  Task<> joinMeeting(Text userDisplayName);
  Task<> requestToJoinMeeting(Text userDisplayName);

  /// Disposes the session, and then tells the server unless it was the server that ended it.
  Task<> endMeeting(bool endedByServer, Text assignPrimaryAdminId);
  /// Ends every task of the session but the calling one. A later call waits for the first, and succeeds.
  Task<> dispose(bool releaseClient);
  /// What a push event that ends the session calls. Before a meeting has begun it does nothing.
  Task<> endedByServer();

 private:
  /// The frame of a start and of a join: `call` runs once the channel is connected and the retry tasks are running.
  Task<> enter(Category category, std::vector<std::string> retryKeys, Text userDisplayName,
               std::function<Call(Entrance)> call);
  bool isAdmitted() const;
  void applyDetails(const MeetingDetails& details);

  Task<> tearDown();
  Task<> tellServer(std::string messagingSessionId, Text assignPrimaryAdminId);
  void release();

  Session& session_;
  Retries& retries_;
  const std::function<void()> releaseClient_;
  /// Present from the start of the teardown, and completed at its end.
  std::optional<OneShot<>> tornDown_;
};

}  // namespace halvane
