// A dictionary in the form the engine stores: two lists of equal length, keys and values. OnBeforeSerialize fills
// the lists from the dictionary before it is stored; OnAfterDeserialize refills the dictionary from them after it is
// restored. The dictionary type is a parameter (the insertion-ordered map or std::map), and so is what lists of
// unequal length mean. Not guarded: one thread at a time.
#pragma once

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <vector>

#include "platform/core/error.h"
#include "platform/core/text_format.h"

namespace platform {

enum class UnevenLists {
  Refuse,         // lists of unequal length raise FormatError, leaving the dictionary empty
  PairsInCommon,  // the pairs both lists have are taken, surplus keys or values ignored
};

template <typename Dictionary, UnevenLists kUneven>
class SerializableDictionary : public Dictionary {
 public:
  using Key = std::remove_const_t<typename Dictionary::value_type::first_type>;
  using Value = typename Dictionary::value_type::second_type;

  std::vector<Key> keys;
  std::vector<Value> values;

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

  // A key that occurs twice raises DuplicateKey.
  void OnAfterDeserialize() {
    static_cast<Dictionary&>(*this) = Dictionary();
    if (kUneven == UnevenLists::Refuse && keys.size() != values.size()) {
      throw FormatError(
          Format("there are {0} keys and {1} values after deserialization. Make sure that both key and value types "
                 "are serializable.",
                 keys.size(), values.size()));
    }
    const std::size_t count = std::min(keys.size(), values.size());
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t before = this->size();
      Value& slot = (*this)[keys[i]];
      if (this->size() == before) throw DuplicateKey("key repeats in dictionary");
      slot = values[i];
    }
  }
};

}  // namespace platform
