#include "tests/meetingsclient/meeting/room.h"

namespace halvane::test {
namespace {

TEST(RequestEvents, TheWaitingRoomFillsAndEmpties) {
  Room().play({
      {event("handleRequestToJoin", R"("userId":"@Ivy", "currentStatus":"APPROVED")"), {}},
      {event("handleRequestToJoin", R"("userId":"@Ivy", "currentStatus":"IN_WAITING_ROOM")"),
       {{"waiting", "Ivy Wes (2)"}, {"@Ivy", ""}}},
      {event("handleApprovedJoinRequest", R"("userIds":["@Ivy"], "currentStatus":"approved")"), {}},
      {event("handleApprovedJoinRequest", R"("userIds":["@Ivy"], "currentStatus":"APPROVED")"),
       {{"waiting", "Wes (1)"}, {"@Ivy", "absent"}}},
      {event("handleRejectedJoinRequest", R"("userIds":["@Wes"], "currentStatus":"APPROVED")"), {}},
      {event("handleRejectedJoinRequest", R"("userIds":["@Wes"], "currentStatus":"REJECTED")"), {{"waiting", ""}}},
  });
}

TEST(RequestEvents, TheUserIsRejectedAndThenAdmitted) {
  Room room({.user = kParticipant, .conference = {.restrictions = standin::kWaitingRoom}}, Room::Arrival::StaysOutside);
  const auto asks = perform(&Client::requestToJoinMeeting, std::nullopt);
  const Facts waits{{"sent", "POST /requesttojoin"}, {"admission", "PENDING"}, {"waiting", "Ada (1)"}};
  room.play({
      {perform(&Client::getMeetingState),
       {{"sent", "GET"}, {"admission", "YET_TO_REQUEST"}, {"title", "Meeting"}, {"host's name", "Hana"}}},
      {asks, waits},
      {act("@Hana", "POST", "/peers/@Ada/rejectjoin"), {{"admission", "REJECTED"}, {"waiting", ""}}},
      {expecting("un authorized join request", command(&Client::joinMeeting, std::nullopt)), {}},
      {asks, waits},
      {act("@Hana", "POST", "/peers/@Ada/approvejoin"),
       {{"admission", "ALLOWED"}, {"waiting", ""}, {"@Ada", "absent"}, {"sent", "token refresh"}}},
  });
  room.connect();
  EXPECT_TRUE(becomes(room.client->getCurrentMemberRoleObservable(), MemberRole::PARTICIPANT));
}

TEST(RequestEvents, HandsGoUpAndDown) {
  Room room;
  const auto samAsks = observe(room.client->isMemberRequestedToSpeak(room.withIds("@Sam")));
  room.play({
      {event("handleNewSpeakerRequest", R"("requesterId":"@Bo")"), {{"hands", "Bo Sam (2)"}}},
      {event("handleCancelledSpeakerRequest", R"("cancelledUserId":"@Bo")"), {{"hands", "Sam (1)"}}},
      {event("handleDeniedSpeakerRequest", R"("deniedUserId":"@Sam")"), {{"hands", ""}}},
      {event("handleNewSpeakerRequest", R"("requesterId":"@Sam")"), {{"hands", "Sam (1)"}}},
  });
  EXPECT_EQ(samAsks.last(), true);
  room.play({{event("handleApprovedSpeakerRequest", R"("approvedUserId":"@Sam")"),
              {{"hands", ""}, {"@Sam", "participant"}}}});
  EXPECT_EQ(samAsks.last(), false);
}

TEST(RequestEvents, AListenerWhoMaySpeakSendsWhatIsSwitchedOn) {
  for (const auto& [switchOff, changes] : std::vector<std::pair<Action, Facts>>{
           {inTurn({}), {{"links", "+audio-up +video-up"}, {"@Ada", "participant"}}},
           {perform(&Client::updateAudioStatus, false), {{"links", "+video-up"}, {"@Ada", "participant muted"}}},
           {perform(&Client::updateVideoStatus, false), {{"links", "+audio-up"}, {"@Ada", "participant unseen"}}},
       }) {
    Room room({.user = {.name = "Ada", .silent = true}});
    inTurn({perform(&Client::updateAudioStatus, true), perform(&Client::updateVideoStatus, true), &Room::openDevices,
            switchOff, &Room::accept})(room);
    room.play({{act("@Hana", "POST", "/peers/@Ada/approvespeakerrequest"), changes}});
  }
}

TEST(SpotlightEvents, TheSpotlightIsOnWhileSomebodyIsInIt) {
  const auto showOthers = event("handleSpotLightConfigUpdate", R"("restrictSpeakersVideo":false)");
  Room().play({
      {event("handleUserAddedInSpotLight", R"("userId":"@Bo")"),
       {{"@Bo", "participant spotlit"}, {"spotlight", "on (1)"}}},
      {event("handleUsersAddedInSpotLight", R"("userId":"@Cy", "user_ids":["@Bo","@Hana"])"),
       {{"@Cy", "co-host spotlit"}, {"@Hana", "host spotlit"}, {"spotlight", "on (3)"}}},
      {showOthers, {{"spotlight", "on (3) with others"}}},
      {event("handleUserRemovedFromSpotLight"), {}},
      {event("handleUserRemovedFromSpotLight", R"("userId":"@Hana")"),
       {{"@Hana", "host"}, {"spotlight", "on (2) with others"}}},
      {event("handleSpotLightDisabled"), {{"@Bo", "participant"}, {"@Cy", "co-host"}, {"spotlight", ""}}},
      {showOthers, {{"spotlight", "with others"}}},
      {event("handleUserAddedInSpotLight", R"("userId":"@Bo")"),
       {{"@Bo", "participant spotlit"}, {"spotlight", "on (1) with others"}}},
      {event("handleUserRemovedFromSpotLight", R"("userId":"@Bo")"), {{"@Bo", "participant"}, {"spotlight", ""}}},
  });
}

TEST(SpotlightEvents, TheSpotlightLeadsTheStage) {
  Room room;
  const auto stage = observe(room.client->getStageMembers());
  const auto shows = [&](const Names& expected) {
    return becomes(stage, [&](const std::vector<OndriMeetingsMember>& members) {
      return std::ranges::equal(members, expected, {}, &OndriMeetingsMember::name);
    });
  };
  EXPECT_TRUE(shows({"Hana", "Ada", "Cy"}));
  act("@Hana", "POST", "/peers/@Bo/spotlight", R"("restrict_speakers_video":true)")(room);
  EXPECT_TRUE(shows({"Bo"}));
  act("@Hana", "PUT", "/spotlight", R"("restrict_speakers_video":false)")(room);
  EXPECT_TRUE(shows({"Bo", "Hana", "Ada"}));
  act("@Hana", "DELETE", "/spotlight")(room);
  EXPECT_TRUE(shows({"Hana", "Ada", "Cy"}));
}

TEST(RecordingEvents, TheStateAlwaysFollowsAndTheReasonChoosesTheNotice) {
  const auto start = [](const char* members) { return event("handleRecordingStart", members); };
  const auto stop = [](const char* members) { return event("handleRecordingStop", members); };
  Room().play({
      {start(R"("actionUserId":"@Hana", "reason":1)"),
       {{"recording", "on"}, {"recording notice", "AUTO_STARTED by Hana"}}},
      {stop(R"("actionUserId":"@Hana", "reason":1)"), {{"recording", ""}}},
      {start(R"("actionUserId":"@Cy", "reason":2)"), {{"recording", "on"}, {"recording notice", "STARTED by Cy"}}},
      {dismiss(&Client::dismissRecordingNotifierState), {{"recording notice", ""}}},
      {stop(R"("actionUserId":"QV_2_99", "reason":2)"), {{"recording", ""}}},
      {start(R"("actionUserId":"@Cy", "reason":3)"), {{"recording", "on"}}},
      {stop(R"("actionUserId":"@Cy", "reason":2)"), {{"recording", ""}, {"recording notice", "STOPPED by Cy"}}},
  });
}

}  // namespace
}  // namespace halvane::test
