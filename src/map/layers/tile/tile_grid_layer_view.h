// The view of the front tile-object layer: one pooled scene object per shown tile object, taken from the map view's
// reusable pool by template path and given back when the object hides, and the obstacle outlines of big tiles from
// the map's local obstacle manager. The scene owns the objects; the view names them by handle. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "map/core/layer/map_layer.h"
#include "map/layers/tile/tile_grid_layer_data.h"
#include "platform/core/lifetime.h"

namespace HRX::Map {

class GameObjectPool;

// Activates a tile object's scene object and puts it under the layer's root (when there is one) at the object's
// position, rotation and scale, read as relative to the root.
void PlaceTileObjectView(platform::SceneObject& instance, const IMapObjectData& object, platform::SceneObject* root);

class TileGridObjectLayerView : public MapLayerView, public platform::Lifetime {
 public:
  TileGridObjectLayerView(TileGridObjectLayerData* layerData, bool asyncLoading);

  // Destroys the root and every shown object.
  void OnDestroy() override;
  void SetZoom(float, bool) override {}
  void ReloadVisibleViews() override {}

  void OnObjectActiveStateChange(TileObjectData* object, int lod);
  void ShowObject(TileObjectData* object, int lod);
  void HideObject(TileObjectData* object, int lod);
  void OnObjectScaleChange(TileObjectData* object);

  // Hides the shown outlines, then shows one per listed tile.
  void ShowObstacles(const std::vector<ObstacleDisplayInfo>& tiles);
  void HideObstacles();
  void ShowObstacle(std::int32_t tileID, const platform::Vector3& position);

  // Null when the object is not shown.
  platform::SceneObject* ViewOf(std::int32_t objectID) const;
  std::size_t shownCount() const { return mTileViews.size(); }
  std::size_t obstacleCount() const { return mObstacles.size(); }
  // The outline shown for a tile; null when none is.
  platform::SceneObject* ObstacleOf(std::int32_t tileID) const;

 private:
  platform::SceneObject* RequireObstacleView(std::int32_t tileID, const platform::Vector3& position);
  void ReleaseObstacleView(std::int32_t tileID, platform::SceneObject* view);
  // The local obstacle manager keys outlines by shape, not by the tile's run-time id.
  std::int32_t ShapeOf(std::int32_t tileID) const;

  std::unordered_map<std::int32_t, platform::Handle<platform::SceneObject>> mTileViews;
  std::map<std::int32_t, platform::Handle<platform::SceneObject>> mObstacles;  // empty handle: the tile has none
  GameObjectPool* mObjectPool = nullptr;
};

}  // namespace HRX::Map
