#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include <halvane/sql.h>

struct sqlite3;
struct sqlite3_stmt;

namespace halvane::platform {

/// One connection to a SQLite file and its prepared statements, for one thread at a time. Throws `sql::Error`.
class SqliteConnection {
 public:
  explicit SqliteConnection(const std::filesystem::path& file);

  void run(const sql::Statement& statement, const std::function<void(const sql::Row&)>& readRow = {});
  void run(std::string text) { run({.text = std::move(text)}); }

  /// Commits if `body` returns and rolls back if anything fails.
  void transaction(const std::function<void()>& body);

 private:
  struct Release {
    void operator()(sqlite3* connection) const;
    void operator()(sqlite3_stmt* statement) const;
  };
  using Prepared = std::unique_ptr<sqlite3_stmt, Release>;

  Prepared prepare(const std::string& text);
  void check(int status) const;

  std::unique_ptr<sqlite3, Release> connection_;
  std::unordered_map<std::string, Prepared> prepared_;
};

}  // namespace halvane::platform
