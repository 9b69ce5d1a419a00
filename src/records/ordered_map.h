/*
 * Keeps the entries in a vector, in order of arrival, and beside it a hash index from key to
 * position. Entries are added only through `operator[]` and none is ever removed, so a stored
 * position stays right.
 */
#pragma once

#include <cstddef>
#include <initializer_list>
#include <unordered_map>
#include <utility>
#include <vector>

namespace halvane {

/// A map that keeps its entries in the order in which their keys first came, as a JSON object does.
template <class K, class V>
class OrderedMap {
 public:
  using key_type = K;
  using mapped_type = V;
  using value_type = std::pair<K, V>;
  using const_iterator = std::vector<value_type>::const_iterator;

  OrderedMap() = default;
  OrderedMap(std::initializer_list<value_type> entries) {
    for (const auto& [key, mapped] : entries) (*this)[key] = mapped;
  }

  // The reference holds until the next new key, which may move the vector's storage.
  V& operator[](const K& key) {
    // The size before the insertion is the new entry's position: the third key gets 2. For a known
    // key it is ignored.
    const auto [place, isNew] = places_.try_emplace(key, entries_.size());
    if (isNew) entries_.emplace_back(key, V());
    return entries_[place->second].second;
  }

  const V& at(const K& key) const { return entries_[places_.at(key)].second; }

  const_iterator find(const K& key) const {
    const auto place = places_.find(key);
    return place == places_.end() ? end() : begin() + place->second;
  }

  bool contains(const K& key) const { return places_.contains(key); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  // Order counts: the same entries added in another order are not equal.
  bool operator==(const OrderedMap& other) const { return entries_ == other.entries_; }

 private:
  std::vector<value_type> entries_;
  std::unordered_map<K, std::size_t> places_;
};

}  // namespace halvane
