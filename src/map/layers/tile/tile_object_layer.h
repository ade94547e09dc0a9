// What both tile-object layers have in common as map layers: they own their data (a TileObjectStreaming, which
// streams the tile objects through the map's frame-action queues) and their view, forward the layer operations to
// them, and take the game-side wrapper's viewport, rescaling and NPC reports. A layer class derives from
// TileObjectLayerOf<its data, its view> and reads its own record in Load; the definitions that need the map are in
// tile_object_layer_impl.h, which the layer's source includes. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "map/core/layer/map_layer.h"

namespace HRX::Map {

class ModelLODGroupManager;

template <class Data, class View>
class TileObjectLayerOf : public MapLayerBase {
 public:
  static constexpr const char* kScaleConfigName = "keep_decoration_size.asset";

  // Takes the queued actions off the map's queues while they exist, then the view, then the data through the map's
  // late destruction.
  void OnDestroy() override;
  // Asks the current map to remove the layer; the map then destroys it.
  void Unload() override;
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
  // Queues the work; always false.
  bool UpdateViewport(const platform::Rect& newViewport, float newCameraZoom) override {
    return mLayerData && mLayerData->UpdateViewport(newViewport, newCameraZoom);
  }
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

  // For the game-side wrapper.
  void UpdateObjectScale() {
    if (mLayerData) mLayerData->UpdateObjectScaleAtHeight();
  }
  void OnShowNPC(std::int64_t npcID, const platform::Vector3& center, float radius) {
    if (mLayerData) mLayerData->OnShowNPC(npcID, center, radius);
  }
  void OnHideNPC(std::int64_t npcID) {
    if (mLayerData) mLayerData->OnHideNPC(npcID);
  }

  Data* layerData() const { return mLayerData.get(); }
  View* layerView() const { return mLayerView.get(); }

 protected:
  TileObjectLayerOf();
  ~TileObjectLayerOf() override;

  // Makes the data and the view from the record at `origin`, with the keep-scale configuration of the map module's
  // configuration folder, and binds the data's callbacks to the view.
  template <class Record>
  void MakeDataAndView(const Record& record, const platform::Vector3& origin);

  std::shared_ptr<Data> mLayerData;
  std::unique_ptr<View> mLayerView;
  std::unique_ptr<ModelLODGroupManager> mGroupManager;
};

}  // namespace HRX::Map
