#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace halvane::bench {

/// Milliseconds on a clock that all processes share.
inline double now() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

/// Returns once `condition` holds, and throws if it never does. It polls, so whatever is timed notes its own moment.
inline void waitFor(const std::string& what, const std::function<bool()>& condition) {
  constexpr double kPatience = 60'000;
  for (const double start = now(); !condition(); std::this_thread::sleep_for(std::chrono::milliseconds(5))) {
    if (now() - start > kPatience) throw std::runtime_error("Waited in vain for " + what);
  }
}

inline double median(std::vector<double> samples) {
  std::ranges::sort(samples);
  return (samples.at((samples.size() - 1) / 2) + samples.at(samples.size() / 2)) / 2;
}

}  // namespace halvane::bench
