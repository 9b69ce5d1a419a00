/*
 * Joins the values that a session was validated with, which never change, to live state behind a
 * pointer, which can. Plain accessors such as `uACLValue()` read the fixed values. Each permission
 * query fetches the user's current ACL through `currentUserACL()` and hands it to `UserACL` for
 * the decision, so no answer is kept here. Equality goes through `values()`, and so leaves out the
 * settings, the preferences and the observables.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <halvane/export.h>
#include <halvane/feature_flags.h>
#include <halvane/observable.h>
#include <halvane/permissions.h>

namespace halvane {

/// What the server says of the local user and the conference. The object is live: the engine and the host share it,
/// and its permissions follow the server's updates. Any thread may use it.
class HALVANE_EXPORT OndriMeetingsConfigurations {
 public:
  /// What the session was validated with. These alone make up equality, the hash, the text form and a copy.
  struct Values {
    std::optional<std::string> userId;
    std::optional<std::string> username;
    AclValue cACL;
    std::optional<std::string> uACLName;
    AclValue uACLValue;
    bool userSkipWaitingRoom = false;
    bool recordingEnabled = false;

    // Compares field by field. An absent text equals another absent one but differs from an empty
    // text, so a missing `userId` does not match a `userId` of "".
    bool operator==(const Values&) const = default;
  };

  explicit OndriMeetingsConfigurations(Values values);
  // Written out because a `std::unique_ptr` member rules out the implicit copy. Assignment is
  // ruled out too, as both data members are const.
  OndriMeetingsConfigurations(const OndriMeetingsConfigurations& other);
  // Has to be defined where `Live` is complete, since the `std::unique_ptr` needs the full type to
  // delete it.
  ~OndriMeetingsConfigurations();

  Values values() const;
  bool operator==(const OndriMeetingsConfigurations& other) const { return values() == other.values(); }
  std::string toString() const;

  const std::optional<std::string>& userId() const { return values_.userId; }
  const std::optional<std::string>& username() const { return values_.username; }
  AclValue cACL() const { return values_.cACL; }
  const std::optional<std::string>& uACLName() const { return values_.uACLName; }
  // Still gives the value from validation after the server has changed the user's ACL, so decide
  // by the permission queries below, not by this.
  AclValue uACLValue() const { return values_.uACLValue; }
  bool recordingEnabled() const { return values_.recordingEnabled; }
  bool userSkipWaitingRoom() const;
  // The new flag cannot go into `values_`, which is const, so `userSkipWaitingRoom()` is not a
  // plain read of that field like its neighbours.
  void setUserSkipWaitingRoom(bool skip);

  // An absent result is not the same as settings with every switch off, so test it before reading
  // a switch.
  std::optional<GlobalSettings> globalSettings() const;
  std::optional<UIPreference> uiPreference() const;

  /// Repeats a value that the server repeats.
  Observable<AclValue> conferenceACL() const;
  Observable<std::optional<std::string>> userACLName() const;
  Observable<AclValue> userACLValue() const;

  /// Milliseconds since 1970, by this machine's clock and by the server's.
  std::int64_t localTimeInMillis() const;
  std::int64_t serverTimeInMillis() const;

  // What the user may do now.
  bool isStartActionAllowed() const { return UserACL::isStartActionAllowed(currentUserACL()); }
  // Every query reads the ACL afresh. An update may fall between two calls, so a start and an end
  // permission asked in turn can come from different ACLs.
  bool isEndActionAllowed() const { return UserACL::isEndActionAllowed(currentUserACL()); }
  bool isRecordingActionAllowed() const { return UserACL::isRecordingActionAllowed(currentUserACL()); }
  bool isApproveRejectSpeakerActionAllowed() const {
    return UserACL::isApproveRejectSpeakerActionAllowed(currentUserACL());
  }
  bool isMuteUnMuteAllActionAllowed() const { return UserACL::isMuteUnMuteAllActionAllowed(currentUserACL()); }
  bool isRingActionAllowed() const { return UserACL::isRingActionAllowed(currentUserACL()); }
  bool isRingAllActionAllowed() const { return UserACL::isRingAllActionAllowed(currentUserACL()); }
  bool isScreenShareActionAllowed() const { return UserACL::isScreenShareActionAllowed(currentUserACL()); }
  bool isEndScreenShareActionAllowed() const { return UserACL::isEndScreenShareActionAllowed(currentUserACL()); }
  bool isViewEmotionsActionAllowed() const { return UserACL::isViewEmotionsActionAllowed(currentUserACL()); }
  bool isSendEmotionsActionAllowed() const { return UserACL::isSendEmotionsActionAllowed(currentUserACL()); }
  bool isSilentMember() const { return UserACL::isSilentMember(currentUserACL()); }
  bool isSkipWaitingRoomActionAllowed() const { return UserACL::isSkipWaitingRoomActionAllowed(currentUserACL()); }
  bool isApproveRejectJoinRequestActionAllowed() const {
    return UserACL::isApproveRejectJoinRequestActionAllowed(currentUserACL());
  }
  bool isJoinActionApproved() const { return UserACL::isJoinActionApproved(currentUserACL()); }
  bool isSwitchMemberModeActionAllowed() const { return UserACL::isSwitchMemberModeActionAllowed(currentUserACL()); }
  bool isSpotlightActionAllowed() const { return UserACL::isSpotlightActionAllowed(currentUserACL()); }
  bool isExcludeConferenceACL() const { return UserACL::isExcludeConferenceACL(currentUserACL()); }
  bool isOverrideRestrictScreenShare() const { return UserACL::isOverrideRestrictScreenShare(currentUserACL()); }
  bool isApproveRejectScreenShareRequestActionAllowed() const {
    return UserACL::isApproveRejectScreenShareRequestActionAllowed(currentUserACL());
  }

  // What the conference restricts now, for this user.
  bool conferenceWaitingRoomEnabled() const;
  bool conferenceDisableAudioAllRestricted() const;
  bool conferenceEnableAudioRestricted() const;
  bool conferenceEnableVideoRestricted() const;
  bool conferenceScreenShareRestricted() const;
  bool conferenceAssignSecondaryAdminRestricted() const;
  bool conferenceScreenShareBlocked() const;
  bool conferenceVideoRestricted() const;

 private:
  friend class SessionConfiguration;
  struct Live;

  AclValue currentUserACL() const;
  AclValue currentConferenceACL() const;

  const Values values_;
  // Only the pointer is const, not what it points to, so const methods too can change the live
  // state.
  const std::unique_ptr<Live> live_;
};

}  // namespace halvane
