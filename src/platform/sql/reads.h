#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <typeindex>

#include <halvane/sql.h>

#include "runtime/one_shot.h"
#include "runtime/stream.h"

namespace halvane::platform {

/// Runs a database's statements away from the worker pool. Any thread may use it.
class SqlExecutors : public std::enable_shared_from_this<SqlExecutors> {
 public:
  using Run = std::function<std::shared_ptr<const void>()>;

  explicit SqlExecutors(std::shared_ptr<sql::Driver> driver);

  /// Queues `body` as a transaction, inside this call, so that transactions keep the order of their calls. It runs
  /// whether or not the returned task, which waits for the commit, is awaited or cancelled. Transactions that queue up
  /// share a commit, and each still fails alone.
  Task<> transact(std::function<void()> body) const;

  /// The results of `run`: one at once, and one after each change to a table of `statement`. Changes merge while a run
  /// is under way or nobody asks, and all who observe the same statement for the same type share their runs. Runs of
  /// different statements go side by side.
  Stream<std::shared_ptr<const void>> observe(sql::Statement statement, std::type_index type, Run run);

 private:
  class Observation;
  class Writer;
  using Key = std::tuple<std::string, std::vector<sql::Value>, std::type_index>;

  std::shared_ptr<Observation> observationOf(const sql::Statement& statement, std::type_index type, const Run& run);

  const std::shared_ptr<sql::Driver> driver_;
  const std::shared_ptr<Writer> writer_;

  std::mutex mutex_;
  std::map<Key, std::weak_ptr<Observation>> observations_;
};

/// A select and the shape of its result, to be observed or read once.
template <class T>
class Read {
 public:
  Read(std::shared_ptr<SqlExecutors> executors, sql::Statement statement, std::function<T()> run)
      : executors_(std::move(executors)), statement_(std::move(statement)), run_(std::move(run)) {}

  /// The result now and after each change, equal or not. A failed run fails the stream.
  Stream<T> stream() const {
    return results().map([](const Result& result) { return *valueOf(result); });
  }

  /// Like `stream`, without a result that equals the one before it: a write that leaves these rows as they were
  /// costs its readers nothing.
  Stream<T> changes() const
    requires std::equality_comparable<T>
  {
    return results().filterMap([last = Result()](Result result) mutable -> std::optional<T> {
      if (last && *valueOf(last) == *valueOf(result)) return std::nullopt;
      last = std::move(result);
      return *valueOf(last);
    });
  }

  /// The result after every write that was queued before this call. It does not wait for observers.
  Task<T> once() const {
    auto result = std::make_shared<T>();
    return valueAfter(executors_->transact([result, run = run_] { *result = run(); }), result);
  }

 private:
  using Result = std::shared_ptr<const void>;

  static const T* valueOf(const Result& result) { return static_cast<const T*>(result.get()); }

  Stream<Result> results() const {
    return executors_->observe(statement_, typeid(T), [run = run_] { return std::make_shared<const T>(run()); });
  }

  static Task<T> valueAfter(Task<> done, std::shared_ptr<T> result) {
    co_await std::move(done);
    co_return std::move(*result);
  }

  std::shared_ptr<SqlExecutors> executors_;
  sql::Statement statement_;
  std::function<T()> run_;
};

/// The shapes that a read can have.
struct Reads {
  template <class T>
  Read<std::vector<T>> list(sql::Query<T> query) const {
    return {executors, query.statement(), [query] { return query.executeAsList(); }};
  }

  template <class T>
  Read<std::optional<T>> oneOrNone(sql::Query<T> query) const {
    return {executors, query.statement(), [query] { return query.executeAsOneOrNull(); }};
  }

  /// False without a row.
  Read<bool> flag(sql::Query<bool> query) const {
    return {executors, query.statement(), [query] { return query.executeAsOneOrNull().value_or(false); }};
  }

  std::shared_ptr<SqlExecutors> executors;
};

}  // namespace halvane::platform
