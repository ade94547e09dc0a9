#include "map/layers/tile/tile_object_data.h"

#include "map/core/runtime/map.h"

namespace HRX::Map {

platform::RunLocal<TileObjectDataPool::State> TileObjectDataPool::mState;

platform::Vector3 ChildPosition(const ChildPrefabTransform2& child, const PrefabInitInfo& info) {
  return {child.x, info.y, child.z};
}

platform::Rect GetLocalBoundsInPrefab(const ChildPrefabTransform2& child, const PrefabInitInfo& info) {
  return {child.x + info.boundsMinX, child.z + info.boundsMinZ, info.boundsWidth, info.boundsHeight};
}

bool TileObjectData::SetObjActive(bool active) {
  if (mIsActive == active) return false;
  mIsActive = active;
  return true;
}

void TileObjectData::SetScale(float s) {
  mScale = {s, s, s};
  if (mOnObjectScaleChangeCallback) mOnObjectScaleChangeCallback(this);
}

TileObjectData* TileObjectDataPool::Require(std::int32_t id, std::int32_t, const ChildPrefabTransform2& prefabTransform,
                                            const std::string& prefabPath, const Placement& placement,
                                            TileObjectData::ScaleChangeCallback onObjectScaleChangeCallback) {
  State& state = *mState;
  TileObjectData* object = nullptr;
  if (!state.free.empty()) {
    object = state.free.back();
    state.free.pop_back();
  } else {
    const bool adding = BaseObject::sAddObjects;
    BaseObject::sAddObjects = false;
    state.all.push_back(std::make_unique<TileObjectData>());
    BaseObject::sAddObjects = adding;
    object = state.all.back().get();
  }
  Map* map = Map::currentMap();
  if (map) map->RemoveObject(id);
  object->set_id(id);
  object->mTransform = prefabTransform;
  object->mWorldBounds = placement.worldBounds;
  object->mLocalIndex = placement.localIndex;
  object->mTileIndex = placement.tileIndex;
  object->mLOD = placement.lod;
  object->mObjectType = prefabTransform.objectType;
  object->mBaseScale = placement.baseScale;
  object->mCullObjectID = 0;
  object->mPosition = placement.position;
  object->mScale = placement.scaling;
  object->mRotation = placement.rotation;
  object->mPrefabPath = prefabPath;
  object->mOnObjectScaleChangeCallback = std::move(onObjectScaleChangeCallback);
  object->mIsActive = false;
  object->mUseCullManager = placement.useCullManager;
  if (map) map->AddObject(object);
  return object;
}

void TileObjectDataPool::Release(TileObjectData* tileObject) {
  if (!tileObject) return;
  mState->free.push_back(tileObject);
  tileObject->mOnObjectScaleChangeCallback = {};
  if (Map* map = Map::currentMap()) map->RemoveObject(tileObject);
}

std::size_t TileObjectDataPool::FreeCount() { return mState->free.size(); }

}  // namespace HRX::Map
