/*
 * Runs the benchmarks named on the command line, prints each figure beside its limit and writes
 * them to a JSON file. One that throws costs only its own figures: the rest still run, and the
 * status becomes 1. The file is written after the last benchmark, with the figures gathered by
 * then. Wrong arguments end the program with 2 before anything is measured.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "bench/figures.h"

namespace halvane::bench {
namespace {

struct Benchmark {
  std::string_view name;
  Figures (*measure)();
};

constexpr Benchmark kBenchmarks[] = {
    {"join", measureJoin}, {"media", measureMediaCpu}, {"roster", measureRoster},
    {"push", measurePush}, {"cycle", measureCycles},
};

constexpr std::string_view kUsage = R"(Usage: halvane-bench FILE [join|media|roster|push|cycle]...

Runs the named benchmarks, or all, prints their figures and writes them to FILE as JSON. A figure's key names its
benchmark too. The exit status is 1 if a figure could not be taken; one that misses its limit is only marked.
)";

int run(const std::vector<std::string_view>& arguments) {
  std::vector<Benchmark> chosen;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    // `roster_growth` is cut at its first underscore to `roster`. Without one, `find` gives `npos`
    // and the whole name stays.
    const auto found = std::ranges::find(kBenchmarks, arguments[i].substr(0, arguments[i].find('_')), &Benchmark::name);
    if (found != std::end(kBenchmarks)) chosen.push_back(*found);
  }
  // An unknown name leaves `chosen` short: FILE, `join` and a misspelt name give 1 + 1 against 3.
  // With no arguments 1 differs from 0, so `front()` is not reached.
  if (chosen.size() + 1 != arguments.size() || arguments.front().starts_with('-')) {
    fmt::print(stderr, "{}", kUsage);
    return 2;
  }
  if (chosen.empty()) chosen.assign(std::begin(kBenchmarks), std::end(kBenchmarks));

  int status = 0;
  std::vector<std::string> members;
  fmt::print("{:<22}{:>8}{:>9}\n", "Figure", "Value", "At most");
  for (const auto& [name, measure] : chosen) {
    try {
      for (const auto& [key, value, limit, detail] : measure()) {
        fmt::print("{:<22}{:>8.2f}{:>9}  {:<8}{}\n", key, value, limit, value <= limit ? "met" : "MISSED", detail);
        members.push_back(fmt::format("  \"{}\": {}", key, std::round(value * 1000) / 1000));
      }
    } catch (const std::exception& failure) {
      fmt::print("{:<22}failed: {}\n", name, failure.what());
      status = 1;
    }
  }

  std::ofstream file{std::string(arguments.front())};
  // Flushed inside the condition, so that a failed write shows here.
  if (file << fmt::format("{{\n{}\n}}\n", fmt::join(members, ",\n")) << std::flush) return status;
  fmt::print(stderr, "Cannot write {}\n", arguments.front());
  return 1;
}

}  // namespace
}  // namespace halvane::bench

int main(int count, char** arguments) { return halvane::bench::run({arguments + 1, arguments + count}); }
