/*
 * Gives the public remove-user record its JSON conversions, and reads participant lists that were
 * left undecoded in their event.
 */
#include "meetingsclient/data/tolm/entities/member_events.h"

#include "records/exported.h"
#include "records/json.h"

namespace halvane {

template struct ExportedRecords<HandleRemoveUserResponse>;

Result<HandleRemoveUserResponse> HandleRemoveUserResponse::fromJson(std::string_view message) {
  return buildOndriMeetingsClientResult([&] { return decode<HandleRemoveUserResponse>(message); });
}

std::string HandleRemoveUserResponse::toJson() const { return encode(*this); }

std::vector<ParticipantResponse> readParticipants(const JsonArray& participants) {
  std::vector<ParticipantResponse> records;
  records.reserve(participants.size());
  for (const auto& element : participants) {
    // An element such as "{\"userid\":\"u1\"}" is a string whose content is parsed as JSON once
    // more; an object is converted directly. A throw from either discards the records read so far.
    const auto* embedded = element.if_string();
    records.push_back(embedded ? decode<ParticipantResponse>(*embedded) : fromJson<ParticipantResponse>(element));
  }
  return records;
}

}  // namespace halvane
