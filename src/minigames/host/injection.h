// The editor's named values of the Lua-bound behaviours: a holder is a {name, value} record, in templates written
// as a pair {"name", value}; scripts read a holder as a table with `name` and `value`. A kind of value has a list of
// single holders and a list of array holders, which the behaviour turns into two maps by name when it is created.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/error.h"
#include "platform/reflect/type.h"

namespace mq {

// One named value, and one named array of values.
template <typename V>
struct NamedValue {
  std::string name;
  V value{};
};

template <typename V>
struct NamedValues {
  std::string name;
  std::vector<V> value;
};

namespace detail {

template <typename Holder, typename VTraits>
struct HolderTraits {
  static constexpr platform::FieldKind kKind = platform::FieldKind::kMap;
  static platform::Value To(const Holder& h) {
    platform::ValueMap map;
    map.entries.emplace_back("name", platform::Value(h.name));
    map.entries.emplace_back("value", VTraits::To(h.value));
    return map;
  }
  static Holder From(const platform::Value& v) {
    Holder h;
    if (v.Is<platform::ValueMap>()) {
      const auto& map = v.As<platform::ValueMap>();
      if (const auto* name = map.Find("name")) h.name = name->As<std::string>();
      if (const auto* value = map.Find("value")) h.value = VTraits::From(*value);
      return h;
    }
    const auto& pair = v.As<platform::ValueList>();
    if (pair.size() != 2) throw platform::FormatError("a named value is a pair {name, value}");
    h.name = pair[0].As<std::string>();
    h.value = VTraits::From(pair[1]);
    return h;
  }
  static void Remap(Holder& h, const platform::RefRemap& remap) {
    if constexpr (requires { VTraits::Remap(h.value, remap); }) VTraits::Remap(h.value, remap);
  }
};

}  // namespace detail

}  // namespace mq

namespace platform {
template <typename V>
struct ValueTraits<mq::NamedValue<V>> : mq::detail::HolderTraits<mq::NamedValue<V>, ValueTraits<V>> {};
template <typename V>
struct ValueTraits<mq::NamedValues<V>>
    : mq::detail::HolderTraits<mq::NamedValues<V>, ValueTraits<std::vector<V>>> {};
}  // namespace platform

namespace mq {

// One kind of injected value: its two lists and the two maps made from them. `kRecords`: the single map holds the
// holder records themselves (int64, text and double), else their values.
template <typename V, bool kRecords = false>
struct InjectedKind {
  using DicValue = std::conditional_t<kRecords, NamedValue<V>, V>;
  std::vector<NamedValue<V>> single;
  std::vector<NamedValues<V>> arrays;
  std::optional<std::map<std::string, DicValue>> dic;
  std::optional<std::map<std::string, std::vector<V>>> dicAry;

  // Makes both maps, then fills them; a name given twice in one list raises DuplicateKey with what came before.
  void Build() {
    dic.emplace();
    dicAry.emplace();
    for (const auto& h : single) {
      if (dic->contains(h.name)) throw platform::DuplicateKey("An item with the same key has already been added. Key: " + h.name);
      if constexpr (kRecords) {
        dic->emplace(h.name, h);
      } else {
        dic->emplace(h.name, h.value);
      }
    }
    for (const auto& h : arrays) {
      if (dicAry->contains(h.name)) {
        throw platform::DuplicateKey("An item with the same key has already been added. Key: " + h.name);
      }
      dicAry->emplace(h.name, h.value);
    }
  }
};

// Describes one kind's four members on T under their names: the lists read and written, the maps read only.
template <typename T, typename K>
void DescribeKind(platform::Type<T>& type, K T::*kind, const char* singleName, const char* arrayName,
                  const char* dicName, const char* dicAryName) {
  auto list = [kind](auto member, const char* name) {
    using M = std::remove_reference_t<decltype(std::declval<K&>().*member)>;
    using Traits = platform::ValueTraits<M>;
    platform::FieldInfo field;
    field.name = name;
    field.kind = Traits::kKind;
    field.get = [kind, member](const void* self) { return Traits::To(static_cast<const T*>(self)->*kind.*member); };
    field.set = [kind, member](void* self, const platform::Value& v) { static_cast<T*>(self)->*kind.*member = Traits::From(v); };
    field.copy = [kind, member](const void* from, void* to, const platform::RefRemap& remap) {
      M& target = static_cast<T*>(to)->*kind.*member;
      target = static_cast<const T*>(from)->*kind.*member;
      if constexpr (requires { Traits::Remap(target, remap); }) {
        if (remap) Traits::Remap(target, remap);
      }
    };
    return field;
  };
  auto map = [kind](auto member, const char* name) {
    using M = typename std::remove_reference_t<decltype(std::declval<K&>().*member)>::value_type;
    using Traits = platform::ValueTraits<M>;
    platform::FieldInfo field;
    field.name = name;
    field.kind = platform::FieldKind::kMap;
    field.get = [kind, member](const void* self) {
      const auto& made = static_cast<const T*>(self)->*kind.*member;
      return made ? Traits::To(*made) : platform::Value();
    };
    field.copy = [](const void*, void*, const platform::RefRemap&) {};  // made again by each copy
    return field;
  };
  auto& fields = type.Info().fields;
  fields.push_back(list(&K::single, singleName));
  fields.push_back(list(&K::arrays, arrayName));
  fields.push_back(map(&K::dic, dicName));
  fields.push_back(map(&K::dicAry, dicAryName));
}

}  // namespace mq
