#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace halvane {

using RtcStatsValue = std::variant<bool, std::int64_t, std::uint64_t, double, std::string, std::vector<double>,
                                   std::vector<std::string>, std::map<std::string, double>>;

/// One entry of a report, with the type and member names of the WebRTC statistics standard.
struct RtcStats {
  std::int64_t timestampUs = 0;
  std::string type;
  std::string id;
  /// Only the members that have a value.
  std::map<std::string, RtcStatsValue> members;

  bool operator==(const RtcStats&) const = default;
};

/// How old a report may be. The engine hands out the report that it gathered a moment ago to whoever asks soon after,
/// which suits a periodic sample but not a state just reached: a `Current` report is gathered after it was asked for.
enum class StatsAge { Recent, Current };

struct RtcStatsReport {
  std::int64_t timestampUs = 0;
  /// By id.
  std::map<std::string, RtcStats> stats;

  bool operator==(const RtcStatsReport&) const = default;
};

}  // namespace halvane
