#include <fmt/format.h>

#include "bench/figures.h"
#include "bench/harness/call.h"
#include "bench/harness/live_heap.h"
#include "bench/harness/timing.h"

namespace halvane::bench {
namespace {

using namespace std::chrono_literals;

constexpr int kFirstCycles = 20;
constexpr int kCycles = 200;
/// The timers of a closed WebRTC connection stay queued until they are due: most within a minute, its ICE regathering
/// timers after five.
constexpr auto kRest = 62s;

double liveHeapKib(Host&) { return static_cast<double>(liveHeap()) / 1024; }

int entriesOf(Host&, const std::string& directory) {
  return static_cast<int>(std::ranges::distance(std::filesystem::directory_iterator(directory)));
}

struct Holdings {
  double heapKib;
  int descriptors;
  int threads;
};

Holdings afterCycles(const Call& call, int count) {
  for (int cycle = 0; cycle < count; ++cycle) {
    call.join();
    call.host.call<&Host::leave>();
  }
  std::this_thread::sleep_for(kRest);
  return {.heapKib = call.host.call<liveHeapKib>(),
          .descriptors = call.host.call<entriesOf>(std::string("/proc/self/fd")),
          .threads = call.host.call<entriesOf>(std::string("/proc/self/task"))};
}

}  // namespace

Figures measureCycles() {
  countHeap(true);
  const Call call;  // It has made the first cycle.
  countHeap(false);
  const auto early = afterCycles(call, kFirstCycles - 1);
  const auto late = afterCycles(call, kCycles - kFirstCycles);

  // A loss of one kind must not hide a gain of the other.
  const int gained = std::max(late.descriptors - early.descriptors, 0) + std::max(late.threads - early.threads, 0);
  return {{.key = "cycle_growth_kib",
           .value = late.heapKib - early.heapKib,
           .limit = 256,
           .detail = fmt::format("{:.0f} KiB, then {:.0f} KiB", early.heapKib, late.heapKib)},
          {.key = "cycle_leaked_handles",
           .value = static_cast<double>(gained),
           .limit = 0,
           .detail = fmt::format("{} descriptors and {} threads, then {} and {}", early.descriptors, early.threads,
                                 late.descriptors, late.threads)}};
}

}  // namespace halvane::bench
