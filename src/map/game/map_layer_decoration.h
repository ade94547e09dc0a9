// The decoration tile-object layer's wrapper: when its look-at point or zoom changed it passes the map's viewport and
// zoom to the current map's decoration layer (at any camera height), then rescales the layer's scalable decorations
// when the zoom moved; the game's NPC reports go to the layer unchanged. Nothing without a map or such a layer.
// Main thread only.
#pragma once

#include <cstdint>

#include "map/game/map_layer.h"

namespace HRX::Map {

class GridModelLayer2;

class MapLayerDecoration final : public MapLayer {
 public:
  using MapLayer::MapLayer;

  bool Load(const config::MapLayerData*) override { return true; }
  void Unload() override {}
  void SetLookAtPosition(const platform::Vector3&) override { SetDirtyFlag(true); }
  void SetZoom(float) override { SetDirtyFlag(true); }
  // The layer's level; -1 without one.
  int GetCurrentLOD() const override;
  void Update() override;

  void OnShowNPC(std::int64_t npcID, const platform::Vector3& center, float radius);
  void OnHideNPC(std::int64_t npcID);

 private:
  static GridModelLayer2* EngineLayer();

  float mLastZoom = 0;
};

}  // namespace HRX::Map
