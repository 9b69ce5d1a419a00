/*
 * Checks the in-memory session state: notices that expire, warnings before a meeting's time limit,
 * and the values its streams publish. Work that starts timers is posted to the scope's serial
 * executor, after which the test moves a fake clock forward and looks at the state. Observers
 * record emitted values in order, so repeated or missing emissions show up too.
 */
#include <gmock/gmock.h>

#include "meetingsclient/data/local/in_memory_data_source.h"
#include "tests/support/recorder.h"
#include "tests/support/test_clock.h"
#include "tests/support/wait.h"

namespace halvane::test {
namespace {

using testing::ElementsAre;

class SessionStateTest : public testing::Test {
 protected:
  // Posts to the executor the state works on, then settles, so the action has run and its timers
  // exist before the clock is moved.
  void onStrand(std::function<void()> action) {
    scope.executor().post(std::move(action));
    settle();
  }

  // Declared first so that it is in place before the scope and state are built and is removed
  // after them.
  TestClock clock;
  Scope scope{Executor::serial()};
  SessionState state{scope};
};

TEST_F(SessionStateTest, AMemberNoticeClearsFourSecondsAfterTheLatestUsableOne) {
  // Bo's notice at 1 s replaces Ada's and restarts the four seconds, so it lasts until 5 s. The
  // notice without a name at 4.999 s neither replaces it nor extends it.
  onStrand([&] { state.updateJoinedMemberNotifierState("QV_1_a", "Ada"); });
  clock.advance(1s);
  onStrand([&] { state.updateJoinedMemberNotifierState("QV_2_b", "Bo"); });
  clock.advance(3999ms);
  onStrand([&] { state.updateJoinedMemberNotifierState("QV_1_c", std::nullopt); });
  EXPECT_EQ(state.joinedMemberNotifier.get(), (MemberNotifierData{"QV_2_b", "Bo", true}));
  clock.advance(1ms);
  EXPECT_EQ(state.joinedMemberNotifier.get(), std::nullopt);
}

TEST_F(SessionStateTest, ShowingAModerationNoticeHidesTheOthersAndHidingOneDoesNot) {
  state.showNotice(state.showAudioEnabledDisabledNotifier, AudioEnabledDisabledNotifierData());
  // Passing false hides this notice, which was not showing anyway, and must leave the audio notice
  // alone.
  state.showNotice(state.showEnableVideoRestrictedNotifier, false);
  EXPECT_TRUE(state.showAudioEnabledDisabledNotifier.get());
  state.showNotice(state.showEnableVideoRestrictedNotifier, true);
  EXPECT_FALSE(state.showAudioEnabledDisabledNotifier.get());
  EXPECT_TRUE(state.showEnableVideoRestrictedNotifier.get());
}

TEST_F(SessionStateTest, EachExpiryWarningShowsOnceAndTheTimerEndsWithTheSession) {
  // Maps a missing banner to -1, so the recorded list starts with -1 before the first warning.
  const Observed remaining(state.showLimitExpiryBannerNotifier.stream().map(
      [](const auto& banner) { return banner ? banner->remainingDuration : -1; }));
  onStrand([&] {
    // With 290 of 600 seconds gone, 310 remain. The warnings for 5 and 4 minutes appear at 301 and
    // 241 seconds left, after 9 and 69 seconds. The huge negative entry must give no banner, and
    // the second start no second timer.
    state.meetingStartTime.set(TestClock::kStartMillis - 290'000);
    state.updateMeetingDurationLimitData(600'000, {5, 4, INT64_MIN});
    state.startMeetingExpiryTimer();
    state.startMeetingExpiryTimer();
  });
  clock.advance(100s);
  EXPECT_THAT(remaining.all(), ElementsAre(-1, 301'000, 241'000));
  EXPECT_EQ(clock.pendingTimers(), 1);
  scope.cancel();
  settle();
  EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST_F(SessionStateTest, TheReachabilityReportIsPublishedAsACopyOnEveryStatus) {
  using Report = MediaServerReachabilityReport;
  using enum Report::MediaServerIPState::Status;
  const Observed reports(state.mediaServerReachabilityReport.stream());
  // The same status twice is published twice. Address results alone publish nothing and travel
  // with the next status, while the reports already sent stay empty because they are copies.
  for (int i = 0; i < 2; ++i) state.updateMediaServerReachabilityTestStatus(Report::Status::INITIATED);
  state.updateMediaServerReachabilityIPState("udp", "turn:10.1.2.3:443", true);
  state.updateMediaServerReachabilityIPState("tcp", "turn:[2001:db8::1]:3478", false);
  state.updateMediaServerReachabilityTestStatus(Report::Status::COMPLETED);
  settle();
  EXPECT_THAT(reports.all(),
              ElementsAre(Report(), Report{{}, Report::Status::INITIATED}, Report{{}, Report::Status::INITIATED},
                          Report{{{"udp", "443", "10.1.2.3", ALLOWED}, {"tcp", "3478", "2001:db8::1", BLOCKED}},
                                 Report::Status::COMPLETED}));
}

TEST_F(SessionStateTest, NoRefreshIsLost) {
  const Observed refreshes(state.memberRefreshTrigger.stream());
  // Two equal triggers in a row must both arrive, so the stream may not merge repeated values.
  for (const bool trigger : {true, true, false}) state.refreshMembers(trigger);
  settle();
  EXPECT_THAT(refreshes.all(), ElementsAre(false, true, true, false));
}

}  // namespace
}  // namespace halvane::test
