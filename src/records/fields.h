#pragma once

#include <concepts>
#include <cstddef>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <halvane/enums.h>

// A record is a plain struct and one table, from which its JSON (json.h), its text form (text_form.h) and its hash
// (hash.h) all follow:
//
//   template <>
//   inline constexpr auto fields<Ticket> = Fields{
//       Field{"userid", &Ticket::userId},
//       Field{"token", &Ticket::token}.presenceOnly(),
//   }.inBraces();
//
// A field's default is its member's initialiser, and its label in the text form is its member's name.
namespace halvane {

/// What sets a field apart, whatever its type.
struct FieldOptions {
  /// Empty for a field that JSON does not carry.
  std::string_view key;
  std::string_view label;
  bool isRequired = false;
  bool isPresenceOnly = false;
  bool isHidden = false;
  bool isOnNewLine = false;
};

template <class R, class T>
struct Field {
  using Printer = std::string (*)(const T&);

  constexpr Field(std::string_view key, T R::* field) : member(field), options{.key = key} {}
  /// A field that is printed and hashed, but neither read nor written.
  constexpr explicit Field(T R::* field) : member(field) {}

  /// Reading fails without the key, and the field is written even if it equals its default.
  constexpr Field required() const { return with(&FieldOptions::isRequired); }

  /// A secret: it prints as "true" if present and not empty, else as "false".
  constexpr Field presenceOnly() const { return with(&FieldOptions::isPresenceOnly); }
  /// Left out of the text form.
  constexpr Field hidden() const { return with(&FieldOptions::isHidden); }
  /// Printed after ",\n\t" in place of ", ".
  constexpr Field onNewLine() const { return with(&FieldOptions::isOnNewLine); }

  constexpr Field labelled(std::string_view label) const {
    auto copy = *this;
    copy.options.label = label;
    return copy;
  }

  constexpr Field printedBy(Printer print) const {
    auto copy = *this;
    copy.printer = print;
    return copy;
  }

  T R::* member;
  FieldOptions options;
  Printer printer = nullptr;

 private:
  constexpr Field with(bool FieldOptions::* flag) const {
    auto copy = *this;
    copy.options.*flag = true;
    return copy;
  }
};

struct RecordOptions {
  bool isInBraces = false;
  std::string_view name;
  std::string_view printOrder;
};

namespace detail {

// A flat stand-in for std::tuple, whose recursion is slow to compile for tables of sixty fields.
template <std::size_t I, class F>
struct Row {
  F field;
};

template <class Indices, class... F>
struct Rows;

template <std::size_t... I, class... F>
struct Rows<std::index_sequence<I...>, F...> : Row<I, F>... {};

template <std::size_t I, class F>
constexpr const F& row(const Row<I, F>& held) {
  return held.field;
}

}  // namespace detail

/// A record's fields, in the order in which they are written and, unless told otherwise, printed.
template <class... F>
struct Fields {
  static constexpr std::size_t kCount = sizeof...(F);

  constexpr Fields(F... each) : rows{{each}...} {}

  /// Prints as "{a=1, b=2}" in place of "Name(a=1, b=2)".
  constexpr Fields inBraces() const {
    auto copy = *this;
    copy.options.isInBraces = true;
    return copy;
  }

  /// Prints under another name than the struct's.
  constexpr Fields named(std::string_view name) const {
    auto copy = *this;
    copy.options.name = name;
    return copy;
  }

  /// Prints only these labels, in this order: "title host startTime". An unknown label does not compile.
  constexpr Fields printedAs(std::string_view labels) const {
    auto copy = *this;
    copy.options.printOrder = labels;
    return copy;
  }

  detail::Rows<std::index_sequence_for<F...>, F...> rows;
  RecordOptions options;
};

/// Specialised for each record, right after its declaration.
template <class R>
inline constexpr auto fields = nullptr;

template <class R>
concept Record = !std::is_null_pointer_v<std::remove_const_t<decltype(fields<R>)>>;

namespace detail {

template <class T>
concept Optional = std::same_as<T, std::optional<typename T::value_type>>;

template <class T>
concept Text = std::convertible_to<const T&, std::string_view>;

template <class T>
concept Map = std::ranges::range<T> && requires { typename T::mapped_type; };

template <class T>
concept List = std::ranges::range<T> && !Text<T> && !Map<T>;

template <class T>
concept Pointer = requires(const T& pointer) {
  typename T::element_type;
  pointer.get();
};

template <class R, std::size_t I>
inline constexpr auto fieldAt = row<I>(fields<R>.rows);

/// `make.template operator()<0, 1, ...>()`, with the index of each field of `R`.
template <Record R, class F>
constexpr auto withFieldIndices(F make) {
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    return make.template operator()<I...>();
  }(std::make_index_sequence<fields<R>.kCount>());
}

}  // namespace detail
}  // namespace halvane
