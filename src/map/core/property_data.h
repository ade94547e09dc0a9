// Typed, named properties that some layer files carry, and the dictionary that the engine's serialiser stores as two
// parallel lists.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/serializable_dictionary.h"

namespace HRX::Map {

enum class PropertyType : std::int32_t {
  kPropertyFloat = 0,
  kPropertyInt = 1,
  kPropertyBool = 2,
  kPropertyString = 3,
  kPropertyVector2 = 4,
  kPropertyVector3 = 5,
  kPropertyVector4 = 6,
  kPropertyColor = 7,
  kPropertyIntArray = 8,
};

class PropertyBase {
 public:
  explicit PropertyBase(std::string name) : mName(std::move(name)) {}
  virtual ~PropertyBase() = default;

  const std::string& name() const { return mName; }
  virtual PropertyType type() const = 0;

 protected:
  std::string mName;
};

// One property with its value. The type tag is the one the file gave, never derived from T.
template <typename T>
class PropertyData : public PropertyBase {
 public:
  PropertyData(std::string name, PropertyType type, T value)
      : PropertyBase(std::move(name)), mType(type), mValue(std::move(value)) {}

  PropertyType type() const override { return mType; }
  const T& value() const { return mValue; }

 private:
  PropertyType mType;
  T mValue;
};

// An ordered list of properties. A property may sit in several lists at once, so they are shared.
class PropertyDatas {
 public:
  PropertyDatas() = default;
  explicit PropertyDatas(const std::vector<std::shared_ptr<PropertyBase>>& properties) {
    for (const auto& p : properties) AddProperty(p);
  }

  // The same object twice is kept once; two objects of one name are both kept.
  void AddProperty(std::shared_ptr<PropertyBase> property) {
    if (!property) return;
    for (const auto& p : mProperties) {
      if (p == property) return;
    }
    mProperties.push_back(std::move(property));
  }
  int GetPropertyCount() const { return static_cast<int>(mProperties.size()); }
  // Null for an index out of range.
  PropertyBase* GetProperty(int index) const {
    if (index < 0 || index >= GetPropertyCount()) return nullptr;
    return mProperties[static_cast<std::size_t>(index)].get();
  }

 private:
  std::vector<std::shared_ptr<PropertyBase>> mProperties;
};

// A dictionary that saves itself as a list of keys and a list of values; lists of unequal length are refused.
template <typename K, typename V>
using SerializableDictionary = platform::SerializableDictionary<std::map<K, V>, platform::UnevenLists::Refuse>;

// Material shaders of a bake setting: material name to shader name.
using MaterialSetting = SerializableDictionary<std::string, std::string>;

}  // namespace HRX::Map
