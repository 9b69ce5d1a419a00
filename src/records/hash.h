#pragma once

#include <cstddef>
#include <functional>

#include "records/fields.h"
#include "records/json_value.h"

namespace halvane {

/// A hash of a record, or of anything that a record may hold, that agrees with `==`.
template <class T>
std::size_t hashValue(const T& item) {
  using namespace detail;
  std::size_t hash = 1;
  [[maybe_unused]] const auto add = [&](const auto& part) { hash = hash * 31 + hashValue(part); };
  if constexpr (Optional<T>) {
    if (item) add(*item);
  } else if constexpr (Record<T>) {
    withFieldIndices<T>([&]<std::size_t... I> { (add(item.*fieldAt<T, I>.member), ...); });
  } else if constexpr (std::is_default_constructible_v<std::hash<T>>) {
    hash = std::hash<T>()(item);
  } else if constexpr (requires { item.toString(); }) {
    add(item.toString());
  } else if constexpr (Map<T>) {
    for (const auto& [key, mapped] : item) hash += hashValue(key) ^ hashValue(mapped);
  } else {
    for (const typename T::value_type& element : item) add(element);
  }
  return hash;
}

}  // namespace halvane
