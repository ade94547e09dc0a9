// The concrete layers of the world map as the map core creates and keeps them: one class per kind, each built from its
// layer record with a data object that holds the record's grid and levels of detail and a view with the layer's root
// object. What each kind shows inside its root grows with that kind; here each is the frame every kind shares: it
// follows the zoom with its level of detail, refreshes its viewport, and adds and removes itself with the map.
// Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "map/core/layer/map_layer_frame.h"
#include "map/core/layer/map_layer_viewport.h"
#include "map/layers/circle_border/circle_border_layer.h"
#include "map/layers/complex_grid/complex_grid_model_layer.h"
#include "map/layers/decoration/grid_model_layer2.h"
#include "map/layers/dynamic/dynamic_object_layer.h"
#include "map/layers/fog/split_fog_layer_view.h"
#include "map/layers/ground/blend_terrain_layer.h"
#include "map/layers/ground/i_blend_terrain_layer.h"
#include "map/layers/ground/terrain_prefab_manager.h"
#include "map/layers/ground_variants/simple_blend_terrain_layer.h"
#include "map/layers/ground_variants/tile_block_terrain_layer.h"
#include "map/layers/lod_only/lod_layer.h"
#include "map/layers/model/model_layer.h"
#include "map/layers/railway/railway_layer.h"
#include "map/layers/region/runtime_region_layer.h"
#include "map/layers/region_color/runtime_region_color_layer.h"
#include "map/layers/river/river_layer.h"
#include "map/layers/spline/spline_layer.h"
#include "map/layers/territory/city_territory_layer.h"
#include "map/layers/tile/grid_model_layer.h"

namespace HRX::Map {

class PrefabOutline;

// The data of a record layer: the grid of its header, its levels, and its object ids by record.
class RecordLayerData : public MapLayerData {
 public:
  RecordLayerData(const MapLayerDataHeader& header, std::unique_ptr<MapLayerLODConfig> lodConfig);

  void OnDestroy() override;
  void RefreshObjectsInViewport() override {}
  // Applies the zoom when it moved and recentres the layer's viewport; true when the level changed.
  bool UpdateViewport(const platform::Rect& newViewport, float newZoom) override;
  bool Contains(std::int32_t objectID) const override;

  void AddObjectID(std::int32_t objectID) { mObjectIDs.push_back(objectID); }
  const std::vector<std::int32_t>& objectIDs() const { return mObjectIDs; }
  const MapLayerViewport& layerViewport() const { return mViewport; }

 private:
  std::vector<std::int32_t> mObjectIDs;
  MapLayerViewport mViewport;
};

class RecordLayerView : public MapLayerView {
 public:
  using MapLayerView::MapLayerView;

  void SetZoom(float, bool) override {}
  void ReloadVisibleViews() override {}
};

// The shared frame of every layer kind below.
class RecordLayer : public MapGridLayerFrame<RecordLayerData, RecordLayerView> {
 public:
  void Load(const config::MapLayerData& layerData, const MapSetting* setting) override;
  // The view hears every zoom, with whether the level changed.
  bool UpdateViewport(const platform::Rect& newViewport, float newCameraZoom) override;
  // Layers of the map file keep their extent.
  bool Resize(float newWidth, float newHeight, bool useLayerOffset) override;

 protected:
  // False for a record this kind does not load; the layer then stays out of the map.
  virtual bool Accepts(const config::MapLayerData& layerData) const { return true; }
  // Builds data and view from a header and the record's levels, and joins the current map.
  void Build(const MapLayerDataHeader& header, const config::MapLayerData& layerData);
};


}  // namespace HRX::Map
