#pragma once

#include <halvane/client.h>

#include "meetingsclient/data/session.h"

namespace halvane {

/// What the host draws a meeting from. Any thread may ask for a view, which throws until the session is validated.
///
/// A view with videos is worked out on the session's strand, where the videos live, and so comes as an `Observable`.
/// No view keeps the session alive.
class MemberViews {
 public:
  using Member = OndriMeetingsMember;
  using Members = std::vector<OndriMeetingsMember>;
  using Count = std::optional<std::int32_t>;

  explicit MemberViews(Session& session) : session_(session) {}

  Task<std::optional<Member>> getCurrentMember() const;
  Observable<std::optional<Member>> getCurrentMemberObservable() const;
  Observable<Members> getStageMembers() const;
  Observable<Members> getGridMembers() const;
  Observable<PageDetail> getPageWiseGridMembers() const;
  Observable<Members> getActiveSpeakingMembers() const;
  Observable<std::optional<Member>> getScreenShare() const;

  Stream<MembersByRole> getMeetingMembers(std::string_view searchQuery, bool excludingStageMembers) const;
  Stream<Count> getMeetingsMemberCount(bool excludingMemberRoleNone) const;
  Stream<bool> isAllMeetingParticipantsAudioDisabled() const { return isNoParticipantsAudio(true); }
  Stream<bool> isAllMeetingParticipantsAudioEnabled() const { return isNoParticipantsAudio(false); }

  auto getAudioStatus() const { return store_.getAudioStatusById(conference(), session_.ownUserId()).changes(); }
  auto getVideoStatus() const { return store_.getVideoStatusById(conference(), session_.ownUserId()).changes(); }
  auto getCurrentMemberRoleObservable() const {
    return store_.getSingleUserTypeMeetingMemberRole(conference(), session_.ownUserId()).changes();
  }
  auto getEnableAudioRestrictedMemberIds() const {
    return store_.getEnableAudioRestrictedMembersIds(conference()).changes();
  }
  auto getAssignPrimaryAdminMembersList() const {
    return store_.getAssignPrimaryAdminMembersList(conference()).changes();
  }
  auto isAssignPrimaryAdminMembersAvailable() const {
    return store_.isAssignPrimaryAdminMembersAvailable(conference()).changes();
  }
  auto getSpotlightMemberCount() const { return store_.getSpotlightMembersCount(conference()).changes(); }
  auto getAllJoinRequest() const { return store_.getWaitingRoomRequest(conference()).changes(); }
  auto getAllJoinRequestCount() const { return store_.getWaitingRequestMembersCount(conference()).changes(); }
  auto getAllSpeakRequest() const { return store_.getSpeakRequest(conference()).changes(); }
  auto getAllSpeakRequestCount() const { return store_.getSpeakRequestMembersCount(conference()).changes(); }
  auto isMemberRequestedToSpeak(std::string_view userId) const {
    return store_.isMemberRequestedToSpeak(conference(), userId).changes();
  }

 private:
  std::string conference() const { return session_.conferenceId(); }
  std::int32_t stageSize() const { return session_.state.maxActiveSpeakerCount.get().value_or(7); }
  bool showsGuestsYetToJoin() const;
  Stream<bool> isNoParticipantsAudio(bool enabled) const;
  Stream<std::optional<Member>> currentMember() const;

  /// `view` of the latest of `inputs` and of the refresh trigger, for as long as the session is there.
  template <class F, class... T>
  auto withVideos(F view, Stream<T>... inputs) const;

  Members stageOf(bool isSpotlightOn, bool hidesOthers, Members stage, Members spotlight) const;
  /// Gives each member the video of the stream that `streamId` names. `view` is for the log of those without one.
  Members attachVideos(Members members, Session::Text Member::* streamId, std::string_view view) const;
  void attach(Member& member, std::optional<OndriMeetingVideo> video) const;

  Session& session_;
  const MeetingsLocalDataSource& store_ = session_.store;
};

}  // namespace halvane
