// Generic operations on lists, maps and enumeration names. Any thread.
#pragma once

#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/ordered_map.h"

namespace HRX {

class Collections {
 public:
  template <typename T, typename F>
  static void ArrayForEach(const std::vector<T>& list, F&& func) {
    for (const auto& item : list) func(item);
  }
  // True as soon as func is true for an item.
  template <typename T, typename F>
  static bool ListTrueForEach(const std::vector<T>& list, F&& func) {
    for (const auto& item : list) {
      if (func(item)) return true;
    }
    return false;
  }
  // True when the key was added, false when its value was replaced.
  template <typename Map, typename K, typename V>
  static bool DictionarySet(Map& dict, const K& key, V value) {
    auto it = dict.find(key);
    if (it == dict.end()) {
      dict.emplace(key, std::move(value));
      return true;
    }
    it->second = std::move(value);
    return false;
  }
  // Appends to the key's list; true when the list was made for it.
  template <typename Map, typename K, typename V>
  static bool DictionaryListAdd(Map& dict, const K& key, V value) {
    auto it = dict.find(key);
    const bool made = it == dict.end();
    if (made) it = dict.emplace(key, typename Map::mapped_type{}).first;
    it->second.push_back(std::move(value));
    return made;
  }
  // Keys in the order of their first element.
  template <typename K, typename V, typename F>
  static platform::OrderedMap<K, std::vector<V>> GroupList(const std::vector<V>& list, F&& valueFunc) {
    platform::OrderedMap<K, std::vector<V>> groups;
    for (const auto& item : list) groups[valueFunc(item)].push_back(item);
    return groups;
  }
  template <typename Map, typename K, typename V>
  static V TryGetDictionaryValue(const Map& dict, const K& key, V defaultValue, std::string_view warningStr = {}) {
    auto it = dict.find(key);
    return it == dict.end() ? defaultValue : it->second;
  }
  // True, with the member, when the text is exactly a member's name in `names`; returnValue is 0 otherwise.
  template <typename E>
  static bool EnumTryParse(std::string_view valueToParse, E& returnValue,
                           std::initializer_list<std::pair<std::string_view, E>> names) {
    returnValue = static_cast<E>(0);
    for (const auto& [name, value] : names) {
      if (name == valueToParse) {
        returnValue = value;
        return true;
      }
    }
    return false;
  }
};

}  // namespace HRX
