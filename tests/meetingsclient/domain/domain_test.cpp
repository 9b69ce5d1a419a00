/*
 * Checks the small parts that the client is built on: results and errors, wire vocabularies, user
 * ids and roles, permission bits, and logging. The permission tests walk two tables that pair a
 * getter with its bit, and compare the getters that answer true with the bits that were set. The
 * user roles and the display name listener are process-wide, so the tests which set them clear
 * them again before they end. Printed forms are compared whole, so a new field or a changed
 * default shows up as a different string.
 */
#include <algorithm>
#include <span>

#include <gmock/gmock.h>

#include <halvane/member.h>
#include <halvane/notices.h>

#include "logging/client_log.h"
#include "meetingsclient/domain/response.h"
#include "meetingsclient/domain/session_configuration.h"
#include "meetingsclient/domain/users.h"
#include "tests/support/captured_logs.h"
#include "tests/support/recorder.h"
#include "tests/support/test_clock.h"
#include "tests/support/wait.h"

namespace halvane::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

TEST(ResultTest, AnExceptionBecomesAnErrorWithItsTrimmedMessage) {
  // The thrown text has blanks before it and a line break after it, and only "no" is left in the
  // error.
  const auto result = buildOndriMeetingsClientResult([]() -> int { throw OndriMeetingsClientException("  no\n"); });
  EXPECT_EQ(result.error()->message, "no");
  // The mapper must not run on a failure. If it did, its `throw 0` would escape or replace the
  // cause that is compared here.
  EXPECT_EQ(result.map([](int) -> int { throw 0; }).error()->cause, result.error()->cause);
  // A null exception pointer is accepted too, and gives the default message.
  EXPECT_EQ(Result<>::failure(std::exception_ptr()).error()->message, "error occurred");
  EXPECT_EQ(ClientError().toString(), "{responseCode=null, error=null, message=null, code=null, cause=null}");
}

TEST(ResultTest, AServersErrorReachesTheEdgeWhole) {
  // The blanks around " No " are deliberate: a server's message is passed on as it came, unlike
  // the text of an exception, which is trimmed.
  const OndriMeetingsResponse<int> refused{.error = {{403, ErrorResponse{"denied", " No ", 7}}}, .statusCode = 403};
  EXPECT_EQ(refused.toString(),
            "Failure(403): {responseCode=403, data={error=denied, message= No , code=7}, cause=null}");
  // The refusal crosses `dataOrThrow` as an exception and is turned back into an error by the
  // builder. The status 403, the error name and the code 7 must all survive that trip.
  const auto atEdge =
      buildOndriMeetingsClientResult([&] { dataOrThrow(toOndriMeetingsClientResultInternal(refused)); });
  EXPECT_EQ(atEdge.error()->toString(), "{responseCode=403, error=denied, message= No , code=7, cause=null}");

  // The status alone decides here, as neither response has data or an error body. 299 still counts
  // as success, while 302 is a failure and takes the default message.
  EXPECT_TRUE(toOndriMeetingsClientResultInternal(OndriMeetingsResponse<int>{.statusCode = 299}).isSuccess());
  EXPECT_EQ(toOndriMeetingsClientResultInternal(OndriMeetingsResponse<int>{.statusCode = 302}).error()->message,
            "error occurred");
}

/// Every entry reads back from its own wire string, and the empty text reads as the fallback.
template <WireEnum E>
void expectEachReadsBack(E fallback) {
  for (const E entry : entries<E>) EXPECT_EQ(actualValueOf<E>(value(entry)), entry) << value(entry);
  EXPECT_EQ(actualValueOf<E>(""), fallback);
}

