// The front tile-object layer: the map's static scenery (trees, rocks, houses, large set pieces) shown big tile by big
// tile as the viewport moves. The layer owns its data (TileGridObjectLayerData, which streams the tile objects through
// the map's frame-action queues) and its view (TileGridObjectLayerView, the pooled scene objects); the game-side
// wrapper drives it and forwards NPC reports, obstacle display and the rescaling with the camera height. Main thread
// only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "map/core/layer/map_layer.h"
#include "map/layers/tile/tile_grid_layer_data.h"
#include "map/layers/tile/tile_grid_layer_view.h"

namespace HRX::Map {

class ModelLODGroupManager;

class GridModelLayer : public MapLayerBase {
 public:
  static constexpr const char* kScaleConfigName = "keep_decoration_size.asset";

  GridModelLayer();
  ~GridModelLayer() override;

  void OnDestroy() override;
  void Load(const config::MapLayerData& layerData, const MapSetting* setting) override;
  void Unload() override;
  std::int32_t id() const override;
  bool active() const override;
  void set_active(bool active) override;
  platform::SceneObject* gameObject() const override;
  bool Contains(std::int32_t objectID) const override;
  int GetCurrentLOD() const override;
  MapLayerData* GetLayerData() const override { return mLayerData.get(); }
  MapLayerView* GetLayerView() const override { return mLayerView.get(); }
  // Queues the work; always false.
  bool UpdateViewport(const platform::Rect& newViewport, float newCameraZoom) override;
  void RefreshObjectsInViewport() override;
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

  // For the game-side wrapper.
  void UpdateObjectScale();
  void OnShowNPC(std::int64_t npcID, const platform::Vector3& center, float radius);
  void OnHideNPC(std::int64_t npcID);
  void ShowObstacles(bool visible);

  TileGridObjectLayerData* layerData() const { return mLayerData.get(); }
  TileGridObjectLayerView* layerView() const { return mLayerView.get(); }

 private:
  std::shared_ptr<TileGridObjectLayerData> mLayerData;
  std::unique_ptr<TileGridObjectLayerView> mLayerView;
  std::unique_ptr<ModelLODGroupManager> mGroupManager;
  std::vector<ObstacleDisplayInfo> mBigTilesInViewport;
};

}  // namespace HRX::Map
