// The parameters one running act set shares among its acts: the string arguments the set was started with, the typed
// external values (parameters of triggered events, and arguments once parsed), the act entry whose properties are
// being read and the set itself. Every act reads every property through here: a plain value from the entry's static
// table, "#" + key from the arguments or event parameters, "@" + formula from the dynamic-property evaluator. A value
// of another type than the one asked for reads as that type's zero value, not the caller's default. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>

#include "battle/act/data/act_set_data.h"
#include "platform/reflect/type.h"
#include "toolkit/battle_base/mixed_value.h"

namespace HRX::Act {

class ActSet;

// String arguments of a set, by key.
using ActArgs = std::map<std::string, std::string, std::less<>>;
// Typed parameters of a triggered event, by argument key.
using EventParams = std::map<std::string, MixedValue, std::less<>>;

// A name and value pair in which skill timelines store arguments.
struct ExternalArgPair {
  HRX_DESCRIBED(ExternalArgPair, "HRX::Act::ExternalArgPair")

 public:
  static void Describe(platform::Type<ExternalArgPair>& type);

  ExternalArgPair Copy() const { return *this; }

  std::string name;
  std::string value;
};

// Evaluates "@" properties. No formula language is defined: every formula reads as the type's zero value.
class DynamicPropertyMgr {
 public:
  template <typename T>
  static T GetProperty(const ActData& /*entry*/, const ActSet* /*set*/, std::string_view /*formula*/,
                       std::string_view /*ctype*/, std::type_identity_t<T> /*defaultValue*/) {
    return ZeroOf<T>();
  }
};

class PropertiesParameter {
 public:
  // `args` is the caller's map itself (null: none), so arguments it adds later reach the acts.
  explicit PropertiesParameter(std::shared_ptr<ActArgs> args);

  // The property `name` of the current entry; the default when there is none or it cannot be read.
  template <typename T>
  T GetProperty(std::string_view name, std::type_identity_t<T> defaultValue) {
    if (!CurrentRefActData) return defaultValue;
    const ActData& entry = *CurrentRefActData;
    if (const auto it = entry.StaticProperties.find(name); it != entry.StaticProperties.end()) {
      return it->second.GetValue<T>();
    }
    if (const auto it = entry.ExternalProperties.find(name); it != entry.ExternalProperties.end()) {
      const MixedValue* value = ExternalValue(it->second.first, it->second.second);
      return value ? value->GetValue<T>() : defaultValue;
    }
    if (const auto it = entry.DynamicProperties.find(name); it != entry.DynamicProperties.end()) {
      return DynamicPropertyMgr::GetProperty<T>(entry, BindActSet, it->second.first, it->second.second,
                                                std::move(defaultValue));
    }
    return defaultValue;
  }

  // The same look-up on `entry`, except that an external property parses its argument text every time: event
  // parameters and parsed values are neither read nor stored.
  template <typename T>
  T GetProperty(const ActData& entry, std::string_view name, std::type_identity_t<T> defaultValue) const {
    if (const auto it = entry.StaticProperties.find(name); it != entry.StaticProperties.end()) {
      return it->second.GetValue<T>();
    }
    if (const auto it = entry.ExternalProperties.find(name); it != entry.ExternalProperties.end()) {
      const std::optional<MixedValue> value = ParseArgument(it->second.first, it->second.second);
      return value ? value->GetValue<T>() : defaultValue;
    }
    if (const auto it = entry.DynamicProperties.find(name); it != entry.DynamicProperties.end()) {
      const ActData* current = CurrentRefActData ? CurrentRefActData : &entry;
      return DynamicPropertyMgr::GetProperty<T>(*current, BindActSet, it->second.first, it->second.second,
                                                std::move(defaultValue));
    }
    return defaultValue;
  }

  // Whether the current entry gives the property; `value` is T's zero value otherwise.
  template <typename T>
  bool TryGetProperty(std::string_view name, T& value) {
    value = ZeroOf<T>();
    if (!CurrentRefActData) return false;
    const ActData& entry = *CurrentRefActData;
    if (const auto it = entry.StaticProperties.find(name); it != entry.StaticProperties.end()) {
      value = it->second.GetValue<T>();
      return true;
    }
    if (const auto it = entry.ExternalProperties.find(name); it != entry.ExternalProperties.end()) {
      const MixedValue* external = ExternalValue(it->second.first, it->second.second);
      if (!external) return false;
      value = external->GetValue<T>();
      return true;
    }
    if (const auto it = entry.DynamicProperties.find(name); it != entry.DynamicProperties.end()) {
      value = DynamicPropertyMgr::GetProperty<T>(entry, BindActSet, it->second.first, it->second.second, ZeroOf<T>());
      return true;
    }
    return false;
  }

  // Every property name of the current entry's three tables; empty without a current entry.
  std::set<std::string> GetKeys() const;

  // Writes an event parameter: it wins over the argument text of the same key from now on.
  void SetExternalValue(const std::string& key, MixedValue value);

  // The string arguments; an empty map when the set was started without any.
  const ActArgs& ExternalArgs() const { return *mExternalArgs; }

  const ActData* CurrentRefActData = nullptr;
  ActSet* BindActSet = nullptr;
  EventParams ExternalParameter;

 private:
  // The typed external value of an argument key: an event parameter, else the argument parsed as `ctype` (kept for
  // the next read of the same key and type); null when there is neither.
  const MixedValue* ExternalValue(const std::string& key, const std::string& ctype);
  std::optional<MixedValue> ParseArgument(std::string_view key, std::string_view ctype) const;

  std::shared_ptr<ActArgs> mExternalArgs;
  // Keys of ExternalParameter that hold a parsed argument rather than an event parameter, with the type parsed as.
  std::map<std::string, std::string, std::less<>> mParsedAs;
};

}  // namespace HRX::Act
