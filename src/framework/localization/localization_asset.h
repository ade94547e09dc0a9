// A table of texts stored as an engine asset, for tables kept in asset form. The engine stores a dictionary as two
// lists of equal length, keys and values; SerializableDictionary fills them before it is stored and refills itself
// from them after it is restored. Main thread only.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/assets/asset.h"
#include "platform/core/ordered_map.h"

namespace HRX::Localization {

template <typename K, typename V>
class SerializableDictionary : public platform::OrderedMap<K, V> {
 public:
  std::vector<K> keys;
  std::vector<V> values;

  // Both lists hold every entry, in the dictionary's order, at equal positions.
  void OnBeforeSerialize() {
    keys.clear();
    values.clear();
    keys.reserve(this->size());
    values.reserve(this->size());
    for (const auto& [key, value] : *this) {
      keys.push_back(key);
      values.push_back(value);
    }
  }

  // Refilled from the pairs the two lists have in common; surplus keys or values are ignored. A key that occurs
  // twice raises DuplicateKey.
  void OnAfterDeserialize() {
    this->Clear();
    const std::size_t count = std::min(keys.size(), values.size());
    for (std::size_t i = 0; i < count; ++i) this->Add(keys[i], values[i]);
  }
};

using LocalizationDictionary = SerializableDictionary<std::string, std::string>;

class LocalizationAsset : public platform::Asset {
  HRX_OBJECT(LocalizationAsset, platform::Asset, "HRX::Localization::LocalizationAsset")

 public:
  LocalizationAsset() = default;
  LocalizationDictionary LocalizationDic;
};

}  // namespace HRX::Localization