TEST(VocabularyTest, WireStringsMatchExactlyOrFallBack) {
  expectEachReadsBack(MemberRole::NONE);
  expectEachReadsBack(MemberType::SILENT);
  expectEachReadsBack(ViewType::USER);
  expectEachReadsBack(MeetingLayout::STAGE);
  expectEachReadsBack(MeetingConnectionMode::DATA_CHANNEL);
  expectEachReadsBack(AVStatusMode::VIDEO);
  expectEachReadsBack(RequestType::NONE);

  EXPECT_EQ(actualValueOf<MemberRole>("CALL_PARTICIPANT"), MemberRole::PARTICIPANT);
  // Neither another letter case nor the enumerator's own name is accepted: both read as the
  // fallback, `NONE`.
  EXPECT_EQ(actualValueOf<MemberRole>("call_participant"), MemberRole::NONE);
  EXPECT_EQ(actualValueOf<MemberRole>("PARTICIPANT"), MemberRole::NONE);
  EXPECT_EQ(actualValueOf<MemberType>("Active"), MemberType::SILENT);
  // The wire string of `SCREEN_SHARE` is "screen", so the lower-case form of its name is unknown
  // and falls back to `DATA_CHANNEL`.
  EXPECT_EQ(actualValueOf<MeetingConnectionMode>("screen"), MeetingConnectionMode::SCREEN_SHARE);
  EXPECT_EQ(actualValueOf<MeetingConnectionMode>("screen_share"), MeetingConnectionMode::DATA_CHANNEL);
  // Wire strings are not trimmed, so the leading blank is enough to miss `AUDIO`.
  EXPECT_EQ(actualValueOf<AVStatusMode>(" audio"), AVStatusMode::VIDEO);
  EXPECT_EQ(value(RequestType::SPEAK), "speak");
  // Pins the last name in each list, so an entry added or lost at the end is noticed.
  EXPECT_EQ(nameOf(entries<UserACL::Entry>.back()), "APPROVE_REJECT_SHARE_REQUEST");
  EXPECT_EQ(nameOf(entries<ConferenceACL::Entry>.back()), "RESTRICT_VIDEO");
}

TEST(UsersTest, IdsAndRoleLabels) {
  // Of "QV_1_a_b" only "b" is kept. A prefix with nothing behind it gives an empty id and is not
  // refused.
  EXPECT_EQ(getOriginalUserIdFromOndriUserId("QV_1_a_b"), "b");
  EXPECT_EQ(getOriginalUserIdFromOndriUserId("QV_1_"), "");
  // Refused are a prefix in the wrong case, a text without a prefix, and the empty text.
  // `ADD_FAILURE` does not throw, so an id that is wrongly accepted is reported and the loop goes
  // on.
  for (const auto* notAnId : {"qv_1_a", "a", ""}) {
    try {
      getOriginalUserIdFromOndriUserId(notAnId);
      ADD_FAILURE() << notAnId;
    } catch (const OndriMeetingsClientException& refused) {
      EXPECT_STREQ(refused.what(), "Invalid Ondri user id");
      EXPECT_FALSE(refused.cause());
    }
  }
  // When `isGuest` is left out it follows from the id: "QV_2_7" is a guest. A value given
  // explicitly wins over the id, and a 2 further along, as in "QV_1_2_7", does not count.
  EXPECT_TRUE(OndriMeetingRequest{.ondriUserId = "QV_2_7"}.isGuest);
  EXPECT_FALSE(OndriMeetingRequest({.ondriUserId = "QV_2_7", .isGuest = false}).isGuest);
  EXPECT_FALSE(MemberNotifierData{.ondriUserId = "QV_1_2_7"}.isGuest);

  const UserRoles roles{.callParticipant = {{.name = "Guest"}}};
  setUserRoles(roles);
  EXPECT_EQ(details(MemberRole::PARTICIPANT)->name, "Guest");
  // Only the participant's role was set, and the others stay empty instead of borrowing its
  // details.
  EXPECT_EQ(details(MemberRole::PRIMARY_ADMIN), std::nullopt);
  EXPECT_EQ(
      toString(roles),
      "UserRoles(callPrimaryAdmin=null, callSecondaryAdmin=null, callParticipant=UserRoleDetails(resourceKey=null, "
      "name=Guest, collectiveName=null))");
  // Clearing the roles empties the participant's details, but those of `NONE` are built in and do
  // not depend on what the host has set.
  setUserRoles(std::nullopt);
  EXPECT_EQ(details(MemberRole::PARTICIPANT), std::nullopt);
  EXPECT_EQ(details(MemberRole::NONE),
            (UserRoles::UserRoleDetails{.name = "Yet to join", .collectiveName = "Yet to join"}));
}

