#pragma once

#include <charconv>
#include <concepts>
#include <optional>
#include <string_view>

namespace halvane {

/// `text` without the white space at its ends.
constexpr std::string_view trimmed(std::string_view text) {
  constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";
  const auto first = text.find_first_not_of(kWhiteSpace);
  if (first == text.npos) return {};
  return text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
}

/// Compares without regard to ASCII case.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

/// Whether `text` is only labels of letters, digits, "-" and "_" between dots, and so safe to put into an address.
bool isHostName(std::string_view text);

/// The length of the well-formed UTF-8 sequence that `text` starts with, or 0.
std::size_t utf8SequenceLength(std::string_view text);

/// The number that the whole of `text` spells; absent when it spells none, or one that `T` cannot hold.
template <class T>
std::optional<T> parseNumber(std::string_view text) {
  T number{};
  const auto* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, number);
  if (error != std::errc{} || stop != end) return std::nullopt;
  return number;
}

}  // namespace halvane
