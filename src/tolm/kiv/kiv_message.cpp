#include "tolm/kiv/kiv_message.h"

#include "records/json.h"
#include "tolm/kiv/internals/diagnostics.h"

namespace halvane {

std::string payloadText(const std::optional<JsonText>& payload) {
  // Written anew, so that no spelling of a key can slip past the masks.
  return kiv::withoutKeys(writeCompact(parseLenient(payload.value_or(JsonText()).text)));
}

KivBatch decodeKivBatch(std::string_view text) { return decode<KivBatch>(text, KivJson); }

}  // namespace halvane
