// Display names of enumeration values and look-ups between values and names, with caches shared by all threads.
// An enumeration takes part by specialising EnumInfo with its namespace, its name and its members in declaration
// order; a member may carry a display name, otherwise its member name serves.
#pragma once

#include <cstdint>
#include <functional>
#include <ranges>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace HRX::Social {

template <typename T>
struct EnumMember {
  T value;
  std::string_view name;
  std::string_view displayName;  // empty: the member has no display name
};

// Specialise: static constexpr std::string_view kNamespace, kName; static std::span<const EnumMember<T>> Members().
template <typename T>
struct EnumInfo;

namespace enum_detail {
// The two caches, each guarded by its own lock, which is held for a whole look-up or fill.
std::vector<std::int32_t>* CachedValues(std::string_view typeKey, const std::function<std::vector<std::int32_t>()>& fill);
std::string CachedName(const std::string& fullName, const std::function<std::string()>& fill);
}  // namespace enum_detail

template <typename T>
  requires std::is_enum_v<T> && (sizeof(std::underlying_type_t<T>) == 4)
class Enum {
 public:
  // The values in declaration order; worked out once per type.
  static std::vector<T> GetValues();
  // The first value whose display name is exactly `val`; T(-1) when none is.
  static T ParseUsingNameAttrib(std::string_view val);
};

template <typename T>
class EnumExtensions {
 public:
  // Namespace + "." + type name + "." + member name (the number for a value that is no member).
  static std::string GetFullyQualifiedEnumName(T value) {
    return std::string(EnumInfo<T>::kNamespace) + "." + std::string(EnumInfo<T>::kName) + "." + MemberName(value);
  }
  // The member's display name, or its member name when it has none; cached by the fully qualified name.
  static std::string GetName(T value) {
    return enum_detail::CachedName(GetFullyQualifiedEnumName(value), [value] {
      for (const EnumMember<T>& m : EnumInfo<T>::Members()) {
        if (m.value == value) return std::string(m.displayName.empty() ? m.name : m.displayName);
      }
      return MemberName(value);
    });
  }
  // The source as values of T: itself when it holds T already, otherwise a lazy view that converts each element
  // when it is read.
  template <std::ranges::viewable_range R>
  static auto ToEnum(R&& source) {
    if constexpr (std::is_same_v<std::ranges::range_value_t<R>, T>) {
      return std::views::all(std::forward<R>(source));
    } else {
      return std::views::transform(std::forward<R>(source), [](const auto& e) { return static_cast<T>(e); });
    }
  }

 private:
  static std::string MemberName(T value) {
    for (const EnumMember<T>& m : EnumInfo<T>::Members()) {
      if (m.value == value) return std::string(m.name);
    }
    return std::to_string(static_cast<std::int64_t>(value));
  }
};

template <typename T>
  requires std::is_enum_v<T> && (sizeof(std::underlying_type_t<T>) == 4)
std::vector<T> Enum<T>::GetValues() {
  const std::string key = std::string(EnumInfo<T>::kNamespace) + "." + std::string(EnumInfo<T>::kName);
  const std::vector<std::int32_t>* values = enum_detail::CachedValues(key, [] {
    std::vector<std::int32_t> out;
    for (const EnumMember<T>& m : EnumInfo<T>::Members()) out.push_back(static_cast<std::int32_t>(m.value));
    return out;
  });
  std::vector<T> out;
  for (std::int32_t v : *values) out.push_back(static_cast<T>(v));
  return out;
}

template <typename T>
  requires std::is_enum_v<T> && (sizeof(std::underlying_type_t<T>) == 4)
T Enum<T>::ParseUsingNameAttrib(std::string_view val) {
  for (T value : GetValues()) {
    if (EnumExtensions<T>::GetName(value) == val) return value;
  }
  return static_cast<T>(-1);
}

}  // namespace HRX::Social
