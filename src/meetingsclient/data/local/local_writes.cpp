/*
 * Turns changes to the locally stored meeting state into bodies of table calls and hands them to
 * write(), which runs them through the executors and returns the Task. The bodies hold copies of
 * their arguments, so they don't depend on the caller's objects once the method has returned.
 * Roster updates build a full row with newRow for a member who is not stored yet and change chosen
 * columns for one who is, so that stage, grid and speaking data written by other methods survives.
 * Ring times are also kept in latestRingTimes_, a map in memory that changes at the moment of the
 * call, ahead of the table write.
 */
#include <algorithm>

#include "meetingsclient/data/local/tables.h"

namespace halvane {
namespace {

using Store = MeetingsLocalDataSource;

// A missing name, an empty one and the exact text "unknown" all count as no name, and the roster
// updates then keep the name already stored. The comparison is case-sensitive, so "Unknown" passes
// as a real name.
bool hasKnownName(const OndriMeetingsMember& member) {
  return member.name && !member.name->empty() && *member.name != "unknown";
}

bool isAdmin(MemberRole role) { return role == MemberRole::PRIMARY_ADMIN || role == MemberRole::SECONDARY_ADMIN; }

}  // namespace

// The row starts off the stage, at kOffStage, and is stamped with the current serverTime().
// Columns not named here, such as ringing and gridPageNumber, keep the entity's defaults. Writing
// this row over a stored one would therefore lose the stage position and the added time, which is
// why updateMembersInfo and updateSingleMember ask hasMember first.
MeetingsMemberEntity Store::Tables::newRow(const std::string& confId, const Member& member, JoinedTimes times) const {
  return {{.confId = confId,
           .userId = member.ondriUserId,
           .name = member.name,
           .viewType = member.viewType,
           .memberType = member.memberType,
           .role = member.role,
           .audioEnabled = member.audioEnabled,
           .enableAudioRestricted = member.enableAudioRestricted,
           .videoEnabled = member.videoEnabled,
           .speaking = member.speaking,
           .addedTime = serverTime(),
           .stagePosition = kOffStage,
           .stageStreamId = member.stageStreamId,
           .gridStreamId = member.gridStreamId,
           .firstJoinedTime = times.firstJoinedTime,
           .joinedTime = times.joinedTime}};
}

// The query is an existence test, so there is a result to fetch for an absent member too, as
// executeAsOne needs. It is called from inside write bodies, next to the insert or update that
// depends on the answer.
bool Store::Tables::hasMember(const std::string& confId, const Member& member) const {
  return members.isMemberUserViewTypeAvailable(confId, member.ondriUserId).executeAsOne();
}

// The common path of the table changes in this class. A body may make several table calls, and
// they all go to the executors as one transact call.
Task<> Store::write(std::function<void(const Tables&)> body) {
  // The lambda takes its own copy of tables_ and owns the body, so it doesn't reach back through
  // this when it runs.
  return reads_.executors->transact([tables = tables_, body = std::move(body)] { body(*tables); });
}

// A stored row of the same member is replaced as a whole, so its stage position, pinning and audio
// weight are lost. updateSingleMember keeps them.
Task<> Store::insertOrReplaceMeetingMember(std::string confId, Member member) {
  return write([=](const Tables& tables) {
    tables.members.insertOrReplaceMeetingMember(std::nullopt, tables.newRow(confId, member));
  });
}

// For members already stored this changes the member type, the ringing flag and, if known, the
// name. Role, microphone, camera and joined times stay as they are, even if the given member
// carries other values.
Task<> Store::updateMembersInfo(std::string confId, Members members) {
  return write([confId, members = std::move(members)](const Tables& tables) {
    for (const auto& member : members) {
      if (!tables.hasMember(confId, member)) {
        tables.members.insertOrIgnoreMeetingMember(std::nullopt, tables.newRow(confId, member));
        // A new row already holds all that the member brings, so the updates below are skipped. If
        // the same user comes twice in the list, the second entry finds the row and takes the
        // update path.
        continue;
      }
      if (hasKnownName(member)) {
        tables.members.updateNameAndMemberType(member.memberType, member.name, confId, member.ondriUserId);
      } else {
        // Without a usable name the name column is left out of the statement, so a stored "Ann" is
        // not overwritten by "unknown".
        tables.members.updateMemberType(member.memberType, confId, member.ondriUserId);
      }
      // A member who is listed again no longer counts as being rung.
      tables.members.updateRingingStatus(false, confId, member.ondriUserId);
    }
  });
}

// Unlike updateMembersInfo, this also writes role, media flags and joined times for a member
// already stored. The times are written as given, so the caller must pass both each time.
Task<> Store::updateSingleMember(std::string confId, Member member, JoinedTimes times) {
  return write([=](const Tables& tables) {
    if (!tables.hasMember(confId, member)) {
      return tables.members.insertOrReplaceMeetingMember(std::nullopt, tables.newRow(confId, member, times));
    }
    const auto& id = member.ondriUserId;
    const MediaFlags flags{member.audioEnabled, member.enableAudioRestricted, member.videoEnabled};
    if (hasKnownName(member)) {
      // The name comes before the member type here, while updateNameAndMemberType takes them the
      // other way round.
      tables.members.updateNameMemberTypeMicCamStatusRoleAndJoinedTimes(member.name, member.memberType, flags,
                                                                        member.role, times, confId, id);
    } else {
      tables.members.updateMemberTypeMicCamStatusRoleAndJoinedTimes(member.memberType, flags, member.role, times,
                                                                    confId, id);
    }
    tables.members.updateRingingStatus(false, confId, id);
  });
}

// Needs no hasMember query: a single statement per member inserts the row or refreshes the one in
// its way. Members missing from the list are not removed.
Task<> Store::syncMembers(std::string confId, std::vector<ListedMember> members) {
  return write([confId, members = std::move(members)](const Tables& tables) {
    for (const auto& listed : members) {
      auto row = tables.newRow(confId, listed.member, listed.times);
      // Whoever is listed and is not an admin is stored as a participant, whatever other role came
      // with the member.
      if (!isAdmin(row.role)) row.role = MemberRole::PARTICIPANT;
      // These three values count for a new row, where a flag missing from the status falls back to
      // the member's own. For a stored row the optionals passed below decide instead. Say the
      // status has no audioEnabled, the member says false and the stored row says true: an insert
      // would write false, but the refresh keeps true.
      row.audioEnabled = listed.status.audioEnabled.value_or(row.audioEnabled);
      row.enableAudioRestricted = listed.status.enableAudioRestricted.value_or(row.enableAudioRestricted);
      row.videoEnabled = listed.status.videoEnabled.value_or(row.videoEnabled);
      // An empty optional means "keep the stored value", so an unknown name is turned into nullopt
      // here, while the row itself still carries it for an insert.
      tables.members.insertOrRefreshMeetingMember(row, {.name = hasKnownName(listed.member) ? row.name : std::nullopt,
                                                        .audioEnabled = listed.status.audioEnabled,
                                                        .enableAudioRestricted = listed.status.enableAudioRestricted,
                                                        .videoEnabled = listed.status.videoEnabled});
      // The request gets the same time as the row. A false flag leaves an earlier request in
      // place, as nothing is deleted here.
      if (listed.hasRequestedToSpeak) {
        tables.speak.insertOrReplaceSpeakRequestMember(std::nullopt, confId, row.userId, row.addedTime);
      }
    }
  });
}

// Each flag is written by its own statement and only if present, so an absent one leaves its
// column alone. With all three absent the body changes nothing.
Task<> Store::updateMediaStatus(std::string confId, std::string userId, MediaStatus status) {
  return write([=](const Tables& tables) {
    if (status.audioEnabled) tables.members.updateMicStatus(*status.audioEnabled, confId, userId);
    if (status.enableAudioRestricted)
      tables.members.updateEnableAudioRestrictedStatus(*status.enableAudioRestricted, confId, userId);
    if (status.videoEnabled) tables.members.updateCameraStatus(*status.videoEnabled, confId, userId);
  });
}

// Pairs users and streams by index and takes everyone else off the stage. The order of userIds is
// the order on the stage: users {a, b} with streams {s1, s2, s3} give a position 1 with s1 and b
// position 2 with s2, and s3 goes unused.
Task<> Store::updateStageParticipants(std::string confId, UserIds userIds, std::vector<std::string> streamIds) {
  return write([=](const Tables& tables) {
    for (std::size_t i = 0; i < userIds.size(); ++i) {
      // Checked before streamIds[i] is read. With two users and one stream the first user is
      // updated, then i = 1 equals the size and the exception leaves the body before the reset
      // below.
      if (i == streamIds.size()) throw OndriMeetingsClientException("The stage has more members than streams");
      // Positions start at 1, so a position up to the speaker count is on the stage, as
      // getMeetingMemberByIdIfOutOfStage compares them.
      tables.members.updateStageStreamIdsPosition(static_cast<std::int64_t>(i) + 1, streamIds[i], confId, userIds[i]);
    }
    tables.members.resetStagePosition(confId, userIds);
  });
}

// Puts the given users on one grid page and clears page and stream for all others in the
// conference. The map is keyed by stream, so a user with two streams is written twice and ends
// with the one whose id sorts last.
Task<> Store::updateGridPageDetails(std::string confId, std::int32_t pageNumber,
                                    std::map<std::string, std::string> streamUsers, UserIds skippedUserIds) {
  return write([=](const Tables& tables) {
    UserIds onPage;
    for (const auto& [streamId, userId] : streamUsers) {
      // Skipped users are added too. They are not written, but they must be in this list or the
      // reset below would clear the page and stream they already have.
      onPage.push_back(userId);
      if (std::ranges::count(skippedUserIds, userId) == 0) {
        tables.members.updateGridPageDetails(pageNumber, streamId, confId, userId);
      }
    }
    tables.members.resetGridPageDetails(confId, onPage);
  });
}

Task<> Store::insertOrReplaceWaitingRequestMember(std::string confId, RequestType requestType, std::string userId) {
  return insertOrReplaceWaitingRequestMembers(std::move(confId), requestType, {std::move(userId)});
}

Task<> Store::insertOrReplaceWaitingRequestMembers(std::string confId, RequestType requestType, UserIds userIds) {
  return write([=](const Tables& tables) {
    for (const auto& userId : userIds) {
      // The time is read anew for each user, so entries of one call may differ slightly.
      tables.waiting.insertOrReplaceWaitingRequestMember(std::nullopt, confId, userId, requestType,
                                                         tables.serverTime());
    }
  });
}

Task<> Store::insertOrReplaceSpeakRequestMember(std::string confId, std::string userId) {
  return write([=](const Tables& tables) {
    tables.speak.insertOrReplaceSpeakRequestMember(std::nullopt, confId, userId, tables.serverTime());
  });
}

Task<> Store::insertOrReplaceSpotlightMembers(std::string confId, UserIds userIds) {
  return write([=](const Tables& tables) {
    for (const auto& userId : userIds) {
      tables.spotlight.insertOrReplaceSpotlightMember(std::nullopt, confId, userId, tables.serverTime());
    }
  });
}

// The view type is part of what identifies a row, so a user's screen share can be deleted while
// the user's own row stays.
Task<> Store::deleteMeetingMember(std::string confId, std::string userId, ViewType viewType) {
  return write([=](const Tables& tables) { tables.members.deleteMeetingMember(confId, userId, viewType); });
}

// Removes the USER rows of these members and leaves rows of other view types.
Task<> Store::deleteMeetingMembers(std::string confId, UserIds userIds) {
  return write([=](const Tables& tables) {
    for (const auto& userId : userIds) tables.members.deleteMeetingMember(confId, userId, ViewType::USER);
  });
}

Task<> Store::changeSecondaryAdminsAsParticipants(std::string confId, UserIds userIds) {
  return write([=](const Tables& tables) { tables.members.changeSecondaryAdminsAsParticipants(confId, userIds); });
}

Task<> Store::changeMemberRolesAsSecondaryAdmins(std::string confId, UserIds userIds) {
  return write([=](const Tables& tables) { tables.members.changeMemberRolesAsSecondaryAdmins(confId, userIds); });
}

// Adds to what is stored: users not in the list keep their speaking flag until resetSpeaking is
// called for them.
Task<> Store::updateAudioWeightAndSpeaking(std::string confId, UserIds userIds) {
  return write([=](const Tables& tables) { tables.members.updateAudioWeightAndSpeaking(confId, userIds); });
}

Task<> Store::resetSpeaking(std::string confId, std::string userId) {
  return write([=](const Tables& tables) { tables.members.resetSpeaking(confId, userId); });
}

Task<> Store::updateMemberType(std::string confId, std::string userId, MemberType memberType) {
  return write([=](const Tables& tables) { tables.members.updateMemberType(memberType, confId, userId); });
}

Task<> Store::updateMemberRole(std::string confId, std::string userId, MemberRole role) {
  return write([=](const Tables& tables) { tables.members.updateMemberRole(role, confId, userId); });
}

Task<> Store::updateMicStatus(std::string confId, std::string userId, bool audioEnabled) {
  return write([=](const Tables& tables) { tables.members.updateMicStatus(audioEnabled, confId, userId); });
}

Task<> Store::updateCameraStatus(std::string confId, std::string userId, bool videoEnabled) {
  return write([=](const Tables& tables) { tables.members.updateCameraStatus(videoEnabled, confId, userId); });
}

Task<> Store::updateEnableAudioRestrictedStatus(std::string confId, std::string userId, bool restricted) {
  return write(
      [=](const Tables& tables) { tables.members.updateEnableAudioRestrictedStatus(restricted, confId, userId); });
}

// Passing nullopt clears the stream of the user's screen share row.
Task<> Store::updateScreenShareStreamId(std::string confId, std::string userId, std::optional<std::string> streamId) {
  return write([=](const Tables& tables) { tables.members.updateScreenShareStreamId(streamId, confId, userId); });
}

Task<> Store::updateEnableAudioRestrictedStatusForAll(std::string confId, bool restricted, UserIds excludedUserIds) {
  return write([=](const Tables& tables) {
    tables.members.updateEnableAudioRestrictedStatusForAll(restricted, confId, excludedUserIds);
  });
}

Task<> Store::disableMicStatusForAll(std::string confId, UserIds excludedUserIds) {
  return write([=](const Tables& tables) { tables.members.disableMicStatusForAll(confId, excludedUserIds); });
}

Task<> Store::updateRingingStatus(std::string confId, bool ringing, std::string userId) {
  return write([=](const Tables& tables) { tables.members.updateRingingStatus(ringing, confId, userId); });
}

Task<> Store::updateRingingAllStatus(std::string confId, bool ringing, UserIds excludedUserIds) {
  return write([=](const Tables& tables) { tables.members.updateRingingAllStatus(ringing, confId, excludedUserIds); });
}

Task<> Store::updateStopRingingAllStatus(std::string confId) {
  return write([=](const Tables& tables) { tables.members.updateStopRingingAllStatus(confId); });
}

// Empties the table for all conferences, not just the current one.
Task<> Store::clearMeetingMembers() {
  return write([](const Tables& tables) { tables.members.clearMeetingMembers(); });
}

Task<> Store::changeWaitingRequestAsApproved(std::string confId, std::string userId) {
  return write([=](const Tables& tables) { tables.waiting.changeRequestAsApproved(confId, userId); });
}

Task<> Store::changeWaitingRequestsAsApproved(std::string confId, UserIds userIds) {
  return write([=](const Tables& tables) { tables.waiting.changeRequestsAsApproved(confId, userIds); });
}

Task<> Store::changeWaitingRequestAsRejected(std::string confId, std::string userId) {
  return write([=](const Tables& tables) { tables.waiting.changeRequestAsRejected(confId, userId); });
}

Task<> Store::changeWaitingRequestsAsRejected(std::string confId, UserIds userIds) {
  return write([=](const Tables& tables) { tables.waiting.changeRequestsAsRejected(confId, userIds); });
}

// The query takes one user at a time, so the loop stays inside the body and the whole list still
// makes one transact call.
Task<> Store::deleteWaitingRequests(std::string confId, UserIds userIds) {
  return write([=](const Tables& tables) {
    for (const auto& userId : userIds) tables.waiting.deleteWaitingRequests(confId, userId);
  });
}

Task<> Store::clearAllWaitingRequests() {
  return write([](const Tables& tables) { tables.waiting.clearWaitingRequestMembers(); });
}

Task<> Store::deleteSpeakRequest(std::string confId, std::string userId) {
  return write([=](const Tables& tables) { tables.speak.deleteSpeakRequest(confId, userId); });
}

Task<> Store::deleteSpeakRequests(std::string confId, UserIds userIds) {
  return write([=](const Tables& tables) {
    for (const auto& userId : userIds) tables.speak.deleteSpeakRequest(confId, userId);
  });
}

Task<> Store::clearAllSpeakRequests() {
  return write([](const Tables& tables) { tables.speak.clearSpeakRequestMembers(); });
}

Task<> Store::deleteSpotLightMember(std::string confId, std::string userId) {
  return write([=](const Tables& tables) { tables.spotlight.deleteSpotLightMember(confId, userId); });
}

Task<> Store::deleteSpotLightMembers(std::string confId, UserIds userIds) {
  return write([=](const Tables& tables) {
    for (const auto& userId : userIds) tables.spotlight.deleteSpotLightMember(confId, userId);
  });
}

// Limited to one conference, while clearSpotLightMembers takes no conference id.
Task<> Store::deleteAllSpotLightMembers(std::string confId) {
  return write([=](const Tables& tables) { tables.spotlight.deleteAllSpotLightMembers(confId); });
}

Task<> Store::clearSpotLightMembers() {
  return write([](const Tables& tables) { tables.spotlight.clearSpotLightMembers(); });
}

// Accepts a message only if it is strictly newer than the latest one logged for this conference
// and key. With 500 logged, 500 is refused as a repeat and 501 passes. With nothing logged the
// limit is 0, so a time of 0 or less is refused. The answer comes from memory, without a query.
bool Store::isValidRingLogEntry(const std::string& confId, const std::string& key, std::int64_t messageTime) const {
  const auto latest = latestRingTimes_.find({confId, key});
  return messageTime > (latest == latestRingTimes_.end() ? 0 : latest->second);
}

// The map is updated before the write is handed over, so isValidRingLogEntry refuses a repeat even
// while the table write is still pending.
Task<> Store::insertOrIgnoreMeetingMemberRingLog(std::string confId, bool ringing, std::string key,
                                                 std::int64_t messageTime) {
  auto& latest = latestRingTimes_[{confId, key}];
  // Taking the maximum keeps a late message from moving the limit back: after 500, logging 300
  // leaves 500.
  latest = std::max(latest, messageTime);
  return write([=](const Tables& tables) {
    tables.ringLog.insertOrIgnoreMeetingMemberRingLog(std::nullopt, confId, key, ringing, messageTime);
  });
}

// The limits in memory must go together with the table, or messages would still be measured
// against entries that no longer exist.
Task<> Store::clearMeetingsMemberRingLogs() {
  latestRingTimes_.clear();
  return write([](const Tables& tables) { tables.ringLog.clearMeetingsMemberRingLogs(); });
}

// Combines five separate writes, each with its own transact call, rather than one shared body. The
// ring times in memory are gone as soon as this is called, while the argument list is being built.
Task<> Store::clearAll() {
  return allOf({clearMeetingMembers(), clearAllWaitingRequests(), clearAllSpeakRequests(), clearSpotLightMembers(),
                clearMeetingsMemberRingLogs()});
}

}  // namespace halvane
