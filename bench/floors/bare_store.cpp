/*
 * Times plain SQLite statements on a table of members. The constructor opens the file and creates
 * the schema; filling the roster comes next and records how many members there are, and the status
 * changes are then drawn from that number. A small wrapper prepares, binds and steps the
 * statements, and a failing status becomes an exception with SQLite's own message.
 */
#include "bench/floors/bare_store.h"

#include <string>

#include <sqlite3.h>

#include "bench/harness/timing.h"
#include "bench/workload.h"

namespace halvane::bench {
namespace {

constexpr auto kSchema = R"(
  PRAGMA journal_mode = WAL;
  CREATE TABLE member (
    pkId INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, confId TEXT NOT NULL, userId TEXT NOT NULL, name TEXT,
    viewType TEXT NOT NULL DEFAULT 'user', memberType TEXT NOT NULL, role TEXT NOT NULL,
    audioEnabled INTEGER NOT NULL DEFAULT 1, enableAudioRestricted INTEGER NOT NULL DEFAULT 0,
    videoEnabled INTEGER NOT NULL DEFAULT 1, speaking INTEGER NOT NULL DEFAULT 0, ringing INTEGER NOT NULL DEFAULT 0,
    addedTime INTEGER NOT NULL, audioWeight INTEGER NOT NULL DEFAULT 0, stagePosition INTEGER NOT NULL DEFAULT 9999,
    stageStreamId TEXT, gridStreamId TEXT, gridPageNumber INTEGER, firstJoinedTime INTEGER, joinedTime INTEGER,
    pinnedSeq INTEGER);
  CREATE TABLE spotlight (pkId INTEGER PRIMARY KEY, confId TEXT, userId TEXT, addedTime INTEGER);
  CREATE TABLE waiting (pkId INTEGER PRIMARY KEY, confId TEXT, userId TEXT, requestType TEXT, addedTime INTEGER);
  CREATE UNIQUE INDEX memberIndex ON member (confId, userId, viewType);
  CREATE UNIQUE INDEX spotlightIndex ON spotlight (confId, userId);
  CREATE UNIQUE INDEX waitingIndex ON waiting (confId, userId);
)";

// The view type is left to its default, 'user', which the update and the views filter by. One
// bound time fills all three time columns.
constexpr auto kInsert =
    "INSERT INTO member (confId, userId, name, memberType, role, addedTime, firstJoinedTime, joinedTime) "
    "VALUES ('conference-1', ?1, 'Member ' || ?2, 'active', 'CALL_PARTICIPANT', ?3, ?3, ?3)";
// The three conditions cover the whole unique index, so an update finds its row by a lookup and
// changes one at most.
constexpr auto kUpdate =
    "UPDATE member SET audioEnabled = ?2, enableAudioRestricted = 0 "
    "WHERE confId = 'conference-1' AND viewType = 'user' AND userId = ?1";

const std::string kUsers = " WHERE m.confId = 'conference-1' AND viewType = 'user'";
const std::string kOnScreen = kUsers + " AND memberType != 'silent' AND role != 'NONE'";
// Nothing here fills the waiting table, so this excludes nobody, but the subquery is still part of
// the measured work.
const std::string kAdmitted =
    " AND m.userId NOT IN (SELECT userId FROM waiting WHERE confId = 'conference-1' AND "
    "requestType != 'approved_waiting_room')";

/// The stage, the grid, the list and the count.
const std::string kViews[] = {
    "SELECT * FROM member m" + kOnScreen +
        " AND userId NOT IN (SELECT userId FROM spotlight WHERE confId = 'conference-1')" + kAdmitted +
        " ORDER BY stagePosition, userId LIMIT " + std::to_string(kStageSlots),
    "SELECT * FROM member m" + kOnScreen + " ORDER BY firstJoinedTime, userId",
    "SELECT m.*, s.userId FROM member m LEFT JOIN spotlight s ON s.userId = m.userId AND s.confId = m.confId" + kUsers +
        kAdmitted + " AND name LIKE '%%' ORDER BY name GLOB '[A-Za-z]*' DESC, Upper(name), m.userId",
    "SELECT COUNT(pkId) FROM member m" + kUsers + kAdmitted + " AND role != 'NONE'",
};

constexpr std::int64_t kSomeTime = 1'700'000'000'000;

// SQLITE_OK ends a successful prepare or exec, and SQLITE_DONE a finished step. A row counts as a
// failure here, so read() consumes the rows before it checks.
void check(sqlite3* database, int status) {
  if (status != SQLITE_OK && status != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(database));
}

void execute(sqlite3* database, const char* text) {
  check(database, sqlite3_exec(database, text, nullptr, nullptr, nullptr));
}

class Statement {
 public:
  Statement(sqlite3* database, const std::string& text) : database_(database) {
    // If this throws, the destructor does not run, but SQLite leaves the statement null on an
    // error, so nothing is left to finalize.
    check(database, sqlite3_prepare_v2(database, text.c_str(), -1, &statement_, nullptr));
  }
  Statement(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(statement_); }

