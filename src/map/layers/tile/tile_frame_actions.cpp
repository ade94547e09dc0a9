#include "map/layers/tile/tile_frame_actions.h"

#include "map/core/math/tolerance.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_data.h"
#include "platform/core/run_local.h"

#include <vector>

namespace HRX::Map {
namespace {

// One pool per class, made on first use and dropped with the run. The pool owns every action it made, handed out
// or not, so an action still queued when a map goes without unloading is freed with the run.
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

std::int64_t MakeActionKey(std::int32_t id, std::int32_t lodOrStamp, FrameActionType type) {
  const auto high = static_cast<std::uint64_t>(static_cast<std::uint32_t>(id)) << 32;
  const auto middle = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(lodOrStamp)) & 0xFFFFu) << 16;
  const auto low = static_cast<std::uint64_t>(static_cast<std::uint32_t>(type)) & 0xFFFFu;
  return static_cast<std::int64_t>(high | middle | low);
}

TileGridObjectLayerData* TileLayerFrameAction::Layer() const {
  const std::shared_ptr<BaseObject> layer = mLayerData.lock();
  if (!layer || layer->HasObjectFlag(kObjectDestroyed)) return nullptr;
  // The map's registry and the layer keep the data alive while an action runs within the frame.
  return static_cast<TileGridObjectLayerData*>(layer.get());
}

void TileLayerFrameAction::SetLayer(TileGridObjectLayerData* layerData) {
  mLayerData = layerData ? layerData->weak_from_this() : std::weak_ptr<BaseObject>();
}

// ---- Viewport ----

FrameActionUpdateFrontLayerViewport* FrameActionUpdateFrontLayerViewport::Require(
    TileGridObjectLayerData* layerData, const platform::Rect& oldViewport, float oldZoom,
    const platform::Rect& newViewport, float newZoom, std::int32_t timeStamp) {
  auto* action = Take<FrameActionUpdateFrontLayerViewport, kViewportPool>();
  action->SetLayer(layerData);
  action->mOldViewport = oldViewport;
  action->mOldZoom = oldZoom;
  action->mNewViewport = newViewport;
  action->mNewZoom = newZoom;
  action->mKey = MakeActionKey(layerData->id(), timeStamp, FrameActionType::UpdateFrontLayerViewport);
  return action;
}

void FrameActionUpdateFrontLayerViewport::OnDestroyImpl() {
  mLayerData.reset();
  GiveBack<FrameActionUpdateFrontLayerViewport, kViewportPool>(this);
}

void FrameActionUpdateFrontLayerViewport::DoImpl() {
  TileGridObjectLayerData* layer = Layer();
  if (!layer) return;
  bool lodChanged = false;
  if (!Tolerance::EngineApproximately(mNewZoom, mOldZoom)) {
    lodChanged = layer->SetZoomFromAction(this, mOldZoom, mOldViewport, mNewZoom, mNewViewport);
  }
  const bool moved = mOldViewport.x != mNewViewport.x || mOldViewport.y != mNewViewport.y ||
                     mOldViewport.width != mNewViewport.width || mOldViewport.height != mNewViewport.height;
  if (moved) layer->UpdateViewportFromAction(this, lodChanged, mOldViewport, mNewViewport);
}

// ---- Tile visibility ----

FrameActionSetFrontTileVisibility* FrameActionSetFrontTileVisibility::Require(
    TileGridObjectLayerData* layerData, const OptimizedTileData& tile, bool visible, int oldLOD, int newLOD,
    bool instant, bool changeLODInCurrentFrameForThisTile, std::int32_t tileX, std::int32_t tileY) {
  auto* action = Take<FrameActionSetFrontTileVisibility, kVisibilityPool>();
  action->SetLayer(layerData);
  action->mObjectData = &tile;
  action->mVisible = visible;
  action->mOldLOD = oldLOD;
  action->mNewLOD = newLOD;
  action->mType = visible ? FrameActionType::ShowFrontTile : FrameActionType::HideFrontTile;
  action->mInstant = instant;
  action->mChangeLODInCurrentFrameForThisTile = changeLODInCurrentFrameForThisTile;
  action->mTileX = tileX;
  action->mTileY = tileY;
  const std::int32_t tileIndex = tileX + tileY * layerData->horizontalTileCount();
  action->mKey = MakeActionKey(tileIndex, visible ? newLOD : oldLOD, action->mType);
  return action;
}

