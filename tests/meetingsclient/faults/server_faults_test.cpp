/*
 * Replays a whole meeting many times, each time with one disturbance, and demands that it still
 * reaches its end. An undisturbed run first yields the exchanges; then each gets a fresh replay in
 * which the server answers it with the fault. Another suite cuts the connections before a step
 * instead, and the last test watches standard output. `expectCleanEnd` runs even after `play` has
 * thrown, since it also closes the session.
 */
#include <gmock/gmock.h>

#include "tests/meetingsclient/faults/replay.h"

namespace halvane::test {
namespace {

using standin::Delivery;
using standin::Response;

struct Fault {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  Response response;

  friend std::ostream& operator<<(std::ostream& out, const Fault& fault) { return out << fault.name; }
};

const Fault kFaults[] = {
    {"AnErrorStatus", Response::json(R"({"error":"unavailable","message":"Try later","code":7})", 503)},
    // Whatever quotes this body must mask it, though it does not parse.
    {"Garbage", Response::json(R"(<html>{"clientaccesstoken":"secret-1","description":"a=ice-pwd:x)")},
    {"ADroppedConnection", Response::dropped()},
    {"HalfAnAnswer",
     {.body = R"({"clientaccesstoken":"secret-1","confid":"conference-1","time":1700000000000})",
      .delivery = Delivery::Truncated}},
    {"Silence", Response::silence()},
};

const auto kScenarios = testing::Values(kHostOnTheSocket, kCoHostPolling);

class AtEachExchange : public testing::TestWithParam<std::tuple<Scenario, Fault, std::size_t>> {};

INSTANTIATE_TEST_SUITE_P(Faults, AtEachExchange,
                         testing::Combine(kScenarios, testing::ValuesIn(kFaults),
                                          testing::Range<std::size_t>(0, kShares)),
                         [](const auto& info) {
                           // For example, "HostOnTheSocketMeetsSilence0".
                           return std::string(std::get<0>(info.param).name) + "Meets" + std::get<1>(info.param).name +
                                  std::to_string(std::get<2>(info.param));
                         });

TEST_P(AtEachExchange, TheMeetingStillRunsToItsEnd) {
  const auto& [scenario, fault, share] = GetParam();
  const auto exchanges = Replay::exchangesOf(scenario);
  // With an almost empty list the loop below would pass without having tested anything.
  ASSERT_GT(exchanges.size(), 20);
  // Share 1 takes the exchanges 1, 5, 9 and so on. Each share records its own list, so they
  // complement one another only because `exchangesOf` sorts it.
  for (const auto& exchange : shareOf(exchanges, share)) {
    // A long poll is meant to be silent, for as long as the server likes.
    if (exchange.kind == kLongPoll && fault.response.delivery == Delivery::Silent) continue;
    SCOPED_TRACE(exchange);
    Replay replay(scenario);
    replay.inject(exchange, fault.response);
    EXPECT_NO_THROW(replay.play());
    replay.expectCleanEnd();
    // A failed EXPECT does not leave the loop by itself.
    if (HasFailure()) return;
  }
}

class BeforeEachStep : public testing::TestWithParam<Scenario> {};

INSTANTIATE_TEST_SUITE_P(Faults, BeforeEachStep, kScenarios, testing::PrintToStringParamName());

TEST_P(BeforeEachStep, EveryConnectionIsCut) {
  // Before step 0 there is no session yet whose connections could be cut.
  for (std::size_t step = 1; step < Replay::stepCount() && !HasFailure(); ++step) {
    SCOPED_TRACE(step);
    Replay replay(GetParam());
    replay.cutBefore(step);
    EXPECT_NO_THROW(replay.play());
    replay.expectCleanEnd();
  }
}

// The host's standard output is its own.
TEST(Replay, PrintsNothing) {
  Replay replay(kHostOnTheSocket);
  testing::internal::CaptureStdout();
  EXPECT_NO_THROW(replay.play());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // Proves that frames were logged during the run, so the empty output is not owed to silent
  // logging.
  EXPECT_TRUE(replay.meeting.logs.contains("Vrel Socket INFO ===> Session Send Frame"));
}

}  // namespace
}  // namespace halvane::test
