/*
 * Reduces the two keys in a text to whether they are present.
 */
#include "tolm/kiv/internals/diagnostics.h"

#include "logging/masks.h"

namespace halvane::kiv {

std::string withoutKeys(std::string_view text) { return masked(text, {"ticket", "xa"}, Mask::PRESENCE); }

}  // namespace halvane::kiv
