/*
 * Keeps the member rows, the host's identity and the notices in step with members who arrive,
 * leave or change roles. An arrival has to wait for the host application to give a name, so it is
 * entered in the session's pendingArrivals meanwhile. Handlers that run during that wait either
 * leave their change in the entry, which userIn then prefers to its own event, or cancel the
 * arrival through dropArrival. Role changes go to the store first, then the own token is refreshed
 * if the own user is affected, and names for a notice are resolved last. Changes of co-hosts take
 * turns under a mutex, because each is computed from the stored rows.
 */
#include "meetingsclient/data/events/roster_events.h"

#include <algorithm>

#include "logging/client_log.h"
#include "meetingsclient/data/events/participants.h"
#include "meetingsclient/data/media/speakers.h"
#include "meetingsclient/data/tolm/mappers/mappers.h"

namespace halvane {
namespace {

using UserIds = std::vector<std::string>;

/// The role of a member who is not the host.
MemberRole roleAmong(const std::optional<CoHostsDetailsResponse>& coHosts, const Session::Text& userId) {
  // Without a list, or without a user id, the count is zero and the member is a participant.
  const bool isCoHost = coHosts && std::ranges::count(orEmpty(coHosts->userIds), userId) > 0;
  return isCoHost ? MemberRole::SECONDARY_ADMIN : MemberRole::PARTICIPANT;
}

UserIds without(UserIds userIds, const UserIds& others) {
  std::erase_if(userIds, [&](const auto& userId) { return std::ranges::count(others, userId) > 0; });
  return userIds;
}

}  // namespace

Task<> RosterEvents::newUserCreation(const HandleNewUserCreationResponse& event) {
  auto participants = readParticipants(orEmpty(event.participants));
  for (const auto& participant : participants) {
    // The ringing for an invited user stops before the row is written.
    if (participant.userId) ringing_.disposeStopRingTimer(*participant.userId);
  }
  return storeParticipants(&session_, std::move(participants));
}

Task<> RosterEvents::userIn(HandleUserInResponse event) {
  auto& state = session_.state;
  const auto userId = required(event.userId, "User id");
  // A second arrival of the same user replaces the first: the older job is cancelled, and the new
  // entry carries the job that runs now.
  dropArrival(userId);
  session_.pendingArrivals[userId] = {.job = Job::current()};
  const auto hostsName = co_await Session::askHostForName(userId);
  // The entry is taken out as soon as the name is there, with whatever other events left in it
  // during the wait. dropArrival removes an entry and cancels its job together, so a dropped
  // arrival is not meant to get this far.
  const auto [job, status, role, memberType] = session_.pendingArrivals.extract(userId).mapped();

  const auto audio = event.audio.value_or(MemberAudioResponse());
  // What was recorded during the wait wins over the event. If the event lists no co-hosts but
  // modifiedCoHosts named this user meanwhile, the row gets SECONDARY_ADMIN, not PARTICIPANT. The
  // primary admin id is also read after the wait, so a host appointed meanwhile counts. The event
  // must carry a member type even if another was recorded, because the argument of value_or is
  // evaluated either way. A missing video part counts as not muted.
  auto written = session_.store.updateSingleMember(
      session_.conferenceId(),
      {.ondriUserId = userId,
       .name = required(hostsName ? hostsName : event.userName, "User name"),
       .memberType = memberType.value_or(actualValueOf<MemberType>(required(event.memberType, "Member type"))),
       .role = state.primaryAdminId.get() == userId ? MemberRole::PRIMARY_ADMIN
                                                    : role.value_or(roleAmong(event.coHostsDetails, userId)),
       .audioEnabled = status.audioEnabled.value_or(session_.isMicrophoneOn(userId, !audio.muted)),
       .enableAudioRestricted = status.enableAudioRestricted.value_or(audio.unMuteRestricted),
       .videoEnabled = status.videoEnabled.value_or(session_.isCameraOn(userId, !event.video || !event.video->muted))},
      {event.firstJoinedTime, event.joinedTime});
  restoreStage(session_, [&](const auto& onStage) { return onStage == userId; });

  ringing_.disposeStopRingTimer(userId);
  state.showInviteMessageInActiveMeeting.set(false);
  if (session_.isOwnUser(userId)) {
    state.enableAudioRestricted.set({audio.unMuteRestricted, std::nullopt, std::nullopt});
  } else {
    state.updateJoinedMemberNotifierState(userId, event.userName);
  }
  // Awaited last, so that the notices and the state above do not wait for the store.
  co_await std::move(written);
}

Task<> RosterEvents::userOut(HandleUserOutResponse event) {
  if (session_.isOwnUser(event.userId)) co_return co_await ownUserOut(std::move(event));

  // An arrival that still waits for its name would otherwise write the member back after the
  // departure.
  if (event.userId) dropArrival(*event.userId);
  if (event.endReason == kUserKickedOut) {
    // A member who was removed loses all rows, while one who left keeps the member row with the
    // role NONE.
    session_.alongside(deleteMembers({required(event.userId, "User id")}));
  } else {
    writeRole(event.userId, MemberRole::NONE);
  }
  session_.state.updateLeftMemberNotifierState(event.userId, event.userName);
  if (!event.assignedHost) co_return;

  const auto& assigned = *event.assignedHost;
  // The departure of a host names a successor, who is made host before anything is waited for.
  makeHost(assigned.userId);
  if (session_.isOwnUser(assigned.userId)) {
    session_.alongside(localMedia_.updateOwnPermissions(assigned.aclName, assigned.aclValue));
    co_await refreshOwnToken(&session_);
  }
  // The previous host appears in the notice with NONE, as there is no new role to show.
  if (event.previousHost) co_await showHandOver(assigned.userId, event.previousHost->userId, MemberRole::NONE);
}

Task<> RosterEvents::ownUserOut(HandleUserOutResponse event) {
  // A notice is prepared only for a removal that names who did it. A timeout or a missing value
  // inside the try block drops the notice, and the end below follows in either case.
  if (event.endReason == kUserKickedOut && event.actionUserId) {
    try {
      // The end must not hang on a host that is slow to give the name.
      const auto name = co_await withTimeout(2s, session_.resolveDisplayName(event.actionUserId));
      session_.state.removedMemberNotifier.set(
          RemovedMemberNotifierData{*event.actionUserId, required(name, "The remover's name"),
                                    required(session_.state.primaryAdminId.get(), "Primary admin id")});
    } catch (const std::exception&) {
      Log::e("The notice of the removal was dropped", std::current_exception());
    }
  }
  co_await lifecycle_.endedByServer();
}

Task<> RosterEvents::removeUser(const HandleRemoveUserResponse& event) {
  if (!event.userIds) return nothing();
  // If the own user is among the ids, the session ends as a whole, and the rows of the others
  // named are not deleted one by one here.
  return session_.isOwnUserAmong(*event.userIds) ? lifecycle_.endedByServer() : deleteMembers(*event.userIds);
}

void RosterEvents::dropArrival(const std::string& userId) {
  // The entry leaves the map before the cancellation, so code that the cancellation resumes does
  // not find it there. For a user without a waiting arrival this does nothing.
  if (const auto arrival = session_.pendingArrivals.extract(userId)) arrival.mapped().job.cancel();
}

Task<> RosterEvents::deleteMembers(const UserIds& userIds) {
  // Arrivals are dropped first, or one of them could write its row again after the deletion.
  for (const auto& userId : userIds) dropArrival(userId);
  auto& store = session_.store;
  const auto conferenceId = session_.conferenceId();
  return allOf({store.deleteSpeakRequests(conferenceId, userIds), store.deleteWaitingRequests(conferenceId, userIds),
                store.deleteMeetingMembers(conferenceId, userIds),
                store.deleteSpotLightMembers(conferenceId, userIds)});
}

Task<> RosterEvents::switchedMemberType(const HandleSwitchedMemberTypeResponse& event) {
  // This event spells the type by its name, not by its wire string.
  for (const auto type : entries<MemberType>) {
    if (event.memberType != nameOf(type)) continue;
    const auto userId = required(event.userId, "User id");
    // A waiting arrival would later write the type from its own event over this one, so the change
    // is recorded in both places.
    if (auto* arrival = session_.pendingArrivalOf(userId)) arrival->memberType = type;
    return session_.store.updateMemberType(session_.conferenceId(), userId, type);
  }
  throw OndriMeetingsClientException("Unknown member type");
}

Task<> RosterEvents::updateUserInfo(HandleUpdateUserInfoResponse event) {
  const auto participant = required(event.participant, "Participant");
  if (session_.isOwnUser(participant.userId))
    session_.alongside(localMedia_.updateOwnPermissions(participant.aclName, participant.aclValue));

  const auto conferenceId = session_.conferenceId();
  std::optional<MemberType> storedType;
  if (!participant.aclValue)
    storedType =
        co_await session_.store.getMemberTypeById(conferenceId, required(participant.userId, "User id")).once();
  // The stored type is looked up only for a participant without an ACL value. With an ACL value,
  // or if no type is stored, the mapper gets SILENT.
  const auto member = co_await toDomainEntity(participant, storedType.value_or(MemberType::SILENT));
  co_await session_.store.updateMembersInfo(conferenceId, {member});
}

Task<> RosterEvents::replacedHost(HandleReplacedHostResponse event) {
  // The list decides what the previous host becomes: a co-host if it names that id, otherwise a
  // participant.
  const auto previousRole = roleAmong(event.coHostsDetails, event.previousHostId);
  writeRole(event.previousHostId, previousRole);
  makeHost(event.assignedHostId);
  if (session_.isOwnUser(event.previousHostId) || session_.isOwnUser(event.assignedHostId))
    co_await refreshOwnToken(&session_);
  co_await showHandOver(event.assignedHostId, event.previousHostId, previousRole);
}

void RosterEvents::writeRole(const Text& userId, MemberRole role) {
  // A missing id is logged rather than thrown, so the handler goes on with its other steps, such
  // as the notice that a member has left.
  if (!userId) return Log::e(fmt::format("An event gives the role {} to nobody", nameOf(role)));
  session_.alongside(session_.store.updateMemberRole(session_.conferenceId(), *userId, role));
}

void RosterEvents::makeHost(const Text& userId) {
  session_.state.primaryAdminId.set(userId);
  // The name belongs to the earlier host and would otherwise stand beside the new id.
  session_.state.primaryAdminName.set(std::nullopt);
  writeRole(userId, MemberRole::PRIMARY_ADMIN);
}

// The ids are taken by value, because the coroutine reads them again after waiting for both names.
// If an id or a name is missing, just the notice is dropped; the roles have already been passed to
// the store.
Task<> RosterEvents::showHandOver(Text assignedId, Text previousId, MemberRole previousRole) {
  if (!assignedId || !previousId) co_return;
  const auto assignedName = co_await session_.resolveDisplayName(assignedId);
  const auto previousName = co_await session_.resolveDisplayName(previousId);
  if (!assignedName || !previousName) co_return;
  session_.state.showNotice(session_.state.showAssignedAsPrimaryAdminNotifier,
                            PrimaryAdminAssignedNotifierData{{*assignedId, *assignedName, MemberRole::PRIMARY_ADMIN},
                                                             {*previousId, *previousName, previousRole}});
}

Task<> RosterEvents::modifiedCoHosts(HandleModifiedCoHostsResponse event) {
  // An event that does not say who acted is ignored entirely, its role changes included.
  if (!event.actionUserId) co_return;
  auto& state = session_.state;
  const auto conferenceId = session_.conferenceId();
  const auto wanted = required(event.coHostUserIds, "The list of co-hosts");
  // Each waiting arrival gets an explicit role, so that its older event cannot undo this list. The
  // host is not demoted by this, since userIn compares the primary admin id first.
  for (auto& [userId, arrival] : session_.pendingArrivals) {
    arrival.role = std::ranges::count(wanted, userId) > 0 ? MemberRole::SECONDARY_ADMIN : MemberRole::PARTICIPANT;
  }

  // Each event is a difference to the rows that the one before it left.
  auto turn = co_await changingCoHosts_.lock();
  const auto current = co_await session_.store.getSecondaryAdminUserIds(conferenceId).once();
  // The host keeps its role whether or not the list names it, so its id is neither added nor removed.
  const UserIds host{state.primaryAdminId.get().value_or("")};
  // With "a" and "b" stored and "b", "c" wanted, "c" is added, "a" is removed and "b" is left
  // untouched.
  const auto added = without(without(wanted, current), host);
  const auto removed = without(without(current, wanted), host);
  session_.alongside(allOf({session_.store.changeSecondaryAdminsAsParticipants(conferenceId, removed),
                            session_.store.changeMemberRolesAsSecondaryAdmins(conferenceId, added)}));
  // The turn ends once both changes are passed on, so the next event need not wait for this one's
  // token and names.
  turn.reset();
  if (session_.isOwnUserAmong(added) || session_.isOwnUserAmong(removed)) co_await refreshOwnToken(&session_);

  auto assignedDetails = co_await detailsOf(added);
  auto removedDetails = co_await detailsOf(removed);
  const auto actorName = co_await session_.resolveDisplayName(event.actionUserId);
  if (!actorName) co_return;
  state.showNotice(state.showSecondaryAdminAssignedRemovedNotifier,
                   SecondaryAdminAssignedRemovedNotifierData{std::move(assignedDetails), std::move(removedDetails),
                                                             *event.actionUserId, *actorName,
                                                             required(state.primaryAdminId.get(), "Primary admin id")});
}

Task<RosterEvents::CoHostDetails> RosterEvents::detailsOf(UserIds userIds) {
  CoHostDetails named;
  for (const auto& userId : userIds) {
    const auto name = co_await session_.resolveDisplayName(userId);
    // A co-host without a name stays in the notice with an empty one, whereas a missing name for
    // the actor drops the whole notice.
    named.push_back({userId, name.value_or("")});
  }
  co_return named;
}

}  // namespace halvane