void FrameActionSetFrontTileVisibility::OnDestroyImpl() {
  mLayerData.reset();
  mObjectData = nullptr;
  GiveBack<FrameActionSetFrontTileVisibility, kVisibilityPool>(this);
}

void FrameActionSetFrontTileVisibility::DoImpl() {
  TileGridObjectLayerData* layer = Layer();
  if (!layer || !mObjectData) return;
  if (mVisible) {
    layer->AddChildren(this, mOldLOD, mNewLOD, mInstant, mChangeLODInCurrentFrameForThisTile, *mObjectData, mTileX,
                       mTileY);
  } else {
    layer->RemoveChildren(this, mOldLOD, mNewLOD, mInstant, mChangeLODInCurrentFrameForThisTile, mTileX, mTileY);
  }
}

// ---- Objects ----

FrameActionAddTileObject* FrameActionAddTileObject::Require(TileGridObjectLayerData* layerData,
                                                            const ChildPrefabTransform2& childPrefabTransform,
                                                            const platform::Vector3& bigTilePos,
                                                            std::int32_t objectDataID, std::int32_t localIndex,
                                                            int lod) {
  auto* action = Take<FrameActionAddTileObject, kObjectPool>();
  action->SetLayer(layerData);
  action->mChildPrefabTransform = childPrefabTransform;
  action->mBigTilePos = bigTilePos;
  action->mObjectDataID = objectDataID;
  action->mLocalIndex = localIndex;
  action->mLOD = lod;
  action->mKey = MakeActionKey(objectDataID, 0, FrameActionType::AddTileObject);
  return action;
}

void FrameActionAddTileObject::OnDestroyImpl() {
  mLayerData.reset();
  GiveBack<FrameActionAddTileObject, kObjectPool>(this);
}

void FrameActionAddTileObject::DoImpl() {
  TileGridObjectLayerData* layer = Layer();
  if (!layer || layer->GetTileObject(mObjectDataID)) return;
  layer->CreateTileObject(mChildPrefabTransform, mBigTilePos, mObjectDataID, mLocalIndex, mLOD);
}

FrameActionRemoveTileObject* FrameActionRemoveTileObject::Require(TileGridObjectLayerData* layerData,
                                                                  TileObjectData* tileObject) {
  auto* action = Take<FrameActionRemoveTileObject, kObjectPool>();
  action->SetLayer(layerData);
  action->mTileObject = tileObject;
  action->mTileObjectID = tileObject->id();
  action->mKey = MakeActionKey(tileObject->id(), 0, FrameActionType::RemoveTileObject);
  return action;
}

void FrameActionRemoveTileObject::OnDestroyImpl() {
  mLayerData.reset();
  mTileObject = nullptr;
  GiveBack<FrameActionRemoveTileObject, kObjectPool>(this);
}

void FrameActionRemoveTileObject::DoImpl() {
  TileGridObjectLayerData* layer = Layer();
  // The object may have been removed already and its record handed to another id.
  if (!layer || layer->GetTileObject(mTileObjectID) != mTileObject) return;
  layer->DestroyTileObject(mTileObject);
}

// ---- Updates ----

