/*
 * Builds the live views of a meeting by joining queries on the local store with values of the
 * session state. Apart from the screen share, a view with videos goes through withVideos, which
 * works it out again when an input or the refresh trigger emits, and attachVideos then fills in
 * the videos that the session's media has for the members. The role lists, counts and audio flags
 * carry no video and leave as plain streams. The conference id is read when a view is asked for,
 * so a view stays with the conference it was made for.
 */
#include "meetingsclient/data/views/member_views.h"

#include <algorithm>

#include <halvane/video_sink.h>

#include "logging/client_log.h"
#include "meetingsclient/domain/record_fields.h"
#include "runtime/host_observable.h"

namespace halvane {
namespace {

using Member = OndriMeetingsMember;
using Members = std::vector<OndriMeetingsMember>;

// With this many in the spotlight the stage gets no room, even if stageSize() is larger: at a
// stage size of 9, seven spotlight members leave 0 places and not 2.
constexpr std::size_t kFullSpotlight = 7;

/// Prints its arguments, which may be lists of thousands, only for a logger that is there.
template <class... Args>
void logView(std::string_view format, const Args&... args) {
  // The format arrives as a parameter, so fmt can't check it at compile time. The placeholders
  // must match the arguments by hand, or formatting throws once logging is on.
  if (Log::isEnabled()) Log::d(kDefaultTag, fmt::format(fmt::runtime(format), textOf(args)...));
}

// Members keep their order within a role. A role that nobody has gets no key, so a reader of the
// map must expect it to be missing.
MembersByRole groupedByRole(Members members) {
  MembersByRole groups;
  for (const auto role : entries<MemberRole>) {
    // The count is tested first because groups[role] would create an empty group for a role
    // without members.
    if (const auto size = std::ranges::count(members, role, &Member::role)) groups[role].reserve(size);
  }
  for (auto& member : members) groups[member.role].push_back(std::move(member));
  return groups;
}

}  // namespace

// The trigger is joined last, so `view` takes its bool after the values of all inputs. It lets a
// view pick up a changed video even when nothing in the store has changed.
template <class F, class... T>
auto MemberViews::withVideos(F view, Stream<T>... inputs) const {
  return combineLatest(session_.weakly(std::move(view)), std::move(inputs)...,
                       session_.state.memberRefreshTrigger.stream());
}

Stream<std::optional<Member>> MemberViews::currentMember() const {
  const auto view = [this](const std::optional<Member>& own, bool) -> std::optional<Member> {
    if (!own) return std::nullopt;
    // attachVideos returns as many members as it is given, so front() has the one that went in.
    return attachVideos({*own}, &Member::stageStreamId, "").front();
  };
  return withVideos(view, store_.getSingleUserTypeMember(conference(), session_.ownUserId()).changes());
}

Task<std::optional<Member>> MemberViews::getCurrentMember() const {
  // Without a conference id the answer is nullopt at once, and no query is started.
  if (!session_.state.conferenceId.get()) co_return std::nullopt;
  co_return co_await currentMember().first();
}

Observable<std::optional<Member>> MemberViews::getCurrentMemberObservable() const {
  return observableOf(currentMember(), session_.scope.executor());
}

// The store query takes the stage size of the moment of this call, while stageOf reads it again
// for each new value.
Observable<Members> MemberViews::getStageMembers() const {
  const auto view = [this](bool isSpotlightOn, bool hidesOthers, const Members& stage, const Members& spotlight,
                           bool trigger) {
    logView(
        "getStageMembers called spotLightEnabled = {}, speakersRestricted = {}, stageMembers = {}, spotLightMembers = "
        "{}, triggerFlow = {}",
        isSpotlightOn, hidesOthers, stage, spotlight, trigger);
    return stageOf(isSpotlightOn, hidesOthers, stage, spotlight);
  };
  const auto& state = session_.state;
  return observableOf(
      withVideos(view, state.spotLightEnabled.stream(), state.otherSpeakersVisibilityRestrictedInSpotlight.stream(),
                 store_.getStageMembers(conference(), stageSize()).changes(),
                 store_.getSpotLightMembersList(conference()).changes()),
      session_.scope.executor());
}

// Spotlight members come first and the stage fills the places left. With a stage size of 7, three
// in the spotlight and seven on stage, room is 4 and the result has 3 + 4 = 7 members. When others
// are hidden room is 0, and with the spotlight off the stage passes through whole.
Members MemberViews::stageOf(bool isSpotlightOn, bool hidesOthers, Members stage, Members spotlight) const {
  if (!isSpotlightOn) spotlight.clear();
  if (isSpotlightOn) {
    const auto room = hidesOthers || spotlight.size() == kFullSpotlight ? 0 : stageSize() - std::ssize(spotlight);
    // Both bounds matter. Nine in the spotlight at a stage size of 7 make room -2, which becomes
    // 0, and two on stage with room for 4 stay two, where a plain resize would add blank members.
    stage.resize(std::clamp<std::ptrdiff_t>(room, 0, std::ssize(stage)));
  }
  auto members = attachVideos(std::move(spotlight), &Member::stageStreamId, "getSpotLightMembers");
  std::ranges::move(attachVideos(std::move(stage), &Member::stageStreamId, "getStageMembers"),
                    std::back_inserter(members));
  return members;
}

Observable<Members> MemberViews::getGridMembers() const {
  const auto view = [this](const Members& members, bool trigger) {
    logView("getGridMembers called gridMembers = {}, triggerFlow = {}", members, trigger);
    return attachVideos(members, &Member::gridStreamId, "getGridMembers");
  };
  return observableOf(withVideos(view, store_.getGridMembers(conference()).changes()), session_.scope.executor());
}

Observable<PageDetail> MemberViews::getPageWiseGridMembers() const {
  // The number travels with its members, so that a move never shows it over those of the page before.
  const auto pageOf = [store = store_, conferenceId = conference()](std::int32_t number) {
    // This runs again on each page change, long after the call has returned, so it works on its
    // own copies of the store and the id. switchToLatest drops the query of the page before.
    return store.getPageWiseGridMembers(conferenceId, number).changes().map([number](Members members) {
      return PageDetail{number, std::move(members)};
    });
  };
  const auto view = [this](const PageDetail& page, bool trigger) {
    logView("getPageWiseGridMembers called pageNumber = {}, gridMembers = {}, triggerFlow = {}", page.pageNumber,
            page.members, trigger);
    return PageDetail{page.pageNumber, attachVideos(page.members, &Member::gridStreamId, "getPageWiseGridMembers")};
  };
  return observableOf(withVideos(view, session_.state.currentGridPageNumber.stream().switchToLatest(pageOf)),
                      session_.scope.executor());
}

// Each new list of speaker ids replaces the query for the one before. The layout is an input too,
// so a switch of layout moves the same speakers to their other stream.
Observable<Members> MemberViews::getActiveSpeakingMembers() const {
  const auto membersOf = [store = store_, conferenceId = conference()](const std::vector<std::string>& userIds) {
    return store.getMeetingMembersByIdsSortedByAudio(conferenceId, userIds).changes();
  };
  const auto view = [this](const Members& members, MeetingLayout layout, bool trigger) {
    logView("getActiveSpeakingMembers called userIds = {}, speakingMembers = {}, layout = {}, triggerFlow = {}",
            session_.state.activeSpeakingMembers.get(), members, layout, trigger);
    return attachVideos(members, layout == MeetingLayout::GRID ? &Member::gridStreamId : &Member::stageStreamId, "");
  };
  const auto& state = session_.state;
  return observableOf(
      withVideos(view, state.activeSpeakingMembers.stream().switchToLatest(membersOf), state.meetingLayout.stream()),
      session_.scope.executor());
}

// Doesn't use withVideos, so the refresh trigger has no effect here and the video is looked up
// when the store emits. Without a downstream connection the member is passed on as the store gave
// it.
Observable<std::optional<Member>> MemberViews::getScreenShare() const {
  const auto view = [this](std::optional<Member> screen) {
    const auto& downStream = session_.media->screenShareDownStreamConnection;
    if (screen && downStream) attach(*screen, downStream->getMeetingVideo("", std::nullopt));
    return screen;
  };
  return observableOf(store_.getScreenShare(conference()).stream().map(session_.weakly(view)),
                      session_.scope.executor());
}

// Changes only the members' videos, never their number or order, which currentMember relies on.
Members MemberViews::attachVideos(Members members, Session::Text Member::* streamId, std::string_view view) const {
  const auto ownId = session_.ownUserId();
  const bool includeUserId = session_.globalSettings().isCSRCProfilePicEnabled;
  const bool logsMissing = !view.empty() && Log::isEnabled();
  for (auto& member : members) {
    // The own user is tested first because that video comes from the local side and needs no
    // stream id.
    if (member.ondriUserId == ownId) {
      attach(member, session_.media->getLocalMeetingVideo(ownId, includeUserId));
    } else if (member.*streamId && member.viewType == ViewType::USER) {
      attach(member, session_.media->getMeetingVideo(*(member.*streamId), member.ondriUserId, includeUserId));
    } else if (logsMissing) {
      logView("{}  mm {}", view, member);
    }
  }
  return members;
}

// Without a video the member stays as it was. The move comes last, since the lines before it still
// write through `video`.
void MemberViews::attach(Member& member, std::optional<OndriMeetingVideo> video) const {
  if (!video) return;
  video->isMobileScreenShare = session_.state.screenShareType == "mobile";
  video->videoSink->updateVideoTrackState(member.videoEnabled);
  member.meetingVideo = std::move(video);
}

bool MemberViews::showsGuestsYetToJoin() const {
  const auto preference = session_.configuration()->uiPreference();
  // A missing preference counts as yes, so guests yet to join are hidden only by an explicit
  // setting.
  return !preference || preference->showYetToJoinGuest;
}

// The two conditions choose one of four store queries, and each result is grouped by role in the
// same way. `grouped` may capture by reference because it is only called before this method
// returns.
Stream<MembersByRole> MemberViews::getMeetingMembers(std::string_view searchQuery, bool excludingStageMembers) const {
  const auto grouped = [&](std::string_view query, const Read<Members>& read) {
    logView("{}: members = those whose name holds \"{}\"", query, searchQuery);
    return read.changes().map(groupedByRole);
  };
  const auto id = conference();
  if (excludingStageMembers && showsGuestsYetToJoin()) {
    return grouped("getMeetingMembersExcludingStageMembers",
                   store_.getMeetingMembersExcludingStageMembers(id, stageSize(), searchQuery));
  }
  if (excludingStageMembers) {
    return grouped(
        "getMeetingMembersExcludingStageMembersAndGuestsWithMemberRoleNone",
        store_.getMeetingMembersExcludingStageMembersAndGuestsWithMemberRoleNone(id, stageSize(), searchQuery));
  }
  if (showsGuestsYetToJoin()) return grouped("getMeetingMembers", store_.getMeetingMembers(id, searchQuery));
  return grouped("getMeetingMembersExcludingGuestsWithMemberRoleNone",
                 store_.getMeetingMembersExcludingGuestsWithMemberRoleNone(id, searchQuery));
}

Stream<MemberViews::Count> MemberViews::getMeetingsMemberCount(bool excludingMemberRoleNone) const {
  const auto id = conference();
  // The caller's flag comes before the preference, which is asked only when the flag is false.
  if (excludingMemberRoleNone) return store_.getMeetingMembersCountExcludingMemberRoleNone(id).changes();
  return (showsGuestsYetToJoin() ? store_.getMeetingMembersCount(id)
                                 : store_.getMeetingMembersCountExcludingGuestsWithMemberRoleNone(id))
      .changes();
}

Stream<bool> MemberViews::isNoParticipantsAudio(bool enabled) const {
  // True when no flag equals `enabled`. For flags {true, false} both public questions answer
  // false, for {false, false} only the "disabled" one is true, and for an empty list both are.
  return store_.getMembersAudioStatusExcludingAdmins(conference())
      .changes()
      .map([enabled](const std::vector<bool>& flags) { return std::ranges::count(flags, enabled) == 0; });
}

}  // namespace halvane
