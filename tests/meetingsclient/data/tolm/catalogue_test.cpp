/*
 * Checks how an event name and a lenient JSON message become a typed record, and what text that
 * record prints. A table pairs the keys sent with the text expected; one test sends each row
 * through decodePushEvent under every name the row lists, then compares the number of distinct
 * events met with the size of the catalogue. Further tests read fields that the text hides or
 * drops, feed in names and values that must be refused, and take a removal record to JSON and
 * back. The last test covers the step before decoding, where a raw message yields its event name
 * and is kept unchanged beside it.
 */
#include "meetingsclient/data/tolm/catalogue.h"

#include <set>
#include <sstream>

#include <gmock/gmock.h>

#include "meetingsclient/data/tolm/entities/member_events.h"
#include "meetingsclient/data/tolm/entities/offer_event.h"
#include "meetingsclient/data/tolm/entities/request_events.h"
#include "meetingsclient/data/tolm/push_message.h"
#include "records/json.h"
#include "records/text_form.h"

namespace halvane::test {
namespace {

// One row of the table. All names in a row get the same message and must print the same text, so
// events can share a row only if their records print the same fields in the same order.
struct Fixture {
  /// The events that share the record.
  std::string oprs;
  /// Without the keys that all events have, and without quotes, which the lenient reader does not need.
  std::string keys;
  // The expected output, in the record's own order and spelling whatever the message has:
  // `endreason:5` comes out as `endReason=user_kicked_out`. A value sent as SECRET must show up as
  // true, and an empty candidate as false, so that a leak of the value itself breaks the
  // comparison. Each of the three marks has to occur once, because expanded() replaces one
  // occurrence of each.
  std::string text;
};

// In the texts, "$C", "$T" and "$A" stand for the conference id, the message time and the action id.
const Fixture kFixtures[] = {
    {"handleConferenceStart",
     "title:Weekly, conferenceHostId:u1, connectionDataMode:51, conferenceHostName:Ann, startTime:1700000000000, "
     "speakerCount:4, mainSpeakerCount:2, conferenceType:video, isMixingEnabled:true, sessionId:s1, "
     "offerDetails:{audio:{offerSdp:SECRET, remoteIceCandidates:[{sdpMLineIndex:0, candidate:SECRET, sdpMid:a}], "
     "ssrclist:[1001], streamIds:[a1]}, video:{}}, turnUserName:SECRET, turnCredential:SECRET, "
     "invitedMembersObject:{u2:{n:1}}, scope:{a:b}, turnServers:[t], turnUrlsLists:[[t1, t2]], mediaServerDomain:d, "
     "videoGridSsrcList:[7], videoGridStreamIds:[g1], videoGridPageDetails:{count:1, pages:{1:{a:b}}}, "
     "stageIdMap:{7:u1}, ttl:600000, expiryalertbannertiming:[5, 1]",
     "{$C, title=Weekly, conferenceHostId=u1, connectionDataMode=51, conferenceHostName=Ann, startTime=1700000000000, "
     "speakerCount=4, mainSpeakerCount=2, $T, conferenceType=video, isMixingEnabled=true, sessionId=s1, "
     "offerDetails={audio={offerSdp=true, remoteIceCandidates=[{sdpMLineIndex=0, candidate=true, sdpMid=true}], "
     "ssrcList=[1001], streamIds=[a1]}, video={offerSdp=false, remoteIceCandidates=null, ssrcList=null, "
     "streamIds=null}}, turnUserName=true, turnCredential=true,\n\tinvitedMembersObject={u2={\"n\":1}}, scope={a=b}, "
     "turnServers=true, turnUrls=true, mediaServerDomain=d, videoGridSSRCList=[7], videoGridStreamIds=[g1], "
     "videoGridPageDetails={count=1, pages={1={a=b}}}, meetingTimeLimit=600000, expiryAlertBannerTiming=[5, 1], $A}"},
    {"handleOfferSDP",
     "title:Weekly, conferenceHostId:u1, connectionDataMode:52, conferenceHostName:Ann, startTime:9, "
     "memberType:active, "
     "memberConnectionMode:on_demand, muteDataMode:audio, speakerCount:4, mainSpeakerCount:2, conferenceType:video, "
     "connectionType:screen, connectionMode:planB, conferenceACL:3, isMixingEnabled:true, isReconnect:true, "
     "isRecordingEnabled:true, sessionId:s1, turnUserName:SECRET, turnCredential:SECRET, turnServers:[], "
     "turnUrlsLists:[[t]], offerSdp:SECRET, remoteIceCandidates:[], streamIds:[v1], members:{u2:{juid:2, name:Bo, "
     "memberType:silent, audio:{unmuteRestricted:true, muted:true, time:3}, video:{muted:true}, hold:{status:on}, "
     "firstJoinedTime:100, joinedTime:200}}, host:{name:Ann, id:u1}, ssrcList:[8], invitedMembersObject:{a:{b:{}}}, "
     "isForceMuted:false, unmuteRestricted:true, audioMuteAll:{muted:true}, focusedMode:{f:null}, mediaServerIp:ip, "
     "videoGridSsrcList:[7], videoGridStreamIds:[g1], videoGridPageDetails:{}, stageIdMap:{7:u1}, ttl:6, "
     "expiryalertbannertiming:[5], screenType:mobile, firstJoinedTime:1, joinedTime:2, "
     "cohostsDetails:{userIds:[u3], time:4}, spotLightMode:{actionUserId:u1, enabled:true, restrictSpeakersAudio:true, "
     "restrictSpeakersVideo:true, time:5, userIds:[u2]}, waitingRoomParticipantsList:[u4], "
     "rejectedParticipantsList:[u5]",
     "{$C, title=Weekly, conferenceHostId=u1, connectionDataMode=52, conferenceHostName=Ann, startTime=9, "
     "memberType=active, memberConnectionMode=on_demand, muteDataMode=audio, speakerCount=4, mainSpeakerCount=2, $T, "
     "conferenceType=video, connectionType=screen, connectionMode=planB, conferenceACL=3, isMixingEnabled=true, "
     "isReconnect=true, isRecordingEnabled=true, sessionId=s1, turnUserName=true, turnCredential=true, "
     "turnServers=false, turnUrls=true,\n\tofferSdp=true, remoteIceCandidates=[], streamIds=[v1], members={u2={id=2, "
     "name=Bo, memberType=silent, hasRequestedToSpeak=false, audio={unMuteRestricted=true, muted=true, time=3}, "
     "video={muted=true}, hold={status=on}, firstJoinedTime=100, joinedTime=200}}, host={name=Ann, id=u1}, "
     "ssrcList=[8], invitedMembersObject={a={b={}}}, isForceMuted=false, unMuteRestricted=true, focusedMode={f=null}, "
     "mediaServerIp=ip, videoGridSSRCList=[7], videoGridStreamIds=[g1], videoGridPageDetails={count=null, pages=null}, "
     "meetingTimeLimit=6, expiryAlertBannerTiming=[5], screenType=mobile, firstJoinedTime=1, joinedTime=2, "
     "coHostsDetails={userIds=[u3], time=4}, spotLightMode={actionUserId=u1, enabled=true, restrictSpeakersAudio=true, "
     "restrictSpeakersVideo=true, time=5, userIds=[u2]}, waitingRoomRequestUserIds=[u4], "
     "waitingRoomRequestRejectedUserIds=[u5], $A}"},
    {"handleAnswerSDP",
     "connectionDataMode:52, remoteIceCandidates:[{candidate:\"\"}], answerSdp:SECRET, mediaServerIp:ip, "
     "connectionType:screen",
     "{$C, connectionDataMode=52, remoteIceCandidates=[{sdpMLineIndex=null, candidate=false, sdpMid=false}], "
     "answerSdp=true, mediaServerIp=ip, connectionType=screen, $T, $A}"},
    {"setRemoteIceCandidates", "conferenceHostId:u1, connectionDataMode:52, connectionType:screen",
     "{$C, conferenceHostId=u1, connectionDataMode=52, connectionType=screen, $T, $A}"},

    {"handleNewUserCreation", "conferenceid:c1, conferenceId:other, participants:[{userid:u1}, 5]",
     R"({$C, module=m, participants=[{"userid":"u1"},5], $T, $A})"},
    {"handleUserIn",
     "userName:Bo, userId:u2, memberType:active, memberConnectionMode:x, audio:{}, video:{}, cohostsDetails:{}, "
     "firstJoinedTime:1, joinedTime:2",
     "{$C, $T, userName=Bo, userId=u2, memberType=active, memberConnectionMode=x, audio={unMuteRestricted=false, "
     "muted=false, time=null}, video={muted=false}, coHostsDetails={userIds=null, time=null}, firstJoinedTime=1, "
     "joinedTime=2, $A}"},
    {"handleUserOut",
     "userName:Bo, userId:u2, actionUserId:u1, endreason:5, previousHost:{userid:u2, aclvalue:3, aclname:n, "
     "skipwaitingroom:true}, assignedHost:{userid:u3}",
     "{$C, $T, userName=Bo, userId=u2, module=m, actionUserId=u1, endReason=user_kicked_out, previousHost={userId=u2, "
     "aclValue=3, aclName=n, skipWaitingRoom=true}, assignedHost={userId=u3, aclValue=null, aclName=null, "
     "skipWaitingRoom=null}, $A}"},
    {"handleUpdateUserInfo",
     "participant:{aclname:n, aclvalue:3, dname:Bo, photourl:p, state:3, userid:u2, skipwaitingroom:\"true\"}",
     "{$C, module=m, participant={aclName=n, aclValue=3, dName=Bo, photoUrl=p, state=in_waiting_room, userId=u2, "
     "skipWaitingRoom=true}, $T, $A}"},
    {"handleSwitchedMemberType", "userId:u2, memberType:SILENT", "{$C, userId=u2, memberType=SILENT, $T, $A}"},
    {"handleRemoveUser", "userIds:[u1, u2]", "{$C, module=m, userIds=[u1, u2], $T, $A}"},

    {"handleAVStatus",
     "connectionHostId:u2, audio:{muted:true}, video:{}, hold:{state:on}, actionUserId:u1, unmuteRestricted:true",
     "{$C, $T, connectionHostId=u2, audio={muted=true}, video={muted=false}, hold={state=on}, actionUserId=u1, "
     "unMuteRestricted=true, $A}"},
    {"handleMuteAllStatus", "actionUserId:u1, audio:{muted:true}, unmuteRestricted:true, excludedIds:[u1]",
     "{$C, actionUserId=u1, $T, audio={muted=true}, unMuteRestricted=true, excludedIds=[u1], $A}"},
    {"handleUnmuteRestrictionStatus", "actionUserId:u1, audio:{excludedIds:[u1], unmuteRestricted:true}, time:40",
     "{actionUserId=u1, audio={excludedIds=[u1], unMuteRestricted=true}, $C, $T, time=40, $A}"},
    {"handleUpdateConferenceACL", "conferenceACL:0", "{$C, module=m, conferenceACL=0, $T, $A}"},
    {"handleUpdateConferenceTitle", "actionUserId:u1, title:New", "{$C, actionUserId=u1, $T, module=m, title=New, $A}"},
    {"handleReplacedHost", "previousHostId:u1, assignedHostId:u2, cohostsDetails:{userIds:[u1]}",
     "{$C, previousHostId=u1, assignedHostId=u2, coHostsDetails={userIds=[u1], time=null}, $T, $A}"},
    {"handleModifiedCohosts", "actionUserId:u1, cohostUserIds:[]",
     "{$C, actionUserId=u1, $T, module=m, coHostUserIds=[], $A}"},
    {"handleRecordingStart", "actionUserId:u1, recordingId:r, reason:5",
     "{$C, actionUserId=u1, recordingId=r, $T, reason=5, $A}"},
    {"handleRecordingStop", "reason:3", "{$C, actionUserId=null, recordingId=null, $T, reason=meeting_ended, $A}"},
    {"handleScreenShareEnd", "screenSharerId:u2", "{$C, screenSharerId=u2, $T, $A}"},

    {"handleConferenceEnd", "endtime:41, endreason:0", "{$C, module=m, endTime=41, endReason=api_triggered, $T, $A}"},
    {"handleInvalidParticipant", "sessionId:s1", "{$C, sessionId=s1, $T, $A}"},
    {"handleParticipantLimitExceeded", "sessionId:s1, switchToViewer:true",
     "{$C, sessionId=s1, switchToViewer=true, $T, $A}"},

    {"handleReinit", "upStream:{video:true}, downStream:{audio:true, screen:true}, sessionId:s1",
     "{$C, module=m, upStream={audio=false, video=true, screen=false}, downStream={audio=true, video=false, "
     "screen=true}, sessionId=s1, $T, $A}"},
    {"handleAllocatedIPDetails", "addressMap:{b:url1, a:url2}, userId:u1",
     "{$C, addressMap={b=url1, a=url2}, module=m, userId=u1, $T, $A}"},
    {"handleStageIdMapUpdate", "stageIdMap:{8:u2, 7:u1}", "{$C, $T, module=m, stageIdMap={8=u2, 7=u1}, $A}"},

    {"handleApprovedJoinRequest handleRejectedJoinRequest handleRequestToJoin",
     "currentStatus:APPROVED, userIds:[u1], userId:u2",
     "{$C, currentStatus=APPROVED, $T, module=m, userIds=[u1], userId=u2, $A}"},
    {"handleNewSpeakerRequest", "requesterId:u2, requesterSessionId:s2",
     "{$C, module=m, $T, requesterId=u2, requesterSessionId=s2, $A}"},
    {"handleCancelledSpeakerRequest", "cancelledUserId:u2", "{$C, module=m, $T, cancelledUserId=u2, $A}"},
    {"handleApprovedSpeakerRequest", "approvedUserId:u2, stageUserId:7", "{$C, module=m, $T, approvedUserId=u2, $A}"},
    {"handleDeniedSpeakerRequest", "deniedUserId:u2", "{$C, module=m, $T, deniedUserId=u2, $A}"},

    {"handleUserAddedInSpotLight handleUsersAddedInSpotLight handleUserRemovedFromSpotLight",
     "actionUserId:u1, userId:u2, user_ids:[u3], userIds:[u4]",
     "{$C, actionUserId=u1, $T, module=m, userId=u2, userIds=[u3], $A}"},
    {"handleSpotLightConfigUpdate", "actionUserId:u1, restrictSpeakersVideo:true",
     "{$C, actionUserId=u1, $T, module=m, restrictSpeakersVideo=true, $A}"},
    {"handleSpotLightDisabled", "actionUserId:u1", "{$C, actionUserId=u1, $T, module=m, $A}"},

    {"startRingingAll", "conferenceHostId:u1, title:W, excluded_ids:[u2], excludedIds:[u3], connectionType:v",
     "{$C, conferenceHostId=u1, $T, module=m, title=W, excludedIds=[u2], connectionType=v, $A}"},
    {"startRinging", "conferenceHostId:u1, title:W, target:[{id:u2}, {}], connectionType:v",
     "{$C, conferenceHostId=u1, $T, module=m, title=W, target=[{id=u2}, {id=null}], connectionType=v, $A}"},
    {"stopRingingAll", "connectionType:v", "{$C, $T, module=m, connectionType=v, $A}"},
    {"stopRinging", "target:[], connectionType:v", "{$C, $T, module=m, target=[], connectionType=v, $A}"},
    {"declineCall", "title:W, target:[{id:u2}], connectionType:v",
     "{$C, $T, module=m, title=W, target=[{id=u2}], connectionType=v, $A}"},
};

// Works on its own copy of the row's text and swaps each two-character mark for the printed form
// of a shared key. `{$C, sessionId=s1, $T, $A}` becomes `{conferenceId=c1, sessionId=s1,
// messageTime=42, actionId=12}`. The values must agree with those that the test below puts into
// its message.
std::string expanded(std::string text) {
  for (const auto& [mark, pair] :
       {std::pair("$C", "conferenceId=c1"), std::pair("$T", "messageTime=42"), std::pair("$A", "actionId=12")}) {
    // A row that lacks a mark does not pass unnoticed: find() then gives npos, and replace()
    // throws std::out_of_range for a position past the end.
    text.replace(text.find(mark), 2, pair);
  }
  return text;
}

// The expected text is compared as a whole, so a field that is added, renamed or moved in a record
// has to be changed in its row too.
TEST(Catalogue, EveryEventDecodesAndPrintsWithoutItsSecrets) {
  // Holds the decoded events' own values, not the names from the table, so a name that decodes to
  // the wrong event leaves a gap in the count at the end.
  std::set<Opr> seen;
  for (const auto& fixture : kFixtures) {
    // The shared keys come first and the row's keys after them, so a row can repeat one. The row
    // for handleNewUserCreation does: it adds `conferenceid:c1, conferenceId:other` and still
    // expects c1, which shows that this event takes its id from the lower-case key. Time and
    // action id are sent in quotes, yet the time must print as 42 and the id must read as the
    // number 12. `module` goes to all events, but only some records print it.
    const auto message = R"({conferenceId:c1, messageTime:"42", module:m, actionid:"12", )" + fixture.keys + "}";
    // Reading with >> splits the names at blanks, so the row for handleApprovedJoinRequest runs
    // three times with one message.
    std::istringstream oprs(fixture.oprs);
    for (std::string opr; oprs >> opr;) {
      // Adds the event name to each failure below, as the line number alone would not tell which
      // row went wrong.
      SCOPED_TRACE(opr);
      const auto event = decodePushEvent(opr, message);
      // An unknown name gives an empty result, and the lines below dereference it, so the test has
      // to stop here. The later rows are then not tried.
      ASSERT_TRUE(event);
      EXPECT_EQ(event->text(), expanded(fixture.text));
      EXPECT_EQ(event->conferenceId, "c1");
      EXPECT_EQ(event->actionNumber(), 12);
      // An empty message decodes under each name too, so no key is required at this stage. A
      // missing action id is reported as nullopt and not as an error. The result is dereferenced
      // at once because the same name has just been found above.
      EXPECT_EQ(decodePushEvent(opr, "{}")->actionNumber(), std::nullopt);
      seen.insert(event->opr);
    }
  }
  // Ties the table to the catalogue: an entry of Opr that no row reaches makes the set smaller
  // than the list. A new event therefore needs a row here before this test passes again.
  EXPECT_EQ(seen.size(), entries<Opr>.size());
}

// The table cannot vouch for these fields. In the row for handleOfferSDP, stageIdMap and
// audioMuteAll are sent but do not appear in the text, and turnUrls prints just as true. Here they
// are read from the record itself.
TEST(Catalogue, ReadsWhatTheTextFormLeavesOut) {
  const auto event = decodePushEvent("handleOfferSDP", R"({stageIdMap:{7:u1}, turnUrlsLists:[[a, b], [c]],
      audioMuteAll:{muted:true, time:1, excludedIds:[u1], unmuteRestricted:true}})");
  // The type asked for has to be the one that belongs to the event name given above, since the
  // decoded event is handled through a common base until this point.
  const auto& offer = event->as<HandleOfferSDPResponse>();
  EXPECT_EQ(textOf(offer.stageIdMap), "{7=u1}");
  EXPECT_EQ(textOf(offer.turnUrls), "[[a, b], [c]]");
  // The inner record prints all its fields, with the flag spelled unMuteRestricted although the
  // key is unmuteRestricted.
  EXPECT_EQ(textOf(offer.audioMuteAll), "{muted=true, time=1, excludedIds=[u1], unMuteRestricted=true}");