FrameActionUpdateTileObjects* FrameActionUpdateTileObjects::Require(TileGridObjectLayerData* layerData,
                                                                    const OptimizedTileData& tile, int lod,
                                                                    std::int32_t x, std::int32_t z) {
  auto* action = Take<FrameActionUpdateTileObjects, kUpdatePool>();
  action->SetLayer(layerData);
  action->mLOD = lod;
  action->mTileIndex = x + z * layerData->horizontalTileCount();
  action->mKey = MakeActionKey(action->mTileIndex, lod, FrameActionType::UpdateTileObjects);
  if (lod < 0 || static_cast<std::size_t>(lod) >= tile.objectsOfEachLOD.size()) return action;
  const platform::Vector3 origin = layerData->FromCoordinateToWorldPosition(x, z);
  Map* map = Map::currentMap();
  const float mapWidth = map ? map->mapWidth() : 0;
  const float mapHeight = map ? map->mapHeight() : 0;
  const auto& children = tile.objectsOfEachLOD[static_cast<std::size_t>(lod)].childPrefabs;
  const auto& infos = layerData->prefabInitInfo();
  for (std::size_t i = 0; i < children.size(); ++i) {
    const ChildPrefabTransform2& child = children[i];
    if (child.objectType == TileObjectType::AlwaysVisible) continue;
    const PrefabInitInfo& info = infos[static_cast<std::size_t>(child.prefabInitInfoIndex)];
    const platform::Vector3 position = origin + ChildPosition(child, info);
    const bool culled = position.x >= 0 && position.x < mapWidth && position.z >= 0 && position.z < mapHeight &&
                        info.boundsWidth <= TileGridObjectLayerData::kMaxCulledObjectSize &&
                        info.boundsHeight <= TileGridObjectLayerData::kMaxCulledObjectSize;
    if (culled) continue;
    const std::int32_t id = layerData->GetObjectID(lod, tile, action->mTileIndex, static_cast<std::int32_t>(i));
    action->AddChildAction(FrameActionUpdateTileObject::Require(layerData, id));
  }
  return action;
}

void FrameActionUpdateTileObjects::OnDestroyImpl() {
  mLayerData.reset();
  GiveBack<FrameActionUpdateTileObjects, kUpdatePool>(this);
}

FrameActionUpdateTileObject* FrameActionUpdateTileObject::Require(TileGridObjectLayerData* layerData,
                                                                  std::int32_t tileObjectID) {
  auto* action = Take<FrameActionUpdateTileObject, kUpdatePool>();
  action->SetLayer(layerData);
  action->mTileObjectID = tileObjectID;
  action->mKey = MakeActionKey(tileObjectID, 0, FrameActionType::UpdateTileObject);
  return action;
}

void FrameActionUpdateTileObject::OnDestroyImpl() {
  mLayerData.reset();
  GiveBack<FrameActionUpdateTileObject, kUpdatePool>(this);
}

void FrameActionUpdateTileObject::DoImpl() {
  if (TileGridObjectLayerData* layer = Layer()) layer->UpdateObjectVisibility(mTileObjectID);
}

FrameActionUpdateTileObjectCull* FrameActionUpdateTileObjectCull::Require(TileGridObjectLayerData* layerData) {
  auto* action = Take<FrameActionUpdateTileObjectCull, kCullPool>();
  action->SetLayer(layerData);
  action->mKey = MakeActionKey(layerData->id(), 0, FrameActionType::UpdateTileObjectCull);
  return action;
}

void FrameActionUpdateTileObjectCull::OnDestroyImpl() {
  mLayerData.reset();
  GiveBack<FrameActionUpdateTileObjectCull, kCullPool>(this);
}

void FrameActionUpdateTileObjectCull::DoImpl() {
  if (TileGridObjectLayerData* layer = Layer()) layer->UpdateCulling();
}

// ---- NPC test ----

FrameActionCheckDecorationObjectOverlap* FrameActionCheckDecorationObjectOverlap::Require(
    TileGridObjectLayerData* layerData, std::int64_t npcID, const platform::Vector3& center, float radius) {
  auto* action = Take<FrameActionCheckDecorationObjectOverlap, kOverlapPool>();
  action->SetLayer(layerData);
  action->mNPCID = npcID;
  action->mCenter = center;
  action->mRadius = radius;
  action->mKey = npcID;
  return action;
}

void FrameActionCheckDecorationObjectOverlap::OnDestroyImpl() {
  mLayerData.reset();
  GiveBack<FrameActionCheckDecorationObjectOverlap, kOverlapPool>(this);
}

void FrameActionCheckDecorationObjectOverlap::DoImpl() {
  if (TileGridObjectLayerData* layer = Layer()) layer->HideDecorationObject(mNPCID, mCenter, mRadius);
}

}  // namespace HRX::Map
