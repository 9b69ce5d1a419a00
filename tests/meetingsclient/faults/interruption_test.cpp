/*
 * Plays a scripted meeting again and again, and each time closes or leaves it at a different
 * moment: as an operation begins, during an unanswered exchange, inside a completion, an observer
 * or the logger, or with the server unreachable. `replayFor` makes a new `Replay` for each moment,
 * lets the test arrange the interruption, plays, and then requires a clean end. Tests with long
 * lists of moments run in shares, so that no single case has to play them all.
 */
#include <map>
#include <numeric>
#include <set>

#include <gmock/gmock.h>

#include "tests/meetingsclient/faults/replay.h"

namespace halvane::test {
namespace {

struct Interruption {
  Scenario scenario;
  Replay::Operation ending;
  /// See `shareOf`.
  std::optional<std::size_t> share;

  // The printed form becomes the name of the test case, so it must be unique and hold only
  // letters, digits and underscores, which is all that GoogleTest accepts there.
  friend std::ostream& operator<<(std::ostream& out, const Interruption& interruption) {
    out << interruption.scenario << (interruption.ending == Replay::close ? "Closes" : "Leaves");
    return interruption.share ? out << *interruption.share : out;
  }
};

const Interruption kInterruptions[] = {{kHostOnTheSocket, Replay::close},
                                       {kCoHostPolling, Replay::close},
                                       {kHostOnTheSocket, Replay::leave},
                                       {kCoHostOnALentSession, Replay::leave}};

// Each interruption is repeated once for every share, so the four above become four times
// `kShares` cases.
std::vector<Interruption> inShares() {
  std::vector<Interruption> all;
  for (const auto& each : kInterruptions) {
    for (std::size_t share = 0; share < kShares; ++share) all.push_back({each.scenario, each.ending, share});
  }
  return all;
}

class Interrupted : public testing::TestWithParam<Interruption> {
 protected:
  /// Plays the meeting once for each of `moments`. `arrange` prepares the interruption, and gives the hooks.
  template <class Moments, class Arrange>
  void replayFor(const Moments& moments, Arrange arrange) {
    for (const auto& moment : moments) {
      SCOPED_TRACE(moment);
      // The hooks refer to this object, so it has to outlive the play.
      Replay replay(scenario);
      EXPECT_NO_THROW(replay.play(arrange(replay, moment)));
      // The ending may complete after the play returns. This also catches a moment that never
      // came, which would otherwise pass without testing anything.
      EXPECT_TRUE(eventually([&] { return replay.isInterrupted(); }));
      replay.expectCleanEnd();
      // `HasFailure` stays set for the rest of the test, so the replays stop at the first moment
      // that fails, which the trace names.
      if (HasFailure()) return;
    }
  }

  // Steps are numbered from 0, as the hooks report them: three steps would give 0, 1 and 2.
  static std::vector<std::size_t> steps() {
    std::vector<std::size_t> numbers(Replay::stepCount());
    std::iota(numbers.begin(), numbers.end(), 0);
    return numbers;
  }

