/*
 * Sends changes through one writer connection and lets reads outside a transaction run on
 * connections of their own. A transaction belongs to the thread that began it: while it lasts,
 * that thread's statements and reads go to the writer, and other threads' transactions wait for
 * `writerMutex_`. The tables its statements name gather in `changed_`, and listeners hear of them
 * after the commit, with none of the driver's locks held. A body that throws tells nobody.
 */
#include "platform/sql/sqlite_driver.h"

#include <algorithm>
#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "platform/sql/connection.h"

namespace halvane::platform {
namespace {

bool overlap(const sql::Tables& a, const sql::Tables& b) { return std::ranges::find_first_of(a, b) != a.end(); }

class SqliteDriver final : public sql::Driver, public std::enable_shared_from_this<SqliteDriver> {
 public:
  SqliteDriver(std::filesystem::path file, sql::Schema schema) : file_(std::move(file)), schema_(schema) {}

  void execute(const sql::Statement& statement) override {
    if (!isInTransaction()) return transaction([&] { execute(statement); });
    writer_->run(statement);
    // Only a lone table that is already noted can be left out: with {a} noted, {a} adds nothing,
    // but {a, b} is added whole, since b may be new. The repeated a makes no difference to
    // `overlap`.
    if (!overlap(statement.tables, changed_) || statement.tables.size() > 1) {
      changed_.insert(changed_.end(), statement.tables.begin(), statement.tables.end());
    }
  }

  void query(const sql::Statement& statement, const std::function<void(const sql::Row&)>& readRow) override {
    if (isInTransaction()) return writer_->run(statement, readRow);
    // An empty transaction opens the file and upgrades it before a reader can look at it.
    if (!isOpen_) transaction([] {});
    auto reader = takeReader();
    reader->run(statement, readRow);
    std::lock_guard lock(readersMutex_);
    idleReaders_.push_back(std::move(reader));
  }

  void transaction(const std::function<void()>& body) override {
    if (isInTransaction()) return body();
    std::unique_lock lock(writerMutex_);
    {
      writingThread_ = std::this_thread::get_id();
      // Runs at the end of this block, even on a throw, while the mutex is still held, so it
      // cannot wipe the mark of the next writer.
      const Subscription leave([this] { writingThread_ = std::thread::id(); });
      if (!isOpen_) open();
      // Drops what an upgrade or a failed transaction has left.
      changed_.clear();
      writer_->transaction(body);
    }
    const auto changed = std::move(changed_);
    lock.unlock();
    announce(changed);
  }

  Subscription listen(sql::Tables tables, std::function<void()> listener) override {
    std::lock_guard lock(listenersMutex_);
    const auto place = listeners_.insert(listeners_.end(), {std::move(tables), std::move(listener)});
    return Subscription([self = shared_from_this(), place] {
      // Declared before the lock, so the listener is destroyed after the unlocking, and its
      // captures cannot meet a held mutex as they go.
      std::list<Listener> removed;
      std::lock_guard removing(self->listenersMutex_);
      removed.splice(removed.end(), self->listeners_, place);
    });
  }

 private:
  struct Listener {
    sql::Tables tables;
    std::function<void()> tell;
  };

  /// An idle reader, or a new one. With a write-ahead log, readers on connections of their own run side by side.
  std::unique_ptr<SqliteConnection> takeReader() {
    {
      std::lock_guard lock(readersMutex_);
      if (!idleReaders_.empty()) {
        auto reader = std::move(idleReaders_.back());
        idleReaders_.pop_back();
        return reader;
      }
    }
    auto reader = std::make_unique<SqliteConnection>(file_);
    reader->run("PRAGMA query_only = 1");
    return reader;
  }

  bool isInTransaction() const { return writingThread_ == std::this_thread::get_id(); }

  void open() {
    writer_.emplace(file_);
    writer_->run("PRAGMA journal_mode=WAL");
    writer_->transaction([this] { upgrade(); });
    isOpen_ = true;
  }

  void upgrade() {
    std::int64_t version = 0;
    writer_->run({.text = "PRAGMA user_version"}, [&](const sql::Row& row) { version = row.integer(0).value_or(0); });
    if (version == schema_.version) return;
    if (version > schema_.version) {
      throw sql::Error(fmt::format("Database version {} newer than config version {}", version, schema_.version));
    }
    if (version == 0) {
      // Statements that come back through `execute` find this thread in a transaction and use
      // `writer_` directly.
      schema_.create(*this);
    } else {
      schema_.migrate(*this, version, schema_.version, {});
    }
    // Belongs to the same transaction as the changes, so a failed upgrade keeps the old version
    // and is tried again.
    writer_->run(fmt::format("PRAGMA user_version = {}", schema_.version));
  }

  void announce(const sql::Tables& changed) {
    std::vector<std::function<void()>> concerned;
    {
      std::lock_guard lock(listenersMutex_);
      for (const auto& listener : listeners_) {
        if (overlap(listener.tables, changed)) concerned.push_back(listener.tell);
      }
    }
    // Called on copies, outside the lock, so a listener may subscribe or unsubscribe from here;
    // one that was just removed may still be called.
    for (const auto& tell : concerned) tell();
  }

  const std::filesystem::path file_;
  const sql::Schema schema_;
  std::atomic<bool> isOpen_ = false;

  std::mutex writerMutex_;
  std::atomic<std::thread::id> writingThread_;
  std::optional<SqliteConnection> writer_;
  sql::Tables changed_;

  std::mutex readersMutex_;
  std::vector<std::unique_ptr<SqliteConnection>> idleReaders_;

  std::mutex listenersMutex_;
  std::list<Listener> listeners_;
};

}  // namespace

std::shared_ptr<sql::Driver> makeSqliteDriver(std::filesystem::path file, sql::Schema schema) {
  return std::make_shared<SqliteDriver>(std::move(file), schema);
}

}  // namespace halvane::platform
