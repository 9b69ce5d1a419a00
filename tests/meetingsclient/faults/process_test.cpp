/*
 * Runs a meeting host as a process of its own against the test server and judges it from outside:
 * by its exit status when it returns from main in the middle of a meeting, and by what a later
 * client of the same user finds once it was stopped. The arguments give the child the test user's
 * credentials and data directory, so the test's own client can take over that user's place. In the
 * second test the order matters: the room is prepared before the child joins, changed while it is
 * gone, and only then entered again.
 */
#include <gmock/gmock.h>

#include "tests/meetingsclient/fixture/real_media.h"
#include "tests/webrtc/daemon.h"

namespace halvane::test {
namespace {

/// Runs the careless host in the name of the meeting's user, and on the same data directory.
std::vector<std::string> carelessHost(TestMeeting& meeting, std::string until) {
  const auto& https = meeting.server.https();
  const auto& user = meeting.credentials;
  return {CARELESS_HOST,
          std::move(until),
          std::to_string(https.port()),
          https.certificatePem(),
          meeting.platform.directory(),
          user.ondriUserId,
          user.callKey,
          user.clientOtp,
          user.authorization};
}

class ReturningFromMain : public testing::TestWithParam<const char*> {};
INSTANTIATE_TEST_SUITE_P(While, ReturningFromMain, testing::Values("initialising", "joining", "connected", "ending"),
                         [](const auto& info) { return info.param; });

TEST_P(ReturningFromMain, ExitsCleanly) {
  TestMeeting meeting({.user = kParticipant, .realMedia = realMedia()});
  // What the engine's threads are doing at that moment differs from one run to the next.
  for (int run = 0; run < 3; ++run) {
    Daemon host;
    // A status other than 0 ends the test at once and prints what the host wrote.
    ASSERT_EQ(host.run(carelessHost(meeting, GetParam())), 0) << host.output();
  }
}

std::vector<std::string> namesOf(const MembersByRole& byRole) {
  std::vector<std::string> names;
  for (const auto& [role, members] : byRole) {
    // A member listed only under NONE is missing from the result.
    if (role == MemberRole::NONE) continue;
    for (const auto& member : members) names.push_back(member.name.value_or(""));
  }
  // The map yields the names role by role, while the caller compares with an alphabetical list.
  std::ranges::sort(names);
  return names;
}

TEST(AKilledHost, RejoinsWithoutGhosts) {
  TestMeeting meeting({.user = kParticipant, .realMedia = realMedia()});
  auto& server = meeting.server;
  const auto gone = server.addUser({.name = "Gus"}).userId;
  server.seat(gone);
  server.act(meeting.hostId, "POST", "/peers/" + gone + "/spotlight");
  const auto listener = server.addUser({.name = "Lea", .silent = true}).userId;
  server.seat(listener);
  server.act(listener, "POST", "/raisespeakerrequest");

  Daemon host;
  // The condition reads the server's record of the user, not the host's word, so the mute has
  // arrived there before the host is stopped.
  host.start(carelessHost(meeting, "forever"), [&] { return server.member(meeting.userId()).audioMuted; });
  host.stop();
  // Nobody is connected for the user while these three happen, so the next client can learn of
  // them only from the state it fetches on entering.
  server.act(meeting.hostId, "DELETE", "/spotlight");
  server.act(gone, "POST", "/leave");
  server.act(listener, "POST", "/dropspeakerrequest");

  meeting.enter();
  // Gus has left and Lea has merely dropped her request, so a ghost would show as a fourth name.
  const std::vector<std::string> present{"Ada", "Hana", "Lea"};
  EXPECT_TRUE(becomes(meeting.client->getMeetingMembers("", false),
                      [&](const MembersByRole& members) { return namesOf(members) == present; }));
  EXPECT_EQ(current(meeting.client->getMeetingsMemberCount(true)), 3);
  // An absent count passes for zero.
  EXPECT_EQ(current(meeting.client->getSpotlightMemberCount()).value_or(0), 0);
  EXPECT_EQ(current(meeting.client->getAllSpeakRequestCount()).value_or(0), 0);
}

}  // namespace
}  // namespace halvane::test
