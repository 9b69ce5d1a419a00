#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/meetingsclient/fixture/test_meeting.h"

namespace halvane::test {

/// One way through a whole meeting.
struct Scenario {
  const char* name;
  standin::Role role;
  Messaging messaging;

  friend std::ostream& operator<<(std::ostream& out, const Scenario& scenario) { return out << scenario.name; }
};

inline constexpr Scenario kHostOnTheSocket{"HostOnTheSocket", standin::Role::Host, Messaging::Socket};
inline constexpr Scenario kCoHostPolling{"CoHostPolling", standin::Role::CoHost, Messaging::Polling};
inline constexpr Scenario kCoHostOnALentSession{"CoHostOnALentSession", standin::Role::CoHost, Messaging::HostSession};

/// One request of a meeting, named so that another run finds it again in whatever order its requests travel.
struct ServerExchange {
  /// For example "PUT /offer audio".
  std::string kind;
  /// How many of that kind come before it.
  int occurrence = 0;

  auto operator<=>(const ServerExchange&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const ServerExchange& exchange) {
    return out << exchange.kind << " #" << exchange.occurrence;
  }
};

inline constexpr std::string_view kLongPoll = "GET /tolmevent";

/// A long series of replays is dealt out to this many test cases, so that each stays short under a sanitizer.
inline constexpr std::size_t kShares = 4;

template <class T>
std::vector<T> shareOf(const std::vector<T>& all, std::size_t share) {
  std::vector<T> dealt;
  for (auto at = share; at < all.size(); at += kShares) dealt.push_back(all[at]);
  return dealt;
}

/// A whole meeting on the scripted engine and the test clock: it is entered, the devices are switched, a screen is
/// shared, another member is moderated, roles change, and the host ends it or the co-host leaves. A test disturbs it,
/// and then has `expectCleanEnd` check all that must hold whatever happened.
class Replay {
 public:
  using Operation = void (*)(Client&, Completion<>);

  static void close(Client& client, Completion<> done) { client.closeMeetingSession(std::move(done)); }
  static void leave(Client& client, Completion<> done) { client.endMeeting(std::nullopt, std::move(done)); }

  /// Called with the number of a step.
  struct Hooks {
    /// On the test's thread, as soon as the step's operation has been called.
    std::function<void(std::size_t)> onBegun;
    /// Inside the operation's completion.
    std::function<void(std::size_t)> onCompleted;
  };

  explicit Replay(const Scenario& scenario);

  static std::size_t stepCount();
  /// The exchanges of an undisturbed run, sorted. Of the long polls, whose number varies, it gives the first three.
  static std::vector<ServerExchange> exchangesOf(const Scenario& scenario);

  /// The server gives that exchange this answer, and does not carry it out.
  void inject(const ServerExchange& exchange, standin::Response response);
  /// The server cuts all its connections, the socket or the long poll among them, just before that step.
  void cutBefore(std::size_t step) { cutStep_ = step; }
  /// The server leaves that exchange unanswered, and the host interrupts the meeting at that moment.
  void interruptDuring(const ServerExchange& exchange, Operation ending);
  /// Calls `ending`, after which no further step begins. From any thread; only the first call counts.
  void interrupt(Operation ending);
  /// The same, and blocks until it has completed.
  void interruptAndWait(Operation ending);
  bool isInterrupted() const { return isInterrupted_; }

  /// Plays the steps, and repeats one that the injected fault made fail, as a user would. Throws when a step fails for
  /// another reason, hangs, or reports a call as done that the server never carried out.
  void play(Hooks hooks = {});

  /// Closes the session if it is still open. Then each completion must have run exactly once, and no connection,
  /// device or timer may be left; nothing but the last log upload may have been sent after the end, and no secret
  /// may have shown anywhere.
  void expectCleanEnd();

 private:
  struct Step;
  class Done;

  /// The results of one operation. An absent error is a success.
  struct Outcome {
    std::string_view operation;
    Recorder<std::optional<ClientError>> errors;

    bool isDone() const { return errors.size() > 0; }
  };

  struct Fault {
    ServerExchange exchange;
    bool isSilence = false;
  };

  static const std::vector<Step>& steps();

  void end(Operation ending, const Outcome& outcome);
  void perform(std::size_t number);
  std::optional<ClientError> attempt(std::size_t number);
  void await(const std::function<bool()>& condition, std::string_view what);
  bool hasStruck(const std::vector<std::string_view>& kinds);
  bool wasLost(const std::vector<std::string_view>& kinds);
  int arrivals(const std::string& kind);
  void noteEnd(const std::optional<ClientError>& error);
  void expectSilenceAfterTheEnd();

  // The callbacks use these, so they outlast the meeting.
  Hooks hooks_;
  Recorder<Outcome> outcomes_;
  std::optional<Fault> fault_;
  std::optional<std::size_t> cutStep_;
  bool wasCut_ = false;
  std::atomic<bool> isInterrupted_ = false;
  const Outcome interruption_{.operation = "interrupting"};
  bool hasBegunToLeave_ = false;
  /// The number of log lines at each completion that reported the session as over.
  Recorder<std::size_t> ends_;
  std::string colleagueId_;

 public:
  TestMeeting meeting;
  /// For an observer that refers to this replay.
  Subscription subscription;
};

}  // namespace halvane::test