  const auto approval = decodePushEvent("handleApprovedSpeakerRequest", "{stageUserId:7}");
  // This id is sent in the table's row for the same event as well, where the text leaves it out.
  EXPECT_EQ(approval->as<HandleApprovedSpeakerRequestResponse>().stageUserId, 7);
}

// Separates three outcomes: an unknown name gives an empty result, a bad action id gives a client
// exception, and a value of the wrong kind gives a JsonError.
TEST(Catalogue, RefusesUnknownNamesAndValuesOfTheWrongKind) {
  // Names are matched with their case, so handleuserin is not handleUserIn.
  EXPECT_FALSE(decodePushEvent("handleuserin", "{}"));
  // Digits followed by letters are refused as a whole and not cut down to 12. A missing id, in
  // contrast, gives nullopt.
  EXPECT_THROW(decodePushEvent("handleUserIn", "{actionid:12ab}")->actionNumber(), OndriMeetingsClientException);

  // Each message breaks one rule. 2147483648 is one more than a signed 32-bit number can hold,
  // `soon` is not a number, and neither is the map key `x`. A null is refused for a flag, for a
  // list element, for a member and for a flag deep inside a member, although leaving the key out
  // is accepted.
  for (const auto* message :
       {"[]", "{title:{}}", "{startTime:soon}", "{conferenceACL:2147483648}", "{isReconnect:null}", "{ssrcList:[null]}",
        "{turnUrlsLists:[a]}", "{stageIdMap:{x:u1}}", "{members:{u1:null}}", "{members:{u1:{audio:{muted:null}}}}"}) {
    EXPECT_THROW(decodePushEvent("handleOfferSDP", message), JsonError) << message;
  }
}

// The event keeps its participants as raw JSON, and readParticipants() turns them into records
// later. That is why the table can print a list with a 5 in it, while the same 5 is refused here.
TEST(Catalogue, ParticipantsMayBeObjectsOrTextsThatHoldOne) {
  const auto read = [](std::string_view list) { return readParticipants(decode<JsonArray>(list)); };
  // The second element is a text whose content is parsed once more, and in it the permission value
  // is again a quoted "3" that must read as the number 3. The result keeps the order of the list.
  EXPECT_THAT(
      read(R"([{"userid":"u1"}, "{\"userid\":\"u2\",\"aclvalue\":\"3\"}"])"),
      testing::ElementsAre(ParticipantResponse{.userId = "u1"}, ParticipantResponse{.aclValue = 3, .userId = "u2"}));
  EXPECT_THROW(read("[5]"), JsonError);
}

// Takes the record both ways through its JSON form, so a key that is written under one name and
// read under another would show up as a difference.
TEST(Catalogue, AHostCanReadAndWriteTheRemovalRecord) {
  // The values are given by position, in the order that the text below prints them: conference id,
  // module, user ids, message time, action id.
  const HandleRemoveUserResponse removal{"c1", std::nullopt, {{"u1"}}, 42, "12"};
  const auto copy = HandleRemoveUserResponse::fromJson(removal.toJson());
  // Has to stop the test on a failure, because the next line dereferences data().
  ASSERT_EQ(copy.data(), removal);
  // Equal records must have equal hashes, or lookups in a hash table would miss them.
  EXPECT_EQ(hashOf(*copy.data()), hashOf(removal));
  EXPECT_EQ(toString(removal), "{conferenceId=c1, module=null, userIds=[u1], messageTime=42, actionId=12}");
  // A single text where a list belongs gives a failed result. Unlike decodePushEvent, this way of
  // reading does not throw to its caller.
  EXPECT_FALSE(HandleRemoveUserResponse::fromJson("{userIds:u1}").isSuccess());
}

// Compares two ways of finding the event name. pushMessageIn accepts the lenient form without
// quotes, whereas pushMessageFromHost throws on it. Both hand on the message character by
// character, with the blanks of the input.
TEST(PushMessage, IsHandedOnAsItCame) {
  const std::string text = R"({ "b": 1, "opr": 5 })";
  // The nested `opr: 2` comes first but lies inside a list, so it must be passed over in favour of
  // the one at the top level.
  const std::string lenient = R"({b: [1, {opr: 2}], opr: handleUserIn})";
  EXPECT_EQ(pushMessageIn({lenient}), PushMessage("handleUserIn", lenient));
  // A name sent as a number is turned into text, while the message keeps the bare 5.
  EXPECT_EQ(pushMessageIn({text}), PushMessage("5", text));
  EXPECT_EQ(pushMessageFromHost(text), PushMessage("5", text));
  // A null name becomes the text "null" and does not count as missing. When the key occurs twice,
  // the last one decides: 1 followed by null gives "null".
  for (const auto* named : {R"({"opr":null})", R"({"opr":1,"opr":null})"}) {
    EXPECT_EQ(pushMessageIn({named})->opr, "null") << named;
    EXPECT_EQ(pushMessageFromHost(named)->opr, "null") << named;
  }

  // Valid JSON without a top-level `opr` is no error here, even if it is not an object at all. The
  // host's variant below agrees on `{}` but throws on `[]`.
  for (const auto* other : {"{}", R"({"a":{"opr":1}})", R"("opr")", "null", "[]"}) {
    EXPECT_FALSE(pushMessageIn({other})) << other;
  }
  EXPECT_FALSE(pushMessageFromHost("{}"));
  // An object cannot serve as a name. The key is present, so this is an error and not an empty
  // result.
  EXPECT_THROW(pushMessageIn({R"({"opr":{}})"}), JsonError);
  for (const auto* bad : {"{opr:x}", "[]", R"({"opr":{}})"}) EXPECT_THROW(pushMessageFromHost(bad), JsonError) << bad;
}

}  // namespace
}  // namespace halvane::test
