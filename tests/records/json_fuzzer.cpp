#include <cstdint>
#include <cstdlib>

#include "sample.h"

using namespace halvane;

// Any input either fails with a `JsonError`, or reads as something that survives being written and read again.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const auto& settings : {OndriJson, KivJson, JsonSettings()}) {
    Sample sample;
    try {
      sample = decode<Sample>(text, settings);
    } catch (const JsonError&) {
      continue;
    }
    if (decode<Sample>(encode(sample, settings), settings) != sample) std::abort();
  }
  return 0;
}
