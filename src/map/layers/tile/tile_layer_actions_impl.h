// The definitions of the tile-object layers' frame actions, for the one source of each family that instantiates
// them (with the layer's data class complete).
#pragma once

#include <memory>
#include <vector>

#include "map/core/math/tolerance.h"
#include "map/core/runtime/map.h"
#include "map/layers/tile/tile_layer_actions.h"
#include "map/layers/tile/tile_object_data.h"
#include "platform/core/run_local.h"

namespace HRX::Map {
namespace tile_actions {

// One pool per class, made on first use and dropped with the run. The pool owns every action it made, handed out
// or not, so an action still queued when a map goes without unloading is freed with the run.
template <typename T>
struct ActionPool {
  // The capacity only reserves pointer slots in `free`; it is neither a limit nor a number of
  // actions made ahead. With kCullPool = 1, a second action in use at the same time is still made,
  // and the list grows when both come back.
  explicit ActionPool(std::size_t capacity) { free.reserve(capacity); }
  std::vector<std::unique_ptr<T>> all;
  // Borrowed pointers into `all`: an action that is handed out is missing here but stays owned
  // there.
  std::vector<T*> free;
};

// Class and capacity together select the pool, so Take and GiveBack for one class must name the
// same constant. With different ones, an action would go back to a pool that does not own it, and
// its own pool would keep making new ones.
template <typename T, std::size_t Capacity>
ActionPool<T>& PoolOf() {
  static platform::RunLocal<ActionPool<T>> pool{[] { return ActionPool<T>(Capacity); }};
  return *pool;
}

// Reuses the action given back last and makes one only when the free list is empty. What is reset
// here is the base state; Require assigns the fields of its own class, so a field added to an
// action needs an assignment there or it may carry over a value from an earlier use.
template <typename T, std::size_t Capacity>
T* Take() {
  ActionPool<T>& pool = PoolOf<T, Capacity>();
  T* action = nullptr;
  if (!pool.free.empty()) {
    action = pool.free.back();
    pool.free.pop_back();
  } else {
    // Growing the vector moves the unique_ptrs, not the actions, so pointers handed out earlier
    // stay valid.
    action = pool.all.emplace_back(std::make_unique<T>()).get();
  }
  action->InitAction();
  action->childActions.clear();
  action->nextExecutingChildActionIndex = -1;
  return action;
}

// Must run once per Take. Duplicates are not checked: an action listed twice would later be handed
// to two users at once.
template <typename T, std::size_t Capacity>
void GiveBack(T* action) {
  PoolOf<T, Capacity>().free.push_back(action);
}

// Slots reserved per action class, not shared between classes. The add and remove actions both
// name kObjectPool, yet each has its own pool with 30000 slots.
inline constexpr std::size_t kViewportPool = 1000;
inline constexpr std::size_t kVisibilityPool = 3000;
inline constexpr std::size_t kObjectPool = 30000;
inline constexpr std::size_t kUpdatePool = 1000;
inline constexpr std::size_t kCullPool = 1;
inline constexpr std::size_t kOverlapPool = 1000;

}  // namespace tile_actions

// Gives null once the layer's data is gone or flagged as destroyed, which can happen between
// queueing and running. The DoImpl methods below test for this and then do nothing.
template <class Traits>
auto TileLayerFrameActionOf<Traits>::Layer() const -> Data* {
  const std::shared_ptr<BaseObject> layer = mLayerData.lock();
  if (!layer || layer->HasObjectFlag(kObjectDestroyed)) return nullptr;
  // The map's registry and the layer keep the data alive while an action runs within the frame.
  return static_cast<Data*>(layer.get());
}

// The reference is weak so that a waiting action does not prolong the layer's life. A null layer
// leaves it empty, and Layer() then returns null.
template <class Traits>
void TileLayerFrameActionOf<Traits>::SetLayer(Data* layerData) {
  mLayerData = layerData ? layerData->weak_from_this() : std::weak_ptr<BaseObject>();
}

// ---- Viewport ----

template <class Traits>
FrameActionUpdateViewportOf<Traits>* FrameActionUpdateViewportOf<Traits>::Require(
    Data* layerData, const platform::Rect& oldViewport, float oldZoom, const platform::Rect& newViewport, float newZoom,
    std::int32_t timeStamp) {
  auto* action = tile_actions::Take<FrameActionUpdateViewportOf, tile_actions::kViewportPool>();
  action->SetLayer(layerData);
  action->mOldViewport = oldViewport;
  action->mOldZoom = oldZoom;
  action->mNewViewport = newViewport;
  action->mNewZoom = newZoom;
  // The time stamp is part of the key, so viewport requests of one layer are told apart by when
  // they were made as well as by layer and type.
  action->mKey = MakeActionKey(layerData->id(), timeStamp, Traits::kViewportActionType);
  return action;
}

// The reference is dropped before pooling because the layer data is made with make_shared, where a
// leftover weak reference in an idle action would hold on to the data's memory. GiveBack comes
// last: from then on the action can be handed out again. The other OnDestroyImpl methods keep the
// same order.
template <class Traits>
void FrameActionUpdateViewportOf<Traits>::OnDestroyImpl() {
  this->mLayerData.reset();
  tile_actions::GiveBack<FrameActionUpdateViewportOf, tile_actions::kViewportPool>(this);
}

// The zoom goes first because its result, whether the level of detail changed, is an input of the
// viewport update. Either half can run alone: a pure pan from x = 0 to x = 1 skips the zoom and
// passes lodChanged = false, while a zoom with an unchanged rectangle skips the viewport update.
template <class Traits>
void FrameActionUpdateViewportOf<Traits>::DoImpl() {
  Data* layer = this->Layer();
  if (!layer) return;
  bool lodChanged = false;
  if (!Tolerance::EngineApproximately(mNewZoom, mOldZoom)) {
    lodChanged = layer->SetZoomFromAction(this, mOldZoom, mOldViewport, mNewZoom, mNewViewport);
  }
  // Compared exactly, unlike the zoom, so even a tiny shift of the rectangle counts as a move.
  const bool moved = mOldViewport.x != mNewViewport.x || mOldViewport.y != mNewViewport.y ||
                     mOldViewport.width != mNewViewport.width || mOldViewport.height != mNewViewport.height;
  if (moved) layer->UpdateViewportFromAction(this, lodChanged, mOldViewport, mNewViewport);
}

// ---- Tile visibility ----

template <class Traits>
FrameActionSetTileVisibilityOf<Traits>* FrameActionSetTileVisibilityOf<Traits>::Require(
    Data* layerData, bool visible, int oldLOD, int newLOD, bool instant, bool changeLODInCurrentFrameForThisTile,
    std::int32_t tileX, std::int32_t tileY) {
  auto* action = tile_actions::Take<FrameActionSetTileVisibilityOf, tile_actions::kVisibilityPool>();
  action->SetLayer(layerData);
  action->mVisible = visible;
  action->mOldLOD = oldLOD;
  action->mNewLOD = newLOD;
  action->mType = visible ? Traits::kShowTileActionType : Traits::kHideTileActionType;
  action->mInstant = instant;
  action->mChangeLODInCurrentFrameForThisTile = changeLODInCurrentFrameForThisTile;
  action->mTileX = tileX;
  action->mTileY = tileY;
  // Row-major index: with 10 tiles per row, tile (3, 2) becomes 3 + 2 * 10 = 23.
  const std::int32_t tileIndex = tileX + tileY * layerData->horizontalTileCount();
  // The key carries the level the action works on: the new one when showing, the old one when
  // hiding. When tile 23 goes from level 0 to level 1, the hide action is keyed with (23, 0) and
  // the show action with (23, 1), each with its own type.
  action->mKey = MakeActionKey(tileIndex, visible ? newLOD : oldLOD, action->mType);
  return action;
}

template <class Traits>
void FrameActionSetTileVisibilityOf<Traits>::OnDestroyImpl() {
  this->mLayerData.reset();
  tile_actions::GiveBack<FrameActionSetTileVisibilityOf, tile_actions::kVisibilityPool>(this);
}

template <class Traits>
void FrameActionSetTileVisibilityOf<Traits>::DoImpl() {
  Data* layer = this->Layer();
  if (!layer) return;
  if (mVisible) {
    layer->AddChildren(this, mOldLOD, mNewLOD, mInstant, mChangeLODInCurrentFrameForThisTile, mTileX, mTileY);
  } else {
    layer->RemoveChildren(this, mOldLOD, mNewLOD, mInstant, mChangeLODInCurrentFrameForThisTile, mTileX, mTileY);
  }
}

// ---- Objects ----

template <class Traits>
FrameActionAddTileObjectOf<Traits>* FrameActionAddTileObjectOf<Traits>::Require(Data* layerData, const Prefab& prefab,
                                                                                const platform::Vector3& bigTilePos,
                                                                                std::int32_t objectDataID,
                                                                                std::int32_t localIndex, int lod) {
  auto* action = tile_actions::Take<FrameActionAddTileObjectOf, tile_actions::kObjectPool>();
  action->SetLayer(layerData);
  action->mPrefab = prefab;
  action->mBigTilePos = bigTilePos;
  action->mObjectDataID = objectDataID;
  action->mLocalIndex = localIndex;
  action->mLOD = lod;
  // Keyed by object id and type alone; level and position do not take part, so two adds for the
  // same object get the same key.
  action->mKey = MakeActionKey(objectDataID, 0, Traits::kAddObjectActionType);
  return action;
}

template <class Traits>
void FrameActionAddTileObjectOf<Traits>::OnDestroyImpl() {
  this->mLayerData.reset();
  tile_actions::GiveBack<FrameActionAddTileObjectOf, tile_actions::kObjectPool>(this);
}

// An id that already has a tile object by the time the action runs is left as it is, so a repeated
// add does not create the object again.
template <class Traits>
void FrameActionAddTileObjectOf<Traits>::DoImpl() {
  Data* layer = this->Layer();
  if (!layer || layer->GetTileObject(mObjectDataID)) return;
  layer->CreateTileObject(mPrefab, mBigTilePos, mObjectDataID, mLocalIndex, mLOD);
}

// The object must not be null, as its id is read here. Pointer and id are both kept because the
// object may be recycled before the action runs, and DoImpl needs the pair to notice that.
template <class Traits>
FrameActionRemoveTileObjectOf<Traits>* FrameActionRemoveTileObjectOf<Traits>::Require(Data* layerData,
                                                                                      Object* tileObject) {
  auto* action = tile_actions::Take<FrameActionRemoveTileObjectOf, tile_actions::kObjectPool>();
  action->SetLayer(layerData);
  action->mTileObject = tileObject;
  action->mTileObjectID = tileObject->id();
  action->mKey = MakeActionKey(tileObject->id(), 0, Traits::kRemoveObjectActionType);
  return action;
}

template <class Traits>
void FrameActionRemoveTileObjectOf<Traits>::OnDestroyImpl() {
  this->mLayerData.reset();
  mTileObject = nullptr;
  tile_actions::GiveBack<FrameActionRemoveTileObjectOf, tile_actions::kObjectPool>(this);
}

// Looks up the stored id and goes on only if it still leads to the stored pointer. If the object
// was queued as id 7 and now serves as id 9, looking up 7 yields null or another object, and
// nothing is destroyed.
template <class Traits>
void FrameActionRemoveTileObjectOf<Traits>::DoImpl() {
  Data* layer = this->Layer();
  // The object may have been removed already and its record handed to another id.
  if (!layer || layer->GetTileObject(mTileObjectID) != mTileObject) return;
  layer->DestroyTileObject(mTileObject);
}

// ---- Updates ----

template <class Traits>
FrameActionUpdateTileObjectsOf<Traits>* FrameActionUpdateTileObjectsOf<Traits>::Require(Data* layerData,
                                                                                        const Tile& tile, int lod,
                                                                                        std::int32_t x,
                                                                                        std::int32_t z) {
  auto* action = tile_actions::Take<FrameActionUpdateTileObjectsOf, tile_actions::kUpdatePool>();
  action->SetLayer(layerData);
  action->mLOD = lod;
  action->mTileIndex = x + z * layerData->horizontalTileCount();
  action->mKey = MakeActionKey(action->mTileIndex, lod, Traits::kUpdateObjectsActionType);
  // A level the tile does not have yields an action without children, not null, so callers can use
  // the result without a test.
  if (lod < 0 || static_cast<std::size_t>(lod) >= tile.objectsOfEachLOD.size()) return action;
  const platform::Vector3 origin = layerData->FromCoordinateToWorldPosition(x, z);
  const auto& children = Traits::ChildrenOf(tile.objectsOfEachLOD[static_cast<std::size_t>(lod)]);
  // The index is part of the object id, so it has to count skipped placements too. If the second
  // of three is skipped, the ids are still asked for with 0 and 2.
  for (std::size_t i = 0; i < children.size(); ++i) {
    const auto& child = children[i];
    const PrefabInitInfo* info = layerData->InfoOf(child);
    if (!info || child.objectType == TileObjectType::AlwaysVisible) continue;
    const ChildPrefabTransform2 transform = Traits::TransformOf(child);
    const platform::Vector3 position = origin + ChildPosition(transform, *info);
    // Cull-managed placements get no update action here.
    if (layerData->IsCullManaged(child.objectType, position, GetLocalBoundsInPrefab(transform, *info))) continue;
    const std::int32_t id = layerData->GetObjectID(lod, tile, action->mTileIndex, static_cast<std::int32_t>(i));
    action->AddChildAction(Traits::UpdateObjectAction::Require(layerData, id));
  }
  return action;
}

template <class Traits>
void FrameActionUpdateTileObjectsOf<Traits>::OnDestroyImpl() {
  this->mLayerData.reset();
  tile_actions::GiveBack<FrameActionUpdateTileObjectsOf, tile_actions::kUpdatePool>(this);
}

// Holds the id and no pointer, so the object is looked up only when the action runs and may come
// or go in the meantime.
template <class Traits>
FrameActionUpdateTileObjectOf<Traits>* FrameActionUpdateTileObjectOf<Traits>::Require(Data* layerData,
                                                                                      std::int32_t tileObjectID) {
  auto* action = tile_actions::Take<FrameActionUpdateTileObjectOf, tile_actions::kUpdatePool>();
  action->SetLayer(layerData);
  action->mTileObjectID = tileObjectID;
  action->mKey = MakeActionKey(tileObjectID, 0, Traits::kUpdateObjectActionType);
  return action;
}

template <class Traits>
void FrameActionUpdateTileObjectOf<Traits>::OnDestroyImpl() {
  this->mLayerData.reset();
  tile_actions::GiveBack<FrameActionUpdateTileObjectOf, tile_actions::kUpdatePool>(this);
}

template <class Traits>
void FrameActionUpdateTileObjectOf<Traits>::DoImpl() {
  if (Data* layer = this->Layer()) layer->UpdateObjectVisibility(mTileObjectID);
}

template <class Traits>
FrameActionUpdateTileObjectCullOf<Traits>* FrameActionUpdateTileObjectCullOf<Traits>::Require(Data* layerData) {
  auto* action = tile_actions::Take<FrameActionUpdateTileObjectCullOf, tile_actions::kCullPool>();
  action->SetLayer(layerData);
  // The key has no varying part: every cull request of one layer gets the same key.
  action->mKey = MakeActionKey(layerData->id(), 0, Traits::kCullActionType);
  return action;
}

template <class Traits>
void FrameActionUpdateTileObjectCullOf<Traits>::OnDestroyImpl() {
  this->mLayerData.reset();
  tile_actions::GiveBack<FrameActionUpdateTileObjectCullOf, tile_actions::kCullPool>(this);
}

template <class Traits>
void FrameActionUpdateTileObjectCullOf<Traits>::DoImpl() {
  if (Data* layer = this->Layer()) layer->UpdateCulling();
}

// ---- NPC test ----

template <class Traits>
FrameActionCheckDecorationObjectOverlapOf<Traits>* FrameActionCheckDecorationObjectOverlapOf<Traits>::Require(
    Data* layerData, std::int64_t npcID, const platform::Vector3& center, float radius) {
  auto* action = tile_actions::Take<FrameActionCheckDecorationObjectOverlapOf, tile_actions::kOverlapPool>();
  action->SetLayer(layerData);
  action->mNPCID = npcID;
  action->mCenter = center;
  action->mRadius = radius;
  // The NPC id is the whole key; unlike in the other actions, neither the layer nor an action type
  // is mixed in.
  action->mKey = npcID;
  return action;
}

template <class Traits>
void FrameActionCheckDecorationObjectOverlapOf<Traits>::OnDestroyImpl() {
  this->mLayerData.reset();
  tile_actions::GiveBack<FrameActionCheckDecorationObjectOverlapOf, tile_actions::kOverlapPool>(this);
}

template <class Traits>
void FrameActionCheckDecorationObjectOverlapOf<Traits>::DoImpl() {
  if (Data* layer = this->Layer()) layer->HideDecorationObject(mNPCID, mCenter, mRadius);
}

}  // namespace HRX::Map
