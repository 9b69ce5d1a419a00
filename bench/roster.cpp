/*
 * Times two things against a bare store: how soon a host shows a large meeting's members, and how
 * soon it shows a burst of status changes. Each run builds fresh processes and directories, and
 * the host and the floor take turns in one loop, so a slow spell of the machine can touch both.
 * The figures are ratios of medians, which a single odd run hardly moves. Times from different
 * processes can be subtracted because `now` reads a clock they share.
 */
#include <fmt/format.h>

#include "bench/figures.h"
#include "bench/floors/bare_store.h"
#include "bench/harness/call.h"
#include "bench/harness/timing.h"

namespace halvane::bench {
namespace {

constexpr int kRosterRuns = 9;
constexpr int kPushRuns = 5;
constexpr int kSmallMeeting = 1'000;
constexpr int kLargeMeeting = 10'000;
// For 1,000 members, `statusChanges` makes 4,000 of these in eight rounds of 500, and the last
// 1,000 mute everybody.
constexpr int kEvents = 5'000;

/// A new host in a meeting of members without clients, of whom it has learnt from its join's offer and in no other way.
struct Crowd {
  explicit Crowd(int members) {
    server.call<&Server::seatChair>();
    host.call<&Host::prepare>();
    // Has to come before `enter`, whose offer is what tells the host of them.
    server.call<&Server::addMembers>(members);
    host.call<&Host::enter>();
    const double shownAt = host.call<&Host::awaitMembers>(members + 2);  // With the chair and the host's own user.
    timeToShow = shownAt - server.call<&Server::rosterSentAt>();
  }

  // Declared in this order because `host` is made from the other two. They are destroyed in
  // reverse, so the directory goes once the host's process is dead.
  const ScratchDirectory directory;
  const Remote<Server> server;
  const Remote<Host> host{server.call<&Server::inviteParticipant>(), directory.path()};
  double timeToShow = 0;
};

double timeBareRoster() {
  const ScratchDirectory directory;
  return Remote<BareStore>(directory.path()).call<&BareStore::timeRoster>(kLargeMeeting);
}

double timePush() {
  const Crowd crowd(kSmallMeeting);
  const double start = crowd.server.call<&Server::pushStatusChanges>(kEvents);
  return crowd.host.call<&Host::awaitMuted>(kSmallMeeting) - start;
}

double timeBarePush() {
  const ScratchDirectory directory;
  const Remote<BareStore> store(directory.path());
  // Run for its effect on the store; its time is dropped.
  store.call<&BareStore::timeRoster>(kSmallMeeting);
  return store.call<&BareStore::timeStatusChanges>(kEvents);
}

}  // namespace

Figures measureRoster() {
  std::vector<double> small;
  std::vector<double> large;
  std::vector<double> floor;
  for (int run = 0; run < kRosterRuns; ++run) {
    small.push_back(Crowd(kSmallMeeting).timeToShow);
    large.push_back(Crowd(kLargeMeeting).timeToShow);
    floor.push_back(timeBareRoster());
  }
  // With ten times the members, time in proportion gives a growth of 10, so 12 leaves a fifth to
  // spare.
  return {{.key = "roster_ratio",
           .value = median(large) / median(floor),
           .limit = 3,
           .detail = fmt::format("{:.0f} ms, bare {:.0f} ms", median(large), median(floor))},
          {.key = "roster_growth",
           .value = median(large) / median(small),
           .limit = 12,
           .detail = fmt::format("{:.0f} ms, for 1,000 members {:.0f} ms", median(large), median(small))}};
}

Figures measurePush() {
  std::vector<double> ours;
  std::vector<double> floor;
  for (int run = 0; run < kPushRuns; ++run) {
    ours.push_back(timePush());
    floor.push_back(timeBarePush());
  }
  return {{.key = "push_ratio",
           .value = median(ours) / median(floor),
           .limit = 2,
           .detail = fmt::format("{:.0f} ms, bare {:.0f} ms", median(ours), median(floor))}};
}

}  // namespace halvane::bench