  // Binds the user to ?1 and the numbers from ?2 on: member 7 with {7, time} gives "QV_1_7", 7 and
  // the time.
  void write(int member, std::initializer_list<std::int64_t> numbers) {
    const auto userId = "QV_1_" + std::to_string(member);
    int position = 1;
    // SQLITE_STATIC makes SQLite keep the pointer without a copy. The string outlives the step
    // below, and the next write binds a new one before it steps.
    sqlite3_bind_text(statement_, position, userId.c_str(), -1, SQLITE_STATIC);
    for (const auto number : numbers) sqlite3_bind_int64(statement_, ++position, number);
    check(database_, sqlite3_step(statement_));
    // Without the reset, the next bind on this statement would be refused.
    sqlite3_reset(statement_);
  }

  /// Fetches every value, and keeps none.
  void read() {
    int status = sqlite3_step(statement_);
    for (; status == SQLITE_ROW; status = sqlite3_step(statement_)) {
      for (int column = sqlite3_column_count(statement_); column-- > 0;) sqlite3_column_value(statement_, column);
    }
    check(database_, status);
  }

 private:
  sqlite3* const database_;
  sqlite3_stmt* statement_ = nullptr;
};

}  // namespace

BareStore::BareStore(const std::filesystem::path& directory) {
  sqlite3* opened = nullptr;
  const int status = sqlite3_open_v2((directory / "bare.db").c_str(), &opened,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  // SQLite can give a handle even when opening fails. Owning it before the check lets the message
  // be read from it, and it is still closed when the check throws.
  database_.reset(opened, sqlite3_close);
  check(opened, status);
  execute(opened, kSchema);
}

double BareStore::timeRoster(int members) {
  members_ = members;
  const double start = now();
  execute(database_.get(), "BEGIN IMMEDIATE");
  Statement insert(database_.get(), kInsert);
  // Later members get later times, so the grid's order by first joining has distinct keys to sort.
  for (int member = 0; member < members; ++member) insert.write(member, {member, kSomeTime + member});
  execute(database_.get(), "COMMIT");
  // Each view is prepared, read and finalized within this one statement, so the time includes
  // compiling the queries.
  for (const auto& view : kViews) Statement(database_.get(), view).read();
  return now() - start;
}

double BareStore::timeStatusChanges(int count) {
  // The changes are drawn up before the clock starts. No transaction is open during the updates,
  // so SQLite commits each by itself, and that cost is what dominates a single write.
  const auto changes = statusChanges(count, members_);
  const double start = now();
  Statement update(database_.get(), kUpdate);
  for (const auto& [member, muted] : changes) update.write(member, {muted ? 0 : 1});
  return now() - start;
}

}  // namespace halvane::bench
