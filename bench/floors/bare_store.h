#pragma once

#include <filesystem>
#include <memory>

struct sqlite3;

namespace halvane::bench {

/// SQLite alone, with the member store's tables, indexes and journal, in a new file. Times are in milliseconds.
class BareStore {
 public:
  explicit BareStore(const std::filesystem::path& directory);

  /// Inserts the members in one transaction, and runs the queries of a `Host`'s views once.
  double timeRoster(int members);
  /// Writes `count` changes of those members' microphones, each in a transaction of its own.
  double timeStatusChanges(int count);

 private:
  std::shared_ptr<sqlite3> database_;
  int members_ = 0;
};

}  // namespace halvane::bench
