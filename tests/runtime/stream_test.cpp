/*
 * Tests the streams that carry values between tasks: `Value`, `SharedStream`, `Channel`, the
 * operators on them, and observables that call back on the main thread. Most tests start a reader,
 * push numbers, let the work settle and compare the whole list that was seen. `settle` is what
 * makes the lists exact, since readers run on their own.
 */
#include <latch>
#include <thread>

#include <gmock/gmock.h>

#include "runtime/channel.h"
#include "runtime/clock.h"
#include "runtime/host_observable.h"
#include "runtime/shared_stream.h"
#include "runtime/value.h"
#include "tests/support/recorder.h"
#include "tests/support/test_clock.h"
#include "tests/support/wait.h"

namespace halvane::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Settles before each number, so that readers have taken the one before. Without that a `Value`
// could skip to the latest and the expected lists would vary.
void setEach(Value<int>& value, std::initializer_list<int> numbers) {
  for (const int number : numbers) {
    settle();
    value.set(number);
  }
  settle();
}

TEST(ValueTest, GivesTheCurrentValueThenChangesAndASlowReaderTheLatest) {
  Value<int> value(1);
  const Observed quick(value.stream());
  auto slow = value.stream().read();
  // The 1 equals the current value and the second 2 repeats the first, so neither is reported. The
  // slow reader asks only afterwards and gets just the 3.
  setEach(value, {1, 2, 2, 3});
  EXPECT_THAT(quick.all(), ElementsAre(1, 2, 3));
  EXPECT_EQ(blockOn(slow.next()), 3);
}

TEST(SharedStreamTest, RepeatsEqualValuesAndReplaysOnlyIfAskedTo) {
  SharedStream<int> plain;
  SharedStream<int> replaying(Replay::LATEST);
  // Nobody listens yet, so the plain stream loses this 1 and the replaying one keeps it for its
  // first reader.
  for (auto* each : {&plain, &replaying}) each->emit(1);
  const Observed fromPlain(plain.stream());
  const Observed fromReplaying(replaying.stream());
  for (auto* each : {&plain, &replaying, &plain, &replaying}) each->emit(2);
  settle();
  EXPECT_THAT(fromPlain.all(), ElementsAre(2, 2));
  EXPECT_THAT(fromReplaying.all(), ElementsAre(1, 2, 2));
}

TEST(StreamTest, CombineLatestWaitsForEveryInputAndKeepsRepeats) {
  Value<int> left(1);
  SharedStream<int> right;
  const Observed larger(combineLatest([](int a, int b) { return std::max(a, b); }, left.stream(), right.stream()));
  // `right` has given nothing so far, so there is no pair to combine.
  setEach(left, {2});
  EXPECT_THAT(larger.all(), IsEmpty());
  right.emit(5);
  // With 5 on the right, the left values 2, 3 and 7 give 5, 5 and 7; the equal result in the
  // middle is not dropped.
  setEach(left, {3, 7});
  EXPECT_THAT(larger.all(), ElementsAre(5, 5, 7));
}

TEST(StreamTest, SwitchToLatestLeavesTheOldStream) {
  Value<int> choice(0);
  Value<int> inner[] = {Value(10), Value(20)};
  const Observed seen(choice.stream().switchToLatest([&](int i) { return inner[i].stream(); }).map(std::negate()));
  setEach(inner[0], {11});
  setEach(choice, {1});
  // The choice has moved to the second value, so this 12 must not appear as -12.
  setEach(inner[0], {12});
  setEach(inner[1], {21});
  EXPECT_THAT(seen.all(), ElementsAre(-10, -11, -20, -21));
}

