// The decoration tile-object layer ("LayerDecoration" of the map file): scenery streamed big tile by big tile like
// the front layer, its tiles read from files of their own under the data folder's "BigTiles", shown through a view
// that lets children of several tiles share one scene object. It owns its data and view; the game-side wrapper drives
// it and forwards NPC reports and the rescaling with the camera height. It has no obstacle display. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "map/core/layer/map_layer.h"
#include "map/layers/decoration/tile_grid_layer_data2.h"
#include "map/layers/decoration/tile_grid_layer_view2.h"

namespace HRX::Map {

class ModelLODGroupManager;

class GridModelLayer2 : public MapLayerBase {
 public:
  static constexpr const char* kScaleConfigName = "keep_decoration_size.asset";

  GridModelLayer2();
  ~GridModelLayer2() override;

  void OnDestroy() override;
  // Needs a decoration-layer record and a map setting; returns at once without them.
  void Load(const config::MapLayerData& layerData, const MapSetting* setting) override;
  void Unload() override;
  std::int32_t id() const override;
  bool active() const override;
  void set_active(bool active) override;
  platform::SceneObject* gameObject() const override;
  bool Contains(std::int32_t) const override { return true; }
  int GetCurrentLOD() const override;
  MapLayerData* GetLayerData() const override { return mLayerData.get(); }
  MapLayerView* GetLayerView() const override { return mLayerView.get(); }
  // Queues the work; always false.
  bool UpdateViewport(const platform::Rect& newViewport, float newCameraZoom) override;
  void RefreshObjectsInViewport() override {}
  float GetTotalWidth() const override;
  float GetTotalHeight() const override;
  // Raises NotImplemented: the layer keeps its extent.
  bool Resize(float newWidth, float newHeight, bool useLayerOffset) override;
  const std::string& name() const override;
  GridType gridType() const override;
  std::int32_t horizontalTileCount() const override;
  std::int32_t verticalTileCount() const override;
  float tileWidth() const override;
  float tileHeight() const override;
  platform::Vector3 layerOffset() const override;
  int lodCount() const override;

  void UpdateObjectScale();
  void OnShowNPC(std::int64_t npcID, const platform::Vector3& center, float radius);
  void OnHideNPC(std::int64_t npcID);

  TileGridObjectLayerData2* layerData() const { return mLayerData.get(); }
  TileGridObjectLayerView2* layerView() const { return mLayerView.get(); }

 private:
  std::shared_ptr<TileGridObjectLayerData2> mLayerData;
  std::unique_ptr<TileGridObjectLayerView2> mLayerView;
  std::unique_ptr<ModelLODGroupManager> mGroupManager;
};

}  // namespace HRX::Map
