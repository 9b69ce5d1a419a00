#include "tolm/kiv/kiv_message.h"

#include "records/json.h"
#include "tolm/kiv/internals/diagnostics.h"

namespace halvane {

std::string payloadText(const std::optional<JsonValue>& payload) {
  return kiv::withoutKeys(writeCompact(payload.value_or(nullptr)));
}

KivBatch decodeKivBatch(std::string_view text) { return decode<KivBatch>(text, KivJson); }

}  // namespace halvane
