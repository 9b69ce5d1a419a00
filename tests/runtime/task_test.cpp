/*
 * Tests the rules of tasks and scopes: how failures spread, when a parent is complete, what
 * cancellation reaches, and how time-outs, executors and the lock behave. `TaskTest` runs its
 * tasks on a serial executor under a hand-driven clock, so the order of the notes is exact and a
 * wait of hours costs nothing. The last test does without that clock and waits for real.
 */
#include <thread>

#include <gmock/gmock.h>

#include "runtime/async_mutex.h"
#include "runtime/clock.h"
#include "runtime/one_shot.h"
#include "runtime/scope.h"
#include "tests/support/captured_logs.h"
#include "tests/support/recorder.h"
#include "tests/support/test_clock.h"
#include "tests/support/wait.h"

namespace halvane::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

Task<int> answerAfter(Duration wait) {
  co_await delay(wait);
  co_return 42;
}

Task<> failAfter(Duration wait) {
  co_await delay(wait);
  throw std::runtime_error("broken");
}

// Gathers in `note` what the tasks write and the message of each failure that reaches the scope.
// The order of the members matters: `scope` is declared last and so destroyed first, while the
// clock and the notes its tasks use still exist.
class TaskTest : public testing::Test {
 protected:
  // The coroutine reads its captures from the lambda object, so whoever starts the body must keep
  // it until the task is done.
  TaskBody noteAfter(Duration wait, std::string text) {
    return [this, wait, text]() -> Task<> {
      co_await delay(wait);
      note(text);
    };
  }

  TestClock clock;
  Recorder<std::string> note;
  Scope scope{Executor::serial(), [this](const std::exception_ptr& failure) { note(*messageOf(failure)); }};
};

TEST_F(TaskTest, AFailureEndsOnlyItsOwnTaskAndThatTasksChildren) {
  // At 1 s the first child fails alone, and at 2 s its sibling still writes. At 3 s the parent
  // fails and takes the orphan with it, which was due at 9 s. The neighbour writes at 4 s, as it
  // is a task of its own.
  scope.launch([&]() -> Task<> {
    launchChild(keeping(nullptr, failAfter(1s)));
    launchChild(noteAfter(2s, "sibling"));
    launchChild(noteAfter(9s, "orphan"));
    co_await failAfter(3s);
  });
  scope.launch(noteAfter(4s, "neighbour"));
  clock.advance(10s);
  EXPECT_THAT(note.all(), ElementsAre("broken", "sibling", "broken", "neighbour"));
}

TEST_F(TaskTest, AParentCompletesOnlyAfterItsChildren) {
  const auto job = scope.launch([&]() -> Task<> {
    launchChild(noteAfter(1s, "child"));
    EXPECT_FALSE(Job::current().isCompleted());
    // The body ends here, yet the job stays active until the child is done at 1000 ms.
    co_return;
  });
  clock.advance(999ms);
  EXPECT_TRUE(job.isActive());
  clock.advance(1ms);
  EXPECT_TRUE(job.isCompleted());
}

TEST_F(TaskTest, CancellationPassesTheCatchAllAndReachesNestedScopes) {
  const Scope nested(scope, Executor::pool());
  const auto job = nested.launch([&]() -> Task<> { note(co_await failureOf(delay(1s)) ? "caught" : "went on"); });
  // Lets the task reach its delay, so that the cancellation meets it while it waits.
  settle();
  scope.cancel();
  EXPECT_FALSE(job.isActive());
  // A scope that is cancelled already must not run new work.
  nested.launch(noteAfter(0s, "late"));
  settle();
  EXPECT_TRUE(job.isCompleted());
  // The delay of 1 s must have withdrawn its timer.
  EXPECT_EQ(clock.pendingTimers(), 0);
  EXPECT_THAT(note.all(), IsEmpty());
}

TEST_F(TaskTest, ACancelledTaskDoesNotResumeEvenIfItsResultHadArrived) {
  const OneShot<> result;
  const auto job = scope.launch([&]() -> Task<> {
    co_await result.wait();
    note("resumed");
  });
  // Both tasks share one strand, so the waiter can't run between the completion and the
  // cancellation. Its result is there, but it must not resume.
  scope.launch([&]() -> Task<> {
    result.complete();
    job.cancel();
    co_return;
  });
  settle();
  EXPECT_THAT(note.all(), IsEmpty());
}

TEST_F(TaskTest, ATaskMayCancelItsOwnScopeAndRunOn) {
  const Scope inner(scope, scope.executor());
  // Called through `inner` and a time-out, so the spared caller is the whole chain up to the outer
  // task. The other task, due at 1 s, is cancelled; the chain waits its 2 s and ends.
  const auto end = [&]() -> Task<> {
    scope.cancelSparingCaller();
    co_await delay(2s);
  };
  scope.launch(noteAfter(1s, "other"));
  scope.launch([&]() -> Task<> {
    co_await inner.run(withTimeout(5s, end()));
    note("ended");
  });
  clock.advance(5s);
  EXPECT_THAT(note.all(), ElementsAre("ended"));
}

