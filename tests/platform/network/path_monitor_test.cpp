/*
 * Checks the path monitor against real kernel interfaces, in a network namespace that the test
 * builds for itself. A veth pair plays the cable, and addresses and link states change while the
 * reports are watched.
 */
#include "platform/network/path_monitor.h"

#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include "tests/support/recorder.h"
#include "tests/support/wait.h"

namespace halvane::test {
namespace {

/// Moves the process, which must have no other thread yet, into an empty network of which it is the root.
bool enterPrivateNetwork() {
  // Read before `unshare`, since in the new user namespace the id stays unmapped until the line
  // below makes it root.
  const auto user = getuid();
  if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) return false;
  return (std::ofstream("/proc/self/uid_map") << "0 " << user << " 1" << std::flush).good();
}

bool ip(const std::string& command) { return std::system(("PATH=$PATH:/usr/sbin ip " + command).c_str()) == 0; }

TEST(PathMonitor, FollowsTheKernelsInterfaces) {
  if (!enterPrivateNetwork() || !ip("link add near type veth peer name far")) {
    GTEST_SKIP() << "This process may not have a network of its own";
  }
  ASSERT_TRUE(ip("link set lo up") && ip("link set near up") && ip("link set far up"));
  // A link-local address alone must not count as a path.
  ASSERT_TRUE(ip("address add 169.254.0.1/16 dev near"));

  const Recorder<NetworkPathStatus> reports;
  const auto becomes = [&](NetworkPathStatus status) { return eventually([&] { return reports.last() == status; }); };
  // The callback holds a copy, so the count falls back to 1 only once the callback is destroyed.
  auto held = std::make_shared<int>();
  auto watching = platform::watchNetworkPath([reports, held](NetworkPathStatus status) { reports(status); });
  EXPECT_TRUE(becomes(NetworkPathStatus::UNSATISFIED));

  ASSERT_TRUE(ip("address add 192.0.2.1/24 dev near"));
  EXPECT_TRUE(becomes(NetworkPathStatus::SATISFIED));
  // Downing one end of a veth pair takes the carrier from the other, though `near` keeps its
  // address.
  ASSERT_TRUE(ip("link set far down"));
  EXPECT_TRUE(becomes(NetworkPathStatus::UNSATISFIED)) << "the cable is pulled";

  watching.reset();
  EXPECT_TRUE(eventually([&] { return held.use_count() == 1; })) << "the monitor is gone, and its socket with it";
}

}  // namespace
}  // namespace halvane::test
