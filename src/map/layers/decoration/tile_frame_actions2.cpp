#include "map/layers/decoration/tile_frame_actions2.h"

#include <vector>

#include "map/core/math/tolerance.h"
#include "map/core/runtime/map.h"
#include "map/layers/tile/tile_frame_actions.h"
#include "platform/core/run_local.h"

namespace HRX::Map {
namespace {

// One pool per class for the run; it owns every action it made, handed out or not.
template <typename T>
struct ActionPool {
  explicit ActionPool(std::size_t capacity) { free.reserve(capacity); }
  std::vector<std::unique_ptr<T>> all;
  std::vector<T*> free;
};

template <typename T, std::size_t Capacity>
ActionPool<T>& PoolOf() {
  static platform::RunLocal<ActionPool<T>> pool{[] { return ActionPool<T>(Capacity); }};
  return *pool;
}

template <typename T, std::size_t Capacity>
T* Take() {
  ActionPool<T>& pool = PoolOf<T, Capacity>();
  T* action = nullptr;
  if (!pool.free.empty()) {
    action = pool.free.back();
    pool.free.pop_back();
  } else {
    action = pool.all.emplace_back(std::make_unique<T>()).get();
  }
  action->InitAction();
  action->childActions.clear();
  action->nextExecutingChildActionIndex = -1;
  return action;
}

template <typename T, std::size_t Capacity>
void GiveBack(T* action) {
  PoolOf<T, Capacity>().free.push_back(action);
}

constexpr std::size_t kViewportPool = 1000;
constexpr std::size_t kVisibilityPool = 3000;
constexpr std::size_t kObjectPool = 30000;
constexpr std::size_t kUpdatePool = 1000;
constexpr std::size_t kCullPool = 1;
constexpr std::size_t kOverlapPool = 1000;

}  // namespace

TileGridObjectLayerData2* TileLayerFrameAction2::Layer() const {
  const std::shared_ptr<BaseObject> layer = mLayerData.lock();
  if (!layer || layer->HasObjectFlag(kObjectDestroyed)) return nullptr;
  return static_cast<TileGridObjectLayerData2*>(layer.get());
}

void TileLayerFrameAction2::SetLayer(TileGridObjectLayerData2* layerData) {
  mLayerData = layerData ? layerData->weak_from_this() : std::weak_ptr<BaseObject>();
}

FrameActionUpdateFrontLayerViewport2* FrameActionUpdateFrontLayerViewport2::Require(
    TileGridObjectLayerData2* layerData, const platform::Rect& oldViewport, float oldZoom,
    const platform::Rect& newViewport, float newZoom, std::int32_t timeStamp) {
  auto* action = Take<FrameActionUpdateFrontLayerViewport2, kViewportPool>();
  action->SetLayer(layerData);
  action->mOldViewport = oldViewport;
  action->mOldZoom = oldZoom;
  action->mNewViewport = newViewport;
  action->mNewZoom = newZoom;
  action->mKey = MakeActionKey(layerData->id(), timeStamp, FrameActionType::UpdateFrontLayerViewport2);
  return action;
}

void FrameActionUpdateFrontLayerViewport2::OnDestroyImpl() {
  mLayerData.reset();
  GiveBack<FrameActionUpdateFrontLayerViewport2, kViewportPool>(this);
}

void FrameActionUpdateFrontLayerViewport2::DoImpl() {
  TileGridObjectLayerData2* layer = Layer();
  if (!layer) return;
  bool lodChanged = false;
  if (!Tolerance::EngineApproximately(mNewZoom, mOldZoom)) {
    lodChanged = layer->SetZoomFromAction(this, mOldViewport, mNewZoom, mNewViewport);
  }
  const bool moved = mOldViewport.x != mNewViewport.x || mOldViewport.y != mNewViewport.y ||
                     mOldViewport.width != mNewViewport.width || mOldViewport.height != mNewViewport.height;
  if (moved) layer->UpdateViewportFromAction(this, lodChanged, mOldViewport, mNewViewport);
}

FrameActionSetFrontTileVisibility2* FrameActionSetFrontTileVisibility2::Require(
    TileGridObjectLayerData2* layerData, bool visible, int oldLOD, int newLOD, bool instant,
    bool changeLODInCurrentFrameForThisTile, std::int32_t tileX, std::int32_t tileY) {
  auto* action = Take<FrameActionSetFrontTileVisibility2, kVisibilityPool>();
  action->SetLayer(layerData);
  action->mVisible = visible;
  action->mOldLOD = oldLOD;
  action->mNewLOD = newLOD;
  action->mType = visible ? FrameActionType::ShowFrontTile2 : FrameActionType::HideFrontTile2;
  action->mInstant = instant;
  action->mChangeLODInCurrentFrameForThisTile = changeLODInCurrentFrameForThisTile;
  action->mTileX = tileX;
  action->mTileY = tileY;
  const std::int32_t tileIndex = tileX + tileY * layerData->horizontalTileCount();
  action->mKey = MakeActionKey(tileIndex, visible ? newLOD : oldLOD, action->mType);
  return action;
}

void FrameActionSetFrontTileVisibility2::OnDestroyImpl() {
  mLayerData.reset();
  GiveBack<FrameActionSetFrontTileVisibility2, kVisibilityPool>(this);
}

void FrameActionSetFrontTileVisibility2::DoImpl() {
  TileGridObjectLayerData2* layer = Layer();
  if (!layer) return;
  if (mVisible) {
    layer->AddChildren(this, mNewLOD, mInstant, mChangeLODInCurrentFrameForThisTile, mTileX, mTileY);
  } else {
    layer->RemoveChildren(this, mOldLOD, mInstant, mChangeLODInCurrentFrameForThisTile, mTileX, mTileY);
  }
}

FrameActionAddTileObject2* FrameActionAddTileObject2::Require(TileGridObjectLayerData2* layerData,
                                                              const BigTileChildPrefabData& prefabData,
                                                              const platform::Vector3& bigTilePos,
                                                              std::int32_t objectDataID, std::int32_t localIndex,
                                                              int lod) {
  auto* action = Take<FrameActionAddTileObject2, kObjectPool>();
  action->SetLayer(layerData);
  action->mPrefabData = prefabData;
  action->mBigTilePos = bigTilePos;
  action->mObjectDataID = objectDataID;
  action->mLocalIndex = localIndex;
  action->mLOD = lod;
  action->mKey = MakeActionKey(objectDataID, 0, FrameActionType::AddTileObject2);
  return action;
}

void FrameActionAddTileObject2::OnDestroyImpl() {
  mLayerData.reset();
  GiveBack<FrameActionAddTileObject2, kObjectPool>(this);
}

void FrameActionAddTileObject2::DoImpl() {
  TileGridObjectLayerData2* layer = Layer();
  if (!layer || layer->GetTileObject(mObjectDataID)) return;
  layer->CreateTileObject(mPrefabData, mBigTilePos, mObjectDataID, mLocalIndex, mLOD);
}

FrameActionRemoveTileObject2* FrameActionRemoveTileObject2::Require(TileGridObjectLayerData2* layerData,
                                                                    TileObjectData2* tileObject) {
  auto* action = Take<FrameActionRemoveTileObject2, kObjectPool>();
  action->SetLayer(layerData);
  action->mTileObject = tileObject;
  action->mTileObjectID = tileObject->id();
  action->mKey = MakeActionKey(tileObject->id(), 0, FrameActionType::RemoveTileObject2);
  return action;
}

void FrameActionRemoveTileObject2::OnDestroyImpl() {
  mLayerData.reset();
  mTileObject = nullptr;
  GiveBack<FrameActionRemoveTileObject2, kObjectPool>(this);
}

void FrameActionRemoveTileObject2::DoImpl() {
  TileGridObjectLayerData2* layer = Layer();
  if (!layer || layer->GetTileObject(mTileObjectID) != mTileObject) return;
  layer->DestroyTileObject(mTileObject);
}

FrameActionUpdateTileObjects2* FrameActionUpdateTileObjects2::Require(TileGridObjectLayerData2* layerData,
                                                                      const ComplexGridBigTileData& bigTileData,
                                                                      int lod, std::int32_t x, std::int32_t z) {
  auto* action = Take<FrameActionUpdateTileObjects2, kUpdatePool>();
  action->SetLayer(layerData);
  action->mBigTileData = &bigTileData;
  action->mLOD = lod;
  action->mTileIndex = x + z * layerData->horizontalTileCount();
  action->mKey = MakeActionKey(action->mTileIndex, lod, FrameActionType::UpdateTileObjects2);
  if (lod < 0 || static_cast<std::size_t>(lod) >= bigTileData.objectsOfEachLOD.size()) return action;
  const auto& children = bigTileData.objectsOfEachLOD[static_cast<std::size_t>(lod)];
  for (std::size_t i = 0; i < children.size(); ++i) {
    const BigTileChildPrefabData& child = children[i];
    const PrefabInitInfo* info = layerData->InfoOf(child);
    if (!info || child.objectType == TileObjectType::AlwaysVisible) continue;
    // Everything else is kept by the cull grid, placements outside the map included.
    if (info->boundsWidth <= TileGridObjectLayerData2::kMaxCulledObjectSize &&
        info->boundsHeight <= TileGridObjectLayerData2::kMaxCulledObjectSize) {
      continue;
    }
    const std::int32_t id = layerData->GetObjectID(lod, bigTileData, action->mTileIndex, static_cast<std::int32_t>(i));
    action->AddChildAction(FrameActionUpdateTileObject2::Require(layerData, id));
  }
  return action;
}

void FrameActionUpdateTileObjects2::OnDestroyImpl() {
  mLayerData.reset();
  mBigTileData = nullptr;
  GiveBack<FrameActionUpdateTileObjects2, kUpdatePool>(this);
}

FrameActionUpdateTileObject2* FrameActionUpdateTileObject2::Require(TileGridObjectLayerData2* layerData,
                                                                    std::int32_t tileObjectID) {
  auto* action = Take<FrameActionUpdateTileObject2, kUpdatePool>();
  action->SetLayer(layerData);
  action->mTileObjectID = tileObjectID;
  action->mKey = MakeActionKey(tileObjectID, 0, FrameActionType::UpdateTileObject2);
  return action;
}

void FrameActionUpdateTileObject2::OnDestroyImpl() {
  mLayerData.reset();
  GiveBack<FrameActionUpdateTileObject2, kUpdatePool>(this);
}

void FrameActionUpdateTileObject2::DoImpl() {
  if (TileGridObjectLayerData2* layer = Layer()) layer->UpdateObjectVisibility(mTileObjectID);
}

FrameActionUpdateTileObjectCull2* FrameActionUpdateTileObjectCull2::Require(TileGridObjectLayerData2* layerData) {
  auto* action = Take<FrameActionUpdateTileObjectCull2, kCullPool>();
  action->SetLayer(layerData);
  action->mKey = MakeActionKey(layerData->id(), 0, FrameActionType::UpdateTileObjectCull2);
  return action;
}

void FrameActionUpdateTileObjectCull2::OnDestroyImpl() {
  mLayerData.reset();
  GiveBack<FrameActionUpdateTileObjectCull2, kCullPool>(this);
}

void FrameActionUpdateTileObjectCull2::DoImpl() {
  if (TileGridObjectLayerData2* layer = Layer()) layer->UpdateCulling();
}

FrameActionCheckDecorationObjectOverlap2* FrameActionCheckDecorationObjectOverlap2::Require(
    TileGridObjectLayerData2* layerData, std::int64_t npcID, const platform::Vector3& center, float radius) {
  auto* action = Take<FrameActionCheckDecorationObjectOverlap2, kOverlapPool>();
  action->SetLayer(layerData);
  action->mNPCID = npcID;
  action->mCenter = center;
  action->mRadius = radius;
  action->mKey = npcID;
  return action;
}

void FrameActionCheckDecorationObjectOverlap2::OnDestroyImpl() {
  mLayerData.reset();
  GiveBack<FrameActionCheckDecorationObjectOverlap2, kOverlapPool>(this);
}

void FrameActionCheckDecorationObjectOverlap2::DoImpl() {
  if (TileGridObjectLayerData2* layer = Layer()) layer->HideDecorationObject(mNPCID, mCenter, mRadius);
}

}  // namespace HRX::Map