TEST_F(TaskTest, UncancellableWorkFinishesWithItsTimeOutsIntact) {
  const auto job = scope.launch([&]() -> Task<> {
    note(std::to_string(co_await uncancellable(withTimeout(5s, answerAfter(2s)))));
    // The cancellation at 1 s is held back until the answer at 2 s has been noted, and takes
    // effect at this next suspension.
    co_await yield();
    note("went on");
  });
  clock.advance(1s);
  job.cancel();
  clock.advance(1s);
  EXPECT_THAT(note.all(), ElementsAre("42"));
}

TEST_F(TaskTest, RunHandsOverTheValueTheFailureOrTheScopesEnd) {
  const Scope other(Executor::serial());
  scope.launch([&]() -> Task<> {
    note(std::to_string(co_await other.run(answerAfter(1s))));
    note(*messageOf(co_await failureOf(other.run(failAfter(1s)))));
    // Still waiting when `other` is cancelled at 3 s. The caller's own scope lives on, so the end
    // of `other` reaches it as an ordinary failure, which the handler notes.
    co_await other.run(answerAfter(1h));
  });
  clock.advance(3s);
  other.cancel();
  settle();
  EXPECT_THAT(note.all(), ElementsAre("42", "broken", "The operation was cancelled"));
}

TEST_F(TaskTest, ATimeOutCancelsTheWorkAndFails) {
  scope.launch([&]() -> Task<> { co_await withTimeout(2s, answerAfter(3s)); });
  clock.advance(2s);
  EXPECT_THAT(note.all(), ElementsAre("Timed out waiting for 2000 ms"));
  // The work had 1 s left, so its timer must have gone with it.
  EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST_F(TaskTest, RunOnComesBackAlsoAfterAFailure) {
  scope.launch([&]() -> Task<> {
    EXPECT_TRUE(co_await runOn(Executor::mainThread(), [] { return Executor::mainThread().isCurrent(); }));
    EXPECT_TRUE(co_await failureOf(runOn(Executor::blocking(), failAfter(0s))));
    // A failure on the blocking executor must also lead back to the scope's own strand.
    note(scope.executor().isCurrent() ? "home" : "away");
  });
  settle();
  EXPECT_THAT(note.all(), ElementsAre("home"));
}

TEST_F(TaskTest, TasksOnAStrandStartInOrderAndAPostNeverRunsInline) {
  std::vector<int> order;
  // The vector has no lock; the strand runs one task at a time.
  for (int i = 0; i < 1000; ++i) scope.launch([&order, i]() -> Task<> { co_return order.push_back(i); });
  Executor::mainThread().post([&] {
    // Posted from the main thread itself, and still it must wait until the outer function has
    // returned.
    Executor::mainThread().post([&] { note("inner"); });
    note("outer");
  });
  settle();
  EXPECT_EQ(order.size(), 1000);
  EXPECT_TRUE(std::ranges::is_sorted(order));
  EXPECT_THAT(note.all(), ElementsAre("outer", "inner"));
}

TEST_F(TaskTest, TheLockIsFairAndACancelledWaiterLeavesTheQueue) {
  const AsyncMutex mutex;
  const auto hold = [&](std::string name) {
    return scope.launch([&, name]() -> Task<> {
      // The guard lives across the delay, so each holder keeps the lock for 1 s.
      const auto guard = co_await mutex.lock();
      note(name);
      co_await delay(1s);
    });
  };
  hold("a");
  const auto second = hold("b");
  hold("c");
  hold("d");
  settle();
  second.cancel();
  // `a` lets go at 1 s and the lock passes over the cancelled `b` to `c`; `d` follows at 2 s.
  clock.advance(1s);
  EXPECT_THAT(note.all(), ElementsAre("a", "c"));
  clock.advance(2s);
  EXPECT_THAT(note.all(), ElementsAre("a", "c", "d"));
}

TEST_F(TaskTest, RacingCompletionsAndCancellationsLeaveNoTaskBehind) {
  const Scope pool(Executor::pool());
  for (int round = 0; round < 500; ++round) {
    const OneShot<int> result;
    const auto job = pool.launch([result]() -> Task<> { co_await result.wait(); });
    std::atomic<int> winners = 0;
    {
      std::jthread one([&] { winners += result.complete(1); });
      std::jthread two([&] { winners += result.complete(2); });
      // Odd rounds add a cancellation to the race. The threads are joined at the end of this
      // block, so `winners` is final when it is checked.
      if (round % 2) job.cancel();
    }
    ASSERT_EQ(winners, 1);
    // Would hang if the race had left the task waiting.
    blockOn(job.join());
  }
}

TEST(SystemClockTest, FiresItsTimersAndLogsAnUnhandledFailure) {
  const CapturedLogs logs;
  const auto start = monotonicNow();
  // No handler was given for this task, so its failure goes to the log.
  blockOn(launchDetached(Executor::pool(), keeping(nullptr, failAfter(5ms))).join());
  EXPECT_GE(monotonicNow() - start, 5ms);
  EXPECT_TRUE(logs.contains("A task failed std::runtime_error: broken"));
}

}  // namespace
}  // namespace halvane::test
