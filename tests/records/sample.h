/*
 * Defines the record that the JSON tests and the fuzzer decode, encode and compare. Each struct
 * has a `fields` table that ties JSON keys to members and sets how they print.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "records/json.h"
#include "records/ordered_map.h"

namespace halvane {

enum class Mood { CALM, LOUD };

struct Seat {
  std::string id;
  std::optional<std::string> secret;

  bool operator==(const Seat&) const = default;
};

// Reading a seat without an `id` fails. `pwd` is read and written in full, but printed only as
// present or not.
template <>
inline constexpr auto fields<Seat> = Fields{
    Field{"id", &Seat::id}.required(),
    Field{"pwd", &Seat::secret}.presenceOnly(),
};

/// A record with one field of each kind.
struct Sample {
  std::optional<std::string> text;
  std::optional<std::int32_t> small;
  // Not zero, so a missing key can be told from a 0 that was sent.
  std::int64_t large = -1;
  bool flag = false;
  Mood mood = Mood::CALM;
  std::vector<Seat> seats;
  OrderedMap<std::int64_t, std::string> names;
  std::optional<JsonValue> raw;
  std::optional<double> ratio;

  bool operator==(const Sample&) const = default;
};

// Keys and printed names may differ: `mood` prints as `tone`. `printedAs` sets the printing order,
// so `small` comes before `text` although it is declared after it here.
template <>
inline constexpr auto fields<Sample> =
    Fields{
        Field{"text", &Sample::text},
        Field{"small", &Sample::small},
        Field{"large", &Sample::large},
        Field{"is_flag", &Sample::flag}.onNewLine(),
        Field{"mood", &Sample::mood}.labelled("tone"),
        Field{"seats", &Sample::seats},
        Field{"names", &Sample::names},
        Field{"raw", &Sample::raw},
        Field{"ratio", &Sample::ratio}.hidden(),
    }
        .inBraces()
        .printedAs("small text large flag tone seats names raw ratio");

}  // namespace halvane