TEST(UsersTest, AListenerThatNeverAnswersDoesNotHoldTheAsker) {
  setDisplayNameListener([](auto ids, auto answer) { answer(DisplayNames{{ids.at(0), "Ada"}}); });
  EXPECT_EQ(blockOn(askDisplayNames({"7"})), (DisplayNames{{"7", "Ada"}}));
  // With no ids there is nothing to ask. If this listener were called all the same, `ids.at(0)`
  // would throw.
  EXPECT_EQ(blockOn(askDisplayNames({})), std::nullopt);
  // This listener drops its callback without calling it, and the asker must still complete, with
  // no names.
  setDisplayNameListener([](auto, auto) {});
  EXPECT_EQ(blockOn(askDisplayNames({"7"})), std::nullopt);
  setDisplayNameListener(nullptr);
}

TEST(MemberTest, PrintsItsDefaults) {
  // Only the id is given, so the rest of the text shows the defaults. The exception is
  // `isGuest=true`, which follows from the "QV_2_" prefix.
  EXPECT_EQ(toString(PageDetail{2, {{.ondriUserId = "QV_2_7"}}}),
            "PageDetail(pageNumber=2, members=[OndriMeetingsMember(ondriUserId=QV_2_7, name=null, viewType=USER, "
            "memberType=SILENT, role=NONE, audioEnabled=true, enableAudioRestricted=false, videoEnabled=true, "
            "speaking=false, stageStreamId=null, gridStreamId=null, meetingVideo=null, ringing=false, "
            "isInSpotlight=false, isGuest=true)])");
  EXPECT_NE(hashOf(OndriMeetingsMember{.speaking = true}), hashOf(OndriMeetingsMember{}));
}

TEST(ConfigurationTest, RestrictionsHonourTheUsersExemptions) {
  // 0xFF sets bits 0 to 7, which covers all the conference's restrictions, so any `false` below
  // comes from the user's own bits.
  SessionConfiguration configuration({.cACL = 0xFF});
  const auto restrictionsWith = [&](int userBits) {
    configuration.updateUserACLValue(userBits);
    return std::array{configuration.conferenceEnableVideoRestricted(), configuration.conferenceScreenShareRestricted(),
                      configuration.conferenceScreenShareBlocked(), configuration.conferenceVideoRestricted()};
  };
  // `INT32_MIN` has only bit 31 set, which exempts from nothing, so all four restrictions hold.
  EXPECT_THAT(restrictionsWith(INT32_MIN), ElementsAre(true, true, true, true));
  // Bit 22 lifts the screen share restriction alone. Bit 21 lifts the first three, but
  // `conferenceVideoRestricted` holds even then.
  EXPECT_THAT(restrictionsWith(1 << 22), ElementsAre(true, false, true, true));
  EXPECT_THAT(restrictionsWith(1 << 21), ElementsAre(false, false, false, true));
}

using Configurations = OndriMeetingsConfigurations;
using Getter = bool (Configurations::*)() const;

/// Each permission with the bit that grants it.
constexpr std::pair<Getter, int> kUserGetters[] = {
    {&Configurations::isStartActionAllowed, 0},
    {&Configurations::isEndActionAllowed, 1},
    {&Configurations::isRecordingActionAllowed, 2},
    {&Configurations::isApproveRejectSpeakerActionAllowed, 3},
    {&Configurations::isMuteUnMuteAllActionAllowed, 4},
    {&Configurations::isRingActionAllowed, 5},
    {&Configurations::isRingAllActionAllowed, 6},
    {&Configurations::isScreenShareActionAllowed, 8},
    {&Configurations::isEndScreenShareActionAllowed, 9},
    {&Configurations::isViewEmotionsActionAllowed, 12},
    {&Configurations::isSendEmotionsActionAllowed, 13},
    {&Configurations::isSilentMember, 14},
    {&Configurations::isSkipWaitingRoomActionAllowed, 16},
    {&Configurations::isApproveRejectJoinRequestActionAllowed, 17},
    {&Configurations::isJoinActionApproved, 18},
    {&Configurations::isSwitchMemberModeActionAllowed, 19},
    {&Configurations::isSpotlightActionAllowed, 20},
    {&Configurations::isExcludeConferenceACL, 21},
    {&Configurations::isOverrideRestrictScreenShare, 22},
    {&Configurations::isApproveRejectScreenShareRequestActionAllowed, 23},
};

