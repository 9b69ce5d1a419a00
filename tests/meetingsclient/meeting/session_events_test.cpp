/*
 * Sends server events to a client in a meeting and checks what each does to the session, its
 * links, its notices and the requests it makes. Many tests list steps with the changes they
 * expect; those about session ends or reconnecting watch observables, because such results arrive
 * later. An event can be correct in form and still have to be ignored, for instance when it names
 * another user, another session or a stream that is not running. Recorders are created before the
 * event is sent, so that they can also catch a short-lived value.
 */
#include <halvane/video_sink.h>

#include "tests/meetingsclient/meeting/room.h"

namespace halvane::test {
namespace {

// Sets the server's own settings before announcing the same bits, so its later answers agree with
// the event. The bits are the whole new set, not an addition: restrictions(0) lifts whatever was
// set before.
Action restrictions(int bits) {
  return inTurn({[=](Room& room) { room.server.configure([&](auto& settings) { settings.restrictions = bits; }); },
                 event("handleUpdateConferenceACL", "\"conferenceACL\":" + std::to_string(bits))});
}

/// Waits until the session has ended, and checks that it left nothing running and told the server nothing.
void expectQuietEnd(Room& room, const Recorder<bool>& ended) {
  // A failed ASSERT leaves only this helper, and the calling test carries on.
  ASSERT_TRUE(becomes(ended, true));
  // Polled because capturers and connections are released some time after the ended state is
  // published.
  EXPECT_TRUE(eventually([&] {
    return room.engine->runningCapturers() == 0 &&
           std::ranges::all_of(room.engine->connections(), &ScriptedConnection::closed);
  }));
  EXPECT_TRUE(eventually([&] { return Client::instance() != room.client; }));
  // Comes after the client has been replaced, so a leave request sent during the teardown would be
  // seen.
  EXPECT_TRUE(room.requests("/leave").empty());
}

// Each ending gets its own room, as a session can end only once. The last two differ from the
// removal in ARemovedUserLearnsByWhom: one has end reason 2, the other has reason 5 but a
// different acting user, and neither may produce a notice.
TEST(SessionEvents, TheServerEndsTheSession) {
  for (const auto& ending : {
           event("handleConferenceEnd"),
           event("handleInvalidParticipant"),
           event("handleParticipantLimitExceeded", R"("switchToViewer":true)"),
           event("handleRemoveUser", R"("userIds":["@Bo","@Ada"])"),
           event("handleUserOut", R"("userId":"@Ada", "endreason":2, "actionUserId":"@Hana")"),
           event("handleUserOut", R"("userId":"@Ada", "endreason":5, "actionUserId":"QV_2_99")"),
       }) {
    Room room;
    const auto ended = observe(room.client->getIsMeetingEndedState());
    const auto removal = observe(room.client->getRemovedMemberNotifierState());
    ending(room);
    expectQuietEnd(room, ended);
    EXPECT_FALSE(removal.last()->has_value());
  }
}

TEST(SessionEvents, ARemovedUserLearnsByWhom) {
  Room room;
  const auto ended = observe(room.client->getIsMeetingEndedState());
  const auto removal = observe(room.client->getRemovedMemberNotifierState());
  event("handleUserOut", R"("userId":"@Ada", "endreason":5, "actionUserId":"@Cy")")(room);
  expectQuietEnd(room, ended);
  // The notice carries the id and name of the remover, Cy, and separately the id of the host.
  EXPECT_TRUE(becomes(removal, RemovedMemberNotifierData{room.withIds("@Cy"), "Cy", room.hostId}));
}

// Two ways to spoil the notice: an acting user whose id is malformed, and a host that is unknown.
// The display name listener answers with nothing in both rounds. The session must end all the
// same, so the ending may not depend on the notice.
TEST(SessionEvents, ARemovalEndsTheSessionEvenIfItsNoticeCannotBeBuilt) {
  for (const bool hostIsKnown : {true, false}) {
    Room room;
    room.client->setOnGetDisplayNameListener([](const auto&, const auto& answer) { answer(std::nullopt); });
    // A host replacement that names no new host leaves the client without one.
    if (!hostIsKnown) room.push({{"opr", "handleReplacedHost"}});
    const auto ended = observe(room.client->getIsMeetingEndedState());
    room.push({{"opr", "handleUserOut"},
               {"userId", room.userId()},
               {"endreason", 5},
               {"actionUserId", hostIsKnown ? "no user id" : room.withIds("@Cy")}});
    expectQuietEnd(room, ended);
  }
}

// Events that name a foreign session are dropped, while those without any session id still count,
// as the other tests here rely on. The last step repeats the ignored reinit with the user's own
// id, proving that the id alone made the difference.
TEST(SessionEvents, ThoseForAnotherMessagingSessionAreIgnored) {
  Room room;
  const auto own = R"("sessionId":")" + room.server.sessionOf(room.userId()) + "\"";
  room.play({
      {event("handleInvalidParticipant", R"("sessionId":"other")"), {}},
      {event("handleParticipantLimitExceeded", R"("sessionId":"other")"), {}},
      {event("handleReinit", R"("sessionId":"other", "upStream":{"audio":true})"), {}},
      {event("handleReinit", own + R"(, "upStream":{"audio":true})"), {{"links", "+audio-up -audio-up"}}},
  });
}

// A reinit replaces a link by opening the new one and closing the old. Down-streams in it are
// ignored, and so is a screen entry while nothing is shared: the second step renews video only.
// Once a share runs, the same entry also sends a new offer for it.
TEST(SessionEvents, UpStreamsStartAnewWithTheirTracks) {
  Room room;
  room.play({
      {event("handleReinit", R"("downStream":{"audio":true, "video":true})"), {}},
      {event("handleReinit", R"("upStream":{"video":true, "screen":true})"), {{"links", "+video-up -video-up"}}},
      {perform(&Client::startScreenShare, kCaptureSpec),
       {{"sharing", "on"}, {"links", "+screen-up"}, {"sent", "POST /screenshare"}}},
      {event("handleReinit", R"("upStream":{"audio":true, "screen":true})"),
       {{"links", "+audio-up +screen-up -audio-up -screen-up"}, {"sent", "POST /screenshare"}}},
  });
  // Counts after audio, video and screen links were renewed: a second microphone or capturer would
  // mean that a new link had opened a device instead of taking the existing track.
  EXPECT_EQ(room.engine->log().microphones.size(), 1);
  EXPECT_EQ(room.engine->log().capturers.size(), 1);
}

// An event without a title keeps the old one rather than clearing it.
TEST(SessionEvents, TheTitleChanges) {
  Room().play({
      {event("handleUpdateConferenceTitle", R"("title":"Budget")"), {{"title", "Budget"}}},
      {event("handleUpdateConferenceTitle"), {}},
  });
}

// The notice appears when the restriction arrives and again when the user tries to turn the camera
// on. Once dismissed, it does not return merely because another bit changes. Lifting the
// restriction clears the notice but leaves the camera off. A host is not affected.
TEST(SessionEvents, ForbiddingToUnmuteVideoTurnsTheCameraOff) {
  Room().play({
      {restrictions(standin::kNoUnmutingVideo),
       {{"camera", "off"},
        {"@Ada", "participant unseen"},
        {"notice", "video restricted"},
        {"sent", "POST /mutevideo {video:{muted:true}}"}}},
      {dismiss(&Client::dismissEnableVideoRestrictedNotifierState), {{"notice", ""}}},
      {restrictions(standin::kNoUnmutingVideo | standin::kNoCoHosts), {}},
      {perform(&Client::updateVideoStatus, true), {{"notice", "video restricted"}}},
      {restrictions(0), {{"notice", ""}}},
  });
  Room({.user = kHost}).play({{restrictions(standin::kNoUnmutingVideo), {}}});
}

// Video is requested only some time after the restriction is lifted. Here it is lifted and set
// again at once, and the following 5 seconds must pass without a request. After the final lifting
// one request goes out, only the down-stream returns, and the next 5 seconds bring no repeat.
TEST(SessionEvents, VideoEndsWhileItIsRestrictedAndIsAskedForAfterwards) {
  Room().play({
      {restrictions(standin::kNoVideo),
       {{"camera", "off"}, {"@Ada", "participant unseen"}, {"links", "-video-down -video-up"}}},
      {restrictions(0), {}},
      {restrictions(standin::kNoVideo), {}},
      {after(5s), {}},
      {restrictions(0), {}},
      {after(5s), {{"sent", "POST /reconnect {connection_type:video}"}, {"links", "+video-down"}}},
      {after(5s), {}},
  });
}

TEST(SessionEvents, NoVideoIsAskedForFromOutsideTheMeeting) {
  Room({.user = kParticipant, .conference = {.restrictions = standin::kNoVideo}}, Room::Arrival::StaysOutside)
      .play({{restrictions(0), {}}, {after(5s), {}}});
}

TEST(SessionEvents, VideoThatIsEndedOnPurposeIsNoLongerReconnecting) {
  Room room;
  // With reconnects unanswered, the down-stream cannot turn its state false by recovering.
  room.server.https().answer(standin::pathEndsWith("/reconnect"), standin::Response::silence());
  const auto up = observe(room.client->getIsVideoUpStreamReconnectingState());
  const auto down = observe(room.client->getIsVideoDownStreamReconnectingState());
  inTurn({fails(Link::VideoUp), fails(Link::VideoDown)})(room);
  ASSERT_TRUE(becomes(up, true) && becomes(down, true));

  // Pushed directly, without touching the server's settings. The unary plus yields a plain integer
  // for the JSON value.
  room.push({{"opr", "handleUpdateConferenceACL"}, {"conferenceACL", +standin::kNoVideo}});
  EXPECT_TRUE(becomes(up, false));
  EXPECT_TRUE(becomes(down, false));
}

TEST(SessionEvents, TheUsersOwnMediaServersAreProbed) {
  using Report = MediaServerReachabilityReport;
  Room room;
  const auto reports = observe(room.client->getMediaServerReachabilityReport());
  room.play({
      {event("handleAllocatedIPDetails", R"("userId":"@Bo", "addressMap":{"udp":"stun:127.0.0.9:3478"})"), {}},
      {event("handleAllocatedIPDetails", R"("userId":"@Ada", "addressMap":{})"), {}},
  });
  // Neither Bo's addresses nor an empty map starts a probe, so the initial empty report is still
  // the only one.
  EXPECT_EQ(reports.all(), std::vector{Report()});

  event("handleAllocatedIPDetails", R"("userId":"@Ada", "addressMap":{"udp":"stun:127.0.0.9:3478"})")(room);
  EXPECT_TRUE(becomes(reports, Report{{{"udp", "3478", "127.0.0.9", Report::MediaServerIPState::Status::ALLOWED}},
                                      Report::Status::COMPLETED}));
}

// Two different events feed one lookup: the id map names Cy for source 70, and the approved
// speaker request names Sam for 71.
TEST(SessionEvents, TheStageLearnsWhoIsBehindASource) {
  Room room;
  inTurn({connects("@Bo"), &Room::accept, event("handleStageIdMapUpdate", R"("stageIdMap":{"70":"@Cy"})")})(room);
  room.push({{"opr", "handleApprovedSpeakerRequest"}, {"approvedUserId", room.withIds("@Sam")}, {"stageUserId", 71}});

  const auto stage = observe(room.client->getStageMembers());
  // Bo has to be on the stage already, since at(0) throws on an empty list.
  ASSERT_TRUE(becomes(stage, [](const auto& members) { return members.at(0).meetingVideo.has_value(); }));
  const auto userOf = stage.last()->at(0).meetingVideo->videoSink->properties().getCSRCUserId;
  EXPECT_EQ(userOf(70), room.withIds("@Cy"));
  EXPECT_EQ(userOf(71), room.withIds("@Sam"));
}

// Each of these arrives in a meeting that is already running. The second conference start carries
// another title and host, and neither may be taken over.
TEST(SessionEvents, OffersAndAnswersOutOfTurnChangeNothing) {
  Room().play({
      {event("handleConferenceStart", R"("title":"Again", "conferenceHostId":"@Ada")"), {}},
      {event("handleAnswerSDP", R"("connectionDataMode":51, "answerSdp":"v=0")"), {}},
      {event("setRemoteIceCandidates", R"("connectionDataMode":53)"), {}},
      {event("handleOfferSDP", R"("connectionDataMode":53, "offerSdp":"v=0", "conferenceHostId":"@Hana")"), {}},
  });
}

}  // namespace
}  // namespace halvane::test
