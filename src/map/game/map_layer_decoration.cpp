/*
 * Looks the engine layer up from the current map on each call and keeps no pointer to it, so a map
 * change between two calls leaves nothing stale here.
 */
#include "map/game/map_layer_decoration.h"

#include "map/core/math/tolerance.h"
#include "map/core/runtime/map.h"
#include "map/layers/decoration/grid_model_layer2.h"

namespace HRX::Map {

GridModelLayer2* MapLayerDecoration::EngineLayer() {
  const Map* map = Map::currentMap();
  return map ? map->decorationLayer() : nullptr;
}

int MapLayerDecoration::GetCurrentLOD() const {
  const GridModelLayer2* layer = EngineLayer();
  return layer ? layer->GetCurrentLOD() : -1;
}

void MapLayerDecoration::Update() {
  if (!DirtyFlag()) return;
  GridModelLayer2* layer = EngineLayer();
  Map* map = Map::currentMap();
  // Clearing the flag drops the pending change: a map that appears later waits for the next setter
  // call.
  if (!layer || !map) {
    SetDirtyFlag(false);
    return;
  }
  UpdateEngineLayer(layer);
  const float zoom = map->GetZoom();
  // After a pan alone the work ends here, as the scales follow the zoom.
  if (Tolerance::EngineApproximately(zoom, mLastZoom)) return;
  mLastZoom = zoom;
  layer->UpdateObjectScale();
}

void MapLayerDecoration::OnShowNPC(std::int64_t npcID, const platform::Vector3& center, float radius) {
  if (GridModelLayer2* layer = EngineLayer()) layer->OnShowNPC(npcID, center, radius);
}

void MapLayerDecoration::OnHideNPC(std::int64_t npcID) {
  if (GridModelLayer2* layer = EngineLayer()) layer->OnHideNPC(npcID);
}

}  // namespace HRX::Map
