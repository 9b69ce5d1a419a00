/*
 * Holds the session state that is kept outside the database, by writing observable values and
 * running short timers in a scope tied to the caller's. Reachability verdicts pile up in one
 * private report and go out with the next status change. The time limit, the warning times and the
 * meeting's start come together in the expiry timer, which goes by the configuration's clock once
 * there is one. A running timer is cancelled before its successor is launched.
 */
#include "meetingsclient/data/local/in_memory_data_source.h"

#include <algorithm>

namespace halvane {
namespace {

constexpr Duration kNoticeTime = 4s;
constexpr Duration kExpiryTick = 1s;

/// Keeps the arithmetic on a server's times from overflowing. The bound lies thousands of years away.
std::int64_t bounded(std::int64_t time) {
  // Multiplied by the 60,000 milliseconds of a minute, 2^46 gives about 4.2e18, still below the
  // 64-bit limit of about 9.2e18.
  constexpr std::int64_t kBound = std::int64_t{1} << 46;
  return std::clamp(time, -kBound, kBound);
}

}  // namespace

SessionState::OndriMeetingsInMemoryDataSource(const Scope& parent) : scope_(parent, parent.executor()) {
  mediaServerReachabilityReport.emit(currentReachabilityReport_);
  refreshMembers(false);
}

std::int64_t SessionState::serverTimeInMillis() const {
  const auto current = configuration.get();
  return current ? current->serverTimeInMillis() : nowMillis();
}

void SessionState::updateMediaServerReachabilityTestStatus(MediaServerReachabilityReport::Status status) {
  currentReachabilityReport_.testStatus = status;
  mediaServerReachabilityReport.emit(currentReachabilityReport_);
}

void SessionState::updateMediaServerReachabilityIPState(std::string portName, std::string_view address,
                                                        bool isReachable) {
  // "[::1]:443" splits at its last colon into "[::1]" and "443". A bare "[::1]" ends in a bracket,
  // so none of its colons is taken for the port's and the port stays empty.
  const auto colon = address.ends_with(']') ? address.npos : address.rfind(':');
  auto host = address.substr(0, colon);
  if (host.ends_with(']')) {
    host.remove_suffix(1);
    host.remove_prefix(host.find('[') + 1);
  } else {
    // Without a further colon, npos + 1 wraps to 0 and the host stays whole.
    host.remove_prefix(host.rfind(':') + 1);
  }
  using Status = MediaServerReachabilityReport::MediaServerIPState::Status;
  currentReachabilityReport_.ipStates.push_back({
      .portName = std::move(portName),
      .portNumber = std::string(colon == address.npos ? "" : address.substr(colon + 1)),
      .ipAddress = std::string(host),
      .status = isReachable ? Status::ALLOWED : Status::BLOCKED,
  });
}

void SessionState::hideAllNotifiers() {
  showAssignedAsPrimaryAdminNotifier.set(std::nullopt);
  showEnableAudioRestrictedNotifier.set(std::nullopt);
  showEnableVideoRestrictedNotifier.set(false);
  showAudioEnabledDisabledNotifier.set(std::nullopt);
  showSecondaryAdminAssignedRemovedNotifier.set(std::nullopt);
}

void SessionState::updateJoinedMemberNotifierState(Text userId, Text name) {
  showBriefly(joinedMemberNotifier, joinedMemberNotifierJob_, std::move(userId), std::move(name));
}

void SessionState::updateLeftMemberNotifierState(Text userId, Text name) {
  showBriefly(leftMemberNotifier, leftMemberNotifierJob_, std::move(userId), std::move(name));
}

void SessionState::showBriefly(Notifier<MemberNotifierData>& notifier, Job& timer, Text userId, Text name) {
  if (!userId || !name) return;
  // Otherwise the timer of an earlier notice would clear this one before its time is up.
  timer.cancel();
  notifier.set(MemberNotifierData{.ondriUserId = std::move(*userId), .name = std::move(*name)});
  timer = scope_.launch([&notifier]() -> Task<> {
    co_await delay(kNoticeTime);
    notifier.set(std::nullopt);
  });
}

void SessionState::updateMeetingDurationLimitData(std::int64_t timeLimit,
                                                  const std::vector<std::int64_t>& warningMinutes) {
  meetingTimeLimit = bounded(timeLimit);
  meetingDurationWarningTimes.clear();
  for (const auto minutes : warningMinutes) {
    // A limit of 3,600,000 ms and a warning at 5 minutes give an elapsed time of 3,300,000 ms.
    meetingDurationWarningTimes.push_back(meetingTimeLimit - bounded(minutes) * Duration(1min).count());
  }
}

void SessionState::startMeetingExpiryTimer() {
  meetingExpiryTimerJob_.cancel();
  meetingExpiryTimerJob_ = scope_.launch([this]() -> Task<> {
    // The first check comes before any wait. While the start time is unknown the list stays full
    // and the loop keeps ticking; once the list is empty the loop ends, and warnings set later
    // need a new start.
    for (showDueWarnings(); !meetingDurationWarningTimes.empty(); showDueWarnings()) co_await delay(kExpiryTick);
  });
}

void SessionState::showDueWarnings() {
  const auto start = meetingStartTime.get();
  if (!start) return;
  const auto now = serverTimeInMillis();
  const auto elapsed = bounded(now) - bounded(*start);
  // Erasing is what makes a warning appear once. Warnings that fall due in the same check share
  // one banner.
  if (std::erase_if(meetingDurationWarningTimes, [&](auto due) { return due <= elapsed + kExpiryTick.count(); }) > 0) {
    showLimitExpiryBannerNotifier.set(ExpiryDurationRemainsData{now, meetingTimeLimit - elapsed});
  }
}

}  // namespace halvane
