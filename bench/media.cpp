#include <fmt/format.h>

#include "bench/figures.h"
#include "bench/floors/bare_media.h"
#include "bench/harness/call.h"
#include "bench/harness/timing.h"
#include "bench/workload.h"

namespace halvane::bench {
namespace {

using namespace std::chrono_literals;

constexpr int kJoins = 21;
/// Lets the connections of one run close before the next.
constexpr auto kPause = 200ms;

constexpr int kWindows = 9;
constexpr auto kWindow = 2s;
/// Lets the estimates of the bandwidth settle.
constexpr auto kWarmUp = 10s;

/// One end's share of a processor and its received frames a second, for each window.
template <class End>
struct Meter {
  /// Ends a window, if one was open, and opens the next.
  void lap() {
    const Reading next{.time = now(), .cpu = end.cpuTime(), .frames = end.template call<&End::fullFrames>()};
    if (const auto last = std::exchange(reading, next)) {
      percent.push_back(100 * (next.cpu - last->cpu) / (next.time - last->time));
      frameRate.push_back(1000 * (next.frames - last->frames) / (next.time - last->time));
    }
  }

  struct Reading {
    double time;
    double cpu;
    int frames;
  };

  const Remote<End>& end;
  std::optional<Reading> reading;
  std::vector<double> percent;
  std::vector<double> frameRate;
};

}  // namespace

Figures measureJoin() {
  const Call call;
  const Remote<BareMedia> bare;
  bare.call<&BareMedia::timeFirstFrame>();

  std::vector<double> ours;
  std::vector<double> floor;
  for (int run = 0; run < kJoins; ++run) {
    std::this_thread::sleep_for(kPause);
    ours.push_back(call.join());
    call.host.call<&Host::leave>();
    std::this_thread::sleep_for(kPause);
    floor.push_back(bare.call<&BareMedia::timeFirstFrame>());
  }
  return {{.key = "join_ratio",
           .value = median(ours) / median(floor),
           .limit = 1.5,
           .detail = fmt::format("{:.0f} ms, bare {:.0f} ms", median(ours), median(floor))}};
}

Figures measureMediaCpu() {
  const Call call;
  call.join();

  // The far end offers the media server's streams, idle ones included, and takes one of each kind in return.
  const Remote<BareMedia> far;
  const Remote<BareMedia> near;
  far.call<&BareMedia::accept>(near.call<&BareMedia::answer>(far.call<&BareMedia::offer>()));
  std::this_thread::sleep_for(kWarmUp);

  Meter<Host> host{call.host}, chair{call.chair};
  Meter<BareMedia> bare{near}, bareChair{far};
  for (int window = 0; window <= kWindows; ++window) {
    if (window > 0) std::this_thread::sleep_for(kWindow);
    host.lap();
    bare.lap();
    chair.lap();
    bareChair.lap();
  }

  // An end that sends or receives less would look cheap.
  for (const auto& rates : {host.frameRate, chair.frameRate, bare.frameRate, bareChair.frameRate}) {
    if (median(rates) > 0.95 * kFramesPerSecond) continue;
    throw std::runtime_error(
        fmt::format("Only {:.0f} full frames a second arrived: the machine is too busy", median(rates)));
  }
  return {{.key = "media_cpu_ratio",
           .value = median(host.percent) / median(bare.percent),
           .limit = 1.1,
           .detail = fmt::format("{:.1f}% of a core, bare {:.1f}%", median(host.percent), median(bare.percent))}};
}

}  // namespace halvane::bench
