#pragma once

#include "meetingsclient/data/session.h"
#include "meetingsclient/data/tolm/tolm_service.h"
#include "runtime/async_mutex.h"

namespace halvane {

/// What the three channels have in common.
class ChannelBase : public MessagingChannel {
 public:
  ChannelBase(Session& session, ChannelSettings settings) : session_(session), settings_(std::move(settings)) {}

  Task<> connect() final;

 protected:
  static constexpr auto kAuthType = "13";
  static constexpr auto kStatisticsType = "ondriclientstats";
  static constexpr auto kStatisticsKey = "ondri_rkey";

  /// One attempt of a channel that is not connected.
  virtual Task<> attempt() = 0;

  /// Waits for `connected`, but for ten seconds at most.
  static Task<> inTime(Task<> connected);
  static void logRegistration(const Session::Text& sessionId, const Session::Text& rsid);
  /// Hands on the event that `read` finds, if any. A message that does not read is logged and skipped.
  void deliver(const std::function<std::optional<PushMessage>()>& read) const;

  Task<std::string> accessToken() const;

  Session& session_;
  const ChannelSettings settings_;

 private:
  AsyncMutex connecting_;
};

}  // namespace halvane
