// The model layer: placed models, one template each at a position, rotation and scale, shown where the camera looks
// and switched by level of detail with the zoom. It is the plainest object layer: a quad-tree data object that
// decides what is shown and a view that gives each shown object a pooled model (ModelView). The map makes model
// layers at run time (Map::CreateModelLayer); the circle-border and railway layers build on it.
//
// The layer owns its data and view; the map's registry names the data until its late destruction. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "map/core/layer/map_layer_frame.h"
#include "map/layers/object/map_object_layer_data.h"
#include "map/layers/object/map_object_layer_view.h"

namespace HRX::Map {

class IMapObjectData;
class KeepScaleConfig;

class ModelLayerView : public MapObjectLayerView {
 public:
  using MapObjectLayerView::MapObjectLayerView;

  // A model view with its model at the layer's level.
  std::unique_ptr<MapObjectView> CreateObjectView(IMapObjectData* object) override;
};

class ModelLayer : public MapLayerFrame<MapObjectLayerData, ModelLayerView> {
 public:
  // One cell of the record's size at the record's origin plus the setting's; the record's levels; the records whose
  // template exists, inactive until the first viewport update. The layer then joins the current map.
  void Load(const config::MapLayerData& layerData, const MapSetting* setting) override;
  // Removes the objects that do not overlap the new extent, with their views; true when any went.
  bool Resize(float newWidth, float newHeight, bool useLayerOffset) override;

  // The keep-scale configuration of the layer's objects; none here.
  virtual const KeepScaleConfig* GetScaleConfig() const { return nullptr; }

  // Appends the layer's objects in the order they were added.
  void GetAllObjects(std::vector<IMapObjectData*>& objects) const;
  MapObjectLayerData* layerData() const { return mLayerData.get(); }
  ModelLayerView* layerView() const { return mLayerView.get(); }

 protected:
  // One cell of the record's width and height at the record's origin plus the setting's.
  static MapLayerDataHeader MakeHeader(const config::MapLayerData& record, const MapSetting* setting);
};

}  // namespace HRX::Map
