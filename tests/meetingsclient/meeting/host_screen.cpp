/*
 * Turns what a meeting client publishes into short texts by topic, so that tests can compare a
 * meeting's state as plain words. The constructor subscribes to the client's observables and
 * stores painters, functions that write the latest value as words; reading runs them over an empty
 * map. Painters that share a topic add to the same text, so their order of registration is the
 * order of the words.
 */
#include "tests/meetingsclient/meeting/host_screen.h"

#include <algorithm>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "tests/meetingsclient/fixture/results.h"

namespace halvane::test {
namespace {

void append(std::string& text, std::string_view words) {
  if (!words.empty()) text += fmt::format("{}{}", text.empty() ? "" : " ", words);
}

// The words stand in the order of MemberRole's numeric values, so a change to that enum has to be
// matched here.
std::string_view wordFor(MemberRole role) {
  constexpr std::string_view kWords[] = {"host", "co-host", "participant", "absent"};
  return kWords[static_cast<int>(role)];
}

// After the role, mentions just what departs from a member who is heard and seen, in a fixed
// order: "participant silent muted restricted".
std::string stateOf(const OndriMeetingsMember& member) {
  std::string words(wordFor(member.role));
  if (member.memberType == MemberType::SILENT) append(words, "silent");
  if (!member.audioEnabled) append(words, "muted");
  if (member.enableAudioRestricted) append(words, "restricted");
  if (!member.videoEnabled) append(words, "unseen");
  if (member.ringing) append(words, "ringing");
  if (member.isInSpotlight) append(words, "spotlit");
  return words;
}

// Sorted, so the text doesn't depend on the order of the requests: Sam before Ada still gives "Ada
// Sam". A request without a name shows the user id.
std::string namesOf(const std::vector<OndriMeetingRequest>& requests) {
  std::vector<std::string> names;
  for (const auto& request : requests) names.push_back(request.name.value_or(request.ondriUserId));
  std::ranges::sort(names);
  return fmt::to_string(fmt::join(names, " "));
}

// An empty optional compares as less than 0, so it gives "" like a count of 0, and the count is
// read only when present. 2 gives "(2)".
std::string countOf(std::optional<std::int32_t> count) { return count > 0 ? fmt::format("({})", *count) : ""; }

std::string person(const std::string& userId, const std::string& name) { return fmt::format("{}={}", userId, name); }

std::string moderatorOf(const auto& notice) {
  return fmt::format("by {} under {}", person(notice.actionUserId, notice.actionUserName), notice.primaryAdminId);
}

// Lets a description of a plain value take an optional one, with "" for none. The conversion to
// std::string gives both branches one type, also when describe returns a string view.
template <class Describe>
auto ifPresent(Describe describe) {
  return [=](const auto& value) { return value ? std::string(describe(*value)) : ""; };
}

}  // namespace

template <class T, class Describe>
void HostScreen::show(std::string topic, const Result<Observable<T>>& observable, Describe describe) {
  // Subscribes now, not when the screen is read. std::function needs a copyable target, and the
  // shared pointer lets copies of the painter use one subscription. Before a first value the topic
  // isn't created; a value without words creates it with the empty text.
  painters_.push_back([=, values = std::make_shared<Observed<T>>(valueOf(observable))](Facts& facts) {
    if (const auto latest = values->last()) append(facts[topic], describe(*latest));
  });
}

void HostScreen::showFlag(std::string topic, const Result<Observable<bool>>& observable, std::string word) {
  show(std::move(topic), observable, [word](bool isSet) { return isSet ? word : ""; });
}

HostScreen::HostScreen(const OndriMeetingsClient& client) {
  const auto roster = std::make_shared<Observed<MembersByRole>>(valueOf(client.getMeetingMembers("", false)));
  painters_.emplace_back([roster](Facts& facts) {
    for (const auto& [role, members] : roster->last().value_or(MembersByRole())) {
      for (const auto& member : members) {
        // State and name are separate topics, so a change of one leaves the other's text alone.
        // Whoever leaves the roster is missing from the next reading, which starts from an empty
        // map.
        facts[member.ondriUserId] = stateOf(member);
        facts[member.ondriUserId + " is called"] = member.name.value_or("");
      }
    }
  });

  const auto text = ifPresent(std::identity());
  show("title", client.getMeetingTitle(), text);
  show("host's name", client.getPrimaryAdminNameObservable(), text);
  show("rights",
       Result<Observable<std::optional<std::string>>>::success(
           valueOf(client.getOndriMeetingsConfigurations())->userACLName()),
       text);
  // List first, then count, which gives "Ivy (1)". They come from separate observables, so a
  // disagreement between the two shows in the text.
  show("waiting", client.getAllJoinRequest(), namesOf);
  show("waiting", client.getAllJoinRequestCount(), countOf);
  show("admission", client.getWaitingRoomRequestStatus(), [](auto status) { return nameOf(status); });
  show("hands", client.getAllSpeakRequest(), namesOf);
  show("hands", client.getAllSpeakRequestCount(), countOf);
  showFlag("everyone", client.getAllAudioDisabledStatus(), "muted");
  showFlag("everyone", client.getEnableAudioRestrictedAllStatus(), "restricted");
  showFlag("everyone", client.getIsRingingAllState(), "ringing");
  showFlag("unmuting", client.getEnableAudioRestrictedStatus(), "forbidden");
  showFlag("spotlight", client.getSpotLightEnabledState(), "on");
  show("spotlight", client.getSpotlightMemberCount(), countOf);
  // Adds words when the restriction is off, as in "on (2) with others".
  show("spotlight", client.otherSpeakersVisibilityRestrictedInSpotlight(),
       [](bool restricted) { return restricted ? "" : "with others"; });
  showFlag("recording", client.getIsRecordingState(), "on");
  showFlag("sharing", client.isScreenSharingInProgress(), "on");
  show("screen", client.getScreenShare(), ifPresent([](const OndriMeetingsMember& sharer) {
         return sharer.ondriUserId + (sharer.meetingVideo ? "" : " without video");
       }));
  showFlag("reconnecting", client.getIsVideoUpStreamReconnectingState(), "video-up");
  showFlag("reconnecting", client.getIsVideoDownStreamReconnectingState(), "video-down");
  showFlag("reconnecting", client.getIsScreenShareUpStreamReconnectingState(), "screen-up");
  showFlag("reconnecting", client.getIsScreenShareDownStreamReconnectingState(), "screen-down");
  showFlag("ended", client.getIsMeetingEndedState(), "yes");
  showNotices(client);
}

// The notices under "notice" share one text, in which the last of each kind stays until its
// observable replaces it.
void HostScreen::showNotices(const OndriMeetingsClient& client) {
  show("notice", client.getShowAssignedAsPrimaryAdminNotifierState(), ifPresent([](const auto& notice) {
         const auto& [next, previous] = notice;
         return fmt::format("{} is {}, {} is {}", person(next.userId, next.userName), wordFor(next.role),
                            person(previous.userId, previous.userName), wordFor(previous.role));
       }));
  show("notice", client.getShowSecondaryAdminAssignedRemovedNotifierState(), ifPresent([](const auto& notice) {
         std::string words = "co-hosts";
         for (const auto& [id, name] : notice.assignedSecondaryAdmins) append(words, "+" + person(id, name));
         for (const auto& [id, name] : notice.removedSecondaryAdmins) append(words, "-" + person(id, name));
         return fmt::format("{} {}", words, moderatorOf(notice));
       }));
  show("notice", client.getShowAudioEnabledDisabledNotifierState(), ifPresent([](const auto& notice) {
         return fmt::format("audio {} {}", nameOf(notice.status), moderatorOf(notice));
       }));
  // The moderator's id and name are optional in this notice, so moderatorOf, which needs plain
  // strings, doesn't fit.
  show("notice", client.getShowEnableAudioRestrictedNotifierState(), ifPresent([](const auto& notice) {
         return fmt::format("{} restricted by {} under {}", nameOf(notice.scope),
                            person(notice.actionUserId.value_or(""), notice.actionUserName.value_or("")),
                            notice.primaryAdminId);
       }));
  showFlag("notice", client.getShowEnableVideoRestrictedNotifierState(), "video restricted");

  const auto member =
      ifPresent([](const MemberNotifierData& notice) { return person(notice.ondriUserId, notice.name); });
  show("joined", client.getJoinedMemberNotifierState(), member);
  show("left", client.getLeftMemberNotifierState(), member);
  show("removed", client.getRemovedMemberNotifierState(), ifPresent([](auto& notice) { return moderatorOf(notice); }));
  show("recording notice", client.getRecordingNotifierState(), ifPresent([](const auto& notice) {
         return fmt::format("{} by {}", nameOf(notice.status), person(notice.actionUserId, notice.actionUserName));
       }));
}

Facts HostScreen::read() const {
  Facts facts;
  for (const auto& paint : painters_) paint(facts);
  return facts;
}

}  // namespace halvane::test
