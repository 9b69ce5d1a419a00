/*
 * Builds a call's events, announces them to its conference and looks up members for it.
 */
#include "standin/conference/call.h"

namespace halvane::standin {

json::object Call::event(std::string_view name, json::object fields) const {
  // Replaces any "opr" that the caller put into the fields.
  fields["opr"] = name;
  if (const auto actionId = request.header("x-action-id")) fields["actionid"] = *actionId;
  return fields;
}

void Call::announce(std::string_view name, json::object fields) const {
  fields["actionUserId"] = caller.id();
  conference.announce(event(name, std::move(fields)));
}

Member& Call::member(const std::string& userId) const {
  auto* found = conference.find(userId);
  // Thrown here, so the returned reference always names a member that was found.
  if (found == nullptr) throw Refusal(404, "unknown_user");
  return *found;
}

}  // namespace halvane::standin
