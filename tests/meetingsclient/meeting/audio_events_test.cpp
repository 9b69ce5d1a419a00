/*
 * Plays scripts of audio events in a meeting: each step pairs an action, which is an event from
 * the server or a call by the user, with the facts it must change. The facts cover the microphone,
 * the members' states, the notice on show, the right to unmute and the requests sent. A step with
 * no facts must change nothing. The steps of one `play` share a room and build on each other, so
 * moving one alters what the later ones start from. Ada is the user whose client is tested.
 */
#include "tests/meetingsclient/meeting/room.h"

namespace halvane::test {
namespace {

// The client owes the server this report whoever muted the user, and sends it again when a
// moderator mutes a microphone that is already off.
const std::string kReportsMuted = "POST /updateconnectionstatus {audio:{muted:true}}";

// `rest` is the tail of a JSON object without its brace, so it can carry several fields. `member`
// is the one concerned and `actor` the one who did it; the same name in both means that members
// changed their own state.
Action status(const std::string& member, const std::string& actor, const std::string& rest) {
  return event("handleAVStatus", R"("connectionHostId":")" + member + R"(", "actionUserId":")" + actor + "\", " + rest);
}

Step mutesHerself() {
  // No notice belongs to this, since nobody else muted her.
  return {perform(&Client::updateAudioStatus, false),
          {{"microphone", "off"}, {"@Ada", "participant muted"}, {"sent", kReportsMuted}}};
}

TEST(AudioEvents, OnlyAMemberUnmutesTheOwnMicrophone) {
  // Hana's unmuting takes only the restriction from Bo: he goes from "muted restricted" to
  // "muted", and becomes audible by his own event. An `unmuteRestricted` that comes with video
  // leaves his audio alone. The last two steps change nothing: one reports the user's own act back
  // to her, the other concerns only her video.
  Room().play({
      {status("@Bo", "@Hana", R"("audio":{"muted":true}, "unmuteRestricted":true)"),
       {{"@Bo", "participant muted restricted"}}},
      {status("@Bo", "@Hana", R"("audio":{"muted":false})"), {{"@Bo", "participant muted"}}},
      {status("@Bo", "@Bo", R"("audio":{"muted":false})"), {{"@Bo", "participant"}}},
      {status("@Bo", "@Bo", R"("video":{"muted":true}, "unmuteRestricted":true)"), {{"@Bo", "participant unseen"}}},
      {status("@Bo", "@Bo", R"("video":{"muted":false}, "audio":{"muted":true})"), {{"@Bo", "participant muted"}}},
      {status("@Ada", "@Ada", R"("audio":{"muted":true}, "unmuteRestricted":true)"), {}},
      {status("@Ada", "@Hana", R"("video":{"muted":true})"), {}},
  });
}

TEST(AudioEvents, AModeratorMutesRestrictsAndReleasesTheUser) {
  // A moderator can switch the microphone off but not on: after "ENABLED" it is still off, and
  // only the user's own call turns it on. While she is restricted, that call brings back the
  // notice instead. The last event names no actor, so it marks her as restricted but leaves her
  // microphone on and shows no notice. In a notice, the actor comes first and the host follows
  // "under".
  Room().play({
      {status("@Ada", "@Cy", R"("audio":{"muted":true})"),
       {{"microphone", "off"},
        {"@Ada", "participant muted"},
        {"notice", "audio DISABLED by Cy under @Hana"},
        {"sent", kReportsMuted}}},
      {status("@Ada", "@Cy", R"("audio":{"muted":false})"), {{"notice", "audio ENABLED by Cy under @Hana"}}},
      {status("@Ada", "@Cy", R"("audio":{"muted":true}, "unmuteRestricted":true)"),
       {{"@Ada", "participant muted restricted"},
        {"unmuting", "forbidden"},
        {"notice", "YOU restricted by Cy under @Hana"},
        {"sent", kReportsMuted}}},
      {dismiss(&Client::dismissEnableAudioRestrictedNotifierState), {{"notice", ""}}},
      {perform(&Client::updateAudioStatus, true), {{"notice", "YOU restricted by Cy under @Hana"}}},
      {status("@Ada", "@Hana", R"("audio":{"muted":false})"),
       {{"@Ada", "participant muted"}, {"unmuting", ""}, {"notice", "audio ALLOW_ENABLE by Hana under @Hana"}}},
      {dismiss(&Client::dismissAudioEnabledDisabledNotifierState), {{"notice", ""}}},
      {perform(&Client::updateAudioStatus, true),
       {{"microphone", "on"}, {"@Ada", "participant"}, {"sent", "POST /updateconnectionstatus {audio:{muted:false}}"}}},
      {event("handleAVStatus", R"("connectionHostId":"@Ada", "audio":{"muted":true}, "unmuteRestricted":true)"),
       {{"@Ada", "participant restricted"}}},
  });
}

TEST(AudioEvents, AMuteOfAllSparesThoseWhomItExcludes) {
  // The first event names no actor and changes nothing. The second excludes Ada, so the room
  // counts as muted while her microphone stays on; the third no longer lists her, and reaches her
  // too. The release at the end lifts the restriction but leaves Bo and Ada muted.
  Room().play({
      {event("handleMuteAllStatus", R"("audio":{"muted":true})"), {}},
      {event("handleMuteAllStatus", R"("actionUserId":"@Hana", "audio":{"muted":true},
                                       "excludedIds":["@Hana","@Cy","@Ada","@Sam","@Ivy","@Ian"])"),
       {{"everyone", "muted"}, {"@Bo", "participant muted"}}},
      {event("handleMuteAllStatus", R"("actionUserId":"@Hana", "audio":{"muted":true}, "unmuteRestricted":true,
                                       "excludedIds":["@Hana","@Cy","@Sam","@Ivy","@Ian"])"),
       {{"everyone", "muted restricted"},
        {"@Bo", "participant muted restricted"},
        {"@Ada", "participant muted restricted"},
        {"microphone", "off"},
        {"unmuting", "forbidden"},
        {"notice", "audio DISABLED by Hana under @Hana"},
        {"sent", kReportsMuted}}},
      {perform(&Client::updateAudioStatus, true), {{"notice", "ALL restricted by Hana under @Hana"}}},
      {event("handleMuteAllStatus", R"("actionUserId":"@Cy", "audio":{"muted":false})"),
       {{"everyone", ""},
        {"@Bo", "participant muted"},
        {"@Ada", "participant muted"},
        {"unmuting", ""},
        {"notice", "audio ENABLED by Cy under @Hana"}}},
  });
}

TEST(AudioEvents, ARestrictionOfUnmutingCountsOnlyWhileTheMicrophoneIsOff) {
  // `restricted` goes into the JSON without quotes, so it must be the word true or false.
  const auto restriction = [](const std::string& restricted) {
    return event("handleUnmuteRestrictionStatus", R"("actionUserId":"@Cy",
        "audio":{"excludedIds":["@Hana","@Cy","@Sam","@Ivy","@Ian"], "unmuteRestricted":)" +
                                                      restricted + "}");
  };
  // The same event is played with the microphone on, where not even Bo's state changes, and again
  // after the user has muted herself, where it restricts the whole room.
  Room().play({
      {restriction("true"), {}},
      mutesHerself(),
      {restriction("true"),
       {{"everyone", "restricted"},
        {"@Bo", "participant restricted"},
        {"@Ada", "participant muted restricted"},
        {"unmuting", "forbidden"},
        {"notice", "ALL restricted by Cy under @Hana"}}},
      {restriction("false"),
       {{"everyone", ""},
        {"@Bo", "participant"},
        {"@Ada", "participant muted"},
        {"unmuting", ""},
        {"notice", "audio ALLOW_ENABLE by Cy under @Hana"}}},
  });
}

TEST(AudioEvents, AMuteHoldsEvenIfNoNoticeCanTellOfIt) {
  for (const bool hostIsKnown : {true, false}) {
    for (const bool mutesAll : {true, false}) {
      SCOPED_TRACE(testing::Message() << "hostIsKnown=" << hostIsKnown << ", mutesAll=" << mutesAll);
      Room room;
      // The event names no new host. Pushed before `accept`, it leaves the host unknown from the
      // start of the script.
      if (!hostIsKnown) room.push({{"opr", "handleReplacedHost"}});
      room.accept();

      // One of the two names that a notice needs is missing in each case: the actor's, here a bare
      // id that no other step uses, or the host's.
      const std::string actor = hostIsKnown ? "QV_2_99" : "@Cy";
      Facts changes{{"microphone", "off"},
                    {"@Ada", "participant muted restricted"},
                    {"unmuting", "forbidden"},
                    {"sent", kReportsMuted}};
      // Bo is not among the excluded, so a mute of all reaches him as well. The event below
      // carries the fields of both kinds; as a `handleAVStatus` it concerns only Ada, whom
      // `connectionHostId` names.
      if (mutesAll) changes.insert({{"everyone", "muted restricted"}, {"@Bo", "participant muted restricted"}});
      room.play({{event(mutesAll ? "handleMuteAllStatus" : "handleAVStatus",
                        R"("actionUserId":")" + actor + R"(", "connectionHostId":"@Ada", "audio":{"muted":true},
                           "unmuteRestricted":true, "excludedIds":["@Hana","@Cy","@Sam","@Ivy","@Ian"])"),
                  changes}});
    }
  }
}

}  // namespace
}  // namespace halvane::test
