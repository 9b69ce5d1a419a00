/*
 * Passes a polled message to the protocol as its "opr" and the whole object, rewritten as compact
 * JSON.
 */
#include "meetingsclient/data/tolm/tolmhandler/tolm_handler.h"

#include "records/json.h"

namespace halvane {

void OndriTolmHandler::onMessage(const std::optional<JsonObject>& message) const {
  const auto* opr = message ? message->if_contains("opr") : nullptr;
  if (opr) protocol_->onMessage(fromJson<std::string>(*opr), writeCompact(*message));
}

}  // namespace halvane
