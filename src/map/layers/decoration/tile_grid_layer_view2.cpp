/*
 * Turns active-flag changes of tile objects into scene objects by counting users per view id. The
 * first show takes a record and an instance, later shows only raise the count, and the hide that
 * brings it to zero gives both back. Each user must therefore pair one show with one hide, or the
 * count drifts.
 */
#include "map/layers/decoration/tile_grid_layer_view2.h"

#include "map/core/object_pools.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_view.h"
#include "map/layers/tile/tile_grid_layer_view.h"

namespace HRX::Map {

TileGridObjectLayerView2::TileGridObjectLayerView2(TileGridObjectLayerData2* layerData, bool asyncLoading)
    : MapLayerView(layerData, asyncLoading) {
  mTileObjectViewPool.reserve(3000);
  Map* map = Map::currentMap();
  mObjectPool = map && map->view() ? map->view()->reusableGameObjectPool() : nullptr;
}

void TileGridObjectLayerView2::OnDestroy() {
  MapLayerView::OnDestroy();
  // Shown instances are destroyed here, not returned to the pool. The records stay owned by
  // mTileObjectViewRecords.
  for (auto& [viewID, record] : mTileViews) {
    if (record->sceneObject) platform::SceneObject::Destroy(record->sceneObject.Get());
  }
  mTileViews.clear();
}

void TileGridObjectLayerView2::OnObjectActiveStateChange(TileObjectData2* object) {
  if (object->IsObjActive()) {
    ShowObject(object);
  } else {
    HideObject(object);
  }
}

void TileGridObjectLayerView2::ShowObject(TileObjectData2* object) {
  if (!object) return;
  if (auto found = mTileViews.find(object->viewID()); found != mTileViews.end()) {
    ++found->second->activeGridCount;
    return;
  }
  platform::SceneObject* instance = mObjectPool ? mObjectPool->Require(object->prefabPath()) : nullptr;
  TileObjectView* record = nullptr;
  if (!mTileObjectViewPool.empty()) {
    record = mTileObjectViewPool.back();
    mTileObjectViewPool.pop_back();
  } else {
    record = mTileObjectViewRecords.emplace_back(std::make_unique<TileObjectView>()).get();
  }
  record->sceneObject = instance;
  record->activeGridCount = 1;
  // Filed even when no instance came, so later shows and hides of this id still count correctly.
  mTileViews[object->viewID()] = record;
  if (!instance) return;
  PlaceTileObjectView(*instance, *object, root());
}

void TileGridObjectLayerView2::HideObject(TileObjectData2* object) {
  if (!object) return;
  auto found = mTileViews.find(object->viewID());
  if (found == mTileViews.end()) return;
  TileObjectView* record = found->second;
  // With two users the first hide lowers 2 to 1 and stops here; the second reaches 0 and frees the
  // view.
  if (--record->activeGridCount > 0) return;
  platform::SceneObject* instance = record->sceneObject.Get();
  record->sceneObject = {};
  record->activeGridCount = 0;
  mTileViews.erase(found);
  mTileObjectViewPool.push_back(record);
  // The path is the last user's, while Require got the first user's, so objects sharing a view id
  // need the same prefab path.
  if (instance && mObjectPool) mObjectPool->Release(object->prefabPath(), instance);
}

void TileGridObjectLayerView2::OnObjectScaleChange(TileObjectData2* object) {
  auto found = mTileViews.find(object->viewID());
  if (found == mTileViews.end()) return;
  if (platform::SceneObject* view = found->second->sceneObject.Get()) {
    view->Transform().SetLocalScale(object->GetScale());
  }
}

const TileGridObjectLayerView2::TileObjectView* TileGridObjectLayerView2::ViewOf(std::int32_t viewID) const {
  auto found = mTileViews.find(viewID);
  return found == mTileViews.end() ? nullptr : found->second;
}

}  // namespace HRX::Map
