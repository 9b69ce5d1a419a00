#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <boost/json.hpp>

namespace halvane::standin {

namespace json = boost::json;

// The readers are strict: they throw for a missing key or a value of another kind, so that a client's mistake shows.

inline std::string textAt(const json::object& object, std::string_view key) {
  return std::string(object.at(key).as_string());
}

/// Reads a list of texts, which clients send as JSON inside a JSON string.
inline std::vector<std::string> listAt(const json::object& object, std::string_view key) {
  return json::value_to<std::vector<std::string>>(json::parse(textAt(object, key)));
}

/// Reads `"audio": {"muted": true}` and its like.
inline bool mutedAt(const json::object& object, std::string_view key) { return object.at(key).at("muted").as_bool(); }

inline json::object mutedIs(bool muted) { return {{"muted", muted}}; }

template <class Range>
json::array arrayOf(const Range& values) {
  return json::array(values.begin(), values.end());
}

/// `base` with the members of `more` added or replaced.
inline json::object merged(json::object base, json::object more) {
  for (auto& member : more) base[member.key()] = std::move(member.value());
  return base;
}

}  // namespace halvane::standin
