/*
 * Keeps a connection under watch: waits an interval, pings, then waits for the next pong, until
 * one wait runs out.
 */
#include "tolm/kiv/internals/tolm_pinger.h"

#include "tolm/kiv/internals/diagnostics.h"

namespace halvane::kiv {

Task<> tolmPinger(PingTimes times, std::function<void()> sendPing, Stream<platform::Frame> pongs) {
  trace("Starting WebSocket pinger with period {} ms and timeout {} ms", times.interval.count(), times.timeout.count());
  try {
    for (;;) {
      co_await delay(times.interval);
      trace("WebSocket Pinger: sending ping frame");
      // Asked for before the ping goes out, so the wait does not start behind the pong it is for.
      auto nextPong = pongs.first();
      sendPing();
      const auto pong = co_await withTimeout(times.timeout, std::move(nextPong));
      trace("WebSocket Pinger: received valid pong frame {}", pong.toString());
    }
  } catch (const TimedOut&) {
    trace("WebSocket pinger has timed out");
  }
}

}  // namespace halvane::kiv