  const Scenario scenario = GetParam().scenario;
  const Replay::Operation ending = GetParam().ending;
};

/// For the tests with too many moments for one case.
class InterruptedInShares : public Interrupted {};

INSTANTIATE_TEST_SUITE_P(Meeting, Interrupted, testing::ValuesIn(kInterruptions), testing::PrintToStringParamName());
INSTANTIATE_TEST_SUITE_P(Meeting, InterruptedInShares, testing::ValuesIn(inShares()),
                         testing::PrintToStringParamName());

TEST_P(Interrupted, AsEachOperationBegins) {
  replayFor(steps(), [&](Replay& replay, std::size_t step) {
    // `step` is copied because the hook runs after this lambda has returned, when its parameter is
    // gone.
    return Replay::Hooks{.onBegun = [&, step](std::size_t begun) {
      if (begun == step) replay.interrupt(ending);
    }};
  });
}

TEST_P(InterruptedInShares, WhileEachExchangeIsUnanswered) {
  // Only the cases made by `inShares` carry a share, so this dereference is valid in
  // `InterruptedInShares` alone.
  replayFor(shareOf(Replay::exchangesOf(scenario), *GetParam().share),
            [&](Replay& replay, const ServerExchange& exchange) {
              // The interruption is set up before the play begins, so no hooks are needed.
              replay.interruptDuring(exchange, ending);
              return Replay::Hooks();
            });
}

TEST_P(Interrupted, InsideEachCompletionWhichWaitsForTheEnd) {
  replayFor(steps(), [&](Replay& replay, std::size_t step) {
    return Replay::Hooks{.onCompleted = [&, step](std::size_t completed) {
      // The completion does not return until the ending is done, so the ending must not wait for
      // this completion in turn.
      if (completed == step) replay.interruptAndWait(ending);
    }};
  });
}

/// Calls `interrupt` inside the observer at the first value that `fits`.
template <class T, class Fits>
Subscription interruptAt(Result<Observable<T>> observable, Fits fits, std::function<void()> interrupt) {
  // Captured by value, since the subscription lives on after this function returns.
  return valueOf(observable).subscribe([=](const T& value) {
    if (fits(value)) interrupt();
  });
}

TEST_P(Interrupted, InsideAnObserverWhichHoldsTheMainThreadUntilTheEnd) {
  using Watch = Subscription (*)(Client&, std::function<void()>);
  // The lambdas capture nothing, which lets them convert to the plain function pointer `Watch`.
  // The client and the action come in as arguments instead.
  const std::map<std::string_view, Watch> watches{
      {"the first value",
       [](Client& c, auto act) { return interruptAt(c.getIsNetworkAvailableState(), std::identity(), act); }},
      {"connected",
       [](Client& c, auto act) { return interruptAt(c.isMeetingConnectionEstablished(), std::identity(), act); }},
      {"on the grid",
       [](Client& c, auto act) {
         return interruptAt(c.getGridMembers(), [](auto& all) { return !all.empty(); }, act);
       }},
      {"muted", [](Client& c,
                   auto act) { return interruptAt(c.getAudioStatus(), [](auto isOn) { return isOn == false; }, act); }},
      {"sharing", [](Client& c, auto act) { return interruptAt(c.isScreenSharingInProgress(), std::identity(), act); }},
      {"ended", [](Client& c, auto act) { return interruptAt(c.getIsMeetingEndedState(), std::identity(), act); }},
  };
  std::vector<std::string_view> moments;
  for (const auto& [moment, watch] : watches) moments.push_back(moment);
  replayFor(moments, [&](Replay& replay, std::string_view moment) {
    return Replay::Hooks{.onCompleted = [&, moment](std::size_t completed) {
      // Subscribes once, after step 0. Later completions must not replace the subscription.
      if (completed > 0) return;
      replay.subscription = watches.at(moment)(*replay.meeting.client, [&] { replay.interruptAndWait(ending); });
    }};
  });
}

/// The number of the first line of each kind. Between them these lines are written from every part of the engine.
std::vector<std::size_t> distinctLinesOf(const Scenario& scenario) {
  Replay replay(scenario);
  replay.play();
  const auto lines = replay.meeting.logs.lines();
  std::set<std::string> kinds;
  std::vector<std::size_t> numbers;
  for (std::size_t number = 0; number < lines.size(); ++number) {
    const auto& [logger, level, tag, message] = lines[number];
    // A kind is the tag and the text up to the first digit or one of "=:,". "took 15 ms" and "took
    // 20 ms" would both be "took ", and only the first would be kept. Without such a character the
    // whole message counts.
    if (kinds.insert(tag + message.substr(0, message.find_first_of("=:,0123456789"))).second) numbers.push_back(number);
  }
  return numbers;
}

TEST_P(InterruptedInShares, InsideTheLogger) {
  replayFor(shareOf(distinctLinesOf(scenario), *GetParam().share), [&](Replay& replay, std::size_t line) {
    // The count is atomic, as lines may come from several threads, and shared, as an atomic could
    // not be copied along with the listener.
    replay.meeting.logs.setListener([&, line, written = std::make_shared<std::atomic<std::size_t>>()](const auto&) {
      if ((*written)++ == line) replay.interrupt(ending);
    });
    // This run may write a few lines fewer.
    return Replay::Hooks{.onCompleted = [&](std::size_t completed) {
      // If the chosen line never comes, the last completion interrupts instead, so that
      // `isInterrupted` still becomes true.
      if (completed + 1 == Replay::stepCount()) replay.interrupt(ending);
    }};
  });
}

TEST_P(Interrupted, WhileTheServerIsUnreachable) {
  replayFor(steps(), [&](Replay& replay, std::size_t step) {
    return Replay::Hooks{.onBegun = [&, step](std::size_t begun) {
      if (begun != step) return;
      // Cut before the interruption, so that whatever the ending sends finds no server either.
      replay.meeting.server.https().setReachable(false);
      // The clock stands still, so this completes without the help of any time-out.
      replay.interruptAndWait(ending);
    }};
  });
}

}  // namespace
}  // namespace halvane::test
