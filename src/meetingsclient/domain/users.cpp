/*
 * Holds two process-wide slots, one for the role labels and one for the host's display-name
 * listener, and answers questions from them. `askDisplayNames` turns the listener's callback into
 * a task that can be awaited.
 */
#include "meetingsclient/domain/users.h"

#include "runtime/host_observable.h"
#include "runtime/one_shot.h"
#include "support/immortal.h"
#include "support/slot.h"

namespace halvane {
namespace {

Slot<std::optional<UserRoles>>& userRoles() { return immortal<Slot<std::optional<UserRoles>>>(); }

Slot<DisplayNameListener>& displayNameListener() { return immortal<Slot<DisplayNameListener>>(); }

}  // namespace

void setUserRoles(std::optional<UserRoles> roles) { userRoles().set(std::move(roles)); }

std::optional<UserRoles::UserRoleDetails> details(MemberRole role) {
  // Without a table, the labels come from a default `UserRoles`.
  const auto roles = userRoles().get().value_or(UserRoles());
  switch (role) {
    case MemberRole::PRIMARY_ADMIN:
      return roles.callPrimaryAdmin;
    case MemberRole::SECONDARY_ADMIN:
      return roles.callSecondaryAdmin;
    case MemberRole::PARTICIPANT:
      return roles.callParticipant;
    case MemberRole::NONE:
      break;
  }
  return UserRoles::UserRoleDetails{.name = "Yet to join", .collectiveName = "Yet to join"};
}

std::string getOriginalUserIdFromOndriUserId(std::string_view ondriUserId) {
  if (!ondriUserId.starts_with("QV_")) throw OndriMeetingsClientException("Invalid Ondri user id");
  // The prefix ensures that there is an underscore to find. "QV_12_345" gives "345", and "QV_"
  // alone gives an empty string.
  return std::string(ondriUserId.substr(ondriUserId.rfind('_') + 1));
}

DisplayNameListener setDisplayNameListener(DisplayNameListener listener) {
  return displayNameListener().exchange(std::move(listener));
}

bool hasDisplayNameListener() { return displayNameListener().get() != nullptr; }

Task<std::optional<DisplayNames>> askDisplayNames(std::vector<std::string> plainUserIds) {
  // The local copy keeps this request on one listener, even if another is set while it runs.
  const auto listener = displayNameListener().get();
  if (!listener) co_return std::nullopt;

  const OneShot<std::optional<DisplayNames>> names;
  callHost([&] {
    // A host that throws, or drops the callback uncalled, has answered with nothing.
    auto unanswered = std::make_shared<Subscription>([names] { names.complete(); });
    // The callback holds `unanswered`, so the guard lives for as long as the host keeps any copy
    // of the callback.
    listener(std::move(plainUserIds),
             [names, unanswered](std::optional<DisplayNames> answer) { names.complete(std::move(answer)); });
  });
  co_return co_await names.wait();
}

}  // namespace halvane
