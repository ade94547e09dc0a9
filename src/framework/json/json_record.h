// Plain records as JSON objects, by the record type's own description: each field of a plain kind (boolean,
// integer, float, string) is a member named after it, in declaration order, written compactly. Reading takes the
// members it knows, leaves missing fields at their defaults, skips members the type does not describe, and refuses
// the whole text (nothing) when it is no JSON object or a member has the wrong kind for its field. Any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/reflect/type.h"

namespace HRX {

class JsonRecord {
 public:
  static std::string Write(const platform::TypeInfo& type, const void* record);
  // Fills `record` only when the whole text reads; false (and `record` untouched) otherwise.
  static bool Read(std::string_view json, const platform::TypeInfo& type, void* record);

  template <platform::DescribedRecord R>
  static std::string ToJson(const R& record) {
    return Write(platform::TypeOf<R>(), &record);
  }
  template <platform::DescribedRecord R>
  static std::optional<R> FromJson(std::string_view json) {
    R record;
    if (!Read(json, platform::TypeOf<R>(), &record)) return std::nullopt;
    return record;
  }
};

}  // namespace HRX
