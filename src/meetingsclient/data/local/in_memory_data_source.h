#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <halvane/meeting.h>
#include <halvane/notices.h>

#include "meetingsclient/domain/session_configuration.h"
#include "records/json_value.h"
#include "runtime/clock.h"
#include "runtime/shared_stream.h"
#include "runtime/value.h"
#include "support/slot.h"

namespace halvane {

/// Whether unmuting is forbidden, and by whom.
struct AudioRestriction {
  bool isRestricted = false;
  std::optional<std::string> userId = "";
  std::optional<std::string> userName = "";

  bool operator==(const AudioRestriction&) const = default;
};

/// Everything about the session that is not in the member database.
/// Any thread may use a `Value`, a `Slot` or a stream; the rest belongs to the session's strand.
class OndriMeetingsInMemoryDataSource {
 public:
  using Text = std::optional<std::string>;
  template <class T>
  using Notifier = Value<std::optional<T>>;

  static constexpr Duration ringTimeoutMillis = 35s;
  static constexpr auto ringAllKey = "RING_ALL_KEY";
  static constexpr auto retryStartKey = "RETRY_START_KEY";
  static constexpr auto retryOfferAudioKey = "RETRY_OFFER_AUDIO_KEY";
  static constexpr auto retryOfferVideoKey = "RETRY_OFFER_VIDEO_KEY";

  /// Its timers run in `parent`, and it is destroyed on that strand or after `parent` has been cancelled.
  explicit OndriMeetingsInMemoryDataSource(const Scope& parent);

  /// The server's time, or this machine's until the session is validated. From any thread.
  std::int64_t serverTimeInMillis() const;

  /// Publishes a copy of the report with this status and the entries recorded so far.
  void updateMediaServerReachabilityTestStatus(MediaServerReachabilityReport::Status status);
  /// Records the verdict on "host:port" or "[IPv6 address]:port", and publishes nothing.
  void updateMediaServerReachabilityIPState(std::string portName, std::string_view address, bool isReachable);

  /// Shows one of the five moderation notices, which hides the other four; or, given none or false, hides only it.
  template <class T>
  void showNotice(Value<T>& notifier, std::type_identity_t<T> notice) {
    if (notice) hideAllNotifiers();
    notifier.set(std::move(notice));
  }
  void hideAllNotifiers();

  /// Each shows its notice for 4 s. Without an id or a name nothing changes.
  void updateJoinedMemberNotifierState(Text userId, Text name);
  void updateLeftMemberNotifierState(Text userId, Text name);

  /// Replaces the time limit, counted from the meeting's start, and the minutes before it at which to warn.
  void updateMeetingDurationLimitData(std::int64_t timeLimit, const std::vector<std::int64_t>& warningMinutes);
  /// Shows each warning once, at most a second early. It replaces a timer that is running.
  void startMeetingExpiryTimer();

  /// Makes the member views attach their videos anew. Unlike a `Value`, it never swallows a write.
  void refreshMembers(bool trigger) { memberRefreshTrigger.emit(trigger); }

  // Who and where the session is.
  Slot<Text> conferenceId;
  Slot<std::shared_ptr<SessionConfiguration>> configuration;
  Slot<std::optional<std::int32_t>> maxActiveSpeakerCount;
  Text tolmDomain;
  Text tolmSubDomain;
  Text ipVersion;
  bool usePolling = false;
  OndriMeetingsState meetingsState = OndriMeetingsState::NONE;

  // The meeting as the server reports it.
  Value<Text> meetingTitle;
  Value<std::optional<std::int64_t>> meetingStartTime;
  Value<Text> primaryAdminId;
  Value<Text> primaryAdminName;
  Value<bool> isRecording;
  Value<bool> isMeetingEnded;
  Value<bool> showInviteMessageInActiveMeeting{true};
  std::int64_t meetingTimeLimit = -1;
  /// The elapsed times at which a warning is still to be shown.
  std::vector<std::int64_t> meetingDurationWarningTimes;