// The conference's value numbers its bits independently of the user's: bit 2 restricts audio here,
// but allows recording in the table above.
constexpr std::pair<Getter, int> kConferenceGetters[] = {
    {&Configurations::conferenceWaitingRoomEnabled, 0},
    {&Configurations::conferenceDisableAudioAllRestricted, 1},
    {&Configurations::conferenceEnableAudioRestricted, 2},
    {&Configurations::conferenceEnableVideoRestricted, 3},
    {&Configurations::conferenceScreenShareRestricted, 4},
    {&Configurations::conferenceAssignSecondaryAdminRestricted, 5},
    {&Configurations::conferenceScreenShareBlocked, 6},
    {&Configurations::conferenceVideoRestricted, 7},
};

/// The bits of the getters that answer true.
std::vector<int> bitsGranted(const Configurations& configuration, std::span<const std::pair<Getter, int>> getters) {
  // The bits come out in the order of the table. The comparisons below expect one bit at most, so
  // that order does not matter to them.
  std::vector<int> bits;
  for (const auto& [getter, bit] : getters) {
    if ((configuration.*getter)()) bits.push_back(bit);
  }
  return bits;
}

/// `bit` alone if one of `getters` reads it.
std::vector<int> onlyIfRead(int bit, std::span<const std::pair<Getter, int>> getters) {
  // Some bits have no getter. Bit 7 is missing from the user's table, for instance, so setting it
  // must grant nothing there.
  const bool isRead = std::ranges::find(getters, bit, &std::pair<Getter, int>::second) != getters.end();
  return isRead ? std::vector{bit} : std::vector<int>();
}

TEST(ConfigurationTest, EachPermissionReadsItsOwnBitOfTheCurrentValue) {
  // Both values start with every bit set. An update to null must then turn every getter off, and
  // must not fall back to these first values.
  SessionConfiguration configuration({.cACL = -1, .uACLValue = -1});
  configuration.updateUserACLValue(std::nullopt);
  configuration.updateConferenceACL(std::nullopt);
  EXPECT_THAT(bitsGranted(configuration, kUserGetters), IsEmpty());
  EXPECT_THAT(bitsGranted(configuration, kConferenceGetters), IsEmpty());

  for (int bit = 0; bit < 32; ++bit) {
    // With bit 31 the value is negative, which must not disturb the others.
    const AclValue value = static_cast<std::int32_t>(1U << bit | 1U << 31);
    // Both values get the same bit. The exemptions in the user's bits 21 and 22 cannot hide a
    // restriction here, since in those rounds the conference's bits 0 to 7 are clear.
    configuration.updateUserACLValue(value);
    configuration.updateConferenceACL(value);
    EXPECT_EQ(bitsGranted(configuration, kUserGetters), onlyIfRead(bit, kUserGetters)) << bit;
    EXPECT_EQ(bitsGranted(configuration, kConferenceGetters), onlyIfRead(bit, kConferenceGetters)) << bit;
  }
}

