/*
 * Holds the steps shared by the messaging channels: connecting one attempt at a time, limiting the
 * wait, logging a registration, and passing on the messages that can be read. Subclasses supply
 * the attempt itself.
 */
#include "meetingsclient/data/messaging/channel_base.h"

#include "auth/client_access_token.h"
#include "logging/client_log.h"

namespace halvane {

Task<> ChannelBase::connect() {
  // An attempt starts by ending the one before it, so two must not overlap.
  const auto guard = co_await connecting_.lock();
  // Checked under the lock, so a caller that waited for another's successful attempt returns
  // without starting a second. A connection without a session id does not count as connected.
  if (!isConnected() || !sessionId()) co_await attempt();
}

Task<> ChannelBase::inTime(Task<> connected) {
  try {
    co_await withTimeout(10s, std::move(connected));
  } catch (const TimedOut&) {
    throw OndriMeetingsClientException("Web socket connection timeout.");
  }
}

void ChannelBase::logRegistration(const Session::Text& sessionId, const Session::Text& rsid) {
  ClientLog::d("OndriTolmRegister", "Connected sessionId={}, rsid={}", textOf(sessionId), textOf(rsid));
  addOndriLog(Category::TOLM_CONNECTION, Phase::COMPLETED, {.info2 = textOf(rsid)});
}

void ChannelBase::deliver(const std::function<std::optional<PushMessage>()>& read) const {
  try {
    // Only JSON errors are caught; anything else thrown by the reader or by onMessage reaches the
    // caller.
    if (auto push = read()) settings_.onMessage(std::move(*push));
  } catch (const JsonError&) {
    Log::e("A message was skipped", std::current_exception());
  }
}

Task<std::string> ChannelBase::accessToken() const {
  return auth::ClientAccessTokenImpl::instance().token(session_.ownUserId());
}

}  // namespace halvane
