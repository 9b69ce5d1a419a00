#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace halvane::bench {

struct Figure {
  /// Its name in the table and in the JSON file.
  std::string_view key;
  double value = 0;
  /// The most that it should be.
  double limit = 0;
  /// The measurements behind it.
  std::string detail;
};

using Figures = std::vector<Figure>;

// README.md beside this file says what each measures. The two sides of a ratio take turns or run side by side, so that
// a busy machine slows both.
Figures measureJoin();
Figures measureMediaCpu();
Figures measureRoster();
Figures measurePush();
Figures measureCycles();

}  // namespace halvane::bench