TEST(StreamTest, FirstSkipsWhatItIsNotAfterAndFailsWhenTheStreamEnds) {
  const Channel<int> channel;
  for (const int i : {1, 2, 3}) EXPECT_TRUE(channel.trySend(i));
  channel.close();
  EXPECT_EQ(blockOn(channel.stream().first([](int i) { return i == 2; })), 2);
  // No item matches, so the search runs into the end of the closed channel, which is a failure and
  // not an empty result.
  EXPECT_THROW(blockOn(channel.stream().first([](int) { return false; })), std::runtime_error);
}

TEST(ChannelTest, ASenderWaitsForRoom) {
  for (const std::size_t capacity : {kUnbuffered, std::size_t{2}}) {
    const Channel<int> channel(capacity);
    const Recorder<int> sent;
    // The sender loops without end, and `sent` counts the sends that have completed. With room for
    // 2, the numbers 0 and 1 go through and the third send waits; receiving the 0 lets exactly one
    // more complete. Unbuffered, the counts are 0 and then 1.
    const Scope scope(Executor::pool());
    scope.launch([=]() -> Task<> {
      for (int i = 0;; ++i) {
        co_await channel.send(i);
        sent(i);
      }
    });
    settle();
    EXPECT_EQ(sent.size(), capacity);
    EXPECT_FALSE(channel.trySend(9));
    EXPECT_EQ(blockOn(channel.receive()), 0);
    settle();
    EXPECT_EQ(sent.size(), capacity + 1);
  }
}

TEST(ChannelTest, DeliversWhatItHoldsBeforeItsEndOrFailure) {
  const Channel<int> ending;
  const Channel<int> failing;
  // The list holds copies of the channels, which works because copies share one queue.
  for (const auto& each : {ending, failing}) each.trySend(1);
  ending.close();
  failing.close(std::make_exception_ptr(std::runtime_error("broken")));
  for (const auto& each : {ending, failing}) EXPECT_EQ(blockOn(each.receive()), 1);
  EXPECT_EQ(blockOn(ending.receive()), std::nullopt);
  EXPECT_THROW(blockOn(failing.receive()), std::runtime_error);
  EXPECT_THROW(blockOn(ending.send(2)), ChannelClosed);
}

TEST(ObservableTest, CallsOnTheMainThreadAndOutlivesItsSourceAndAThrowingObserver) {
  auto value = std::make_unique<Value<int>>(1);
  const Recorder<int> seen;
  const auto subscription = observableOf(value->stream()).subscribe([&](int number) {
    EXPECT_TRUE(Executor::mainThread().isCurrent());
    seen(number);
    throw std::runtime_error("careless");
  });
  settle();
  value->set(2);
  // Dropped without settling first: the 2 that was just set must still arrive.
  value.reset();
  settle();
  EXPECT_THAT(seen.all(), ElementsAre(1, 2));
}

TEST(ObservableTest, MayBeDroppedInsideItsOwnObserver) {
  Value<int> value(1);
  const Recorder<int> seen;
  Subscription subscription = observableOf(value.stream()).subscribe([&](int number) {
    // The lambda goes on to use its captures after this, so the reset must not destroy it under
    // the running call. `subscription` is touched only at 2, which is sent after it has been
    // assigned.
    if (number == 2) subscription.reset();
    seen(number);
  });
  setEach(value, {2, 3});
  EXPECT_THAT(seen.all(), ElementsAre(1, 2));
}

TEST(ObservableTest, DroppingItElsewhereWaitsForTheCallUnderWay) {
  const Value<int> value(1);
  // `entered` shows that the observer is inside its call, and `dropping` holds it there until the
  // test is about to reset. `returned` is a plain bool, so it may be read only because the reset
  // waits for the call to finish.
  std::latch entered(1), dropping(1);
  bool returned = false;
  auto subscription = observableOf(value.stream()).subscribe([&](int) {
    entered.count_down();
    dropping.wait();
    std::this_thread::yield();
    returned = true;
  });
  entered.wait();
  dropping.count_down();
  subscription.reset();
  EXPECT_TRUE(returned);
}

}  // namespace
}  // namespace halvane::test