TEST(ConfigurationTest, IsLiveWhileItsCopyAndTextKeepTheValidatedValues) {
  // The clock stands at `kStartMillis`, so the times below can be compared exactly.
  const TestClock clock;
  SessionConfiguration configuration({.userId = "QV_1_7"});
  const Observed seen(configuration.conferenceACL());
  configuration.updateConferenceACL(1);
  configuration.updateConferenceACL(1);
  EXPECT_EQ(configuration.serverTimeInMillis(), configuration.localTimeInMillis());
  configuration.setServerTimeOffset(-5000);
  configuration.setGlobalSettings(GlobalSettings{.isMuteAllEnabled = true});
  settle();
  // The observer first gets the value held when it subscribed. The second update is delivered
  // although it equals the first.
  EXPECT_THAT(seen.all(), ElementsAre(std::nullopt, 1, 1));
  EXPECT_TRUE(configuration.conferenceWaitingRoomEnabled());
  // The offset is added to the local time, so -5000 puts the server five seconds behind.
  EXPECT_EQ(configuration.serverTimeInMillis(), TestClock::kStartMillis - 5000);

  // The copy goes back to the validated values: the updated conference value, the global settings
  // and the time offset all stay behind.
  const OndriMeetingsConfigurations copy = configuration;
  EXPECT_FALSE(copy.conferenceWaitingRoomEnabled());
  EXPECT_EQ(copy.globalSettings(), std::nullopt);
  EXPECT_EQ(copy.serverTimeInMillis(), TestClock::kStartMillis);
  // Equality ignores what was updated since, so the two are equal although their getters now
  // answer differently. The hash and the text must follow the same rule.
  EXPECT_EQ(copy, configuration);
  EXPECT_EQ(hashOf(copy), hashOf(OndriMeetingsConfigurations(configuration.values())));
  EXPECT_NE(hashOf(copy), hashOf(OndriMeetingsConfigurations({.userId = "QV_1_8"})));
  EXPECT_EQ(toString(copy), configuration.toString());
  EXPECT_EQ(configuration.toString(),
            "OndriMeetingsConfigurations(userId=QV_1_7, username=null, cACL=null, uACLName=null, uACLValue=null, "
            "userSkipWaitingRoom=false, recordingEnabled=false)");
}

TEST(LoggingTest, ALineEndsInABlankOrInTheTraceOfItsException) {
  logging::OndriCoreLogger adapter;
  // Logged before the capture begins, so it must not turn up in the lines compared below.
  adapter.logD("media", "dropped");
  const CapturedLogs logs;
  adapter.logD("media", "kept");
  logging::HttpLogger::log("abc");
  // Nested as a cause, to show that the trace goes on past the outer exception.
  const auto cause = std::make_exception_ptr(std::runtime_error("inner"));
  Log::e("failed", std::make_exception_ptr(OndriMeetingsClientException("outer", cause)));
  EXPECT_THAT(logs.tagged("media"), ElementsAre("kept"));
  // A line without an exception ends in a blank, where the trace would otherwise stand. The
  // adapter's "kept" bypasses that format and gets no blank.
  EXPECT_THAT(logs.tagged("HttpClientOndri"), ElementsAre("abc "));
  EXPECT_THAT(logs.tagged("Ondri_Meetings_Client"),
              ElementsAre("failed halvane::OndriMeetingsClientException: outer\nCaused by: std::runtime_error: inner"));
}

TEST(LoggingTest, EachWriterReachesItsOwnLoggerAtItsOwnLevel) {
  const CapturedLogs logs;
  // An empty message is still written. One blank comes from the format below and one from the end
  // of the line, hence the two after "[tag]".
  Log::d("tag", "");
  Log::i("tag", "i");
  Log::e("tag", "e");
  logging::HttpLogger::log("rest");
  logging::HTTPTolmLogger::log("tolm");
  // The adapter's line goes to the "client" logger, while all the others go to "debug" whatever
  // their level.
  logging::OndriCoreLogger().logE("media", "e");

  std::vector<std::string> seen;
  for (const auto& line : logs.lines()) {
    seen.push_back(fmt::format("{} {} [{}] {}", line.logger, line.level, line.tag, line.message));
  }
  EXPECT_THAT(seen,
              ElementsAre("debug D [tag]  ", "debug I [tag] i ", "debug E [tag] e ", "debug D [HttpClientOndri] rest ",
                          "debug D [HttpTolmClientOndri] tolm ", "client E [media] e"));
}

}  // namespace
}  // namespace halvane::test
