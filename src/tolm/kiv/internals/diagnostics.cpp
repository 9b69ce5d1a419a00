#include "tolm/kiv/internals/diagnostics.h"

#include <cstdio>

#include "logging/masks.h"

namespace halvane::kiv {

std::string withoutKeys(std::string_view text) { return masked(text, {"ticket", "xa"}, Mask::PRESENCE); }

void printLine(std::string line) {
  // One call, so that the line is not mixed with another thread's.
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stdout);
}

}  // namespace halvane::kiv
