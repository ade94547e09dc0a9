// The LOD-only layer ("LayerLOD"): no objects, only a level-of-detail table of its own that turns the camera's zoom
// into the map's level of detail. Each change of its level raises the map's layer-LOD event with the layer's name;
// the game reads the level from there or from GetCurrentLOD. Its view is an empty root. The map keeps a handle to it.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "map/core/layer/map_layer.h"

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

class LODLayer : public MapLayerBase {
 public:
  // One cell of the record's map size at the record's origin plus the setting's, with the record's levels (none when
  // it has no table); the layer then joins the current map.
  void Load(const config::MapLayerData& layerData, const MapSetting* setting) override;
  void OnDestroy() override;
  void Unload() override;
  std::int32_t id() const override;
  // Always active.
  bool active() const override { return true; }
  void set_active(bool) override {}
  platform::SceneObject* gameObject() const override;
  bool Contains(std::int32_t) const override { return false; }
  int GetCurrentLOD() const override;
  MapLayerData* GetLayerData() const override { return mLayerData.get(); }
  MapLayerView* GetLayerView() const override { return mLayerView.get(); }
  void RefreshObjectsInViewport() override {}
  // True when the level changed.
  bool UpdateViewport(const platform::Rect& newViewport, float newCameraZoom) override;
  float GetTotalWidth() const override;
  float GetTotalHeight() const override;
  // The layer keeps its extent: raises NotImplemented.
  bool Resize(float newWidth, float newHeight, bool useLayerOffset) override;
  const std::string& name() const override;
  GridType gridType() const override { return GridType::Rectangle; }
  std::int32_t horizontalTileCount() const override { return 1; }
  std::int32_t verticalTileCount() const override { return 1; }
  float tileWidth() const override { return GetTotalWidth(); }
  float tileHeight() const override { return GetTotalHeight(); }
  platform::Vector3 layerOffset() const override;
  int lodCount() const override;

 private:
  std::shared_ptr<LODLayerData> mLayerData;
  std::unique_ptr<DummyLayerView> mLayerView;
};

}  // namespace HRX::Map
