// The frame of a layer that owns one data object and one view, and answers the layer operations from them: its id,
// name, extent, grid and levels from the data, its root and active state from the view, and neutral values while it
// has neither. The tile-object, ground and complex grid layers derive from it and add what their kind does.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "map/core/layer/map_layer.h"

namespace HRX::Map {

// Asks the current map, if any, to remove the layer of that id; the map then destroys it.
void RemoveMapLayerFromCurrentMap(std::int32_t id);

template <class Data, class View>
class MapLayerOver : public MapLayerBase {
 public:
  void Unload() override { RemoveMapLayerFromCurrentMap(id()); }
  std::int32_t id() const override { return mLayerData ? mLayerData->id() : 0; }
  bool active() const override { return mLayerView && mLayerView->active(); }
  void set_active(bool active) override {
    if (mLayerView) mLayerView->set_active(active);
  }
  platform::SceneObject* gameObject() const override { return mLayerView ? mLayerView->root() : nullptr; }
  bool Contains(std::int32_t objectID) const override { return mLayerData && mLayerData->Contains(objectID); }
  int GetCurrentLOD() const override { return mLayerData ? mLayerData->currentLOD() : 0; }
  MapLayerData* GetLayerData() const override { return mLayerData.get(); }
  MapLayerView* GetLayerView() const override { return mLayerView.get(); }
  void RefreshObjectsInViewport() override {
    if (mLayerData) mLayerData->RefreshObjectsInViewport();
  }
  float GetTotalWidth() const override { return mLayerData ? mLayerData->GetLayerWidthInMeter(0) : 0; }
  float GetTotalHeight() const override { return mLayerData ? mLayerData->GetLayerHeightInMeter(0) : 0; }
  const std::string& name() const override {
    static const std::string kNone;
    return mLayerData ? mLayerData->name() : kNone;
  }
  GridType gridType() const override { return mLayerData ? mLayerData->gridType() : GridType::Rectangle; }
  std::int32_t horizontalTileCount() const override { return mLayerData ? mLayerData->horizontalTileCount() : 0; }
  std::int32_t verticalTileCount() const override { return mLayerData ? mLayerData->verticalTileCount() : 0; }
  float tileWidth() const override { return mLayerData ? mLayerData->tileWidth() : 0; }
  float tileHeight() const override { return mLayerData ? mLayerData->tileHeight() : 0; }
  platform::Vector3 layerOffset() const override {
    return mLayerData ? mLayerData->layerOffset() : platform::Vector3(0, 0, 0);
  }
  int lodCount() const override { return mLayerData ? mLayerData->lodCount() : 0; }

  Data* layerData() const { return mLayerData.get(); }
  View* layerView() const { return mLayerView.get(); }

 protected:
  std::shared_ptr<Data> mLayerData;
  std::unique_ptr<View> mLayerView;
};

}  // namespace HRX::Map
