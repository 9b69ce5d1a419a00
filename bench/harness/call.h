#pragma once

#include "bench/harness/host.h"
#include "bench/harness/process.h"
#include "bench/harness/scratch_directory.h"
#include "bench/harness/server.h"

namespace halvane::bench {

/// A running meeting whose chair sends sound and video, and the host to be measured, which has not yet joined it.
struct Call {
  Call() {
    chair.call<&Host::prepare>();
    chair.call<&Host::enter>();
    // The server has the chair's video once somebody has received it.
    join();
    host.call<&Host::leave>();
  }

  /// Joins in a new session, and gives the milliseconds from `joinMeeting` to the chair's first frame in the view.
  double join() const {
    host.call<&Host::prepare>();
    const double start = host.call<&Host::enter>();
    return host.call<&Host::awaitFirstFrame>() - start;
  }

  const ScratchDirectory directory;
  const Remote<Server> server;
  const Remote<Host> chair{server.call<&Server::inviteChair>(), directory.path() / "chair"};
  const Remote<Host> host{server.call<&Server::inviteParticipant>(), directory.path() / "host"};
};

}  // namespace halvane::bench
