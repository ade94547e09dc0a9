#include "map/layers/decoration/tile_object_data2.h"

#include "map/core/runtime/map.h"

namespace HRX::Map {

platform::RunLocal<TileObjectDataPool2::State> TileObjectDataPool2::mState;

bool TileObjectData2::SetObjActive(bool active) {
  if (mIsActive == active) return false;
  mIsActive = active;
  return true;
}

void TileObjectData2::SetScale(float s) {
  mScale = {s, s, s};
  if (mOnObjectScaleChangeCallback) mOnObjectScaleChangeCallback(this);
}

TileObjectData2* TileObjectDataPool2::Require(std::int32_t id, const BigTileChildPrefabData& prefabData,
                                              const std::string& prefabPath, const Placement& placement,
                                              TileObjectData2::ScaleChangeCallback onObjectScaleChangeCallback) {
  State& state = *mState;
  TileObjectData2* object = nullptr;
  if (!state.free.empty()) {
    object = state.free.back();
    state.free.pop_back();
  } else {
    const bool adding = BaseObject::sAddObjects;
    BaseObject::sAddObjects = false;
    state.all.push_back(std::make_unique<TileObjectData2>());
    BaseObject::sAddObjects = adding;
    object = state.all.back().get();
  }
  Map* map = Map::currentMap();
  if (map) map->RemoveObject(id);
  object->set_id(id);
  object->mPrefabData = prefabData;
  object->worldBounds = placement.worldBounds;
  object->mLocalIndex = placement.localIndex;
  object->mTileIndex = placement.tileIndex;
  object->mLOD = placement.lod;
  object->mObjectType = prefabData.objectType;
  object->mBaseScale = placement.baseScale;
  object->mCullObjectID = 0;
  object->mPosition = placement.position;
  object->mScale = placement.scaling;
  object->mRotation = placement.rotation;
  object->mPrefabPath = prefabPath;
  object->mViewID = prefabData.viewID;
  object->mOnObjectScaleChangeCallback = std::move(onObjectScaleChangeCallback);
  object->mIsActive = false;
  object->mUseCullManager = placement.useCullManager;
  object->mCollidesWithNPC = false;
  if (map) map->AddObject(object);
  return object;
}

void TileObjectDataPool2::Release(TileObjectData2* tileObject) {
  if (!tileObject) return;
  mState->free.push_back(tileObject);
  tileObject->OnDestroy();
  tileObject->mOnObjectScaleChangeCallback = {};
  if (Map* map = Map::currentMap()) map->RemoveObject(tileObject);
}

std::size_t TileObjectDataPool2::FreeCount() { return mState->free.size(); }

}  // namespace HRX::Map
