/*
 * Turns the map's zoom and level-of-detail events into changes on renderers' materials, and gives
 * tiling curves their archive form. The curve's encoder, decoder and release function join the
 * asset codecs during static initialization, so no call is needed to enable them. Both components
 * follow one pattern: a lifecycle hook binds a handler to an event, the opposite hook removes the
 * same binding, and the handler looks up its renderer again at each event and returns early
 * without one.
 */
#include "map/game/map_zoom_components.h"

#include <string>
#include <utility>
#include <vector>

#include "map/core/runtime/map.h"
#include "map/game/map_mgr.h"
#include "platform/assets/asset_codec.h"
#include "platform/core/error.h"
#include "platform/reflect/type.h"

namespace HRX::Map {
namespace {

// Tiling curves travel in archives as a key count, then each key's camera height and tiling, little-endian float32.
constexpr std::int32_t kMaxTilingKeys = 1024;
constexpr std::size_t kTilingKeyBytes = 8;

void EncodeTiling(const platform::Object& asset, platform::BinaryWriter& writer) {
  const auto& config = dynamic_cast<const TextureTilingConfig&>(asset);
  writer.WriteI32(static_cast<std::int32_t>(config.curveKeys.size()));
  for (const platform::Vector2& key : config.curveKeys) {
    writer.WriteF32(key.x);
    writer.WriteF32(key.y);
  }
}

platform::Object& DecodeTiling(platform::BinaryReader& reader, const std::string& path,
                               const platform::AssetResolver&) {
  const std::int32_t count = reader.ReadI32();
  // The sign is tested before the cast, which would turn -1 into a huge size. The test against the
  // bytes left keeps a damaged count from reserving memory for keys that are not there: 3 keys
  // need 24 bytes, so with 20 remaining the count is refused.
  if (count < 0 || count > kMaxTilingKeys || static_cast<std::size_t>(count) * kTilingKeyBytes > reader.Remaining()) {
    throw platform::FormatError("a texture tiling configuration of " + std::to_string(count) + " keys");
  }
  std::vector<platform::Vector2> keys;
  keys.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    // Read in a statement of its own: the evaluation order of function arguments is unspecified,
    // so two reads inside emplace_back could swap height and tiling.
    const float height = reader.ReadF32();
    keys.emplace_back(height, reader.ReadF32());
  }
  auto& config = platform::AssetStore::Make<TextureTilingConfig>(path);
  config.curveKeys = std::move(keys);
  return config;
}

[[maybe_unused]] const bool gTilingCodec = [] {
  platform::AssetCodecs::Register(
      {std::string(platform::TypeOf<TextureTilingConfig>().name), EncodeTiling, DecodeTiling,
       [](platform::Object& asset) { platform::AssetStore::Release(dynamic_cast<platform::Asset*>(&asset)); }});
  return true;
}();

}  // namespace

HRX_REGISTER(MapGroundLOD);
HRX_REGISTER(ChangeMaterialInLOD);

void MapGroundLOD::Describe(platform::Type<MapGroundLOD>& type) {
  type.Field("textureTiling", &MapGroundLOD::textureTiling)
      .Field("mRenderer", &MapGroundLOD::mRenderer)
      .Field("mGroundMaterial", &MapGroundLOD::mGroundMaterial);
}

void MapGroundLOD::OnEnable() {
  // Only later changes reach the material: enabling sets no tiling for the zoom the map already
  // has.
  if (Map* map = Map::currentMap()) map->ZoomChangeEvent.Add(platform::Bind(this, &MapGroundLOD::UpdateTiling));
  if (!mRenderer) mRenderer = Owner().GetComponentInChildren<platform::Renderer>();
}

void MapGroundLOD::OnDisable() {
  if (Map* map = Map::currentMap()) map->ZoomChangeEvent.Remove(platform::Bind(this, &MapGroundLOD::UpdateTiling));
}

void MapGroundLOD::UpdateTiling(float zoom) {
  Map* map = Map::currentMap();
  const TextureTilingConfig* tiling = textureTiling.Get();
  platform::Renderer* renderer = mRenderer.Get();
  if (!map || !tiling || !renderer) return;
  platform::Material* material = renderer->material.Get();
  if (!material) return;
  // Written to the very material the renderer holds, not to a copy, so whatever else shares it
  // gets the same tiling.
  material->SetFloat("_Tiling", tiling->GetValue(map->CalculateCameraHeightFromZoom(zoom)));
}

void ChangeMaterialInLOD::Describe(platform::Type<ChangeMaterialInLOD>& type) {
  type.Field("targetLOD", &ChangeMaterialInLOD::targetLOD)
      .Field("targetRenderer", &ChangeMaterialInLOD::targetRenderer)
      .Field("newMaterial", &ChangeMaterialInLOD::newMaterial);
}

void ChangeMaterialInLOD::OnFirstFrame() {
  MapMgr::MapLODChangeEvent().Add(platform::Bind(this, &ChangeMaterialInLOD::OnLODChange));
  if (platform::Renderer* renderer = targetRenderer.Get()) mOldMaterial = renderer->material;
}

void ChangeMaterialInLOD::OnDestroy() {
  MapMgr::MapLODChangeEvent().Remove(platform::Bind(this, &ChangeMaterialInLOD::OnLODChange));
}

void ChangeMaterialInLOD::OnLODChange(int lod, float) {
  platform::Renderer* renderer = targetRenderer.Get();
  if (!newMaterial || !renderer) return;
  // With targetLOD 3, level 2 shows the remembered material and levels 3 and up show the new one.
  renderer->material = lod < targetLOD ? mOldMaterial : newMaterial;
}

}  // namespace HRX::Map
