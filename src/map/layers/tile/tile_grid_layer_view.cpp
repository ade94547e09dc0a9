/*
 * Mirrors the layer data's state in the scene. Activity changes take an instance from the pool or
 * give it back, with the object's id as the key between the two; obstacle outlines follow a
 * separate path, keyed by tile id and fetched from the local obstacle manager by shape. Handles
 * may outlive their scene objects, so each is resolved and tested before use.
 */
#include "map/layers/tile/tile_grid_layer_view.h"

#include "map/core/object_pools.h"
#include "map/core/obstacles/obstacle_managers.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_data.h"
#include "map/core/runtime/map_view.h"
#include "platform/core/console.h"

namespace HRX::Map {
namespace {

// Looked up on each use and not stored, since the map or its data may be absent.
MapLocalObstacleManager* LocalObstacles() {
  Map* map = Map::currentMap();
  return map && map->data() ? map->data()->localObstacleManager().get() : nullptr;
}

}  // namespace

TileGridObjectLayerView::TileGridObjectLayerView(TileGridObjectLayerData* layerData, bool asyncLoading)
    : MapLayerView(layerData, asyncLoading) {
  Map* map = Map::currentMap();
  // Without a map view the pool stays null and ShowObject does nothing.
  mObjectPool = map && map->view() ? map->view()->reusableGameObjectPool() : nullptr;
}

void TileGridObjectLayerView::OnDestroy() {
  // Comes before the base's teardown because releasing an outline still reads the layer data to
  // find its shape.
  HideObstacles();
  for (auto& [id, view] : mTileViews) {
    // Shown instances are destroyed here, not returned to the pool.
    if (view) platform::SceneObject::Destroy(view.Get());
  }
  mTileViews.clear();
  MapLayerView::OnDestroy();
}

void TileGridObjectLayerView::OnObjectActiveStateChange(TileObjectData* object, int lod) {
  if (object->IsObjActive()) {
    ShowObject(object, lod);
  } else {
    HideObject(object, lod);
  }
}

void PlaceTileObjectView(platform::SceneObject& instance, const IMapObjectData& object, platform::SceneObject* root) {
  instance.SetActive(true);
  auto& transform = instance.Transform();
  // Detaching first keeps a pooled instance's former parent out of the values set below.
  transform.SetParent(nullptr, false);
  transform.SetLocalPosition(object.GetPosition());
  transform.SetLocalRotation(object.GetRotation());
  transform.SetLocalScale(object.GetScale());
  if (root) transform.SetParent(&root->Transform(), true);
}

void TileGridObjectLayerView::ShowObject(TileObjectData* object, int lod) {
  if (!mObjectPool) return;
  // An object shown twice keeps one instance.
  if (mTileViews.contains(object->id())) HideObject(object, lod);
  platform::SceneObject* instance = mObjectPool->Require(object->prefabPath());
  // No entry is recorded on failure, so ViewOf gives null and a later HideObject returns early.
  if (!instance) return;
  mTileViews[object->id()] = instance;
  PlaceTileObjectView(*instance, *object, root());
}

void TileGridObjectLayerView::HideObject(TileObjectData* object, int) {
  auto found = mTileViews.find(object->id());
  if (found == mTileViews.end()) return;
  // Taken before the erase, which invalidates `found`. The entry goes even if the scene object is
  // already gone; the release must name the same path the instance was required by.
  platform::SceneObject* instance = found->second.Get();
  mTileViews.erase(found);
  if (instance && mObjectPool) mObjectPool->Release(object->prefabPath(), instance);
}

void TileGridObjectLayerView::OnObjectScaleChange(TileObjectData* object) {
  if (platform::SceneObject* view = ViewOf(object->id())) view->Transform().SetLocalScale(object->GetScale());
}

platform::SceneObject* TileGridObjectLayerView::ViewOf(std::int32_t objectID) const {
  auto found = mTileViews.find(objectID);
  return found == mTileViews.end() ? nullptr : found->second.Get();
}

void TileGridObjectLayerView::ShowObstacles(const std::vector<ObstacleDisplayInfo>& tiles) {
  HideObstacles();
  for (const ObstacleDisplayInfo& tile : tiles) {
    if (tile.tileData) ShowObstacle(tile.tileData->id, tile.position);
  }
}

void TileGridObjectLayerView::ShowObstacle(std::int32_t tileID, const platform::Vector3& position) {
  // A tile listed for several cells gets one outline, at the first position given.
  if (mObstacles.contains(tileID)) return;
  // A null result is stored too, so a tile without an outline is not requested or logged again
  // until HideObstacles; obstacleCount includes it.
  mObstacles[tileID] = RequireObstacleView(tileID, position);
}

platform::SceneObject* TileGridObjectLayerView::RequireObstacleView(std::int32_t tileID,
                                                                    const platform::Vector3& position) {
  MapLocalObstacleManager* obstacles = LocalObstacles();
  platform::SceneObject* view = obstacles ? obstacles->RequireObstacleView(ShapeOf(tileID)) : nullptr;
  if (!view) {
    platform::Console::Error("No obstacles are created! Please create obstacles in editor first!");
    return nullptr;
  }
  const float halfWidth = mLayerData ? mLayerData->tileWidth() / 2 : 0;
  const float halfHeight = mLayerData ? mLayerData->tileHeight() / 2 : 0;
  // Moves from the cell's centre to its low corner: centre x 270 with tile width 180 gives 180.
  // Without layer data the position is used unchanged.
  view->Transform().SetPosition({position.x - halfWidth, position.y, position.z - halfHeight});
  view->SetActive(true);
  return view;
}

void TileGridObjectLayerView::ReleaseObstacleView(std::int32_t tileID, platform::SceneObject* view) {
  if (!view) return;
  // The shape is derived again from the id, so the layer data must still give the answer it gave
  // when the outline was required.
  if (MapLocalObstacleManager* obstacles = LocalObstacles()) obstacles->ReleaseObstacleView(ShapeOf(tileID), view);
}

platform::SceneObject* TileGridObjectLayerView::ObstacleOf(std::int32_t tileID) const {
  const auto found = mObstacles.find(tileID);
  return found == mObstacles.end() ? nullptr : found->second.Get();
}

std::int32_t TileGridObjectLayerView::ShapeOf(std::int32_t tileID) const {
  const auto* data = dynamic_cast<const TileGridObjectLayerData*>(mLayerData);
  // Falls back to shape 0 when the layer data is absent or of another class.
  return data ? data->ObstacleShapeOf(tileID) : 0;
}

void TileGridObjectLayerView::HideObstacles() {
  std::map<std::int32_t, platform::Handle<platform::SceneObject>> shown;
  // Swapping empties the member before any release, so the loop walks a map that nothing else can
  // change.
  shown.swap(mObstacles);
  for (auto& [tileID, view] : shown) ReleaseObstacleView(tileID, view.Get());
}

}  // namespace HRX::Map
