#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <halvane/member.h>
#include <halvane/member_database.h>

#include "platform/sql/reads.h"

namespace halvane {

using platform::Read;

/// A member's media flags as an event gives them. An absent one leaves the stored one.
struct MediaStatus {
  std::optional<bool> audioEnabled;
  std::optional<bool> enableAudioRestricted;
  std::optional<bool> videoEnabled;
};

/// What the server's list of a running meeting says of one member.
struct ListedMember {
  OndriMeetingsMember member;
  JoinedTimes times;
  MediaStatus status;
  bool hasRequestedToSpeak = false;
};

/// The session's gateway to the member database.
///
/// Reads may be built on any thread. Writes are called on the session's strand: each is one transaction, queued inside
/// the call, so they reach the file in the order of their calls; the task waits for the commit and gives its failure.
class MeetingsLocalDataSource {
 public:
  using Member = OndriMeetingsMember;
  using Members = std::vector<OndriMeetingsMember>;
  using Requests = std::vector<OndriMeetingRequest>;
  using UserIds = std::vector<std::string>;
  using Count = std::optional<std::int32_t>;

  /// `serverTime` dates new rows, and is called on the database's thread. Throws if the directory cannot be made.
  explicit MeetingsLocalDataSource(std::function<std::int64_t()> serverTime);

  // Reads. A search finds the names that hold `searchText`.
  Read<std::optional<Member>> getSingleUserTypeMember(std::string_view confId, std::string_view userId) const;
  Read<std::optional<Member>> getMeetingMemberById(std::string_view confId, std::string_view userId) const;
  Read<Members> getMeetingMembers(std::string_view confId, std::string_view searchText) const;
  Read<Members> getMeetingMembersExcludingGuestsWithMemberRoleNone(std::string_view confId,
                                                                   std::string_view searchText) const;
  Read<Members> getMeetingMembersExcludingStageMembers(std::string_view confId, std::int64_t speakerCount,
                                                       std::string_view searchText) const;
  Read<Members> getMeetingMembersExcludingStageMembersAndGuestsWithMemberRoleNone(std::string_view confId,
                                                                                  std::int64_t speakerCount,
                                                                                  std::string_view searchText) const;
  Read<Members> getMeetingMembersByIdsSortedByAudio(std::string_view confId, const UserIds& userIds) const;
  Read<Members> getAssignPrimaryAdminMembersList(std::string_view confId) const;
  Read<Members> getStageMembers(std::string_view confId, std::int64_t speakerCount) const;
  Read<Members> getGridMembers(std::string_view confId) const;
  Read<Members> getPageWiseGridMembers(std::string_view confId, std::optional<std::int64_t> gridPageNumber) const;
  Read<std::optional<Member>> getScreenShare(std::string_view confId) const;
  Read<Members> getSpotLightMembersList(std::string_view confId) const;
  Read<Requests> getWaitingRoomRequest(std::string_view confId) const;
  Read<Requests> getSpeakRequest(std::string_view confId) const;
  Read<std::vector<bool>> getMembersAudioStatusExcludingAdmins(std::string_view confId) const;
  Read<bool> isMeetingsMemberRinging(std::string_view confId, std::string_view userId) const;
  Read<UserIds> getWaitingRoomRequestUserIds(std::string_view confId) const;
  Read<std::optional<MemberRole>> getSingleUserTypeMeetingMemberRole(std::string_view confId,
                                                                     std::string_view userId) const;
  Read<std::optional<MemberType>> getMemberTypeById(std::string_view confId, std::string_view userId) const;
  Read<std::optional<bool>> getAudioStatusById(std::string_view confId, std::string_view userId) const;
  Read<std::optional<bool>> getVideoStatusById(std::string_view confId, std::string_view userId) const;
  Read<UserIds> getEnableAudioRestrictedMembersIds(std::string_view confId) const;
  Read<UserIds> getSecondaryAdminUserIds(std::string_view confId) const;
  Read<UserIds> getAdminsUserIds(std::string_view confId) const;
  Read<UserIds> getSpotLightMembersUserIdList(std::string_view confId) const;
  Read<bool> isAssignPrimaryAdminMembersAvailable(std::string_view confId) const;
  Read<Count> getMeetingMembersCount(std::string_view confId) const;
  Read<Count> getMeetingMembersCountExcludingMemberRoleNone(std::string_view confId) const;
  Read<Count> getMeetingMembersCountExcludingGuestsWithMemberRoleNone(std::string_view confId) const;
  Read<Count> getWaitingRequestMembersCount(std::string_view confId) const;
  Read<Count> getSpeakRequestMembersCount(std::string_view confId) const;
  Read<Count> getSpotlightMembersCount(std::string_view confId) const;
  Read<bool> isMemberRequestedToSpeak(std::string_view confId, std::string_view userId) const;
  Read<bool> isSpotLightMembersAvailable(std::string_view confId) const;

  // Writes that add or refresh members. A name that is absent, empty or "unknown" never replaces a stored one.

