/*
 * Runs SQL on one SQLite handle and turns error codes into sql::Error. `run` fetches or prepares a
 * statement, and a Cursor binds its arguments, steps it and serves as the row that the callback
 * reads. The handle is opened with SQLITE_OPEN_NOMUTEX, so SQLite does not serialize its use and
 * the callers must.
 */
#include "platform/sql/connection.h"

#include <fmt/format.h>
#include <sqlite3.h>

namespace halvane::platform {
namespace {

constexpr int kBusyTimeoutMillis = 5000;

/// One run of a prepared statement, which is reset however the run ends.
class Cursor final : public sql::Row {
 public:
  explicit Cursor(sqlite3_stmt* statement) : statement_(statement) {}
  Cursor(const Cursor&) = delete;
  ~Cursor() {
    // A reset keeps the bindings, so they are cleared too: bound text points into the caller's
    // arguments and would dangle in a cached statement.
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }

  int bind(int position, const sql::Value& argument) {
    if (const auto* number = std::get_if<std::int64_t>(&argument))
      return sqlite3_bind_int64(statement_, position, *number);
    if (const auto* text = std::get_if<std::string>(&argument)) {
      // SQLITE_STATIC makes SQLite keep the pointer without copying, so the argument must outlive
      // the cursor.
      return sqlite3_bind_text64(statement_, position, text->data(), text->size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    return sqlite3_bind_null(statement_, position);
  }

  int step() { return sqlite3_step(statement_); }

  std::optional<std::int64_t> integer(int column) const override {
    auto* held = sqlite3_column_value(statement_, column);
    if (sqlite3_value_type(held) == SQLITE_NULL) return std::nullopt;
    return sqlite3_value_int64(held);
  }

  std::optional<std::string_view> text(int column) const override {
    auto* held = sqlite3_column_value(statement_, column);
    // The text call may convert the value, so the byte count is asked afterwards. The view lasts
    // until the next step at most.
    const auto* characters = reinterpret_cast<const char*>(sqlite3_value_text(held));
    if (!characters) return std::nullopt;
    return std::string_view(characters, sqlite3_value_bytes(held));
  }

 private:
  sqlite3_stmt* statement_;
};

}  // namespace

void SqliteConnection::Release::operator()(sqlite3* connection) const { sqlite3_close(connection); }

void SqliteConnection::Release::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

SqliteConnection::SqliteConnection(const std::filesystem::path& file) {
  sqlite3* opened = nullptr;
  const int status =
      sqlite3_open_v2(file.c_str(), &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  // Taken over before the check, since a failed open usually leaves a handle that must still be
  // closed.
  connection_.reset(opened);
  // SQLite may open a write-protected file read-only and still report success.
  if (status != SQLITE_OK || sqlite3_db_readonly(opened, "main") != 0) {
    throw sql::Error("Could not open the database in read/write mode");
  }
  sqlite3_busy_timeout(opened, kBusyTimeoutMillis);
  run("PRAGMA foreign_keys=0");
  run("PRAGMA recursive_triggers=0");
}

void SqliteConnection::run(const sql::Statement& statement, const std::function<void(const sql::Row&)>& readRow) {
  Prepared once;
  // An unordered_map keeps its elements in place as it grows, so this reference survives other
  // statements that `readRow` runs. If preparing throws, the empty entry stays and the next run
  // prepares again.
  auto& prepared = statement.isReusable ? prepared_[statement.text] : once;
  if (!prepared) prepared = prepare(statement.text);

  Cursor cursor(prepared.get());
  int position = 0;
  for (const auto& argument : statement.arguments) check(cursor.bind(++position, argument));
  int status = cursor.step();
  for (; status == SQLITE_ROW; status = cursor.step()) {
    if (readRow) readRow(cursor);
  }
  check(status);
}

void SqliteConnection::transaction(const std::function<void()>& body) {
  // A deferred transaction that reads first could fail at its first write without waiting for the lock.
  run("BEGIN IMMEDIATE");
  try {
    body();
    run("COMMIT");
  } catch (...) {
    // It fails harmlessly after the errors on which SQLite has already rolled back.
    sqlite3_exec(connection_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

SqliteConnection::Prepared SqliteConnection::prepare(const std::string& text) {
  sqlite3_stmt* statement = nullptr;
  check(sqlite3_prepare_v2(connection_.get(), text.c_str(), -1, &statement, nullptr));
  return Prepared(statement);
}

void SqliteConnection::check(int status) const {
  if (status == SQLITE_OK || status == SQLITE_DONE) return;
  // The message belongs to the connection's latest call, so no other SQLite call may come between
  // a failure and this one.
  throw sql::Error(fmt::format("Database error {}: {}", status, sqlite3_errmsg(connection_.get())));
}

}  // namespace halvane::platform
