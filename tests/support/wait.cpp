/*
 * Polls a condition on the real clock, which keeps running while a test clock stands still, until
 * it holds or patience runs out.
 */
#include "tests/support/wait.h"

#include <thread>

#include "runtime/executor.h"

namespace halvane::test {

testing::AssertionResult eventually(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  // Pauses double from 20 microseconds to a cap of 2 milliseconds.
  for (std::chrono::microseconds pause(20); !condition(); pause = std::min(pause * 2, decltype(pause)(2000))) {
    if (std::chrono::steady_clock::now() > deadline) return testing::AssertionFailure() << "it never came to hold";
    std::this_thread::sleep_for(pause);
  }
  return testing::AssertionSuccess();
}

void settle() { EXPECT_TRUE(eventually(executorsAreIdle)) << "The executors never fell idle"; }

}  // namespace halvane::test
