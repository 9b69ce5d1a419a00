/*
 * Starts the media servers' reachability test and brings its outcome into the session state
 * through a callback, so the caller does not wait for the verdicts.
 */
#include "meetingsclient/data/lifecycle/reachability_report.h"

#include "logging/client_log.h"

namespace halvane {
namespace {

using Status = MediaServerReachabilityReport::Status;

// The address map is stored first and COMPLETED is set last, so whoever sees that status finds
// every verdict in the report. A verdict that lacks one of its two fields makes at throw before
// then.
void onReachabilityResult(SessionState& state, const JsonObject& verdicts, JsonObject addressMap) {
  state.addressMap = std::move(addressMap);
  for (const auto& [name, verdict] : verdicts) {
    state.updateMediaServerReachabilityIPState(name, verdict.at("ip").as_string(),
                                               verdict.at("isWhiteListed").as_bool());
  }
  state.updateMediaServerReachabilityTestStatus(Status::COMPLETED);
  addOndriLog(Category::IP_VERSION_INFO, Phase::INTERMEDIATE, {.info3 = textOf(verdicts)});
  ClientLog::d("MediaServerReachability", "addressMap={}", textOf(verdicts));
}

}  // namespace

void testReachability(Session& session, const std::optional<OrderedMap<std::string, std::string>>& addressMap) {
  if (!isPresent(addressMap)) return;
  session.state.updateMediaServerReachabilityTestStatus(Status::INITIATED);
  // Both callables refer to the session without owning it, hence the weakly wrapper around each.
  session.media->startReachabilityTest(*addressMap,
                                       session.weakly([&] { return session.isMessagingChannelConnected(); }),
                                       session.weakly(std::bind_front(onReachabilityResult, std::ref(session.state))));
}

}  // namespace halvane
