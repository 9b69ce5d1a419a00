#pragma once

#include "meetingsclient/data/media/media_orchestration.h"

namespace halvane {

/// The user's own screen share.
class ScreenShare {
 public:
  ScreenShare(Session& session, MediaOrchestration& orchestration) : session_(session), orchestration_(orchestration) {}

  Task<> startScreenShare(VideoCaptureSpec videoCaptureSpec);
  /// The server decides: if it refuses, the share goes on.
  Task<> stopScreenShare();
  Result<> resizeScreenShareContent(VideoCaptureSpec) const { return Result<>::success(); }

  /// Whether the server's report of an ended share answers a stop of ours that a newer share has followed.
  bool isLateReportOfAStop(const std::optional<std::string>& actionId) const {
    return hasSharedSinceStop_ && actionId && actionId == lastStop_;
  }

 private:
  /// Why the user may not start now, or null.
  const char* refusal() const;
  Task<> share(VideoCaptureSpec videoCaptureSpec);

  Session& session_;
  MediaOrchestration& orchestration_;
  /// The action id of the last stop that the server accepted.
  std::optional<std::string> lastStop_;
  bool hasSharedSinceStop_ = false;
};

}  // namespace halvane
