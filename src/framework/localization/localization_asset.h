// A table of texts stored as an engine asset, for tables kept in asset form; its dictionary is kept as two lists,
// keys and values, in the engine's stored form. Main thread only.
#pragma once

#include <string>

#include "platform/assets/asset.h"
#include "platform/core/ordered_map.h"
#include "platform/core/serializable_dictionary.h"

namespace HRX::Localization {

// Takes the pairs that both lists have; surplus keys or values are ignored.
template <typename K, typename V>
using SerializableDictionary =
    platform::SerializableDictionary<platform::OrderedMap<K, V>, platform::UnevenLists::PairsInCommon>;

using LocalizationDictionary = SerializableDictionary<std::string, std::string>;

class LocalizationAsset : public platform::Asset {
  HRX_OBJECT(LocalizationAsset, platform::Asset, "HRX::Localization::LocalizationAsset")

 public:
  LocalizationAsset() = default;
  LocalizationDictionary LocalizationDic;
};

}  // namespace HRX::Localization
