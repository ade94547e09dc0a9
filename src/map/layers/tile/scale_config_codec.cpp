// The keep-scale configurations ("keep_decoration_size.asset" of the front layer and the detail sprites,
// "keep_rail_size.asset" of the railway) travel in archives as their described fields: a count, then each field's
// name and float value. A field the type does not describe is refused; one the bytes leave out keeps its default.
#include "map/core/scale/keep_scale.h"
#include "platform/assets/asset.h"
#include "platform/assets/asset_codec.h"
#include "platform/core/error.h"
#include "platform/reflect/type.h"

namespace HRX::Map {
namespace {

constexpr std::int32_t kMaxFields = 64;

void Encode(const platform::Object& asset, platform::BinaryWriter& writer) {
  const auto& config = dynamic_cast<const KeepScaleConfig&>(asset);
  const std::vector<const platform::FieldInfo*> fields = platform::TypeOf<KeepScaleConfig>().AllFields();
  writer.WriteI32(static_cast<std::int32_t>(fields.size()));
  for (const platform::FieldInfo* field : fields) {
    writer.WriteString32(field->name);
    writer.WriteF32(static_cast<float>(field->get(&config).As<double>()));
  }
}

platform::Object& Decode(platform::BinaryReader& reader, const std::string& path, const platform::AssetResolver&) {
  const std::int32_t count = reader.ReadI32();
  if (count < 0 || count > kMaxFields) throw platform::FormatError("a keep-scale configuration of " + std::to_string(count) + " fields");
  const platform::TypeInfo& type = platform::TypeOf<KeepScaleConfig>();
  std::vector<std::pair<const platform::FieldInfo*, float>> values;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::string name = reader.ReadString32();
    const float value = reader.ReadF32();
    const platform::FieldInfo* field = type.FindField(name);
    if (!field || field->kind != platform::FieldKind::kFloat) {
      throw platform::FormatError("a keep-scale configuration has no field " + name);
    }
    values.emplace_back(field, value);
  }
  auto& config = platform::AssetStore::Make<KeepScaleConfig>(path);
  for (const auto& [field, value] : values) field->set(&config, platform::Value(static_cast<double>(value)));
  return config;
}

[[maybe_unused]] const bool gRegistered = [] {
  platform::AssetCodecs::Register({std::string(platform::TypeOf<KeepScaleConfig>().name), Encode, Decode,
                                   [](platform::Object& asset) {
                                     platform::AssetStore::Release(dynamic_cast<platform::Asset*>(&asset));
                                   }});
  return true;
}();

}  // namespace
}  // namespace HRX::Map
