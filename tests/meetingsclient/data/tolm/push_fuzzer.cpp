/*
 * Feeds one arbitrary text to the routes a push can take: the decoder of each known operation, the
 * host's entry point, the participant reader and the list of polled envelopes. Only a `JsonError`
 * is swallowed, so another exception escapes and ends the run as a finding.
 */
#include <cstdint>

#include "meetingsclient/data/tolm/catalogue.h"
#include "meetingsclient/data/tolm/entities/member_events.h"
#include "meetingsclient/data/tolm/entities/polling_records.h"
#include "meetingsclient/data/tolm/push_message.h"
#include "records/json.h"

using namespace halvane;

namespace {

void readOrRefuse(const auto& read) {
  try {
    read();
  } catch (const JsonError&) {
  }
}

}  // namespace

// Wherever a push text goes, it is either read or refused with a `JsonError`.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const auto opr : entries<Opr>) readOrRefuse([&] { decodePushEvent(nameOf(opr), text)->text(); });
  readOrRefuse([&] { pushMessageFromHost(text); });
  readOrRefuse(
      [&] { readParticipants(decode<HandleNewUserCreationResponse>(text).participants.value_or(JsonArray())); });
  readOrRefuse([&] {
    for (const auto& envelope : decode<std::vector<OndriTolmResponse>>(text)) {
      const JsonValue message = envelope.ondriBaseTolmMessage.value_or(JsonObject());
      // A message refused here still goes on to the event path below, whereas a `JsonError` from
      // that path abandons the envelopes that remain.
      readOrRefuse([&] { fromJson<OndriTolmRegisterMsgResponse>(message); });
      if (const auto event = pushMessageIn({writeCompact(message)})) decodePushEvent(event->opr, event->message);
    }
  });
  return 0;
}
