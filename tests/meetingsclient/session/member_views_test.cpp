/*
 * Checks the member lists that a meeting client publishes: who is on the stage and in the grid,
 * which video an entry carries, who is marked as speaking, and what searches and counts return.
 * The tests drive a TestMeeting whose server side plays the other participants. A view that is
 * needed once is read with current; one whose changes matter is observed, and becomes waits until
 * a list meets a condition. Whatever is set up before meeting.enter() is already in place when the
 * client arrives, so the order of setup and entry decides what a test covers.
 */
#include "tests/meetingsclient/session/inspection.h"

namespace halvane::test {
namespace {

// The result points into members, so it must not outlive that list; with a temporary list it has
// to be used within the same expression. Null means that the user is not listed.
const OndriMeetingsMember* find(const Members& members, const std::string& userId) {
  const auto found = std::ranges::find(members, userId, &OndriMeetingsMember::ondriUserId);
  return found != members.end() ? &*found : nullptr;
}

TEST(MemberViews, TheStageShowsEachMemberWithTheVideoOfTheirSlot) {
  TestMeeting meeting;
  meeting.enter();
  const auto stage = observe(meeting.client->getStageMembers());
  const auto bob = joinAs(meeting, {.name = "Bob"});
  const auto cy = joinAs(meeting, {.name = "Cy"});
  // The size alone is not enough to wait for, because the lines below dereference meetingVideo.
  ASSERT_TRUE(becomes(stage, [&](const Members& members) {
    return members.size() == 3 &&
           std::ranges::all_of(members, [](auto& member) { return member.meetingVideo.has_value(); });
  }));
  const auto members = *stage.last();
  // The others come in the order in which they joined, and the client's own user comes last.
  EXPECT_THAT(idsOf(members), ElementsAre(bob, cy, meeting.userId()));

  const auto frames =
      Observed(find(members, cy)->meetingVideo->videoSinkDetails->localVideoView->videoView()->frames());
  // The two receivers get different brightness, 10 for the first and 20 for the second. Cy joined
  // second, so 20 on Cy's view shows that it is bound to Cy's own slot and not just to the first
  // one.
  const auto slots = meeting.connection(Link::VideoDown)->log().receivers;
  slots.at(0)->deliver(plainFrame(16, 16, 10));
  slots.at(1)->deliver(plainFrame(16, 16, 20));
  EXPECT_TRUE(becomes(frames, [](const VideoFrame& frame) { return frame.y.data[0] == 20; }));

  meeting.server.act(bob, "POST", "/leave");
  EXPECT_TRUE(becomes(stage, [&](const Members& left) { return idsOf(left) == std::vector{cy, meeting.userId()}; }));
}

TEST(MemberViews, AMemberWhoseSlotWasAnnouncedFirstStillGetsTheVideo) {
  TestMeeting meeting;
  meeting.enter();
  // The filter keeps the news of Bob's joining from the client, and settle lets everything else
  // arrive. The handleUserIn pushed by hand after the filter is lifted is then the first the
  // client hears of him by name.
  meeting.server.filterEvents([](const auto&, const auto&) { return false; });
  const auto bob = joinAs(meeting, {.name = "Bob"});
  settle();
  meeting.server.filterEvents({});
  meeting.push({{"opr", "handleUserIn"}, {"userId", bob}, {"userName", "Bob"}, {"memberType", "active"}});
  EXPECT_TRUE(find(current(meeting.client->getStageMembers()), bob)->meetingVideo);
}

TEST(MemberViews, ASpeakerIsMarkedUntilASecondAfterTheLastReport) {
  TestMeeting meeting;
  meeting.enter();
  const auto bob = joinAs(meeting, {.name = "Bob"});
  meeting.catchUp();
  const auto grid = observe(meeting.client->getGridMembers());
  const auto isQuiet = [&](const Members& members) { return find(members, bob) && !find(members, bob)->speaking; };
  ASSERT_TRUE(becomes(grid, isQuiet));
  // Forgets the lists seen so far, so that the history read at the end starts with the first
  // report.
  grid.clear();
  const auto isSpeaking = [&] { return find(current(meeting.client->getGridMembers()), bob)->speaking; };
  // The reports come at 0 ms and 999 ms, and the mark is checked at 999 ms and 1998 ms. It goes
  // out at 1999 ms, a second after the second report; had that report not restarted the second, it
  // would have gone at 1000 ms.
  for (int report = 0; report < 2; ++report) {
    meeting.server.reportSpeaking(bob);
    meeting.clock->advance(999ms);
    EXPECT_TRUE(isSpeaking());
  }
  meeting.clock->advance(1ms);
  EXPECT_FALSE(isSpeaking());
  // Being listed as an active speaker outlasts the mark, so the two must not be derived from each
  // other.
  EXPECT_THAT(idsOf(current(meeting.client->getActiveSpeakingMembers())), ElementsAre(bob));

  // The second report only raises the member's audio weight, which the grid does not show.
  ASSERT_TRUE(becomes(grid, isQuiet));
  std::vector<bool> shown;
  for (const auto& members : grid.all()) shown.push_back(find(members, bob)->speaking);
  EXPECT_THAT(shown, ElementsAre(true, false));
}

TEST(MemberViews, ListsAreSearchedAndLeaveOutGuestsWhoHaveNotJoined) {
  TestMeeting meeting({.user = kParticipant});
  const auto invited = meeting.server.addUser({.name = "Hannah"}).userId;
  meeting.server.addUser({.name = "Hanno", .guest = true});
  meeting.server.addMembers(2, {.name = "Guest", .guest = true});
  meeting.enter();

  // The search ignores case. Hanno's name matches as well, but he is a guest who has not joined.
  auto found = current(meeting.client->getMeetingMembers("HAN", false));
  EXPECT_THAT(found, SizeIs(2));
  EXPECT_THAT(idsOf(found[MemberRole::PRIMARY_ADMIN]), ElementsAre(meeting.hostId));
  EXPECT_THAT(idsOf(found[MemberRole::NONE]), ElementsAre(invited));
  EXPECT_THAT(current(meeting.client->getMeetingMembers("' OR 1=1 --", false)), IsEmpty());
  // The five are the host, the own user, the invited Hannah and the two guests who joined. Passing
  // true leaves out Hannah, who has not joined either, which makes four.
  EXPECT_EQ(current(meeting.client->getMeetingsMemberCount(false)), 5);
  EXPECT_EQ(current(meeting.client->getMeetingsMemberCount(true)), 4);
  EXPECT_THAT(current(meeting.client->getGridMembers()), SizeIs(4));
  EXPECT_THAT(current(meeting.client->getStageMembers()), SizeIs(3));
}

TEST(MemberViews, AJoinerLearnsWhatHappenedBefore) {
  TestMeeting meeting({.user = {.name = "Ada", .role = standin::Role::CoHost}});
  auto& server = meeting.server;
  const auto others = server.addMembers(2);
  const auto listener = server.addMembers(1, {.name = "Listener", .silent = true}).front();
  const auto waiting = server.addUser({.name = "Wanda"}).userId;
  // These actions happen before the client enters, so no event can tell it about them. It has to
  // take them from the state it is given on joining.
  server.act(waiting, "POST", "/requesttojoin");
  server.act(listener, "POST", "/raisespeakerrequest");
  server.act(meeting.hostId, "POST", "/peers/" + others[0] + "/mute",
             {{"audio", standin::mutedIs(true)}, {"unmute_restricted", true}});
  server.act(meeting.hostId, "POST", "/peers/" + others[1] + "/spotlight", {{"restrict_speakers_video", true}});
  meeting.enter();

  const auto& client = *meeting.client;
  EXPECT_EQ(current(client.getAllJoinRequest()).at(0).name, "Wanda");
  EXPECT_TRUE(current(client.isMemberRequestedToSpeak(listener)));
  EXPECT_THAT(current(client.getEnableAudioRestrictedMemberIds()), ElementsAre(others[0]));
  // One member may not unmute and the others may, so both questions are answered with no; neither
  // is the negation of the other.
  EXPECT_FALSE(current(client.isAllMeetingParticipantsAudioEnabled()));
  EXPECT_FALSE(current(client.isAllMeetingParticipantsAudioDisabled()));
  EXPECT_TRUE(current(client.getSpotLightEnabledState()));
  // The spotlight leaves a single member on the stage, although others have joined.
  EXPECT_THAT(idsOf(current(client.getStageMembers())), ElementsAre(others[1]));
}

}  // namespace
}  // namespace halvane::test