  // Network and media connections.
  Value<bool> isNetworkAvailable;
  Value<bool> isMeetingConnectionEstablished;
  Value<Text> mediaServerIp;
  /// Who is on the stage by the media server's last word and, at the same positions, on which streams.
  std::vector<std::string> stageUserIds;
  std::vector<std::string> stageStreamIds;
  /// What the last reachability test found, for the start and join calls.
  JsonObject addressMap;
  SharedStream<MediaServerReachabilityReport> mediaServerReachabilityReport{Replay::LATEST};
  Value<bool> isAudioUpStreamReconnecting;
  Value<bool> isAudioDownStreamReconnecting;
  Value<bool> isVideoUpStreamReconnecting;
  Value<bool> isVideoDownStreamReconnecting;
  Value<bool> isDataChannelReconnecting;
  Value<bool> isScreenShareUpStreamReconnecting;
  Value<bool> isScreenShareDownStreamReconnecting;

  // Screen share.
  Value<bool> isScreenSharingInProgress;
  /// The member whose screen this client receives.
  Value<Text> activeScreenShareId;
  Text screenShareType = "mobile";

  // Moderation.
  Value<bool> spotLightEnabled;
  Value<bool> otherSpeakersVisibilityRestrictedInSpotlight{true};
  Value<WaitingRoomStatus> waitingRoomRequestStatus{WaitingRoomStatus::ALLOWED};
  Value<bool> allAudioDisabled;
  /// The restriction of the whole meeting, and that of the local user.
  Value<AudioRestriction> enableAudioRestrictedAll;
  Value<AudioRestriction> enableAudioRestricted;
  Value<bool> isRingingAll;

  // Notices: the five of moderation, then the others.
  Value<bool> showEnableVideoRestrictedNotifier;
  Notifier<EnableAudioRestrictedNotifierData> showEnableAudioRestrictedNotifier;
  Notifier<PrimaryAdminAssignedNotifierData> showAssignedAsPrimaryAdminNotifier;
  Notifier<SecondaryAdminAssignedRemovedNotifierData> showSecondaryAdminAssignedRemovedNotifier;
  Notifier<AudioEnabledDisabledNotifierData> showAudioEnabledDisabledNotifier;
  Notifier<RecordingNotifierData> recordingNotifier;
  Notifier<RemovedMemberNotifierData> removedMemberNotifier;
  Notifier<MemberNotifierData> joinedMemberNotifier;
  Notifier<MemberNotifierData> leftMemberNotifier;
  Notifier<ExpiryDurationRemainsData> showLimitExpiryBannerNotifier;

  // Layout and grid.
  Value<MeetingLayout> meetingLayout{MeetingLayout::STAGE};
  Value<std::vector<std::string>> activeSpeakingMembers;
  SharedStream<bool> memberRefreshTrigger{Replay::LATEST};
  Value<std::int32_t> gridPageSize{8};
  Value<std::int32_t> currentGridPageNumber{1};
  Value<std::optional<std::int32_t>> gridPageCount;
  std::optional<std::map<std::int32_t, std::vector<std::string>>> gridPageUserIds;
  /// Stream id to user id: as the media server last reported the grid, and as the last subscription assigned it.
  std::map<std::string, std::string> gridStreamUserIds;
  std::map<std::string, std::string> subscribedStreamIds;

  // The repository's timed tasks, by key or user id.
  std::map<std::string, Job> retryTasks;
  std::map<std::string, Job> speakingResetTimers;
  std::map<std::string, Job> stopRingTimers;

 private:
  void showBriefly(Notifier<MemberNotifierData>& notifier, Job& timer, Text userId, Text name);
  void showDueWarnings();

  MediaServerReachabilityReport currentReachabilityReport_;
  Job joinedMemberNotifierJob_;
  Job leftMemberNotifierJob_;
  Job meetingExpiryTimerJob_;
  Scope scope_;
};

using SessionState = OndriMeetingsInMemoryDataSource;

}  // namespace halvane
