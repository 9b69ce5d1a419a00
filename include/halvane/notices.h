#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <halvane/record.h>
#include <halvane/vocabulary.h>

// Short-lived notices that drive a host's banners. Each has an observable, and stays until it is replaced or dismissed.
namespace halvane {

/// A member joined or left.
struct HALVANE_EXPORT MemberNotifierData {
  std::string ondriUserId;
  std::string name;
  bool isGuest = isGuestUserId(ondriUserId);

  bool operator==(const MemberNotifierData&) const = default;
};

/// A moderator disabled the user's audio, enabled it, or allowed the user to enable it.
struct HALVANE_EXPORT AudioEnabledDisabledNotifierData {
  enum class Status { DISABLED, ENABLED, ALLOW_ENABLE };

  Status status = Status::DISABLED;
  std::string actionUserId;
  std::string actionUserName;
  std::string primaryAdminId;

  bool operator==(const AudioEnabledDisabledNotifierData&) const = default;
};

/// Unmuting was restricted, for everyone or for the user.
struct HALVANE_EXPORT EnableAudioRestrictedNotifierData {
  enum class RestrictionScope { ALL, YOU };

  RestrictionScope scope = RestrictionScope::ALL;
  std::optional<std::string> actionUserId;
  std::optional<std::string> actionUserName;
  std::string primaryAdminId;

  bool operator==(const EnableAudioRestrictedNotifierData&) const = default;
};

/// The host role moved.
struct HALVANE_EXPORT PrimaryAdminAssignedNotifierData {
  struct PrimaryAdminDetail {
    std::string userId;
    std::string userName;
    MemberRole role = MemberRole::NONE;

    bool operator==(const PrimaryAdminDetail&) const = default;
  };

  PrimaryAdminDetail assignedPrimaryAdmin;
  PrimaryAdminDetail previousPrimaryAdmin;

  bool operator==(const PrimaryAdminAssignedNotifierData&) const = default;
};

/// Co-hosts were assigned and removed.
struct HALVANE_EXPORT SecondaryAdminAssignedRemovedNotifierData {
  struct SecondaryAdminDetail {
    std::string userId;
    std::string userName;

    bool operator==(const SecondaryAdminDetail&) const = default;
  };

  std::vector<SecondaryAdminDetail> assignedSecondaryAdmins;
  std::vector<SecondaryAdminDetail> removedSecondaryAdmins;
  std::string actionUserId;
  std::string actionUserName;
  std::string primaryAdminId;

  bool operator==(const SecondaryAdminAssignedRemovedNotifierData&) const = default;
};

/// Recording started or stopped.
struct HALVANE_EXPORT RecordingNotifierData {
  enum class RecordingAction { STARTED, STOPPED, AUTO_STARTED };

  RecordingAction status = RecordingAction::STARTED;
  std::string actionUserId;
  std::string actionUserName;

  bool operator==(const RecordingNotifierData&) const = default;
};

/// The user was removed from the meeting.
struct HALVANE_EXPORT RemovedMemberNotifierData {
  std::string actionUserId;
  std::string actionUserName;
  std::string primaryAdminId;

  bool operator==(const RemovedMemberNotifierData&) const = default;
};

/// A warning that the meeting nears its time limit.
struct HALVANE_EXPORT ExpiryDurationRemainsData {
  /// When the warning fired, in the server's milliseconds since 1970.
  std::int64_t triggerTime = 0;
  /// In milliseconds.
  std::int64_t remainingDuration = 0;

  bool operator==(const ExpiryDurationRemainsData&) const = default;
};

}  // namespace halvane
