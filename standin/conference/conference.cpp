/*
 * Keeps the state of the conference and turns it into permission masks, a speaking order and
 * events. A member's role, own mask and flags are combined into one bit mask, which the permission
 * checks read. Events go out through tell, which completes them and hands them to the messaging,
 * and announce repeats that for the joined members. Members must be registered before their ids
 * reach the media, because the stage is arranged by looking each id up.
 */
#include "standin/conference/conference.h"

#include <algorithm>
#include <chrono>

#include <fmt/format.h>

namespace halvane::standin {
namespace {

constexpr int bit(Permission permission) { return 1 << static_cast<int>(permission); }

constexpr int kAllPermissions = (1 << 24) - 1;
// This includes SkipWaitingRoom and JoinApproved, so a host without a mask of its own passes the
// waiting room.
constexpr int kHostAcl = kAllPermissions & ~bit(Permission::Silent);
// Without End a co-host can neither end the meeting nor name hosts and co-hosts, whose routes ask
// for the same bit.
constexpr int kCoHostAcl = kHostAcl & ~bit(Permission::Start) & ~bit(Permission::End);
constexpr int kParticipantAcl = bit(Permission::ShareScreen);

}  // namespace

std::int64_t now() { return std::chrono::system_clock::now().time_since_epoch() / std::chrono::milliseconds(1); }

// A mask set on the member replaces that of the role, and the three flags can only add bits to it.
// An approved participant without an own mask has 256 + 262144 = 262400.
int aclOf(const Member& member) {
  const int ofRole = member.role == Role::Host ? kHostAcl : member.role == Role::CoHost ? kCoHostAcl : kParticipantAcl;
  return member.acl.value_or(ofRole) | (member.silent ? bit(Permission::Silent) : 0) |
         (member.skipsWaitingRoom ? bit(Permission::SkipWaitingRoom) : 0) |
         (member.approved ? bit(Permission::JoinApproved) : 0);
}

bool holds(const Member& member, Permission permission) { return (aclOf(member) & bit(permission)) != 0; }

Conference::Conference(HttpsServer& server, ConferenceSettings initial, std::shared_ptr<platform::MediaEngine> engine,
                       std::string stun)
    : settings(std::move(initial)),
      stunUrl(std::move(stun)),
      messaging(server, tokens),
      media(server.loop(), std::move(engine), settings.slots) {}

Member& Conference::add(User user) {
  const int number = static_cast<int>(members.size()) + 1;
  // The third user gets "QV_1_3", or "QV_2_3" as a guest.
  Credentials credentials{.userId = fmt::format("QV_{}_{}", user.guest ? 2 : 1, number),
                          .callKey = makeSecret(),
                          .clientOtp = makeSecret(),
                          .authorization = makeSecret()};
  // The map keeps pointers into the deque, which stay valid while members are appended; a vector
  // could move its elements.
  auto& member = members.emplace_back(Member{std::move(user), std::move(credentials), number});
  return *(membersById_[member.id()] = &member);
}

Member* Conference::find(const std::string& userId) {
  const auto found = membersById_.find(userId);
  return found != membersById_.end() ? found->second : nullptr;
}

const Member* Conference::host() const {
  const auto found = std::ranges::find(members, Role::Host, &Member::role);
  return found != members.end() ? &*found : nullptr;
}

std::vector<std::string> Conference::idsIn(Presence presence) const {
  return idsOf([&](const Member& member) { return member.presence == presence; });
}

std::vector<std::string> Conference::coHostIds() const {
  return idsOf([](const Member& member) { return member.role == Role::CoHost; });
}

void Conference::begin() {
  // Starting a running meeting changes nothing here, while starting an ended one sets a new start
  // time and empties the spotlight.
  if (std::exchange(phase, Phase::Active) == Phase::Active) return;
  startTime = now();
  moderation = {.allMuted = (settings.restrictions & kMuteAll) != 0,
                .unmuteRestricted = (settings.restrictions & kNoUnmutingAudio) != 0};
}

void Conference::markJoined(Member& member) {
  member.presence = Presence::Joined;
  member.joinedTime = now();
  if (member.firstJoinedTime == 0) member.firstJoinedTime = member.joinedTime;
}

void Conference::arrangeStage() {
  auto speakers = media.users();
  std::erase_if(speakers, [&](const auto& id) { return find(id)->silent; });
  // An id outside the spotlight gives the end iterator, which sorts after those inside, and ties
  // go by number. With members 1, 2 and 3 and the spotlight on 3, the order is 3, 1, 2.
  std::ranges::sort(speakers, {}, [&](const auto& id) {
    return std::pair(std::ranges::find(moderation.spotlight, id), find(id)->number);
  });
  media.setSpeakers(std::move(speakers));
}

void Conference::tell(const std::string& userId, json::object event) {
  const bool spellsInLowerCase = event["opr"] == "handleNewUserCreation";
  event.emplace(spellsInLowerCase ? "conferenceid" : "conferenceId", settings.id);
  // Clients order ring events by this time, so it never repeats.
  lastMessageTime_ = std::max(lastMessageTime_ + 1, now());
  // Two events within millisecond 1000 get 1000 and 1001, and a clock set back does not lower the
  // stamp.
  event.emplace("messageTime", lastMessageTime_);
  messaging.push(userId, std::move(event));
}

void Conference::announce(const json::object& event, const std::string& exceptUserId) {
  for (const auto& userId : messaging.users()) {
    const auto* member = find(userId);
    if (member != nullptr && member->presence == Presence::Joined && userId != exceptUserId) tell(userId, event);
  }
}

}  // namespace halvane::standin
