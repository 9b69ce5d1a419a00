#pragma once

#include <functional>

#include "platform/websocket/frame.h"
#include "runtime/clock.h"
#include "runtime/stream.h"

namespace halvane::kiv {

struct PingTimes {
  /// From the start, and from each pong, to the next ping. Zero or less: no pings.
  Duration interval = 15s;
  /// From a ping to its pong.
  Duration timeout = 30s;
};

/// Calls `sendPing` again and again, and returns only when a ping has gone unanswered. A pong that comes while no ping
/// is out does not count.
Task<> tolmPinger(PingTimes times, std::function<void()> sendPing, Stream<platform::Frame> pongs);

}  // namespace halvane::kiv
