/*
 * Writes the text forms that take code of their own: whichever type a statistics value holds, and
 * a session's TURN access.
 */
#include "ondri_core/connection/record_fields.h"
#include "ondri_core/connection/turn_server.h"

namespace halvane {

std::string statsText(const RtcStatsValue& value) {
  return std::visit([](const auto& held) { return textOf(held); }, value);
}

std::string TurnServer::toString() const {
  return fmt::format("userName = {}; credential = {}; servers = {}", isPresent(userName), isPresent(credential),
                     textOf(servers));
}

}  // namespace halvane
