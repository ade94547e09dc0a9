// The frame of the layers that show generated pieces placed as model templates (the river's and the splines'): one
// cell over the layer, a quad-tree data object that decides what is shown and an object-layer view that shows it.
// It acts as the model layer does, but it is no model layer: the map's obstacle code, which takes the objects of
// model layers, passes these by, and they keep their extent.
//
// The layer owns its data and view; the map's registry names the data until its late destruction. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "map/core/layer/map_layer_frame.h"
#include "map/layers/object/map_object_layer_data.h"
#include "map/layers/object/map_object_layer_view.h"

namespace HRX::Map {

class PieceLayer : public MapLayerFrame<QuadTreeObjectLayerData, MapObjectLayerView> {
 public:
  // The pieces keep their places: raises NotImplemented and changes nothing.
  bool Resize(float newWidth, float newHeight, bool useLayerOffset) override;

  QuadTreeObjectLayerData* layerData() const { return mLayerData.get(); }
  MapObjectLayerView* layerView() const { return mLayerView.get(); }
};

}  // namespace HRX::Map
