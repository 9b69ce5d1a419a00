#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <halvane/enums.h>
#include <halvane/exception.h>
#include <halvane/export.h>
#include <halvane/observable.h>

/// The typed query layer under the member store. Unlike the client's operations, these block, run on the calling
/// thread, and throw `sql::Error`. Any thread may use them.
namespace halvane::sql {

struct HALVANE_EXPORT Error : OndriMeetingsClientException {
  using OndriMeetingsClientException::OndriMeetingsClientException;
};

/// NULL, an integer or a text.
using Value = std::variant<std::monostate, std::int64_t, std::string>;
/// Names of tables, which live as long as the process.
using Tables = std::vector<std::string_view>;

struct Statement {
  std::string text;
  std::vector<Value> arguments;
  /// The tables that it reads or changes.
  Tables tables;
  /// False when the text depends on the arguments, so that keeping it prepared would not pay.
  bool isReusable = true;
};

/// The current row of a result. Columns count from 0.
class HALVANE_EXPORT Row {
 public:
  virtual std::optional<std::int64_t> integer(int column) const = 0;
  virtual std::optional<std::string_view> text(int column) const = 0;

 protected:
  ~Row() = default;
};

class HALVANE_EXPORT Driver {
 public:
  virtual ~Driver() = default;

  /// Runs a change and then tells the listeners of its tables, even if no row changed.
  virtual void execute(const Statement& statement) = 0;
  virtual void query(const Statement& statement, const std::function<void(const Row&)>& readRow) = 0;

  /// Runs `body` in a transaction, or in the one that this thread has open. If it throws, nothing stays and nobody is
  /// told; otherwise each listener is told once, after the commit.
  virtual void transaction(const std::function<void()>& body) = 0;

  /// Calls `listener`, on the writing thread and under no lock, after each change to one of `tables`.
  virtual Subscription listen(Tables tables, std::function<void()> listener) = 0;
};

/// A select with its arguments. Nothing runs until it is executed, which may happen any number of times.
template <class T>
class Query {
 public:
  using Mapper = std::function<T(const Row&)>;

  Query(std::shared_ptr<Driver> driver, std::string name, Statement statement, Mapper mapper)
      : driver_(std::move(driver)),
        name_(std::move(name)),
        statement_(std::move(statement)),
        mapper_(std::move(mapper)) {}

  /// The same select, yielding `mapper` of each item. The mapper runs while the statement does, and runs no other.
  template <class F, class R = std::invoke_result_t<const F&, T>>
  Query<R> map(F mapper) const {
    return {driver_, name_, statement_, [read = mapper_, mapper](const Row& row) { return mapper(read(row)); }};
  }

  std::vector<T> executeAsList() const {
    std::vector<T> items;
    driver_->query(statement_, [&](const Row& row) { items.push_back(mapper_(row)); });
    return items;
  }

  std::optional<T> executeAsOneOrNull() const {
    auto items = executeAsList();
    if (items.size() > 1) throw Error(name_ + " gave more than one row");
    if (items.empty()) return std::nullopt;
    return std::optional<T>(std::in_place, std::move(items.front()));
  }

  T executeAsOne() const {
    auto item = executeAsOneOrNull();
    if (!item) throw Error(name_ + " gave no row");
    return std::move(*item);
  }

  /// Tells `listener` of each change to a table that the select reads.
  Subscription addListener(std::function<void()> listener) const {
    return driver_->listen(statement_.tables, std::move(listener));
  }

  const Statement& statement() const { return statement_; }
  /// "Table:operation".
  const std::string& toString() const { return name_; }

 private:
  std::shared_ptr<Driver> driver_;
  std::string name_;
  Statement statement_;
  Mapper mapper_;
};

/// Converts between an enum and its stored text; by default, its wire string.
template <WireEnum E>
struct ColumnAdapter {
  std::function<E(std::string_view)> decode = actualValueOf<E>;
  std::function<std::string(E)> encode = [](E entry) { return std::string(value(entry)); };
};

/// The base of whatever runs statements.
class HALVANE_EXPORT Transacter {
 public:
  explicit Transacter(std::shared_ptr<Driver> driver) : driver_(std::move(driver)) {}

  void transaction(const std::function<void()>& body) const { driver_->transaction(body); }

  template <class F>
  auto transactionWithResult(F body) const {
    std::optional<std::invoke_result_t<F&>> result;
    transaction([&] { result.emplace(body()); });
    return std::move(*result);
  }

 protected:
  std::shared_ptr<Driver> driver_;
};

/// What brings a database file to the version that its statements need.
struct Schema {
  /// Runs once the file has been brought from `version` to the next.
  struct AfterVersion {
    std::int64_t version = 0;
    std::function<void(Driver&)> action;
  };

  std::int64_t version = 0;
  void (*create)(Driver& driver) = nullptr;
  void (*migrate)(Driver& driver, std::int64_t oldVersion, std::int64_t newVersion,
                  std::vector<AfterVersion> callbacks) = nullptr;
};

}  // namespace halvane::sql
