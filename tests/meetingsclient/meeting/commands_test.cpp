/*
 * Checks what a meeting client's commands send, return and change, against a test server reached
 * through Room. One table of cases feeds two tests: the first takes a permitted user's command
 * through a server failure, an accepted call and the event that follows, the second runs the same
 * commands as a plain participant and expects refusals. Effects are compared as short texts by
 * topic. The remaining tests cover situations that need a course of their own, such as a request
 * that arrives during a call.
 */
#include <fmt/ranges.h>

#include "tests/meetingsclient/meeting/room.h"

namespace halvane::test {
namespace {

// One row of the table. The rows name their fields, and C++ wants such initialisers in the order
// of declaration, so moving a field here means moving it in the rows too. A row that leaves out
// refusal says that the client sends the call unchecked.
struct Case {
  std::string name;
  Command run;
  std::string request;
  /// What a member without any right hears. Where the client does not check, the server refuses.
  std::string refusal = "The server refused the call";
  /// What the server's answer changes, and then its event.
  Facts whenAccepted;
  // Applies once the held events are released. A row without it expects the event to change
  // nothing more, as with askEnableAudioAll, where the answer has already cleared "everyone".
  Facts whenConfirmed;
  /// The event log's category, and its phases after a failure and a success.
  std::string category;
  // The first pair belongs to the run that the server fails, the second to the run it accepts. The
  // rows for one user's audio expect a second INITIATED in place of COMPLETED.
  std::string phases = "INITIATED FAILED INITIATED COMPLETED";
  Action preparation = [](Room&) {};
  standin::User user = kHost;
};

const standin::User kListener{.name = "Ada", .silent = true};
const std::string kMayNotMute = "You are not allowed to disable/enable audio.";
const std::string kMayNotRestrict = "You are not allowed to restrict/un-restrict enable audio.";
const std::string kMayNotApprove = "You are not allowed to approve.";
const std::string kMayNotReject = "You are not allowed to reject.";
const std::string kNotSilent = "You are not a silent member.";

// Cy, not the own client, puts Bo in the spotlight. The other speakers' video starts out
// restricted, so lifting that turns "on (1)" into "on (1) with others".
const Action kSpotlightBo = act("@Cy", "POST", "/peers/@Bo/spotlight", R"("restrict_speakers_video":true)");
// Wes already waits when the room opens. Answering him alone must then leave "Ivy (1)", while
// answering both leaves the empty text.
const Action kIvyWaitsToo = act("@Ivy", "POST", "/requesttojoin");
/// A restriction is applied only while the own microphone is off.
const Action kMuteOneself = perform(&Client::updateAudioStatus, false);

// In the first row the answer turns "everyone" into "muted restricted", but Bo, Sam, Ivy and Ian
// change with the event; Ada and Cy are in excluded_ids and so don't appear. Setting and lifting
// the restriction log under the same category, so the row that lifts it has Cy set it beforehand
// and expects phases from its own two runs alone. The 1 ms pause before Ivy asks keeps the request
// times apart, as the body lists the later one first: [@Ivy,@Wes].
const std::vector<Case> kCases{
    {.name = "disableAudioAll",
     .run = command(&Client::disableAudioAll, true),
     .request = "POST /mute {audio:{muted:true},excluded_ids:[@Ada,@Cy],unmute_restricted:true}",
     .refusal = kMayNotMute,
     .whenAccepted = {{"everyone", "muted restricted"}},
     .whenConfirmed = {{"@Bo", "participant muted restricted"},
                       {"@Sam", "participant silent muted restricted"},
                       {"@Ivy", "absent muted restricted"},
                       {"@Ian", "absent muted restricted"}},
     .category = "MUTE_ALL"},
    {.name = "askEnableAudioAll",
     .run = command(&Client::askEnableAudioAll),
     .request = "POST /mute {audio:{muted:false},excluded_ids:[@Ada,@Cy],unmute_restricted:false}",
     .refusal = kMayNotMute,
     .whenAccepted = {{"everyone", ""}},
     .category = "UNMUTE_ALL",
     .preparation = perform(&Client::disableAudioAll, false)},
    {.name = "disableUserAudio",
     .run = command(&Client::disableUserAudio, "@Bo", true),
     .request = "POST /peers/@Bo/mute {audio:{muted:true},unmute_restricted:true}",
     .refusal = kMayNotMute,
     .whenConfirmed = {{"@Bo", "participant muted restricted"}},
     .category = "MUTE_AUDIO",
     .phases = "INITIATED FAILED INITIATED INITIATED"},
    {.name = "askEnableUserAudio",
     .run = command(&Client::askEnableUserAudio, "@Bo"),
     .request = "POST /peers/@Bo/mute {audio:{muted:false},unmute_restricted:false}",
     .refusal = kMayNotMute,
     .whenConfirmed = {{"@Bo", "participant muted"}},
     .category = "UNMUTE_AUDIO",
     .phases = "INITIATED FAILED INITIATED INITIATED",
     .preparation = perform(&Client::disableUserAudio, "@Bo", true)},
    {.name = "restrictEnableAudio",
     .run = command(&Client::restrictEnableAudio),
     .request = "POST /unmuterestriction {data_mode:audio,unmute_restricted:true,excluded_ids:[@Ada,@Cy]}",
     .refusal = kMayNotRestrict,
     .whenAccepted = {{"everyone", "restricted"}},
     .whenConfirmed = {{"@Bo", "participant restricted"},
                       {"@Sam", "participant silent restricted"},
                       {"@Ivy", "absent restricted"},
                       {"@Ian", "absent restricted"}},
     .category = "UNMUTE_RESTRICTION",
     .preparation = kMuteOneself},
    {.name = "unRestrictEnableAudio",
     .run = command(&Client::unRestrictEnableAudio),
     .request = "POST /unmuterestriction {data_mode:audio,unmute_restricted:false,excluded_ids:[@Ada,@Cy]}",
     .refusal = kMayNotRestrict,
     .whenAccepted = {{"everyone", ""}},
     .whenConfirmed = {{"@Bo", "participant"}, {"@Sam", "participant silent"}, {"@Ivy", "absent"}, {"@Ian", "absent"}},
     .category = "UNMUTE_RESTRICTION",
     .preparation = inTurn({kMuteOneself, act("@Cy", "POST", "/unmuterestriction",
                                              R"("unmute_restricted":true, "excluded_ids":"[\"@Ada\",\"@Cy\"]")")})},

    {.name = "assignPrimaryAdmin",
     .run = command(&Client::assignPrimaryAdmin, "@Bo"),
     .request = "POST /peers/@Bo/host",
     .whenConfirmed = {{"@Ada", "participant"},
                       {"@Bo", "host"},
                       {"host's name", ""},
                       {"notice", "Bo is host, Ada is participant"},
                       {"sent", "token refresh"}}},
    {.name = "assignSecondaryAdmin",
     .run = command(&Client::assignSecondaryAdmin, "@Bo"),
     .request = "POST /peers/@Bo/cohost",
     .refusal = "Assign secondary admin is restricted for this conference.",
     .whenConfirmed = {{"@Bo", "co-host"}, {"notice", "co-hosts +Bo by Ada under @Ada"}}},
    {.name = "removeSecondaryAdmin",
     .run = command(&Client::removeSecondaryAdmin, "@Cy"),
     .request = "DELETE /peers/@Cy/cohost",
     .whenConfirmed = {{"@Cy", "participant"}, {"notice", "co-hosts -Cy by Ada under @Ada"}}},

    {.name = "bringOneToSpotlight",
     .run = command(&Client::bringToSpotlight, Names{"@Bo"}),
     .request = "POST /peers/@Bo/spotlight {restrict_speakers_audio:false,restrict_speakers_video:true}",
     .whenConfirmed = {{"@Bo", "participant spotlit"}, {"spotlight", "on (1)"}},
     .category = "ADD_SPOTLIGHT"},
    {.name = "bringSeveralToSpotlight",
     .run = command(&Client::bringToSpotlight, Names{"@Bo", "@Cy"}),
     .request = "PUT /spotlight {restrict_speakers_audio:false,restrict_speakers_video:false,user_ids:[@Bo,@Cy]}",
     .whenConfirmed = {{"@Bo", "participant spotlit"}, {"@Cy", "co-host spotlit"}, {"spotlight", "on (2) with others"}},
     .preparation = perform(&Client::configureOtherSpeakersVisibilityInSpotlight, true)},
    {.name = "removeFromSpotlight",
     .run = command(&Client::removeFromSpotlight, "@Bo"),
     .request = "DELETE /peers/@Bo/spotlight",
     .whenConfirmed = {{"@Bo", "participant"}, {"spotlight", ""}},
     .category = "REMOVE_SPOTLIGHT",
     .preparation = kSpotlightBo},
    {.name = "configureOtherSpeakersVisibilityInSpotlight",
     .run = command(&Client::configureOtherSpeakersVisibilityInSpotlight, true),
     .request = "PUT /spotlight {restrict_speakers_video:false}",
     .whenConfirmed = {{"spotlight", "on (1) with others"}},
     .category = "UPDATE_SPOTLIGHT",
     .preparation = kSpotlightBo},
    {.name = "disableSpotlight",
     .run = command(&Client::disableSpotlight),
     .request = "DELETE /spotlight",
     .whenConfirmed = {{"@Bo", "participant"}, {"spotlight", ""}},
     .category = "DISABLE_SPOTLIGHT",
     .preparation = kSpotlightBo},

    {.name = "approveJoinRequest",
     .run = command(&Client::approveJoinRequest, "@Wes"),
     .request = "POST /peers/@Wes/approvejoin",
     .refusal = kMayNotApprove,
     .whenAccepted = {{"waiting", "Ivy (1)"}, {"@Wes", "absent"}},
     .preparation = kIvyWaitsToo},
    {.name = "approveAllJoinRequest",
     .run = command(&Client::approveAllJoinRequest),
     .request = "POST /approveall {userids:[@Ivy,@Wes]}",
     .refusal = kMayNotApprove,
     .whenAccepted = {{"waiting", ""}, {"@Wes", "absent"}, {"@Ivy", "absent"}},
     .preparation = inTurn({after(1ms), kIvyWaitsToo})},
    {.name = "rejectJoinRequest",
     .run = command(&Client::rejectJoinRequest, "@Wes"),
     .request = "POST /peers/@Wes/rejectjoin",
     .refusal = kMayNotReject,
     .whenAccepted = {{"waiting", "Ivy (1)"}},
     .preparation = kIvyWaitsToo},
    {.name = "rejectAllJoinRequest",
     .run = command(&Client::rejectAllJoinRequest),
     .request = "POST /rejectall {userids:[@Ivy,@Wes]}",
     .refusal = kMayNotReject,
     .whenAccepted = {{"waiting", ""}},
     .preparation = inTurn({after(1ms), kIvyWaitsToo})},

    {.name = "requestToSpeak",
     .run = command(&Client::requestToSpeak),
     .request = "POST /raisespeakerrequest",
     .refusal = kNotSilent,
     .whenAccepted = {{"hands", "Ada Sam (2)"}},
     .user = kListener},
    {.name = "cancelRequestToSpeak",
     .run = command(&Client::cancelRequestToSpeak),
     .request = "POST /dropspeakerrequest",
     .refusal = kNotSilent,
     .whenAccepted = {{"hands", "Sam (1)"}},
     .preparation = perform(&Client::requestToSpeak),
     .user = kListener},
    {.name = "approveSpeakRequest",
     .run = command(&Client::approveSpeakRequest, "@Sam"),
     .request = "POST /peers/@Sam/approvespeakerrequest",
     .refusal = kMayNotApprove,
     .whenAccepted = {{"hands", ""}, {"@Sam", "participant"}}},
    {.name = "rejectSpeakRequest",
     .run = command(&Client::rejectSpeakRequest, "@Sam"),
     .request = "POST /peers/@Sam/denyspeakerrequest",
     .refusal = kMayNotReject,
     .whenAccepted = {{"hands", ""}}},

    {.name = "ringAll",
     .run = command(&Client::ringAll),
     .request = "POST /ring",
     .refusal = "You are not allowed to ring all.",
     .whenConfirmed = {{"everyone", "ringing"}, {"@Ivy", "absent ringing"}, {"@Ian", "absent ringing"}}},
    {.name = "cancelRingAll",
     .run = command(&Client::cancelRingAll),
     .request = "DELETE /ring",
     .refusal = "You are not allowed to cancel ring all.",
     .whenConfirmed = {{"everyone", ""}, {"@Ivy", "absent"}, {"@Ian", "absent"}},
     .preparation = perform(&Client::ringAll)},
    {.name = "ringUser",
     .run = command(&Client::ringUser, "@Ivy"),
     .request = "POST /peers/@Ivy/ring",
     .refusal = "You are not allowed to ring.",
     .whenConfirmed = {{"@Ivy", "absent ringing"}}},
    {.name = "cancelRingUser",
     .run = command(&Client::cancelRingUser, "@Ivy"),
     .request = "DELETE /peers/@Ivy/ring",
     .refusal = "You are not allowed to cancel ring.",
     .whenConfirmed = {{"@Ivy", "absent"}},
     .preparation = perform(&Client::ringUser, "@Ivy")},
};

class CommandTest : public testing::TestWithParam<Case> {};

// The failed run comes first and expects "sent" as the sole change, which catches a client that
// changes its state before the answer. Holding the events in the second run separates what the
// answer changes from what the event changes.
TEST_P(CommandTest, ChangesNothingUnlessTheServerAccepts) {
  const auto& tested = GetParam();
  Room room({.user = tested.user});
  tested.preparation(room);
  // The facts expected below leave out what the preparation brought about, such as Ivy's request,
  // so this has to come after it.
  room.accept();

  // Spoils a single answer, so the second run meets a working server. The command must return the
  // body's "message", not its "error".
  const auto breakServer = [](Room& room) {
    room.server.https().answerOnce(standin::Response::json(R"({"error":"oops","message":"Out of order"})", 500));
  };
  // A copy, since the table is constant. The last step gets no request added: releasing events
  // should send nothing, apart from the token refresh that assignPrimaryAdmin names in
  // whenConfirmed.
  auto accepted = tested.whenAccepted;
  accepted["sent"] = tested.request;
  room.play({
      {inTurn({breakServer, expecting("Out of order", tested.run)}), {{"sent", tested.request}}},
      {inTurn({&Room::holdEvents, expecting("success", tested.run)}), accepted},
      {&Room::releaseEvents, tested.whenConfirmed},
  });
  if (!tested.category.empty()) EXPECT_EQ(room.phasesOf(tested.category), tested.phases);
}

// The row's name becomes part of the test's name, so GoogleTest needs it to be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(All, CommandTest, testing::ValuesIn(kCases), [](const auto& info) { return info.param.name; });

// One room serves the whole table, without the preparations, as a refused command should leave
// nothing behind. The conference forbids co-hosts because assignSecondaryAdmin expects a refusal
// that says so.
TEST(Commands, AreRefusedToAMemberWithoutRights) {
  Room room({.user = kParticipant, .conference = {.restrictions = standin::kNoCoHosts}});
  for (const auto& tested : kCases) {
    SCOPED_TRACE(tested.name);
    const auto before = room.server.https().requests().size();
    EXPECT_EQ(tested.run(room), tested.refusal);
    // Tells who refused. With the default text, as for assignPrimaryAdmin, one request must have
    // reached the server; with a text of its own, as for ringAll, the client must have stopped the
    // command before sending.
    EXPECT_EQ(room.server.https().requests().size() - before, tested.refusal == Case().refusal ? 1 : 0);
  }
}

TEST(Commands, AMuteKeepsTheMeetingsRestrictionUnlessItNamesOne) {
  Room room({.user = kHost});
  room.holdEvents();
  room.call(&Client::restrictEnableAudio);
  room.accept();
  // With std::nullopt the client fills in the restriction it knows of, here true from the server's
  // answer, as events are held. Muting Bo shows no change without its event. The explicit false in
  // the last step wins, and "everyone" falls back to "muted".
  room.play({
      {perform(&Client::disableUserAudio, "@Bo", std::nullopt),
       {{"sent", "POST /peers/@Bo/mute {audio:{muted:true},unmute_restricted:true}"}}},
      {perform(&Client::disableAudioAll, std::nullopt),
       {{"sent", "POST /mute {audio:{muted:true},excluded_ids:[@Ada,@Cy],unmute_restricted:true}"},
        {"everyone", "muted restricted"}}},
      {perform(&Client::disableAudioAll, false),
       {{"sent", "POST /mute {audio:{muted:true},excluded_ids:[@Ada,@Cy],unmute_restricted:false}"},
        {"everyone", "muted"}}},
  });
}

// Muting spares those in the spotlight unless the first feature is set, and the host and co-host
// unless the second is. Asking to unmute heeds the second alone, so Bo, who is merely spotlit, is
// missing from that column.
TEST(Commands, TheSettingsDecideWhomAMuteOfAllSpares) {
  struct Sparing {
    std::set<std::string> features;
    std::string whenMuting;
    std::string whenAsking;
  };
  const std::string spotlight = "IS_SPOTLIGHT_AUDIO_RESTRICTION_ENABLED";
  const std::string coHosts = "IS_SECONDARY_ADMIN_AUDIO_RESTRICTION_ENABLED";
  // With no feature set, the spotlit Cy and Bo come first and Ada follows; Cy, exempt on both
  // counts, is listed once. With the co-host feature alone, Cy stays spared through the spotlight
  // while Ada drops out.
  for (const auto& [features, whenMuting, whenAsking] : std::vector<Sparing>{
           {{}, "@Cy @Bo @Ada", "@Ada @Cy"},
           {{spotlight}, "@Ada @Cy", "@Ada @Cy"},
           {{coHosts}, "@Cy @Bo", ""},
           {{spotlight, coHosts}, "", ""},
       }) {
    SCOPED_TRACE(testing::PrintToString(features));
    Room room({.user = kHost, .conference = {.features = features}});
    // The pause puts Cy's entry into the spotlight before Bo's, and the expected texts depend on
    // that order.
    for (const auto* name : {"@Cy", "@Bo"}) {
      inTurn({perform(&Client::bringToSpotlight, Names{name}), &Room::catchUp, after(1ms)})(room);
    }
    room.holdEvents();
    room.call(&Client::disableAudioAll, false);
    room.call(&Client::askEnableAudioAll);

    Names spared;
    for (const auto& body : room.bodies("/mute")) {
      const auto ids = body.contains("excluded_ids") ? standin::listAt(body, "excluded_ids") : Names();
      spared.push_back(fmt::to_string(fmt::join(ids, " ")));
    }
    EXPECT_EQ(spared, (Names{room.withIds(whenMuting), room.withIds(whenAsking)}));
  }
}

// An answer to all must settle the requests it named, not whatever list the client holds when the
// server replies.
TEST(Commands, AnAnswerToAllLeavesWaitingWhoeverAskedMeanwhile) {
  for (const auto& [operation, path] : {std::pair{&Client::approveAllJoinRequest, "/approveall"},
                                        std::pair{&Client::rejectAllJoinRequest, "/rejectall"}}) {
    Room room({.user = kHost});
    room.server.https().answerOnce(standin::pathEndsWith(path), standin::Response::silence());
    const auto answering = room.begin(operation);
    const auto exchange = room.server.https().next(standin::pathEndsWith(path));
    // The request has already left, so it can't name Ivy. Catching up before the response makes
    // the client know of her by then; otherwise one that clears its whole list could still pass,
    // with Ivy added afterwards.
    kIvyWaitsToo(room);
    room.catchUp();
    exchange->respond(standin::Response::json("{}"));
    ASSERT_TRUE(succeeded(answering.get()));

    const auto waiting = current(room.client->getAllJoinRequest());
    ASSERT_EQ(waiting.size(), 1) << path;
    EXPECT_EQ(waiting.front().name, "Ivy");
  }
}

// An event that belongs to no own command must not leave a wait running that later hits one. When
// the own event is released, the foreign one is 7 s old but the own command 1 s, and the log must
// still read INITIATED COMPLETED.
TEST(Commands, AnotherModeratorsActionDoesNotTimeOutTheOwnNextOne) {
  Room room({.user = kHost});
  room.play({
      {event("handleSpotLightDisabled", R"("actionid":"7")"), {}},
      {after(6s), {}},
      {inTurn({&Room::holdEvents, perform(&Client::disableSpotlight), after(1s), &Room::releaseEvents}),
       {{"sent", "DELETE /spotlight"}}},
  });
  EXPECT_EQ(room.phasesOf("DISABLE_SPOTLIGHT"), "INITIATED COMPLETED");
}

}  // namespace
}  // namespace halvane::test
