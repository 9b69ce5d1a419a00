#pragma once

#include <cstdint>

// The allocator's own statistics would not do: they count the freed blocks that each thread keeps for reuse.
namespace halvane::bench {

/// Switches the counting of this process's allocations, every library's included. A forked process inherits it.
void countHeap(bool isOn);
/// The bytes allocated less those freed, while counting.
std::int64_t liveHeap();

}  // namespace halvane::bench
