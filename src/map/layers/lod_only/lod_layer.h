// The LOD-only layer ("LayerLOD"): no objects, only a level-of-detail table of its own that turns the camera's zoom
// into the map's level of detail. Each change of its level raises the map's layer-LOD event with the layer's name;
// the game reads the level from there or from GetCurrentLOD. Its view is an empty root. The map keeps a handle to it.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "map/core/layer/map_layer_frame.h"

namespace HRX::Map {

class LODLayerData : public MapLayerData {
 public:
  using MapLayerData::MapLayerData;

  void OnDestroy() override {}
  void RefreshObjectsInViewport() override {}
  // The level for the zoom, the viewport aside; false while the map's LOD switching is off.
  bool UpdateViewport(const platform::Rect& newViewport, float newZoom) override;
  bool Contains(std::int32_t) const override { return false; }
};

// A view with nothing in its root.
class DummyLayerView : public MapLayerView {
 public:
  explicit DummyLayerView(MapLayerData* layerData) : MapLayerView(layerData, false) {}

  void SetZoom(float, bool) override {}
  void ReloadVisibleViews() override {}
};

class LODLayer : public MapLayerFrame<LODLayerData, DummyLayerView> {
 public:
  // One cell of the record's map size at the record's origin plus the setting's, with the record's levels (none when
  // it has no table); the layer then joins the current map.
  void Load(const config::MapLayerData& layerData, const MapSetting* setting) override;
  // Always active.
  bool active() const override { return true; }
  void set_active(bool) override {}
  // True when the level changed.
  bool UpdateViewport(const platform::Rect& newViewport, float newCameraZoom) override;
  // The layer keeps its extent: raises NotImplemented.
  bool Resize(float newWidth, float newHeight, bool useLayerOffset) override;
};

}  // namespace HRX::Map