  /// Replaces the row of that member and view.
  Task<> insertOrReplaceMeetingMember(std::string confId, Member member);
  /// Writes name and member type, and stops the ringing.
  Task<> updateMembersInfo(std::string confId, Members members);
  /// Also writes role, media flags and joined times.
  Task<> updateSingleMember(std::string confId, Member member, JoinedTimes times);
  /// Takes over a whole list of members who are in the meeting: none rings any more, and each is at least a
  /// participant.
  Task<> syncMembers(std::string confId, std::vector<ListedMember> members);

  Task<> updateMediaStatus(std::string confId, std::string userId, MediaStatus status);
  /// Gives the n-th user stage position n and the n-th stream, and takes everyone else off the stage.
  Task<> updateStageParticipants(std::string confId, UserIds userIds, std::vector<std::string> streamIds);
  /// Takes everyone off the grid but the users of `streamUsers`, and gives those who are not skipped their stream.
  Task<> updateGridPageDetails(std::string confId, std::int32_t pageNumber,
                               std::map<std::string, std::string> streamUsers, UserIds skippedUserIds);

  Task<> insertOrReplaceWaitingRequestMember(std::string confId, RequestType requestType, std::string userId);
  Task<> insertOrReplaceWaitingRequestMembers(std::string confId, RequestType requestType, UserIds userIds);
  Task<> insertOrReplaceSpeakRequestMember(std::string confId, std::string userId);
  Task<> insertOrReplaceSpotlightMembers(std::string confId, UserIds userIds);

  // Writes of a single statement, or of one for each id.
  Task<> deleteMeetingMember(std::string confId, std::string userId, ViewType viewType);
  Task<> deleteMeetingMembers(std::string confId, UserIds userIds);
  Task<> changeSecondaryAdminsAsParticipants(std::string confId, UserIds userIds);
  Task<> changeMemberRolesAsSecondaryAdmins(std::string confId, UserIds userIds);
  Task<> updateAudioWeightAndSpeaking(std::string confId, UserIds userIds);
  Task<> resetSpeaking(std::string confId, std::string userId);
  Task<> updateMemberType(std::string confId, std::string userId, MemberType memberType);
  Task<> updateMemberRole(std::string confId, std::string userId, MemberRole role);
  Task<> updateMicStatus(std::string confId, std::string userId, bool audioEnabled);
  Task<> updateCameraStatus(std::string confId, std::string userId, bool videoEnabled);
  Task<> updateEnableAudioRestrictedStatus(std::string confId, std::string userId, bool restricted);
  Task<> updateScreenShareStreamId(std::string confId, std::string userId, std::optional<std::string> streamId);
  Task<> updateEnableAudioRestrictedStatusForAll(std::string confId, bool restricted, UserIds excludedUserIds);
  Task<> disableMicStatusForAll(std::string confId, UserIds excludedUserIds);
  Task<> updateRingingStatus(std::string confId, bool ringing, std::string userId);
  Task<> updateRingingAllStatus(std::string confId, bool ringing, UserIds excludedUserIds);
  Task<> updateStopRingingAllStatus(std::string confId);
  Task<> clearMeetingMembers();
  Task<> changeWaitingRequestAsApproved(std::string confId, std::string userId);
  Task<> changeWaitingRequestsAsApproved(std::string confId, UserIds userIds);
  Task<> changeWaitingRequestAsRejected(std::string confId, std::string userId);
  Task<> changeWaitingRequestsAsRejected(std::string confId, UserIds userIds);
  Task<> deleteWaitingRequests(std::string confId, UserIds userIds);
  Task<> clearAllWaitingRequests();
  Task<> deleteSpeakRequest(std::string confId, std::string userId);
  Task<> deleteSpeakRequests(std::string confId, UserIds userIds);
  Task<> clearAllSpeakRequests();
  Task<> deleteSpotLightMember(std::string confId, std::string userId);
  Task<> deleteSpotLightMembers(std::string confId, UserIds userIds);
  Task<> deleteAllSpotLightMembers(std::string confId);
  Task<> clearSpotLightMembers();

  /// Whether a ring event is later than every one logged for its key, those still queued included.
  bool isValidRingLogEntry(const std::string& confId, const std::string& key, std::int64_t messageTime) const;
  Task<> insertOrIgnoreMeetingMemberRingLog(std::string confId, bool ringing, std::string key,
                                            std::int64_t messageTime);
  Task<> clearMeetingsMemberRingLogs();

  /// Queues all five clears. Each runs whatever becomes of the others; the first failure is the task's.
  Task<> clearAll();

 private:
  struct Tables;

  Task<> write(std::function<void(const Tables&)> body);

  const std::shared_ptr<const Tables> tables_;
  const platform::Reads reads_;
  /// The ring log has no index, so its latest time for each conference and key is kept here.
  std::map<std::pair<std::string, std::string>, std::int64_t> latestRingTimes_;
};

}  // namespace halvane
