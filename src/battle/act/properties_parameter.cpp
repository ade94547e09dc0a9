#include "battle/act/properties_parameter.h"

#include <utility>

namespace HRX::Act {

void ExternalArgPair::Describe(platform::Type<ExternalArgPair>& type) {
  type.Field("name", &ExternalArgPair::name).Field("value", &ExternalArgPair::value);
}

PropertiesParameter::PropertiesParameter(std::shared_ptr<ActArgs> args)
    : mExternalArgs(args ? std::move(args) : std::make_shared<ActArgs>()) {}

std::set<std::string> PropertiesParameter::GetKeys() const {
  std::set<std::string> keys;
  if (!CurrentRefActData) return keys;
  for (const auto& [name, value] : CurrentRefActData->StaticProperties) keys.insert(name);
  for (const auto& [name, value] : CurrentRefActData->ExternalProperties) keys.insert(name);
  for (const auto& [name, value] : CurrentRefActData->DynamicProperties) keys.insert(name);
  return keys;
}

void PropertiesParameter::SetExternalValue(const std::string& key, MixedValue value) {
  ExternalParameter.insert_or_assign(key, std::move(value));
  mParsedAs.erase(key);
}

// Parsed arguments are kept under their key with the type they were parsed as: a later read of that key as another
// type parses the text again instead of reading the first type's value as its own type's zero.
const MixedValue* PropertiesParameter::ExternalValue(const std::string& key, const std::string& ctype) {
  if (const auto it = ExternalParameter.find(key); it != ExternalParameter.end()) {
    const auto parsed = mParsedAs.find(key);
    if (parsed == mParsedAs.end() || parsed->second == ctype) return &it->second;
  }
  std::optional<MixedValue> value = ParseArgument(key, ctype);
  if (!value) return nullptr;
  mParsedAs.insert_or_assign(key, ctype);
  return &ExternalParameter.insert_or_assign(key, std::move(*value)).first->second;
}

std::optional<MixedValue> PropertiesParameter::ParseArgument(std::string_view key, std::string_view ctype) const {
  const auto it = mExternalArgs->find(key);
  if (it == mExternalArgs->end()) return std::nullopt;
  return MixedValue::FromString(it->second, ctype);
}

}  // namespace HRX::Act
