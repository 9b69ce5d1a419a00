#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <source_location>
#include <string>
#include <vector>

#include "tests/meetingsclient/fixture/test_meeting.h"
#include "tests/meetingsclient/meeting/host_screen.h"

namespace halvane::test {

class Room;

using Action = std::function<void(Room&)>;
using Names = std::vector<std::string>;

/// Something that happens, and ALL that it changes. Beside those of the `HostScreen`, the topics are "microphone",
/// "camera", "links" (the connections that were opened, with "+", or closed, with "-") and "sent" (the REST calls,
/// bar those that negotiate media).
struct Step {
  Action action;
  Facts changes;
  std::source_location where = std::source_location::current();
};

inline const standin::User kHost{.name = "Ada", .role = standin::Role::Host};

/// A running meeting with a fixed cast, in which a test plays steps. The client acts for Ada.
///
/// Hana is the host, unless Ada is. Cy is a co-host, Bo a participant, and Sam a silent member with a raised hand.
/// Wes is in the waiting room, and Ivy and Ian are invited. In all texts, in and out, "@Bo" stands for Bo's user id;
/// in what comes out, a user id that goes with the right name is given as that name.
class Room : public TestMeeting {
 public:
  enum class Arrival { Joins, StaysOutside };

  explicit Room(MeetingSetup setup = {.user = kParticipant}, Arrival arrival = Arrival::Joins);

  /// Stops at the first step that changes anything else than it says.
  void play(const std::vector<Step>& steps);
  /// Takes what the client shows now as the state from which the next step starts.
  void accept();

  std::string withIds(std::string text) const;
  /// Closes the session, and gives the phases that the event log got for a category.
  std::string phasesOf(std::string_view category);

  /// From now on the server's events wait for `releaseEvents`, or are lost at `dropEvents`.
  void holdEvents();
  void releaseEvents();
  void dropEvents();

  /// Waits until the client has caught up and the changes are exactly these, and accepts them.
  [[nodiscard]] testing::AssertionResult changed(const Facts& expected);

 private:
  std::string withNames(std::string text) const;
  Facts look();
  Facts changes();

  std::map<std::string, std::string> ids_;
  std::optional<HostScreen> screen_;
  Facts before_;
  std::size_t requestsBefore_ = 0;
  std::map<std::shared_ptr<ScriptedConnection>, std::string> linksBefore_;
  Recorder<boost::json::object> heldEvents_;
};

/// A push event with these JSON members. It is first sent for another conference, which must change nothing.
Action event(std::string opr, std::string members = "");
/// A REST call in another member's name, with these JSON members.
Action act(std::string name, std::string method, std::string path, std::string members = "");
/// A seated member joins the media server, and can share a screen from then on.
Action connects(std::string name);
Action after(std::chrono::milliseconds time);
/// The connection stays down, and the client starts to recover it.
Action fails(Link link);
Action inTurn(std::vector<Action> actions);

/// An asynchronous operation with its arguments, which gives its outcome.
using Command = std::function<std::string(Room&)>;

template <class Operation, class... Arguments>
Command command(Operation operation, Arguments... arguments) {
  return [=](Room& room) {
    [[maybe_unused]] const auto resolved = [&]<class T>(T argument) {
      if constexpr (std::is_same_v<T, const char*>) {
        return room.withIds(argument);
      } else {
        if constexpr (std::is_same_v<T, Names>) {
          for (auto& name : argument) name = room.withIds(name);
        }
        return argument;
      }
    };
    return outcomeOf(room.call(operation, resolved(arguments)...));
  };
}

Action expecting(std::string outcome, Command command);

/// An operation that must succeed.
template <class Operation, class... Arguments>
Action perform(Operation operation, Arguments... arguments) {
  return expecting("success", command(operation, arguments...));
}

Action dismiss(Result<> (Client::*operation)());

}  // namespace halvane::test
