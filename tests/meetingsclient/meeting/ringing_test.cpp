#include <fmt/format.h>

#include "tests/meetingsclient/meeting/room.h"

namespace halvane::test {
namespace {

Action ring(std::string opr, int time, const std::string& name) {
  return event(std::move(opr), fmt::format(R"("messageTime":{}, "target":[{{"id":"{}"}}])", time, name));
}

Action ringAll(std::string opr, int time) {
  return event(std::move(opr),
               fmt::format(R"("messageTime":{}, "excluded_ids":["@Hana","@Ada","@Cy","@Bo","@Sam"])", time));
}

const Facts kIvyRings{{"@Ivy", "absent ringing"}};
const Facts kIvyIsQuiet{{"@Ivy", "absent"}};
const Facts kAllRing{{"everyone", "ringing"}, {"@Ivy", "absent ringing"}, {"@Ian", "absent ringing"}};
const Facts kAllAreQuiet{{"everyone", ""}, {"@Ivy", "absent"}, {"@Ian", "absent"}};

TEST(Ringing, OnlyAnEventNewerThanThoseAppliedCounts) {
  Room().play({
      {event("startRinging", R"("messageTime":null, "target":[{"id":"@Ivy"}])"), {}},
      {ring("startRinging", 10, "@Ivy"), kIvyRings},
      {ring("stopRinging", 10, "@Ivy"), {}},
      {ring("stopRinging", 11, "@Ivy"), kIvyIsQuiet},
      {event("startRinging", R"("messageTime":9, "target":[{"id":"@Ivy"},{"id":"@Ian"}])"),
       {{"@Ian", "absent ringing"}}},
      {ring("declineCall", 12, "@Ian"), {{"@Ian", "absent"}}},
      {ringAll("startRingingAll", 5), kAllRing},
      {ringAll("stopRingingAll", 4), {}},
      {ringAll("stopRingingAll", 6), kAllAreQuiet},
      {ringAll("startRingingAll", 6), {}},
  });
}

TEST(Ringing, AStaleStartRightBehindAStopIsIgnored) {
  const auto burst = [](Room& room) {
    const boost::json::array target(1, boost::json::object{{"id", room.withIds("@Ivy")}});
    for (int time = 2; time < 100; time += 2) {
      room.server.push(room.userId(), {{"opr", "stopRinging"}, {"messageTime", time}, {"target", target}});
      room.server.push(room.userId(), {{"opr", "startRinging"}, {"messageTime", time - 1}, {"target", target}});
      room.server.push(room.userId(), {{"opr", "stopRingingAll"}, {"messageTime", time}});
      room.server.push(room.userId(), {{"opr", "startRingingAll"}, {"messageTime", time - 1}});
    }
  };
  Room().play({{burst, {}}});
}

TEST(Ringing, StopsByItself) {
  Room().play({
      {ring("startRinging", 1, "@Ivy"), kIvyRings},
      {after(34'999ms), {}},
      {after(1ms), kIvyIsQuiet},

      // A stop takes its start's timer along.
      {ring("startRinging", 2, "@Ivy"), kIvyRings},
      {after(20s), {}},
      {ring("declineCall", 3, "@Ivy"), kIvyIsQuiet},
      {ring("startRinging", 4, "@Ivy"), kIvyRings},
      {after(20s), {}},

      // Ringing all replaces the members' timers, and spares one that starts later.
      {ringAll("startRingingAll", 5), {{"everyone", "ringing"}, {"@Ian", "absent ringing"}}},
      {after(20s), {}},
      {ring("startRinging", 6, "@Ian"), {}},
      {after(15s), {{"everyone", ""}, {"@Ivy", "absent"}}},
      {after(20s), {{"@Ian", "absent"}}},
  });
}

TEST(Ringing, StopsWhenTheMemberArrives) {
  Room().play({
      {ring("startRinging", 1, "@Ivy"), kIvyRings},
      {event("handleUserIn", R"("userId":"@Ivy", "userName":"Ivy", "memberType":"active")"),
       {{"@Ivy", "participant"}, {"joined", "Ivy"}}},
  });
}

}  // namespace
}  // namespace halvane::test
