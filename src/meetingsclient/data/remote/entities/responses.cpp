#include "meetingsclient/data/remote/entities/meeting_responses.h"
#include "meetingsclient/data/remote/entities/token_responses.h"
#include "records/exported.h"

namespace halvane {

ClientStatsResponse ClientStatsResponse::fromJson(std::string_view text) { return decode<ClientStatsResponse>(text); }

std::string ClientStatsResponse::toJson() const { return encode(*this); }

GetParticipantsDetailsResponse GetParticipantsDetailsResponse::fromJson(std::string_view text) {
  return decode<GetParticipantsDetailsResponse>(text);
}

std::string GetParticipantsDetailsResponse::toJson() const { return encode(*this); }

template struct ExportedRecords<ClientStatsResponse, GetParticipantsDetailsResponse>;

}  // namespace halvane
