// The front tile-object layer: the map's static scenery (trees, rocks, houses, large set pieces) shown big tile by big
// tile as the viewport moves. The layer owns its data (TileGridObjectLayerData, which streams the tile objects through
// the map's frame-action queues) and its view (TileGridObjectLayerView, the pooled scene objects); the game-side
// wrapper drives it and forwards NPC reports, obstacle display and the rescaling with the camera height. Main thread
// only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "map/layers/tile/tile_grid_layer_data.h"
#include "map/layers/tile/tile_grid_layer_view.h"
#include "map/layers/tile/tile_object_layer.h"

namespace HRX::Map {

extern template class TileObjectLayerOf<TileGridObjectLayerData, TileGridObjectLayerView>;

class GridModelLayer : public TileObjectLayerOf<TileGridObjectLayerData, TileGridObjectLayerView> {
 public:
  GridModelLayer();
  ~GridModelLayer() override;

  void Load(const config::MapLayerData& layerData, const MapSetting* setting) override;
  // Raises NotImplemented: the layer keeps its extent.
  bool Resize(float newWidth, float newHeight, bool useLayerOffset) override;

  // For the game-side wrapper.
  void ShowObstacles(bool visible);

 private:
  std::vector<ObstacleDisplayInfo> mBigTilesInViewport;
};

}  // namespace HRX::Map
