#pragma once

#include "meetingsclient/data/lifecycle/lifecycle.h"
#include "meetingsclient/data/local_media/local_media.h"
#include "meetingsclient/data/ringing/ringing.h"
#include "meetingsclient/data/tolm/entities/member_events.h"
#include "meetingsclient/data/tolm/entities/moderation_events.h"
#include "runtime/async_mutex.h"

namespace halvane {

/// The events of members who come, go and change their roles. Rows are queued before anything is waited for, and a
/// notice that lacks a name is dropped without harm to the rest.
class RosterEvents {
 public:
  RosterEvents(Session& session, LocalMedia& localMedia, Ringing& ringing, Lifecycle& lifecycle)
      : session_(session), localMedia_(localMedia), ringing_(ringing), lifecycle_(lifecycle) {}

  Task<> newUserCreation(const HandleNewUserCreationResponse& event);
  Task<> userIn(HandleUserInResponse event);
  Task<> userOut(HandleUserOutResponse event);
  Task<> removeUser(const HandleRemoveUserResponse& event);
  Task<> switchedMemberType(const HandleSwitchedMemberTypeResponse& event);
  Task<> updateUserInfo(HandleUpdateUserInfoResponse event);
  Task<> replacedHost(HandleReplacedHostResponse event);
  Task<> modifiedCoHosts(HandleModifiedCoHostsResponse event);

 private:
  using Text = Session::Text;
  using UserIds = std::vector<std::string>;
  using CoHostDetails = std::vector<SecondaryAdminAssignedRemovedNotifierData::SecondaryAdminDetail>;

  Task<> ownUserOut(HandleUserOutResponse event);
  Task<> deleteMembers(const UserIds& userIds);
  /// Ends the handling of the member's arrival, if that is still waiting for the host to give a name.
  void dropArrival(const std::string& userId);
  void writeRole(const Text& userId, MemberRole role);
  void makeHost(const Text& userId);
  Task<> showHandOver(Text assignedId, Text previousId, MemberRole previousRole);
  Task<CoHostDetails> detailsOf(UserIds userIds);

  Session& session_;
  LocalMedia& localMedia_;
  Ringing& ringing_;
  Lifecycle& lifecycle_;
  AsyncMutex changingCoHosts_;
};

}  // namespace halvane
