// What both tile-object layers have in common as map layers: over their data (a TileObjectStreaming, which streams
// the tile objects through the map's frame-action queues) and their view (MapLayerOver), they take the game-side
// wrapper's viewport, rescaling and NPC reports. A layer class derives from
// TileObjectLayerOf<its data, its view> and reads its own record in Load; the definitions that need the map are in
// tile_object_layer_impl.h, which the layer's source includes. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "map/layers/map_layer_over.h"

namespace HRX::Map {

class ModelLODGroupManager;

template <class Data, class View>
class TileObjectLayerOf : public MapLayerOver<Data, View> {
 public:
  static constexpr const char* kScaleConfigName = "keep_decoration_size.asset";

  // Takes the queued actions off the map's queues while they exist, then the view, then the data through the map's
  // late destruction.
  void OnDestroy() override;
  // Queues the work; always false.
  bool UpdateViewport(const platform::Rect& newViewport, float newCameraZoom) override {
    return mLayerData && mLayerData->UpdateViewport(newViewport, newCameraZoom);
  }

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

 protected:
  TileObjectLayerOf();
  ~TileObjectLayerOf() override;

  // Makes the data and the view from the record at `origin`, with the keep-scale configuration of the map module's
  // configuration folder, and binds the data's callbacks to the view.
  template <class Record>
  void MakeDataAndView(const Record& record, const platform::Vector3& origin);

  using MapLayerOver<Data, View>::mLayerData;
  using MapLayerOver<Data, View>::mLayerView;

  std::unique_ptr<ModelLODGroupManager> mGroupManager;
};

}  // namespace HRX::Map
