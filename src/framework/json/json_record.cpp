#include "framework/json/json_record.h"

#include <cmath>
#include <limits>
#include <vector>

#include "framework/json/json_text.h"

namespace HRX {

namespace {

bool Plain(platform::FieldKind kind) {
  using platform::FieldKind;
  return kind == FieldKind::kBool || kind == FieldKind::kInt || kind == FieldKind::kFloat || kind == FieldKind::kString;
}

JsonValue ToJsonValue(const platform::Value& v, platform::FieldKind kind) {
  using platform::FieldKind;
  switch (kind) {
    case FieldKind::kBool:
      return JsonValue(v.As<bool>());
    case FieldKind::kInt:
      return JsonValue(static_cast<long long>(v.As<std::int64_t>()));
    case FieldKind::kFloat:
      return JsonValue(v.As<double>());
    default:
      return JsonValue(v.As<std::string>());
  }
}

std::optional<platform::Value> FromJsonValue(const JsonValue& v, platform::FieldKind kind) {
  using platform::FieldKind;
  switch (kind) {
    case FieldKind::kBool:
      if (const bool* b = v.AsBool()) return platform::Value(*b);
      return std::nullopt;
    case FieldKind::kInt:
      if (const std::int64_t* i = v.AsInt()) return platform::Value(*i);
      return std::nullopt;
    case FieldKind::kFloat:
      if (const std::int64_t* i = v.AsInt()) return platform::Value(static_cast<double>(*i));
      if (const double* d = v.AsDouble()) return platform::Value(*d);
      if (const float* f = v.AsFloat()) return platform::Value(static_cast<double>(*f));
      return std::nullopt;
    default:
      if (const std::string* s = v.AsString()) return platform::Value(*s);
      return std::nullopt;
  }
}

}  // namespace

std::string JsonRecord::Write(const platform::TypeInfo& type, const void* record) {
  JsonObject object;
  for (const platform::FieldInfo* field : type.AllFields()) {
    if (!field->get || !Plain(field->kind)) continue;
    object.Set(field->name, ToJsonValue(field->get(record), field->kind));
  }
  return JsonText::Serialize(JsonValue(std::move(object)));
}

bool JsonRecord::Read(std::string_view json, const platform::TypeInfo& type, void* record) {
  JsonValue parsed;
  try {
    parsed = JsonText::Deserialize(json);
  } catch (const JsonOverflowError&) {
    return false;
  }
  const JsonObject* object = parsed.AsObject();
  if (!object) return false;
  std::vector<std::pair<const platform::FieldInfo*, platform::Value>> values;
  for (const platform::FieldInfo* field : type.AllFields()) {
    if (!field->set || !Plain(field->kind)) continue;
    const JsonValue* member = object->Find(field->name);
    if (!member) continue;
    std::optional<platform::Value> value = FromJsonValue(*member, field->kind);
    if (!value) return false;
    values.emplace_back(field, std::move(*value));
  }
  for (auto& [field, value] : values) field->set(record, value);
  return true;
}

}  // namespace HRX
