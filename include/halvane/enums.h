#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <type_traits>
#include <utility>

// What every enum of the engine offers. Its entries count up from 0, so an entry's number is its ordinal.
namespace halvane {

template <class E>
concept Enum = std::is_enum_v<E>;

namespace detail {

/// The last name in a function signature that ends "[... = a::b::Name]" or "[... = a::b::Name; ...]".
/// Empty if a cast number stands there.
constexpr std::string_view lastNameIn(std::string_view signature) {
  const auto start = signature.find(" = ") + 3;
  const auto name = signature.substr(start, signature.find_first_of(";]", start) - start);
  const auto last = name.substr(name.find_last_of(":)") + 1);
  return last.front() >= '0' && last.front() <= '9' ? std::string_view() : last;
}

/// The name of an enum entry or a member, as the compiler spells it.
template <auto Constant>
constexpr auto nameOfConstant() {
  return lastNameIn(__PRETTY_FUNCTION__);
}

template <Enum E, std::size_t Count = 0>
constexpr std::size_t countEntries() {
  if constexpr (nameOfConstant<static_cast<E>(Count)>().empty()) {
    return Count;
  } else {
    return countEntries<E, Count + 1>();
  }
}

template <Enum E>
inline constexpr auto entryNames = []<std::size_t... I>(std::index_sequence<I...>) {
  return std::array{nameOfConstant<static_cast<E>(I)>()...};
}(std::make_index_sequence<countEntries<E>()>());

}  // namespace detail

/// All entries, in declaration order.
template <Enum E>
inline constexpr auto entries = []<std::size_t... I>(std::index_sequence<I...>) {
  return std::array{static_cast<E>(I)...};
}(std::make_index_sequence<detail::entryNames<E>.size()>());

/// The entry's name, which is its text form.
template <Enum E>
constexpr std::string_view nameOf(E entry) {
  return detail::entryNames<E>.at(static_cast<std::size_t>(entry));
}

/// Specialised for an enum that is stored or sent: `values` holds a wire string for each entry, and `fallback` is
/// what any other text reads as.
template <Enum E>
struct Wire;

template <class E>
concept WireEnum = Enum<E> && requires { Wire<E>::values; };

/// The entry's wire string.
template <WireEnum E>
constexpr std::string_view value(E entry) {
  static_assert(std::size(Wire<E>::values) == entries<E>.size());
  return Wire<E>::values[static_cast<std::size_t>(entry)];
}

/// The entry whose wire string is exactly `text`, or the enum's fallback.
template <WireEnum E>
constexpr E actualValueOf(std::string_view text) {
  for (const E entry : entries<E>) {
    if (value(entry) == text) return entry;
  }
  return Wire<E>::fallback;
}

}  // namespace halvane
