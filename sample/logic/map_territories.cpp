#include "sample/logic/map_territories.h"

#include "map/game/map_mgr.h"
#include "map/game/territory/map_layer_territory.h"
#include "platform/input/input.h"

namespace Game {
namespace {

HRX::Map::MapLayerTerritory* Layer() {
  return HRX::Map::MapMgr::GetMapLayer<HRX::Map::MapLayerTerritory>("LayerTerritory");
}

constexpr std::int32_t kCell = 15;

// A square of `cells` cells round (x, z), in the layer's units.
void Square(HRX::Map::MapLayerTerritory& layer, std::int64_t id, float x, float z, std::int32_t cells,
            std::int64_t createTime, bool source) {
  layer.SubmitRect(id, static_cast<std::int32_t>(x), static_cast<std::int32_t>(z), cells * kCell * 1000,
                   cells * kCell * 1000, createTime, source, false, 0);
}

}  // namespace

MapTerritories::MapTerritories(const platform::Vector3& centre) {
  HRX::Map::MapLayerTerritory* layer = Layer();
  if (!layer) return;
  layer->SetRectangleWidthHeight(kCell, kCell);
  layer->SubmitGroup(kAzure, kAzureColour, false);
  layer->SubmitGroup(kEmber, kEmberColour, false);
  // Azure, the older claim: a ring of eight blocks of 5 x 5 cells round a hole west of the middle, its source the
  // west block; planned ground to the north (not yet established).
  const float ax = centre.x - 165;
  const float az = centre.z;
  for (int dz = -1; dz <= 1; ++dz) {
    for (int dx = -1; dx <= 1; ++dx) {
      if (dx == 0 && dz == 0) continue;
      Square(*layer, kAzure, ax + 75.0f * dx, az + 75.0f * dz, 5, 100, dx == -1 && dz == 0);
    }
  }
  Square(*layer, kAzure, ax, az + 165, 5, 0, false);
  // Ember, newer: its source east of the middle and ground reaching west into Azure's, which Azure keeps.
  Square(*layer, kEmber, centre.x + 120, centre.z - 15, 7, 200, true);
  Square(*layer, kEmber, centre.x + 30, centre.z - 45, 6, 210, false);
  Square(*layer, kEmber, centre.x - 45, centre.z - 60, 4, 220, false);
  // An Ember outpost cut off from Ember's ground: contested, drawn grey.
  Square(*layer, kEmber, centre.x + 75, centre.z + 165, 5, 300, false);
}

MapTerritories::~MapTerritories() {
  if (HRX::Map::MapLayerTerritory* layer = Layer()) layer->CompletedSetup();
}

void MapTerritories::Drive() {
  HRX::Map::MapLayerTerritory* layer = Layer();
  if (!layer) return;
  const platform::Vector2 pointer = platform::Input::MousePosition();
  if (pointer == lastPointer_) return;
  lastPointer_ = pointer;
  const platform::Vector3 at = HRX::Map::MapMgr::GetMapHitPosition(pointer.x, pointer.y);
  bool ownEffect = false;
  const bool own = layer->IsInTerritory(kAzure, at, ownEffect);
  const std::int32_t state = own ? 2 : layer->IsInOtherTerritory(kAzure, at) ? 1 : 0;
  layer->SettingUp(kAzure, static_cast<std::int32_t>(at.x), static_cast<std::int32_t>(at.z), kPreviewSize, kPreviewSize,
                   state);
}

}  // namespace Game
