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

#include "map/core/layer/map_layer.h"
#include "map/layers/object/map_object_layer_data.h"
#include "map/layers/object/map_object_layer_view.h"

namespace HRX::Map {

class PieceLayer : public MapLayerBase {
 public:
  // The view first, then the data through the map's late destruction.
  void OnDestroy() override;
  void Unload() override;
  std::int32_t id() const override;
  bool active() const override;
  void set_active(bool active) override;
  platform::SceneObject* gameObject() const override;
  bool Contains(std::int32_t objectID) const override;
  int GetCurrentLOD() const override;
  MapLayerData* GetLayerData() const override { return mLayerData.get(); }
  MapLayerView* GetLayerView() const override { return mLayerView.get(); }
  void RefreshObjectsInViewport() override;
  // The view follows the zoom when the layer's level changed; true then.
  bool UpdateViewport(const platform::Rect& newViewport, float newCameraZoom) override;
  float GetTotalWidth() const override;
  float GetTotalHeight() const override;
  // The pieces keep their places: raises NotImplemented and changes nothing.
  bool Resize(float newWidth, float newHeight, bool useLayerOffset) override;
  const std::string& name() const override;
  GridType gridType() const override { return GridType::Rectangle; }
  std::int32_t horizontalTileCount() const override { return 1; }
  std::int32_t verticalTileCount() const override { return 1; }
  float tileWidth() const override { return GetTotalWidth(); }
  float tileHeight() const override { return GetTotalHeight(); }
  platform::Vector3 layerOffset() const override;
  int lodCount() const override;

  QuadTreeObjectLayerData* layerData() const { return mLayerData.get(); }
  MapObjectLayerView* layerView() const { return mLayerView.get(); }

 protected:
  // Takes the data and the view and binds the data's active-state and scale callbacks to the view.
  void Attach(std::shared_ptr<QuadTreeObjectLayerData> data, std::unique_ptr<MapObjectLayerView> view);

  std::shared_ptr<QuadTreeObjectLayerData> mLayerData;
  std::unique_ptr<MapObjectLayerView> mLayerView;
};

}  // namespace HRX::Map
