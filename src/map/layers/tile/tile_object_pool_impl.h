// The definitions of the tile objects' pool, for the one source of each layer's object class that instantiates it.
#pragma once

#include "map/core/runtime/map.h"
#include "map/layers/tile/tile_object_base.h"

namespace HRX::Map {

template <class Object>
platform::RunLocal<typename TileObjectPoolOf<Object>::State> TileObjectPoolOf<Object>::mState;

// Takes the object given back last, or makes one when none is free, and then overwrites the common
// fields so that nothing of an earlier use shows through.
template <class Object>
template <class Prefab>
Object* TileObjectPoolOf<Object>::Take(std::int32_t id, const Prefab& prefab, const std::string& prefabPath,
                                       const Placement& placement,
                                       typename Object::ScaleChangeCallback onObjectScaleChangeCallback) {
  State& state = *mState;
  Object* object = nullptr;
  if (!state.free.empty()) {
    object = state.free.back();
    state.free.pop_back();
  } else {
    // A new object starts with id 0 and is registered only at the end, under its real id. The flag
    // is put back to its earlier value, not to true, so a caller that had turned it off keeps that
    // setting.
    const bool adding = BaseObject::sAddObjects;
    BaseObject::sAddObjects = false;
    state.all.push_back(std::make_unique<Object>());
    BaseObject::sAddObjects = adding;
    object = state.all.back().get();
  }
  Map* map = Map::currentMap();
  // Has to come before AddObject, or it would take out the new object instead of the old one.
  if (map) map->RemoveObject(id);
  object->set_id(id);
  object->mPrefab = prefab;
  object->mWorldBounds = placement.worldBounds;
  object->mLocalIndex = placement.localIndex;
  object->mTileIndex = placement.tileIndex;
  object->mLOD = placement.lod;
  object->mObjectType = prefab.objectType;
  object->mBaseScale = placement.baseScale;
  object->mCullObjectID = 0;
  object->mPosition = placement.position;
  object->mScale = placement.scaling;
  object->mRotation = placement.rotation;
  object->mPrefabPath = prefabPath;
  object->mOnObjectScaleChangeCallback = std::move(onObjectScaleChangeCallback);
  object->mIsActive = false;
  object->mUseCullManager = placement.useCullManager;
  // Runs for newly made objects too, and before registration, so the map receives a completely
  // filled object. The call is not virtual; the class's own version is found through the static
  // type.
  object->OnRequired();
  if (map) map->AddObject(object);
  return object;
}
// Call it once per Take, since a second call would list the object twice. Clearing the callback
// releases whatever it holds; the other fields keep their values until the next Take.
template <class Object>
void TileObjectPoolOf<Object>::Give(Object* object) {
  if (!object) return;
  mState->free.push_back(object);
  object->mOnObjectScaleChangeCallback = {};
  if (Map* map = Map::currentMap()) map->RemoveObject(object);
}

}  // namespace HRX::Map
