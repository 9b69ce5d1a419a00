#include <gmock/gmock.h>

#include <halvane/member.h>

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

TEST(ResultTest, AnExceptionBecomesAnErrorWithItsTrimmedMessage) {
  const auto result = buildOndriMeetingsClientResult([]() -> int { throw OndriMeetingsClientException("  no\n"); });
  EXPECT_EQ(result.error()->message, "no");
  EXPECT_EQ(result.map([](int) -> int { throw 0; }).error()->cause, result.error()->cause);
  EXPECT_EQ(Result<>::failure(std::exception_ptr()).error()->message, "error occurred");
  EXPECT_EQ(ClientError().toString(), "{responseCode=null, error=null, message=null, code=null, cause=null}");
}

TEST(ResultTest, AServersErrorReachesTheEdgeWhole) {
  const OndriMeetingsResponse<int> refused{.error = {{403, ErrorResponse{"denied", " No ", 7}}}, .statusCode = 403};
  EXPECT_EQ(refused.toString(),
            "Failure(403): {responseCode=403, data={error=denied, message= No , code=7}, cause=null}");
  const auto atEdge =
      buildOndriMeetingsClientResult([&] { dataOrThrow(toOndriMeetingsClientResultInternal(refused)); });
  EXPECT_EQ(atEdge.error()->toString(), "{responseCode=403, error=denied, message= No , code=7, cause=null}");

  EXPECT_TRUE(toOndriMeetingsClientResultInternal(OndriMeetingsResponse<int>{.statusCode = 299}).isSuccess());
  EXPECT_EQ(toOndriMeetingsClientResultInternal(OndriMeetingsResponse<int>{.statusCode = 302}).error()->message,
            "error occurred");
}

TEST(VocabularyTest, WireStringsMatchExactlyOrFallBack) {
  EXPECT_EQ(actualValueOf<MemberRole>("CALL_PARTICIPANT"), MemberRole::PARTICIPANT);
  EXPECT_EQ(actualValueOf<MemberRole>("PARTICIPANT"), MemberRole::NONE);
  EXPECT_EQ(actualValueOf<MemberType>("Active"), MemberType::SILENT);
  EXPECT_EQ(actualValueOf<MeetingConnectionMode>("screen_share"), MeetingConnectionMode::DATA_CHANNEL);
  EXPECT_EQ(value(RequestType::SPEAK), "speak");
  EXPECT_EQ(nameOf(entries<UserACL::Entry>.back()), "APPROVE_REJECT_SHARE_REQUEST");
}

TEST(UsersTest, IdsAndRoleLabels) {
  EXPECT_EQ(getOriginalUserIdFromOndriUserId("QV_1_a_b"), "b");
  EXPECT_THROW(getOriginalUserIdFromOndriUserId("qv_1_a"), OndriMeetingsClientException);
  setUserRoles(UserRoles{.callParticipant = {{.name = "Guest"}}});
  EXPECT_EQ(details(MemberRole::PARTICIPANT)->name, "Guest");
  EXPECT_EQ(details(MemberRole::PRIMARY_ADMIN), std::nullopt);
  EXPECT_EQ(details(MemberRole::NONE)->collectiveName, "Yet to join");
}

TEST(UsersTest, AListenerThatNeverAnswersDoesNotHoldTheAsker) {
  setDisplayNameListener([](auto ids, auto answer) { answer(DisplayNames{{ids.at(0), "Ada"}}); });
  EXPECT_EQ(blockOn(askDisplayNames({"7"})), (DisplayNames{{"7", "Ada"}}));
  EXPECT_EQ(blockOn(askDisplayNames({})), std::nullopt);
  setDisplayNameListener([](auto, auto) {});
  EXPECT_EQ(blockOn(askDisplayNames({"7"})), std::nullopt);
  setDisplayNameListener(nullptr);
}

TEST(MemberTest, PrintsItsDefaults) {
  EXPECT_EQ(toString(PageDetail{2, {{.ondriUserId = "QV_2_7"}}}),
            "PageDetail(pageNumber=2, members=[OndriMeetingsMember(ondriUserId=QV_2_7, name=null, viewType=USER, "
            "memberType=SILENT, role=NONE, audioEnabled=true, enableAudioRestricted=false, videoEnabled=true, "
            "speaking=false, stageStreamId=null, gridStreamId=null, meetingVideo=null, ringing=false, "
            "isInSpotlight=false, isGuest=true)])");
  EXPECT_NE(hashOf(OndriMeetingsMember{.speaking = true}), hashOf(OndriMeetingsMember{}));
}

TEST(ConfigurationTest, RestrictionsHonourTheUsersExemptions) {
  SessionConfiguration configuration({.cACL = 0xFF});
  const auto restrictionsWith = [&](int userBits) {
    configuration.updateUserACLValue(userBits);
    return std::array{configuration.conferenceEnableVideoRestricted(), configuration.conferenceScreenShareRestricted(),
                      configuration.conferenceScreenShareBlocked(), configuration.conferenceVideoRestricted()};
  };
  EXPECT_THAT(restrictionsWith(INT32_MIN), ElementsAre(true, true, true, true));
  EXPECT_THAT(restrictionsWith(1 << 22), ElementsAre(true, false, true, true));
  EXPECT_THAT(restrictionsWith(1 << 21), ElementsAre(false, false, false, true));
}

TEST(ConfigurationTest, IsLiveWhileItsCopyAndTextKeepTheValidatedValues) {
  const TestClock clock;
  SessionConfiguration configuration({.userId = "QV_1_7"});
  const Observed seen(configuration.conferenceACL());
  configuration.updateConferenceACL(1);
  configuration.updateConferenceACL(1);
  configuration.setServerTimeOffset(-5000);
  settle();
  EXPECT_THAT(seen.all(), ElementsAre(std::nullopt, 1, 1));
  EXPECT_TRUE(configuration.conferenceWaitingRoomEnabled());
  EXPECT_EQ(configuration.serverTimeInMillis(), TestClock::kStartMillis - 5000);

  const OndriMeetingsConfigurations copy = configuration;
  EXPECT_FALSE(copy.conferenceWaitingRoomEnabled());
  EXPECT_EQ(copy, configuration);
  EXPECT_EQ(configuration.toString(),
            "OndriMeetingsConfigurations(userId=QV_1_7, username=null, cACL=null, uACLName=null, uACLValue=null, "
            "userSkipWaitingRoom=false, recordingEnabled=false)");
}

TEST(LoggingTest, ALineEndsInABlankOrInTheTraceOfItsException) {
  logging::OndriCoreLogger adapter;
  adapter.logD("media", "dropped");
  const CapturedLogs logs;
  adapter.logD("media", "kept");
  logging::HttpLogger::log("abc");
  const auto cause = std::make_exception_ptr(std::runtime_error("inner"));
  Log::e("failed", std::make_exception_ptr(OndriMeetingsClientException("outer", cause)));
  EXPECT_THAT(logs.tagged("media"), ElementsAre("kept"));
  EXPECT_THAT(logs.tagged("HttpClientOndri"), ElementsAre("abc "));
  EXPECT_THAT(logs.tagged("Ondri_Meetings_Client"),
              ElementsAre("failed halvane::OndriMeetingsClientException: outer\nCaused by: std::runtime_error: inner"));
}

}  // namespace
}  // namespace halvane::test
