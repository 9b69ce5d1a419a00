/*
 * Plays screen sharing through a meeting room as a list of steps, each an action paired with the
 * changes it must cause, where an empty list means that nothing changes. Some actions are the
 * client's own commands, others are requests by other members or raw server events. Holding or
 * dropping those events separates what a command's reply does from what the later event does. Room
 * state carries over from step to step, so a reordered step meets a different room.
 */
#include "tests/meetingsclient/meeting/room.h"

namespace halvane::test {
namespace {

const Command kStart = command(&Client::startScreenShare, kCaptureSpec);
// Fits only a room where nobody else shares: a takeover sends a second request and closes a link,
// which this step does not list.
const Step kShares{expecting("success", kStart),
                   {{"sharing", "on"}, {"links", "+screen-up"}, {"sent", "POST /screenshare"}}};

Action shares(const std::string& name) {
  return act(name, "POST", "/screenshare", R"("description":"v=0", "ice_candidate":null)");
}

// Captures the path by value because the action runs after this function has returned. The match
// ignores the HTTP method, so "/screenshare" can hit a start or a stop, while the leading slash
// keeps "/endscreenshare" out. The "No" in the body becomes the outcome that the failing command
// reports.
Action failsOnce(std::string path) {
  return [=](Room& room) {
    room.server.https().answerOnce(standin::pathEndsWith(path), standin::Response::json(R"({"message":"No"})", 500));
  };
}

// Usable once per room, since Bo's joining is among the expected changes.
const Step kBoShares{inTurn({connects("@Bo"), shares("@Bo")}),
                     {{"joined", "Bo"}, {"screen", "@Bo"}, {"links", "+screen-down"}}};

// A refused stop sends its DELETE but leaves the share running, so the second stop has something
// to end. With events held, that stop clears the state from the server's reply alone, and
// releasing the events then changes nothing. The last two steps show that a moderator can end a
// later share.
TEST(ScreenShare, RunsUntilTheServerAcceptsItsStop) {
  Room room;
  room.play({
      kShares,
      {expecting("Screen sharing already in progress. You need to stop screen share.", kStart), {}},
      {[](Room& room) { EXPECT_TRUE(succeeded(room.client->resizeScreenShareContent({.width = 2, .height = 2}))); },
       {}},
      {inTurn({failsOnce("/screenshare"), expecting("No", command(&Client::stopScreenShare))}),
       {{"sent", "DELETE /screenshare"}}},
      {inTurn({&Room::holdEvents, perform(&Client::stopScreenShare)}),
       {{"sharing", ""}, {"links", "-screen-up"}, {"sent", "DELETE /screenshare"}}},
      {&Room::releaseEvents, {}},
      kShares,
      {act("@Hana", "POST", "/peers/@Ada/endscreenshare"), {{"sharing", ""}, {"links", "-screen-up"}}},
  });
  // Two pairs for the user's own two stops; the end forced by Hana adds no phase.
  EXPECT_EQ(room.phasesOf("STOP_SCREEN_SHARE"), "INITIATED FAILED INITIATED COMPLETED");
}

// The server's event about the stop is dropped and sent again by hand once a new share runs. It
// names the right sharer, so only its action id tells it apart from an end of the new share.
TEST(ScreenShare, TheLateReportOfAStopLeavesTheShareBegunSince) {
  Room room;
  room.play({kShares,
             {inTurn({&Room::holdEvents, perform(&Client::stopScreenShare), &Room::dropEvents}),
              {{"sharing", ""}, {"links", "-screen-up"}, {"sent", "DELETE /screenshare"}}}});
  // Must be read before the next share starts, while the DELETE is still the last request to this
  // path.
  const auto stop = room.requests("/screenshare").back().header("x-action-id");
  ASSERT_TRUE(stop);
  const auto reportOfTheStop = fmt::format(R"("screenSharerId":"@Ada", "actionid":"{}")", *stop);
  room.play({
      kShares,
      {event("handleScreenShareEnd", reportOfTheStop), {}},
      {act("@Hana", "POST", "/peers/@Ada/endscreenshare"), {{"sharing", ""}, {"links", "-screen-up"}}},
  });
}

// The start reports success although its offer is answered with a 500, so the failure shows only
// in the phases and in the missing "sharing" and "links" changes. The second start must not be
// refused as already in progress.
TEST(ScreenShare, StartsAnewAfterTheServerLostItsOffer) {
  Room room;
  room.play({
      {inTurn({failsOnce("/screenshare"), expecting("success", kStart)}), {{"sent", "POST /screenshare"}}},
      kShares,
  });
  EXPECT_EQ(room.phasesOf("START_SCREEN_SHARE"), "INITIATED FAILED INITIATED");
}

TEST(ScreenShare, NeedsTheRight) {
  // The first entry sets both restrictions, which shows that the block wins over the need to ask.
  // The last has no restriction and fails on the user's own rights.
  const std::pair<MeetingSetup, std::string> kRefusals[] = {
      {{.user = kParticipant, .conference = {.restrictions = standin::kNoScreenShare | standin::kScreenShareOnRequest}},
       "Screen sharing has been blocked for this meeting."},
      {{.user = kParticipant, .conference = {.restrictions = standin::kScreenShareOnRequest}},
       "You are restricted to share your screen. Need to request permission to screen share."},
      {{.user = {.name = "Ada", .acl = 0}}, "You are not allowed to share your screen."},
  };
  for (const auto& [setup, refusal] : kRefusals) {
    // A new room for each case keeps the phases of one refusal out of the next.
    Room room(setup);
    room.play({{expecting(refusal, kStart), {}}});
    EXPECT_EQ(room.phasesOf("START_SCREEN_SHARE"), "INITIATED FAILED");
  }
}

TEST(ScreenShare, AnotherMembersShareIsShownAndLeftAlone) {
  Room().play({
      kBoShares,
      {expecting("Screen sharing in progress. You are not allowed to stop other's screen share.", kStart), {}},
      {act("@Bo", "DELETE", "/screenshare"), {{"screen", ""}, {"links", "-screen-down"}}},
      kShares,
  });
}

// Ending Bo's share comes first. If that is refused, the start fails with the server's message, no
// offer is sent and Bo's share stays.
TEST(ScreenShare, AModeratorTakesOver) {
  Room({.user = kHost})
      .play({
          kBoShares,
          {inTurn({failsOnce("/endscreenshare"), expecting("No", kStart)}),
           {{"sent", "POST /peers/@Bo/endscreenshare"}}},
          {expecting("success", kStart),
           {{"sharing", "on"},
            {"screen", ""},
            {"links", "+screen-up -screen-down"},
            {"sent", "POST /peers/@Bo/endscreenshare; POST /screenshare"}}},
      });
}

TEST(ScreenShare, NoShareIsEndedForOneThatCannotStart) {
  Room outside({.user = kHost}, Room::Arrival::StaysOutside);
  // A raw push needs real ids, hence withIds. It tells a host who is still outside about Bo's
  // share, so a start that ended other shares before checking the meeting would show up as a sent
  // request.
  outside.push({{"opr", "handleOfferSDP"},
                {"connectionType", "screen"},
                {"host", boost::json::object{{"id", outside.withIds("@Bo")}}}});
  outside.accept();
  outside.play(
      {{expecting("Meeting not started yet. You need to start or join meeting before starting screen share.", kStart),
        {}}});
}

TEST(ScreenShare, FailsWithoutATrack) {
  Room room({.user = kHost});
  room.play({kBoShares});
  // Removed only once Bo's share is up. A host could end that share, so the unchanged room below
  // proves that a failing track stops the start before Bo is touched.
  configurePlatform([](PlatformSettings& settings) { settings.mediaEngine = nullptr; });
  EXPECT_NE(kStart(room), "success");
  EXPECT_TRUE(room.changed({}));
}

// Cy's end is held and dropped, so the client still shows Cy when Bo's share replaces it. The late
// event names Cy and must not close Bo's link, whereas the same event naming Bo does.
TEST(ScreenShare, ANewShareSurvivesTheLateEndOfTheOld) {
  Room().play({
      {inTurn({connects("@Cy"), shares("@Cy")}), {{"joined", "Cy"}, {"screen", "@Cy"}, {"links", "+screen-down"}}},
      {inTurn({&Room::holdEvents, act("@Cy", "DELETE", "/screenshare"), &Room::dropEvents}), {}},
      {inTurn({connects("@Bo"), shares("@Bo")}),
       {{"joined", "Bo"}, {"screen", "@Bo"}, {"links", "+screen-down -screen-down"}}},
      {event("handleScreenShareEnd", R"("screenSharerId":"@Cy")"), {}},
      {event("handleScreenShareEnd", R"("screenSharerId":"@Bo")"), {{"screen", ""}, {"links", "-screen-down"}}},
  });
}

TEST(ScreenShare, AJoinerSeesTheRunningShareOfAMemberWhoseRoleIsNotYetKnown) {
  Room room({.user = kParticipant}, Room::Arrival::StaysOutside);
  inTurn({connects("@Bo"), shares("@Bo")})(room);
  // Without the member list the client cannot look up Bo's role, and the sharer must appear as a
  // participant instead of being withheld.
  room.server.filterEvents([](const std::string&, boost::json::object& event) {
    event.erase("members");
    return true;
  });
  room.connect();

  const auto share = observe(room.client->getScreenShare());
  // Waits for the video too, as the sharer may be published before it.
  ASSERT_TRUE(becomes(share, [](const auto& sharer) { return sharer && sharer->meetingVideo; }));
  const auto sharer = **share.last();
  EXPECT_EQ(sharer.name, "Bo");
  EXPECT_EQ(sharer.role, MemberRole::PARTICIPANT);
  EXPECT_EQ(sharer.stageStreamId, "screen-0");
  EXPECT_TRUE(sharer.meetingVideo->isMobileScreenShare);
}

TEST(ScreenShare, AShareThatHasEndedIsNoLongerReconnecting) {
  Room room;
  // Unanswered reconnect requests keep the down-stream from recovering, so its state can turn
  // false only through the end of the share.
  room.server.https().answer(standin::pathEndsWith("/reconnect"), standin::Response::silence());
  const auto up = observe(room.client->getIsScreenShareUpStreamReconnectingState());
  const auto down = observe(room.client->getIsScreenShareDownStreamReconnectingState());

  for (const auto& end : {perform(&Client::stopScreenShare), act("@Hana", "POST", "/peers/@Ada/endscreenshare")}) {
    room.play({kShares});
    fails(Link::ScreenUp)(room);
    ASSERT_TRUE(becomes(up, true));
    end(room);
    EXPECT_TRUE(becomes(up, false));
    // Takes the changes of the failure and the end as seen, so that the next round's step is
    // compared with its own changes alone.
    room.accept();
  }

  room.play({kBoShares});
  fails(Link::ScreenDown)(room);
  ASSERT_TRUE(becomes(down, true));
  act("@Bo", "DELETE", "/screenshare")(room);
  EXPECT_TRUE(becomes(down, false));
}

}  // namespace
}  // namespace halvane::test
