// A map that keeps its keys in insertion order: walking it visits entries in the order they were first added.
// Look-up is by hash; erasing keeps the order of the rest. Values live in a list, so references stay valid until
// their own entry is erased.
#pragma once

#include <cstddef>
#include <functional>
#include <iterator>
#include <list>
#include <unordered_map>
#include <utility>

#include "platform/core/error.h"

namespace platform {

template <typename K, typename V, typename Hash = std::hash<K>, typename Eq = std::equal_to<K>>
class OrderedMap {
 public:
  using value_type = std::pair<const K, V>;
  using List = std::list<value_type>;
  using iterator = typename List::iterator;
  using const_iterator = typename List::const_iterator;

  OrderedMap() = default;
  OrderedMap(std::initializer_list<std::pair<K, V>> init) {
    for (auto& [k, v] : init) Set(k, v);
  }
  OrderedMap(const OrderedMap& other) { *this = other; }
  OrderedMap& operator=(const OrderedMap& other) {
    if (this == &other) return *this;
    Clear();
    for (const auto& [k, v] : other) Set(k, v);
    return *this;
  }
  OrderedMap(OrderedMap&&) noexcept = default;
  OrderedMap& operator=(OrderedMap&&) noexcept = default;

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  value_type& front() { return entries_.front(); }

  bool Contains(const K& key) const { return index_.find(key) != index_.end(); }

  // Adds the key; a key already present raises DuplicateKey and leaves the map as it was.
  V& Add(const K& key, V value) {
    if (Contains(key)) throw DuplicateKey("key already present");
    return Insert(key, std::move(value));
  }

  // Sets the value of a key, adding it at the end when it is new; an existing key keeps its place.
  V& Set(const K& key, V value) {
    auto it = index_.find(key);
    if (it != index_.end()) return it->second->second = std::move(value);
    return Insert(key, std::move(value));
  }

  // The value of a key, made with its default when absent.
  V& operator[](const K& key) {
    auto it = index_.find(key);
    if (it != index_.end()) return it->second->second;
    return Insert(key, V{});
  }

  // The value of a key; a missing key raises MissingKey.
  V& At(const K& key) {
    auto it = index_.find(key);
    if (it == index_.end()) throw MissingKey("key not found");
    return it->second->second;
  }
  const V& At(const K& key) const { return const_cast<OrderedMap*>(this)->At(key); }

  V* Find(const K& key) {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &it->second->second;
  }
  const V* Find(const K& key) const { return const_cast<OrderedMap*>(this)->Find(key); }

  iterator FindEntry(const K& key) {
    auto it = index_.find(key);
    return it == index_.end() ? entries_.end() : it->second;
  }

  bool Erase(const K& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    entries_.erase(it->second);
    index_.erase(it);
    return true;
  }

  iterator Erase(iterator pos) {
    index_.erase(pos->first);
    return entries_.erase(pos);
  }

  void Clear() {
    index_.clear();
    entries_.clear();
  }

 private:
  V& Insert(const K& key, V value) {
    entries_.emplace_back(key, std::move(value));
    auto last = std::prev(entries_.end());
    index_.emplace(key, last);
    return last->second;
  }

  List entries_;
  std::unordered_map<K, iterator, Hash, Eq> index_;
};

}  // namespace platform
