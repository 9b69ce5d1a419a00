#pragma once

#include "meetingsclient/data/session.h"

namespace halvane {

/// Starts testing which of the named media servers can be reached, if any is named. The verdicts go into the
/// session's report, and into the address map of a later start or join.
void testReachability(Session& session, const std::optional<OrderedMap<std::string, std::string>>& addressMap);

}  // namespace halvane
