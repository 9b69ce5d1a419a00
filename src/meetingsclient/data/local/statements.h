/*
 * Turns typed arguments into bound SQL values and result rows back into typed values. select and
 * change bind their arguments in call order through bindArgument. A query from select carries a
 * mapper that calls readRow, which fills a record field by field through readColumn, or reads
 * column 0 for a plain value. Enum columns pass through the shared adapters in both directions, so
 * stored text and enum values convert by one rule.
 */
#pragma once

#include <string>
#include <string_view>

#include <fmt/format.h>

#include <halvane/member_queries.h>

#include "meetingsclient/data/local/row_fields.h"

// How the query classes build their statements and read their rows.
namespace halvane {

inline constexpr std::string_view kMemberTable = "MeetingsMemberEntity";
inline constexpr std::string_view kRingLogTable = "MeetingsMemberRingLogEntity";
inline constexpr std::string_view kSpeakTable = "SpeakRequestMemberEntity";
inline constexpr std::string_view kSpotlightTable = "SpotLightMemberEntity";
inline constexpr std::string_view kWaitingTable = "WaitingRequestMemberEntity";

// In a piece of SQL, "?*" stands for a list of ids, which is bound last.
inline const std::string kUserRows = " WHERE m.confId = ? AND viewType = 'user'";
// Binds the conference id first, then the user id, and needs the member table under the alias m.
inline const std::string kOfUser = kUserRows + " AND m.userId = ?";

// Yields one row holding 1 or 0, which reads as a bool. The inner select must not have a LIMIT of
// its own, as one is appended.
inline std::string exists(std::string_view select) { return fmt::format("SELECT EXISTS({} LIMIT 1)", select); }

// Overloads pick the adapter by enum type and ignore the value, which lets readColumn pass a
// default one before it has decoded anything.
inline const auto& adapterFor(ViewType, const ColumnAdapters& all) { return all.viewTypeAdapter; }
inline const auto& adapterFor(MemberType, const ColumnAdapters& all) { return all.memberTypeAdapter; }
inline const auto& adapterFor(MemberRole, const ColumnAdapters& all) { return all.roleAdapter; }
inline const auto& adapterFor(RequestType, const ColumnAdapters& all) { return all.requestTypeAdapter; }

// The comma fold visits fields strictly from first to last, which the column counter in readRow
// depends on.
template <class R>
void forEachColumn(R& row, auto action) {
  using Plain = std::remove_const_t<R>;
  detail::withFieldIndices<Plain>([&]<std::size_t... I> { (action(row.*detail::fieldAt<Plain, I>.member), ...); });
}

template <class T>
void bindArgument(sql::Statement& statement, const T& argument, const ColumnAdapters& adapters) {
  if constexpr (detail::Optional<T>) {
    if (argument) return bindArgument(statement, *argument, adapters);
    // An empty optional still takes up a position; skipping it would shift later arguments onto
    // the wrong placeholders.
    statement.arguments.emplace_back();
  } else if constexpr (Enum<T>) {
    statement.arguments.emplace_back(adapterFor(argument, adapters).encode(argument));
  } else if constexpr (std::integral<T>) {
    // The braces refuse narrowing at compile time, while a bool becomes 0 or 1.
    statement.arguments.emplace_back(std::int64_t{argument});
  } else if constexpr (detail::Text<T>) {
    statement.arguments.emplace_back(std::string(argument));
  } else {
    std::string placeholders;
    for (const auto& id : argument) {
      placeholders += placeholders.empty() ? "?" : ",?";
      statement.arguments.emplace_back(id);
    }
    // Two ids turn "IN ?*" into "IN (?,?)". The marker must be present, or replace throws
    // std::out_of_range.
    statement.text.replace(statement.text.find("?*"), 2, "(" + placeholders + ")");
    // The text now depends on the number of ids, so it differs from call to call.
    statement.isReusable = false;
  }
}

template <class T>
T readColumn(const sql::Row& row, int column, const ColumnAdapters& adapters) {
  if constexpr (!detail::Optional<T>) {
    auto held = readColumn<std::optional<T>>(row, column, adapters);
    // A null is an error only where the field is not optional; the optional branches below return
    // it as empty.
    if (!held) throw sql::Error(fmt::format("Column {} is null", column));
    return std::move(*held);
  } else if constexpr (std::same_as<T, std::optional<std::int64_t>>) {
    return row.integer(column);
  } else if constexpr (std::same_as<T, std::optional<bool>>) {
    const auto number = row.integer(column);
    // Only 1 counts as true; any other stored number reads as false.
    return number ? T(*number == 1) : T();
  } else if constexpr (Enum<typename T::value_type>) {
    const auto text = row.text(column);
    return text ? T(adapterFor(typename T::value_type(), adapters).decode(*text)) : T();
  } else {
    return T(row.text(column));
  }
}

template <class T>
T readRow(const sql::Row& row, const ColumnAdapters& adapters) {
  if constexpr (Record<T>) {
    T record;
    int column = 0;
    forEachColumn(record, [&]<class F>(F& field) { field = readColumn<F>(row, column++, adapters); });
    return record;
  } else {
    return readColumn<T>(row, 0, adapters);
  }
}

template <class T, class... Arguments>
sql::Query<T> EntityQueries::select(std::string_view name, sql::Tables tables, std::string text,
                                    const Arguments&... arguments) const {
  sql::Statement statement{.text = std::move(text), .tables = std::move(tables)};
  (bindArgument(statement, arguments, *adapters_), ...);
  // Nothing is executed through the driver here. The mapper holds the adapters by shared pointer,
  // so it doesn't depend on this object's lifetime.
  return {driver_, fmt::format("{}:{}", table_, name), std::move(statement),
          [adapters = adapters_](const sql::Row& row) { return readRow<T>(row, *adapters); }};
}

template <class... Arguments>
void EntityQueries::change(std::string text, const Arguments&... arguments) const {
  // Names only the class's own table as affected, so a statement passed here must not write to
  // another one.
  sql::Statement statement{.text = std::move(text), .tables = {table_}};
  (bindArgument(statement, arguments, *adapters_), ...);
  driver_->execute(statement);
}

}  // namespace halvane
