// Border clamp configurations travel in archives as their curve and margins: a key count, then each key's camera
// height and margin, then the bottom (min, max) and top (min, max) margins, all little-endian float32.
#include "map/view/camera/map_camera_border_clamp.h"
#include "platform/assets/asset_codec.h"
#include "platform/core/error.h"
#include "platform/reflect/type.h"

namespace HRX::Map {
namespace {

// Caps the key data at 1024 * 8 = 8192 bytes.
constexpr std::int32_t kMaxKeys = 1024;
// One key is two float32 values, height and margin.
constexpr std::size_t kKeyBytes = 8;

void Encode(const platform::Object& asset, platform::BinaryWriter& writer) {
  // The reference cast throws std::bad_cast for an asset of another type, before anything is
  // written.
  const auto& config = dynamic_cast<const BorderClampConfig&>(asset);
  writer.WriteI32(static_cast<std::int32_t>(config.curveKeys.size()));
  for (const platform::Vector2& key : config.curveKeys) {
    writer.WriteF32(key.x);
    writer.WriteF32(key.y);
  }
  for (const float margin :
       {config.bottomMinOffset, config.bottomMaxOffset, config.topMinOffset, config.topMaxOffset}) {
    writer.WriteF32(margin);
  }
}

// Reads all values into locals and makes the asset last, so data that fails part way leaves no
// half-filled configuration in the store.
platform::Object& Decode(platform::BinaryReader& reader, const std::string& path, const platform::AssetResolver&) {
  const std::int32_t count = reader.ReadI32();
  // The sign is tested before the cast, which would turn a negative count into a huge one. A count
  // of 3 needs 24 bytes left; the margins behind the keys are not part of this check.
  if (count < 0 || count > kMaxKeys || static_cast<std::size_t>(count) * kKeyBytes > reader.Remaining()) {
    throw platform::FormatError("a border clamp configuration of " + std::to_string(count) + " keys");
  }
  std::vector<platform::Vector2> keys;
  keys.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    // Read in a statement of its own: C++ leaves the order of function arguments open, so two
    // reads in one call could swap height and margin.
    const float height = reader.ReadF32();
    keys.emplace_back(height, reader.ReadF32());
  }
  const float bottomMin = reader.ReadF32();
  const float bottomMax = reader.ReadF32();
  const float topMin = reader.ReadF32();
  const float topMax = reader.ReadF32();
  auto& config = platform::AssetStore::Make<BorderClampConfig>(path);
  config.curveKeys = std::move(keys);
  config.bottomMinOffset = bottomMin;
  config.bottomMaxOffset = bottomMax;
  config.topMinOffset = topMin;
  config.topMaxOffset = topMax;
  return config;
}

// The lambda runs during static initialisation and registers the codec under the reflected type
// name; the flag exists only to trigger it.
[[maybe_unused]] const bool gRegistered = [] {
  platform::AssetCodecs::Register({std::string(platform::TypeOf<BorderClampConfig>().name), Encode, Decode,
                                   [](platform::Object& asset) {
                                     platform::AssetStore::Release(dynamic_cast<platform::Asset*>(&asset));
                                   }});
  return true;
}();

}  // namespace

}  // namespace HRX::Map
