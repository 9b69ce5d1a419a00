#include "tests/meetingsclient/meeting/room.h"

namespace halvane::test {
namespace {

TEST(RosterEvents, MembersComeAndGo) {
  Room().play({
      {event("handleUserIn", R"("userId":"@Ivy", "userName":"Ivy", "memberType":"active")"),
       {{"@Ivy", "participant"}, {"joined", "Ivy"}}},
      {after(3s), {}},
      {event("handleUserIn", R"("userId":"@Ian", "userName":"Ian", "memberType":"silent", "video":{"muted":true},
                                "audio":{"muted":true,"unmuteRestricted":true}, "cohostsDetails":{"userIds":["@Ian"]})"),
       {{"@Ian", "co-host silent muted restricted unseen"}, {"joined", "Ian"}}},
      {after(3999ms), {}},
      {after(1ms), {{"joined", ""}}},
      {event("handleUserIn", R"("userId":"@Hana", "userName":"Hana", "memberType":"active",
                                "cohostsDetails":{"userIds":["@Hana"]})"),
       {{"joined", "Hana"}}},
      {event("handleUserIn", R"("userId":"@Ada", "userName":"Ada", "memberType":"active",
                                "audio":{"muted":false,"unmuteRestricted":true})"),
       {{"@Ada", "participant restricted"}, {"unmuting", "forbidden"}}},

      {event("handleUserOut", R"("userId":"@Ivy", "userName":"Ivy", "endreason":2)"),
       {{"@Ivy", "absent"}, {"left", "Ivy"}}},
      {after(4s), {{"joined", ""}, {"left", ""}}},
      {event("handleUserOut", R"("userId":"@Bo")"), {{"@Bo", "absent"}}},
  });
}

TEST(RosterEvents, TheOwnRowShowsTheDevicesAsTheyAreAndNotAsTheyWereAtTheJoin) {
  Room().play({
      {inTurn({perform(&Client::updateAudioStatus, false), perform(&Client::updateVideoStatus, false), &Room::accept}),
       {}},
      {event("handleUserIn", R"("userId":"@Ada", "userName":"Ada", "memberType":"active")"), {}},
      {event("handleOfferSDP", R"("conferenceHostId":"@Hana",
                                  "members":{"@Ada":{"audio":{"muted":false}, "video":{"muted":false}}})"),
       {}},
  });
}

TEST(RosterEvents, NothingIsLeftOfARemovedMember) {
  Room().play({
      {event("handleUsersAddedInSpotLight", R"("user_ids":["@Sam","@Bo","@Cy"])"),
       {{"@Sam", "participant silent spotlit"},
        {"@Bo", "participant spotlit"},
        {"@Cy", "co-host spotlit"},
        {"spotlight", "on (3)"}}},
      {event("handleNewSpeakerRequest", R"("requesterId":"@Bo")"), {{"hands", "Bo Sam (2)"}}},
      {event("handleUserOut", R"("userId":"@Sam", "userName":"Sam", "endreason":5)"),
       {{"@Sam", ""}, {"left", "Sam"}, {"hands", "Bo (1)"}, {"spotlight", "on (2)"}}},
      {event("handleRemoveUser", R"("userIds":["@Bo","@Wes"])"),
       {{"@Bo", ""}, {"waiting", ""}, {"hands", ""}, {"spotlight", "on (1)"}}},
  });
}

TEST(RosterEvents, InviteesAreListedUnlessTheyMustWait) {
  const auto invite = [](standin::User user) { return [=](Room& room) { room.server.addUser(user); }; };
  Room({.user = kHost, .conference = {.restrictions = standin::kWaitingRoom}})
      .play({
          {invite({.name = "Noa", .skipsWaitingRoom = true}), {{"QV_1_8", "absent"}, {"QV_1_8 is called", "Noa"}}},
          {invite({.name = "Nia"}), {}},
          {act("QV_1_9", "POST", "/requesttojoin"), {{"waiting", "Nia Wes (2)"}}},
      });
}

TEST(RosterEvents, ProfilesAndMemberTypesChange) {
  Room().play({
      {event("handleSwitchedMemberType", R"("userId":"@Bo", "memberType":"SILENT")"), {{"@Bo", "participant silent"}}},
      {event("handleSwitchedMemberType", R"("userId":"@Bo", "memberType":"active")"), {}},
      {event("handleUpdateUserInfo", R"("participant":{"userid":"@Bo", "dname":"Robert"})"),
       {{"@Bo is called", "Robert"}}},
      {event("handleUpdateUserInfo", R"("participant":{"userid":"@Bo", "dname":"unknown", "aclvalue":0})"),
       {{"@Bo", "participant"}}},
      {event("handleSwitchedMemberType", R"("userId":"@Sam", "memberType":"ACTIVE")"), {{"@Sam", "participant"}}},
      {event("handleUpdateUserInfo", R"("participant":{"userid":"@Ada", "aclname":"LISTENER", "aclvalue":16384})"),
       {{"@Ada", "participant silent"}, {"rights", "LISTENER"}}},
      {perform(&Client::requestToSpeak), {{"sent", "POST /raisespeakerrequest"}, {"hands", "Ada Sam (2)"}}},
  });
}

TEST(RosterEvents, TheHostsNamesComeBeforeTheServers) {
  Room room;
  const DisplayNames names{{getOriginalUserIdFromOndriUserId(room.withIds("@Ivy")), "Dr Ivy"},
                           {getOriginalUserIdFromOndriUserId(room.hostId), "The boss"}};
  room.client->setOnGetDisplayNameListener([names](const auto&, const auto& answer) { answer(names); });
  room.play({
      {event("handleUserIn", R"("userId":"@Ivy", "userName":"Ivy", "memberType":"active")"),
       {{"@Ivy", "participant"}, {"@Ivy is called", "Dr Ivy"}, {"joined", "Ivy"}}},
      {event("handleRecordingStart", R"("actionUserId":"@Hana", "reason":2)"),
       {{"recording", "on"}, {"recording notice", "STARTED by @Hana=The boss"}}},
      {event("handleRecordingStop", R"("actionUserId":"@Cy", "reason":2)"),
       {{"recording", ""}, {"recording notice", "STOPPED by Cy"}}},
  });
}

TEST(RosterEvents, AMemberWhoLeavesWhileTheHostLooksForTheNameStaysAway) {
  Room room;
  const Recorder<std::function<void(std::optional<DisplayNames>)>> questions;
  room.client->setOnGetDisplayNameListener([questions](const auto&, const auto& answer) { questions(answer); });
  const auto answer = [&](Room&) {
    ASSERT_EQ(questions.size(), 1);
    (*questions.last())(std::nullopt);
  };
  room.play({
      {event("handleUserIn", R"("userId":"@Ivy", "userName":"Ivy", "memberType":"active")"), {}},
      {event("handleUserOut", R"("userId":"@Ivy", "userName":"Ivy")"), {{"left", "Ivy"}}},
      {answer, {}},
  });
}

TEST(RosterEvents, WhatOvertakesAnArrivalWaitingForItsNameStands) {
  const std::pair<Step, Facts> kOvertaking[] = {
      {{event("handleAVStatus", R"("connectionHostId":"@Ivy", "actionUserId":"@Hana", "audio":{"muted":true})"),
        {{"@Ivy", "absent muted"}}},
       {{"@Ivy", "participant muted"}, {"joined", "Ivy"}}},
      {{event("handleMuteAllStatus", R"("actionUserId":"@Hana", "audio":{"muted":true}, "unmuteRestricted":true,
                                       "excludedIds":["@Ada","@Hana","@Bo","@Cy","@Sam","@Ian"])"),
        {{"everyone", "muted restricted"}, {"@Ivy", "absent muted restricted"}}},
       {{"@Ivy", "participant muted restricted"}, {"joined", "Ivy"}}},
      {{event("handleModifiedCohosts", R"("actionUserId":"@Hana", "cohostUserIds":["@Cy","@Ivy"])"), {}},
       {{"@Ivy", "co-host"}, {"joined", "Ivy"}}},
      {{event("handleSwitchedMemberType", R"("userId":"@Ivy", "memberType":"SILENT")"), {{"@Ivy", "absent silent"}}},
       {{"@Ivy", "participant silent"}, {"joined", "Ivy"}}},
  };
  for (const auto& [overtaking, arrived] : kOvertaking) {
    Room room;
    const Recorder<std::function<void(std::optional<DisplayNames>)>> questions;
    room.client->setOnGetDisplayNameListener([questions](const auto&, const auto& answer) { questions(answer); });
    // The arrival asked first; a notice of the status may ask for its actor's name too.
    const auto answer = [&](Room&) {
      for (const auto& question : questions.all()) question(std::nullopt);
    };
    room.play({
        {event("handleUserIn", R"("userId":"@Ivy", "userName":"Ivy", "memberType":"active")"), {}},
        overtaking,
        {answer, arrived},
    });
  }
}

TEST(RosterEvents, TheHostRoleMovesAndTheRightsWithIt) {
  Room().play({
      {event("handleReplacedHost",
             R"("previousHostId":"@Hana", "assignedHostId":"@Bo", "cohostsDetails":{"userIds":["@Cy","@Hana"]})"),
       {{"@Hana", "co-host"}, {"@Bo", "host"}, {"host's name", ""}, {"notice", "Bo is host, Hana is co-host"}}},
      {dismiss(&Client::dismissAssignedAsPrimaryAdminNotifierState), {{"notice", ""}}},
      {event("handleReplacedHost", R"("previousHostId":"@Bo", "assignedHostId":"@Hana")"),
       {{"@Hana", "host"}, {"@Bo", "participant"}, {"notice", "Hana is host, Bo is participant"}}},
      {act("@Hana", "POST", "/peers/@Ada/host"),
       {{"@Hana", "participant"},
        {"@Ada", "host"},
        {"notice", "Ada is host, Hana is participant"},
        {"sent", "token refresh"}}},
      {perform(&Client::ringUser, "@Ivy"), {{"sent", "POST /peers/@Ivy/ring"}, {"@Ivy", "absent ringing"}}},
  });
}

TEST(RosterEvents, ALeavingHostHandsOver) {
  Room({.user = kParticipant, .conference = {.restrictions = standin::kNoUnmutingVideo}})
      .play({
          {perform(&Client::updateVideoStatus, true), {{"notice", "video restricted"}}},
          {act("@Hana", "POST", "/leave", R"("host_id":"@Ada")"),
           {{"@Hana", "absent"},
            {"@Ada", "host unseen"},
            {"host's name", ""},
            {"rights", "CALL_PRIMARY_ADMIN"},
            {"left", "Hana"},
            {"notice", "Ada is host, Hana is absent"},
            {"sent", "token refresh"}}},
          {perform(&Client::updateVideoStatus, true),
           {{"@Ada", "host"},
            {"camera", "on"},
            {"links", "+video-up"},
            {"sent", "POST /unmutevideo {video:{muted:false}}"}}},
      });
}

TEST(RosterEvents, CoHostsAreAddedAndRemoved) {
  Room().play({
      {event("handleModifiedCohosts", R"("actionUserId":"@Hana", "cohostUserIds":["@Bo","@Ivy"])"),
       {{"@Bo", "co-host"}, {"@Cy", "participant"}, {"notice", "co-hosts +Bo +Ivy -Cy by Hana under @Hana"}}},
      {dismiss(&Client::dismissSecondaryAdminAssignedRemovedNotifierState), {{"notice", ""}}},
      {event("handleModifiedCohosts", R"("cohostUserIds":[])"), {}},
      {event("handleModifiedCohosts", R"("actionUserId":"QV_2_99", "cohostUserIds":["@Cy"])"),
       {{"@Bo", "participant"}, {"@Cy", "co-host"}}},
      {act("@Hana", "POST", "/peers/@Ada/cohost"),
       {{"@Ada", "co-host"}, {"notice", "co-hosts +Ada by Hana under @Hana"}, {"sent", "token refresh"}}},
      {perform(&Client::cancelRingAll), {{"sent", "DELETE /ring"}}},
      {act("@Hana", "DELETE", "/peers/@Ada/cohost"),
       {{"@Ada", "participant"}, {"notice", "co-hosts -Ada by Hana under @Hana"}, {"sent", "token refresh"}}},
      {expecting("You are not allowed to cancel ring all.", command(&Client::cancelRingAll)), {}},
  });
}

TEST(RosterEvents, ACoHostListThatNamesTheHostChangesOnlyTheOthers) {
  Room({.user = kHost})
      .play({
          {event("handleModifiedCohosts", R"("actionUserId":"@Ada", "cohostUserIds":["@Ada","@Bo"])"),
           {{"@Bo", "co-host"}, {"@Cy", "participant"}, {"notice", "co-hosts +Bo -Cy by Ada under @Ada"}}},
      });
}

TEST(RosterEvents, RolesChangeAlthoughTheTokenCannotBeRefreshed) {
  Room room;
  room.server.https().answer(standin::pathEndsWith("/updateclienttoken"), standin::Response::json("{}", 500));
  room.play({
      {act("@Hana", "POST", "/peers/@Ada/cohost"),
       {{"@Ada", "co-host"}, {"notice", "co-hosts +Ada by Hana under @Hana"}, {"sent", "token refresh"}}},
      {act("@Hana", "DELETE", "/peers/@Ada/cohost"),
       {{"@Ada", "participant"}, {"notice", "co-hosts -Ada by Hana under @Hana"}, {"sent", "token refresh"}}},
      {act("@Hana", "POST", "/peers/@Ada/host"),
       {{"@Ada", "host"},
        {"@Hana", "participant"},
        {"host's name", ""},
        {"notice", "Ada is host, Hana is participant"},
        {"sent", "token refresh"}}},
      {act("@Ada", "POST", "/peers/@Bo/host"),
       {{"@Ada", "participant"},
        {"@Bo", "host"},
        {"notice", "Bo is host, Ada is participant"},
        {"sent", "token refresh"}}},
  });
}

TEST(RosterEvents, AnEventThatLacksWhatItNeedsHarmsNothing) {
  Room().play({
      {event("handleUserIn", R"("userName":"Nobody", "memberType":"active")"), {}},
      {event("handleUserIn", R"("userId":"@Ivy", "memberType":"active")"), {}},
      {event("handleUserIn", R"("userId":"@Ivy", "userName":"Ivy")"), {}},
      {event("handleUserOut"), {}},
      {event("handleUpdateUserInfo"), {}},
      {event("handleNewUserCreation", R"("participants":["no record"])"), {}},
      {event("handleModifiedCohosts", R"("actionUserId":"@Hana")"), {}},
      {event("handleRemoveUser"), {}},
      {event("handleNewSpeakerRequest"), {}},
      {event("handleApprovedSpeakerRequest"), {}},
      {event("handleAVStatus", R"("actionUserId":"@Hana", "audio":{"muted":true})"), {}},
      {event("handleUserOut", R"("userId":"@Bo", "actionid":"12a")"), {}},
      {event("handleUserOut", R"("userId":"@Bo")"), {{"@Bo", "absent"}}},
  });
}

}  // namespace
}  // namespace halvane::test
