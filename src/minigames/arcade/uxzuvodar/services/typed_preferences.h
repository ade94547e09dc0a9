// A setting of one type under one key of the preference store, read with a default; plain reads and writes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/io/preferences.h"

namespace UxZuvoDar::Services {

// Ties a preference key to one value type through specialisations for 32-bit integers, floats and
// strings; any other type fails to compile where an object of it is made. Objects cache nothing,
// so Get and Set go straight to the preference store.
template <typename T>
class TypedPreference;

template <>
class TypedPreference<std::int32_t> {
 public:
  constexpr TypedPreference(std::string_view key, std::int32_t fallback = 0) : key_(key), fallback_(fallback) {}
  std::int32_t Get() const { return platform::Preferences::GetInt(key_, fallback_); }
  void Set(std::int32_t value) const { platform::Preferences::SetInt(key_, value); }
  std::string_view Key() const { return key_; }

 private:
  // A view, not a copy: the key's characters must outlive this object, as string literals do.
  std::string_view key_;
  std::int32_t fallback_;
};

template <>
class TypedPreference<float> {
 public:
  constexpr TypedPreference(std::string_view key, float fallback = 0) : key_(key), fallback_(fallback) {}
  float Get() const { return platform::Preferences::GetFloat(key_, fallback_); }
  void Set(float value) const { platform::Preferences::SetFloat(key_, value); }

 private:
  std::string_view key_;
  float fallback_;
};

template <>
class TypedPreference<std::string> {
 public:
  // Takes no fallback, unlike the numeric kinds, so Get returns what the store itself gives for a
  // missing key.
  constexpr TypedPreference(std::string_view key) : key_(key) {}
  std::string Get() const { return platform::Preferences::GetString(key_); }
  void Set(std::string_view value) const { platform::Preferences::SetString(key_, value); }

 private:
  std::string_view key_;
};

}  // namespace UxZuvoDar::Services
