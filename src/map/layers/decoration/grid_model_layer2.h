// The decoration tile-object layer ("LayerDecoration" of the map file): scenery streamed big tile by big tile like
// the front layer, its tiles read from files of their own under the data folder's "BigTiles", shown through a view
// that lets children of several tiles share one scene object. It owns its data and view; the game-side wrapper drives
// it and forwards NPC reports and the rescaling with the camera height. It has no obstacle display. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "map/layers/decoration/tile_grid_layer_data2.h"
#include "map/layers/decoration/tile_grid_layer_view2.h"
#include "map/layers/tile/tile_object_layer.h"

namespace HRX::Map {

extern template class TileObjectLayerOf<TileGridObjectLayerData2, TileGridObjectLayerView2>;

class GridModelLayer2 : public TileObjectLayerOf<TileGridObjectLayerData2, TileGridObjectLayerView2> {
 public:
  GridModelLayer2();
  ~GridModelLayer2() override;

  // Needs a decoration-layer record and a map setting; returns at once without them.
  void Load(const config::MapLayerData& layerData, const MapSetting* setting) override;
  // Raises NotImplemented: the layer keeps its extent.
  bool Resize(float newWidth, float newHeight, bool useLayerOffset) override;
  bool Contains(std::int32_t) const override { return true; }
};

}  // namespace HRX::Map
