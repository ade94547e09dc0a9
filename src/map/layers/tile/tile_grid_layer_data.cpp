#include "map/layers/tile/tile_grid_layer_data.h"

#include <algorithm>
#include <cmath>

#include "map/core/layer/coordinate_converter.h"
#include "map/core/map_core_def.h"
#include "map/core/map_resource_mgr.h"
#include "map/core/math/tolerance.h"
#include "map/core/obstacles/obstacle.h"
#include "map/core/runtime/map.h"
#include "map/layers/tile/tile_frame_actions.h"
#include "platform/core/console.h"
#include "platform/core/error.h"

namespace HRX::Map {

platform::RunLocal<std::int32_t> TileGridObjectLayerData::mActionTimeStamp;

namespace {

constexpr const char* kFrontTileQueue = "front tile queue";
constexpr const char* kUpdateTileObjectQueue = "update tile object queue";
constexpr const char* kOverlapCheckQueue = "front tile overlap check queue";
constexpr float kCullUpdateDistance = 2;

bool SameRect(const platform::Rect& a, const platform::Rect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Touching edges overlap.
bool Touches(const platform::Rect& a, const platform::Rect& b) {
  return !(a.xMax() < b.x || b.xMax() < a.x || a.yMax() < b.y || b.yMax() < a.y);
}

// Touching edges do not overlap.
bool OverlapsStrictly(const platform::Rect& a, const platform::Rect& b) {
  return b.x < a.xMax() && a.x < b.xMax() && b.y < a.yMax() && a.y < b.yMax();
}

bool IsDecoration(TileObjectType type) {
  return type == TileObjectType::NoneScaleDecorationObject || type == TileObjectType::ScaleDecorationObject;
}

std::int32_t Truncate(float value) {
  if (!std::isfinite(value)) return 0;
  return static_cast<std::int32_t>(std::clamp(std::trunc(value), -2147483520.0f, 2147483520.0f));
}

}  // namespace

TileGridObjectLayerData::TileGridObjectLayerData(const MapLayerDataHeader& header,
                                                 std::unique_ptr<MapLayerLODConfig> lodConfig,
                                                 const std::vector<const KeepScaleConfig*>& scaleConfigs)
    : MapLayerData(header, std::move(lodConfig)) {
  mActiveTileChildren.reserve(2000);
  mVisibleTileChildren.reserve(1000);
  mTileChildren.reserve(1600);
  Map* map = Map::currentMap();
  const platform::Vector3 mapOrigin = map ? map->origin() : platform::Vector3(0, 0, 0);
  mLastViewport = {mapOrigin.x - 10000, mapOrigin.z - 10000, 0, 0};
  const auto cells = static_cast<std::size_t>(std::max(mRows, 0)) * static_cast<std::size_t>(std::max(mCols, 0));
  mTileObjectIDs.resize(cells);
  mTileObjectCullManager.Init(mapOrigin, mName, MapCoreDef::MAP_DECORATION_LAYER_CULL_GRID_SIZE,
                              GetLayerWidthInMeter(0), GetLayerHeightInMeter(0), kCullUpdateDistance, false, false);
  mScaleUpdater = std::make_unique<KeepScaleUpdater>(scaleConfigs);
  if (map && map->frameActionManager()) {
    mActionQueueIndex = map->AddFrameActionQueue(kFrontTileQueue);
    mUpdateActionQueueIndex = map->AddFrameActionQueue(kUpdateTileObjectQueue);
    mOverlapActionQueueIndex = map->AddFrameActionQueue(kOverlapCheckQueue);
  }
  mDontUpdateTileBigObjectCulling.assign(cells, false);
  LoadTiles();
}

void TileGridObjectLayerData::StartCulling() {
  Map* map = Map::currentMap();
  if (mCullActionKey != 0 || !map || !map->frameActionManager() || weak_from_this().expired()) return;
  FrameActionUpdateTileObjectCull* cull = FrameActionUpdateTileObjectCull::Require(this);
  mCullActionKey = cull->key();
  map->AddFrameAction(mUpdateActionQueueIndex, cull, false);
}

TileGridObjectLayerData::~TileGridObjectLayerData() = default;

void TileGridObjectLayerData::LoadTiles() {
  Map* map = Map::currentMap();
  if (!map) return;
  const std::string path = map->dataFolder() + "/" + std::string(MapCoreDef::MAP_OPTIMIZED_FRONT_TILE_DATA_FILE_PATH_NAME);
  const std::shared_ptr<const platform::Bytes> stream = MapModuleResourceMgr::LoadTextStream(path);
  if (!stream) {
    MapModuleResourceMgr::UnloadText(path);
    return;
  }
  OptimizedTileFile file;
  try {
    file = OptimizedTileFile::Read(*stream, mRows, mCols);
  } catch (const platform::Error& e) {
    MapModuleResourceMgr::UnloadText(path);
    platform::Console::Error(path + ": the front tiles are left out: " + e.what());
    return;
  }
  MapModuleResourceMgr::UnloadText(path);
  mBigTileDatas.assign(file.cells.size(), nullptr);
  mPrefabInfos = std::move(file.templates);
  mTileIDBase = map->nextCustomObjectID();
  for (OptimizedTileFile::Tile& read : file.tiles) {
    auto tile = std::make_unique<OptimizedTileData>();
    tile->id =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(mTileIDBase) + static_cast<std::uint32_t>(read.localId));
    for (OptimizedTileFile::LOD& lod : read.lods) {
      tile->objectsOfEachLOD.push_back({std::move(lod.originalPrefabPath), std::move(lod.childPrefabs)});
    }
    mTileRecords.push_back(std::move(tile));
  }
  for (std::size_t cell = 0; cell < file.cells.size(); ++cell) {
    if (file.cells[cell] >= 0) mBigTileDatas[cell] = mTileRecords[static_cast<std::size_t>(file.cells[cell])].get();
  }
  mDontUpdateTileBigObjectCulling = std::move(file.noObjectCulling);
}

void TileGridObjectLayerData::RemoveQueuedActions() {
  Map* map = Map::currentMap();
  if (!map || !map->frameActionManager()) return;
  const auto removeAll = [map](int queue, std::unordered_set<std::int64_t>& keys) {
    const std::vector<std::int64_t> listed(keys.begin(), keys.end());
    keys.clear();
    for (std::int64_t key : listed) {
      while (map->RemoveFrameAction(queue, key)) {
      }
    }
  };
  removeAll(mActionQueueIndex, mQueuedViewportKeys);
  removeAll(mUpdateActionQueueIndex, mQueuedUpdateKeys);
  removeAll(mOverlapActionQueueIndex, mQueuedOverlapKeys);
  if (mCullActionKey != 0) map->RemoveFrameAction(mUpdateActionQueueIndex, mCullActionKey);
  mCullActionKey = 0;
}

void TileGridObjectLayerData::OnDestroy() {
  RemoveQueuedActions();
  mTileObjectCullManager.OnDestroy();
  std::vector<TileObjectData*> merged;
  for (auto& [tileIndex, list] : mTileChildren) merged.insert(merged.end(), list.begin(), list.end());
  mTileChildren.clear();
  mActiveTileChildren.clear();
  mVisibleTileChildren.clear();
  for (TileObjectData* object : merged) {
    object->OnDestroy();
    TileObjectDataPool::Release(object);
  }
  mBigTileDatas.clear();
  mTileRecords.clear();
}

bool TileGridObjectLayerData::SetZoom(float zoom) {
  Map* map = Map::currentMap();
  if (map && !map->enableLOD) return false;
  return MapLayerData::SetZoom(zoom);
}

platform::Vector2Int TileGridObjectLayerData::FromWorldPositionToCoordinate(const platform::Vector3& position) const {
  if (!(mTileWidth > 0) || !(mTileHeight > 0)) return {0, 0};
  return {Truncate((position.x - mLayerOrigin.x) / mTileWidth), Truncate((position.z - mLayerOrigin.z) / mTileHeight)};
}

const OptimizedTileData* TileGridObjectLayerData::GetBigTileData(std::int32_t x, std::int32_t y) const {
  if (x < 0 || y < 0 || x >= mCols || y >= mRows) return nullptr;
  const auto cell = static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * static_cast<std::size_t>(mCols);
  return cell < mBigTileDatas.size() ? mBigTileDatas[cell] : nullptr;
}

bool TileGridObjectLayerData::noObjectCulling(std::int32_t x, std::int32_t y) const {
  if (x < 0 || y < 0 || x >= mCols || y >= mRows) return false;
  const auto cell = static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * static_cast<std::size_t>(mCols);
  return cell < mDontUpdateTileBigObjectCulling.size() && mDontUpdateTileBigObjectCulling[cell];
}

std::int32_t TileGridObjectLayerData::GetObjectID(int lod, const OptimizedTileData& tileData, std::int32_t tileIndex,
                                                  std::int32_t index) {
  if (tileIndex < 0 || static_cast<std::size_t>(tileIndex) >= mTileObjectIDs.size()) return 0;
  auto& ids = mTileObjectIDs[static_cast<std::size_t>(tileIndex)];
  if (!ids) {
    Map* map = Map::currentMap();
    ids.emplace();
    for (const OptimizedTileData::LOD& level : tileData.objectsOfEachLOD) {
      std::vector<std::int32_t>& levelIDs = ids->emplace_back();
      levelIDs.reserve(level.childPrefabs.size());
      for (std::size_t i = 0; i < level.childPrefabs.size(); ++i) levelIDs.push_back(map ? map->nextCustomObjectID() : 0);
    }
  }
  lod = std::max(lod, 0);
  if (static_cast<std::size_t>(lod) >= ids->size()) return 0;
  const std::vector<std::int32_t>& levelIDs = (*ids)[static_cast<std::size_t>(lod)];
  if (index < 0 || static_cast<std::size_t>(index) >= levelIDs.size()) return 0;
  return levelIDs[static_cast<std::size_t>(index)];
}

TileCellRect TileGridObjectLayerData::GetViewRect(const platform::Rect& viewport) const {
  if (!(mTileWidth > 0) || !(mTileHeight > 0)) return {};
  const std::int32_t x0 = Truncate((viewport.x - mLayerOrigin.x) / mTileWidth);
  const std::int32_t z0 = Truncate((viewport.y - mLayerOrigin.z) / mTileHeight);
  const std::int32_t x1 = Truncate((viewport.x + viewport.width - mLayerOrigin.x) / mTileWidth);
  const std::int32_t z1 = Truncate((viewport.y + viewport.height - mLayerOrigin.z) / mTileHeight);
  return {x0, z0, x1 - x0, z1 - z0};
}

template <typename Visit>
void TileGridObjectLayerData::ForEachTileCell(const TileCellRect& rect, Visit&& visit) const {
  // Only cells inside the grid can hold a tile.
  for (std::int32_t z = std::max(rect.minY(), 0); z <= std::min(rect.maxY(), mRows - 1); ++z) {
    for (std::int32_t x = std::max(rect.minX(), 0); x <= std::min(rect.maxX(), mCols - 1); ++x) {
      if (const OptimizedTileData* tile = GetBigTileData(x, z)) visit(*tile, x, z);
    }
  }
}

// ---- Streaming ----

bool TileGridObjectLayerData::UpdateViewport(const platform::Rect& newViewport, float newZoom) {
  Map* map = Map::currentMap();
  if (!map || !map->frameActionManager()) return false;
  StartCulling();
  map->RemoveFrameActionsOfType(mActionQueueIndex, FrameActionType::UpdateFrontLayerViewport);
  std::int32_t& stamp = *mActionTimeStamp;
  if (stamp < kMaxActionTimeStamp) ++stamp;
  if (SameRect(newViewport, mLastViewport) && Tolerance::EngineApproximately(newZoom, mLastCameraZoom)) return false;
  FrameActionUpdateFrontLayerViewport* action =
      FrameActionUpdateFrontLayerViewport::Require(this, mLastViewport, mLastCameraZoom, newViewport, newZoom, stamp);
  mQueuedViewportKeys.insert(action->key());
  map->AddFrameAction(mActionQueueIndex, action, false);
  return false;
}

bool TileGridObjectLayerData::SetZoomFromAction(FrameAction* parent, float, const platform::Rect& oldViewport,
                                                float newZoom, const platform::Rect& newViewport) {
  const bool lodChanged = MapLayerData::SetZoom(newZoom);
  if (lodChanged) {
    ForEachTileCell(GetViewRect(oldViewport), [&](const OptimizedTileData& tile, std::int32_t x, std::int32_t z) {
      mIsLODChanged = true;
      SetObjectActiveTop(parent, tile, false, true, x, z);
      mIsLODChanged = false;
    });
    ForEachTileCell(GetViewRect(newViewport), [&](const OptimizedTileData& tile, std::int32_t x, std::int32_t z) {
      mIsLODChanged = true;
      SetObjectActiveTop(parent, tile, true, true, x, z);
      mIsLODChanged = false;
    });
  }
  mLastCameraZoom = newZoom;
  return lodChanged;
}

void TileGridObjectLayerData::UpdateViewportFromAction(FrameAction* parent, bool lodChanged,
                                                       const platform::Rect& oldViewport,
                                                       const platform::Rect& newViewport) {
  if (!lodChanged) UpdateViewRect(parent, GetViewRect(oldViewport), GetViewRect(newViewport));
  mLastViewport = newViewport;
}

bool TileGridObjectLayerData::UpdateViewRect(FrameAction* parent, const TileCellRect& oldRect,
                                             const TileCellRect& newRect) {
  if (oldRect == newRect) return false;
  ForEachTileCell(oldRect, [&](const OptimizedTileData& tile, std::int32_t x, std::int32_t z) {
    if (!newRect.Contains(x, z)) SetObjectActiveTop(parent, tile, false, false, x, z);
  });
  ForEachTileCell(newRect, [&](const OptimizedTileData& tile, std::int32_t x, std::int32_t z) {
    if (!oldRect.Contains(x, z)) SetObjectActiveTop(parent, tile, true, false, x, z);
  });
  return true;
}

void TileGridObjectLayerData::SetObjectActiveTop(FrameAction* parent, const OptimizedTileData& tile, bool active,
                                                 bool changeLODInCurrentFrame, std::int32_t x, std::int32_t z) {
  const int oldLOD = mIsLODChanged ? mLastLOD : mCurrentLOD;
  const int newLOD = mCurrentLOD;
  parent->AddChildAction(FrameActionSetFrontTileVisibility::Require(this, tile, active, oldLOD, newLOD, false,
                                                                    changeLODInCurrentFrame, x, z));
  if (!mIsLODChanged || !changeLODInCurrentFrame) return;
  // The big objects switch within this frame; the rest follow over the next frames.
  FrameActionSetFrontTileVisibility* now =
      FrameActionSetFrontTileVisibility::Require(this, tile, active, oldLOD, newLOD, true, true, x, z);
  while (!now->Do()) {
  }
  now->OnDestroy();
}

void TileGridObjectLayerData::AddChildren(FrameAction* parent, int, int newLOD, bool instant, bool hasInstantAction,
                                          const OptimizedTileData& tile, std::int32_t x, std::int32_t z) {
  if (newLOD < 0 || static_cast<std::size_t>(newLOD) >= tile.objectsOfEachLOD.size()) return;
  const platform::Vector3 origin = FromCoordinateToWorldPosition(x, z);
  const std::int32_t quality = QualityControl::GetCurrentQuality();
  const std::int32_t tileIndex = x + z * mCols;
  const auto& children = tile.objectsOfEachLOD[static_cast<std::size_t>(newLOD)].childPrefabs;
  for (std::size_t i = 0; i < children.size(); ++i) {
    const ChildPrefabTransform2& child = children[i];
    const std::int32_t id = GetObjectID(newLOD, tile, tileIndex, static_cast<std::int32_t>(i));
    if (mActiveTileChildren.contains(id)) continue;
    if (mPrefabInfos[static_cast<std::size_t>(child.prefabInitInfoIndex)].maxVisibleQuality < quality) continue;
    const bool big = child.objectType == TileObjectType::BigObject;
    if (instant) {
      if (!big) continue;
      FrameActionAddTileObject* add =
          FrameActionAddTileObject::Require(this, child, origin, id, static_cast<std::int32_t>(i), newLOD);
      while (!add->Do()) {
      }
      add->OnDestroy();
      continue;
    }
    if (big && hasInstantAction) continue;
    mSortedActions.push_back(
        FrameActionAddTileObject::Require(this, child, origin, id, static_cast<std::int32_t>(i), newLOD));
  }
  parent->AddChildActions(mSortedActions);
  mSortedActions.clear();
  if (children.empty() || instant || noObjectCulling(x, z)) return;
  Map* map = Map::currentMap();
  if (!map || !map->frameActionManager()) return;
  FrameActionUpdateTileObjects* update = FrameActionUpdateTileObjects::Require(this, tile, newLOD, x, z);
  // A tile shown again before its last update action left keeps one.
  map->RemoveFrameAction(mUpdateActionQueueIndex, update->key());
  mQueuedUpdateKeys.insert(update->key());
  map->AddFrameAction(mUpdateActionQueueIndex, update, false);
}

void TileGridObjectLayerData::RemoveChildren(FrameAction* parent, int currentLOD, int, bool instant,
                                             bool hasInstantAction, std::int32_t x, std::int32_t z) {
  const std::int32_t tileIndex = x + z * mCols;
  if (auto found = mTileChildren.find(tileIndex); found != mTileChildren.end()) {
    for (TileObjectData* object : found->second) {
      const bool big = object->objectType() == TileObjectType::BigObject;
      if (object->lod() != currentLOD) continue;
      if (instant) {
        if (big) mInstantActions.push_back(FrameActionRemoveTileObject::Require(this, object));
      } else if (!big || !hasInstantAction) {
        parent->AddChildAction(FrameActionRemoveTileObject::Require(this, object));
      }
    }
    // Each removal changes the tile's list, so they run after the walk.
    std::vector<FrameAction*> now;
    now.swap(mInstantActions);
    for (FrameAction* remove : now) {
      while (!remove->Do()) {
      }
      remove->OnDestroy();
    }
  }
  if (instant) return;
  Map* map = Map::currentMap();
  if (!map || !map->frameActionManager()) return;
  const std::int64_t key = MakeActionKey(tileIndex, currentLOD, FrameActionType::UpdateTileObjects);
  map->RemoveFrameAction(mUpdateActionQueueIndex, key);
  mQueuedUpdateKeys.erase(key);
}

void TileGridObjectLayerData::CreateTileObject(const ChildPrefabTransform2& child, const platform::Vector3& tileOrigin,
                                               std::int32_t id, std::int32_t localIndex, int lod) {
  Map* map = Map::currentMap();
  const PrefabInitInfo& info = mPrefabInfos[static_cast<std::size_t>(child.prefabInitInfoIndex)];
  const platform::Rect local = GetLocalBoundsInPrefab(child, info);
  TileObjectDataPool::Placement placement;
  placement.worldBounds = {local.x + tileOrigin.x, local.y + tileOrigin.z, local.width, local.height};
  placement.position = tileOrigin + ChildPosition(child, info);
  placement.rotation = info.rotation;
  placement.scaling = info.scale;
  if (child.objectType == TileObjectType::ScaleDecorationObject) {
    placement.scaling = info.scale * mScaleFactorAtCameraHeight;
    mHasScaleObject = true;
  }
  placement.baseScale = info.scale.x;
  const bool always = child.objectType == TileObjectType::AlwaysVisible;
  const bool visible = always || (map && Touches(placement.worldBounds, map->viewport) && !IsIDTaken(id, child.objectType));
  placement.tileIndex = Truncate((tileOrigin.x - mLayerOrigin.x) / mTileWidth) +
                        Truncate((tileOrigin.z - mLayerOrigin.z) / mTileHeight) * mCols;
  const float mapWidth = map ? map->mapWidth() : 0;
  const float mapHeight = map ? map->mapHeight() : 0;
  placement.useCullManager = !always && placement.position.x >= 0 && placement.position.x < mapWidth &&
                             placement.position.z >= 0 && placement.position.z < mapHeight &&
                             local.width <= kMaxCulledObjectSize && local.height <= kMaxCulledObjectSize;
  placement.localIndex = localIndex;
  placement.lod = lod;
  TileObjectData* object =
      TileObjectDataPool::Require(id, this->id(), child, info.prefabPath, placement, mOnObjectScaleChangeCallback);
  SetObjectActiveOnly(object, visible, lod);
  AddTileObject(object);
}

void TileGridObjectLayerData::DestroyTileObject(TileObjectData* object) {
  SetObjectActiveOnly(object, false, object->lod());
  RemoveTileObject(object);
  object->OnDestroy();
  TileObjectDataPool::Release(object);
}

void TileGridObjectLayerData::AddTileObject(TileObjectData* object) {
  mTileChildren[object->tileIndex()].push_back(object);
  mActiveTileChildren[object->id()] = object;
  if (!object->useCullManager()) return;
  const platform::Rect& bounds = object->GetBounds();
  bool initiallyVisible = false;
  const std::weak_ptr<BaseObject> self = weak_from_this();
  const std::int64_t cullID = mTileObjectCullManager.RegisterRectangle(
      bounds.width / 2, bounds.height / 2, bounds.x + bounds.width / 2, bounds.y + bounds.height / 2,
      [self](std::int64_t id, const std::any& param, bool visible) {
        const std::shared_ptr<BaseObject> layer = self.lock();
        if (layer && !layer->HasObjectFlag(kObjectDestroyed)) {
          static_cast<TileGridObjectLayerData*>(layer.get())->OnTileObjectVisibilityChange(id, param, visible);
        }
      },
      std::any(object), initiallyVisible);
  object->set_cullObjectID(cullID);
}

void TileGridObjectLayerData::RemoveTileObject(TileObjectData* object) {
  const std::int32_t tileIndex = object->tileIndex();
  if (auto found = mTileChildren.find(tileIndex); found != mTileChildren.end()) {
    std::erase(found->second, object);
    if (found->second.empty()) mTileChildren.erase(found);
  }
  if (auto active = mActiveTileChildren.find(object->id()); active != mActiveTileChildren.end() &&
                                                           active->second == object) {
    mActiveTileChildren.erase(active);
  }
  if (object->useCullManager() && object->cullObjectID() != 0) {
    mTileObjectCullManager.UnregisterCullObject(object->cullObjectID());
    object->set_cullObjectID(0);
  }
}

TileObjectData* TileGridObjectLayerData::GetTileObject(std::int32_t id) const {
  auto found = mActiveTileChildren.find(id);
  return found == mActiveTileChildren.end() ? nullptr : found->second;
}

void TileGridObjectLayerData::SetObjectActiveOnly(TileObjectData* object, bool active, int lod) {
  if (!object->SetObjActive(active)) return;
  if (mOnActiveStateChangeCallback) mOnActiveStateChangeCallback(object, lod);
  if (active) {
    mVisibleTileChildren[object->id()] = object;
  } else {
    mVisibleTileChildren.erase(object->id());
  }
}

void TileGridObjectLayerData::UpdateCulling() {
  if (Map* map = Map::currentMap()) mTileObjectCullManager.UpdateViewport(map->viewport);
}

void TileGridObjectLayerData::UpdateObjectVisibility(std::int32_t objectID) {
  TileObjectData* object = GetTileObject(objectID);
  Map* map = Map::currentMap();
  if (!object || !map) return;
  const bool active = OverlapsStrictly(object->GetBounds(), map->viewport);
  if (active != object->IsObjActive()) SetObjectActiveOnly(object, active, object->lod());
}

void TileGridObjectLayerData::OnTileObjectVisibilityChange(std::int64_t, const std::any& param, bool visible) {
  auto* const* held = std::any_cast<TileObjectData*>(&param);
  if (!held || GetTileObject((*held)->id()) != *held) return;
  TileObjectData* object = *held;
  if (IsIDTaken(object->id(), object->objectType())) {
    SetObjectActiveOnly(object, false, object->lod());
    return;
  }
  if (object->IsObjActive() == visible) return;
  const bool wasHidden = !object->IsObjActive();
  SetObjectActiveOnly(object, visible, object->lod());
  if (wasHidden && visible && object->objectType() == TileObjectType::ScaleDecorationObject) {
    object->SetScale(mScaleFactorAtCameraHeight * object->baseScale());
  }
}

// ---- NPC hiding and scaling ----

void TileGridObjectLayerData::OnShowNPC(std::int64_t npcID, const platform::Vector3& center, float radius) {
  Map* map = Map::currentMap();
  if (!map || !map->frameActionManager()) return;
  mQueuedOverlapKeys.insert(npcID);
  map->AddFrameAction(mOverlapActionQueueIndex,
                      FrameActionCheckDecorationObjectOverlap::Require(this, npcID, center, radius), false);
}

bool TileGridObjectLayerData::IsIDTaken(std::int32_t id, TileObjectType type) const {
  if (!IsDecoration(type)) return false;
  auto found = mTileObjectsInvaderIDs.find(id);
  return found != mTileObjectsInvaderIDs.end() && !found->second.empty();
}

std::vector<std::int64_t> TileGridObjectLayerData::InvadersOf(std::int32_t id) const {
  auto found = mTileObjectsInvaderIDs.find(id);
  return found == mTileObjectsInvaderIDs.end() ? std::vector<std::int64_t>{} : found->second;
}

void TileGridObjectLayerData::TakeID(std::int64_t npcID, std::int32_t id) {
  std::vector<std::int32_t>& taken = mNPCTakenIDs[npcID];
  if (taken.capacity() == 0) taken.reserve(5);
  taken.push_back(id);
  mTileObjectsInvaderIDs[id].push_back(npcID);
}

void TileGridObjectLayerData::RemoveInvaderID(std::int32_t id, std::int64_t npcID) {
  auto found = mTileObjectsInvaderIDs.find(id);
  if (found == mTileObjectsInvaderIDs.end()) return;
  auto& invaders = found->second;
  if (auto at = std::find(invaders.begin(), invaders.end(), npcID); at != invaders.end()) invaders.erase(at);
  if (invaders.empty()) mTileObjectsInvaderIDs.erase(found);
}

void TileGridObjectLayerData::HideVisibleObject(std::int32_t id) {
  Map* map = Map::currentMap();
  auto* object = map ? dynamic_cast<TileObjectData*>(map->FindObject(id)) : nullptr;
  if (object && IsDecoration(object->objectType()) && GetTileObject(id) == object) {
    SetObjectActiveOnly(object, false, mCurrentLOD);
  }
}

void TileGridObjectLayerData::HideDecorationObject(std::int64_t npcID, const platform::Vector3& center, float radius) {
  const platform::Rect square{center.x - radius, center.z - radius, 2 * radius, 2 * radius};
  ForEachTileCell(GetViewRect(square), [&](const OptimizedTileData& tile, std::int32_t x, std::int32_t z) {
    const platform::Vector3 origin = FromCoordinateToWorldPosition(x, z);
    const platform::Rect local{square.x - origin.x, square.y - origin.z, square.width, square.height};
    mIntersectedTileObjects.clear();
    for (std::size_t lod = 0; lod < tile.objectsOfEachLOD.size(); ++lod) {
      const auto& children = tile.objectsOfEachLOD[lod].childPrefabs;
      for (std::size_t i = 0; i < children.size(); ++i) {
        const ChildPrefabTransform2& child = children[i];
        if (MapCoreDef::IsBigObject(child.objectType)) continue;
        const PrefabInitInfo& info = mPrefabInfos[static_cast<std::size_t>(child.prefabInitInfoIndex)];
        if (OverlapsStrictly(GetLocalBoundsInPrefab(child, info), local)) {
          mIntersectedTileObjects.push_back({static_cast<int>(lod), static_cast<std::int32_t>(i)});
        }
      }
    }
    const std::int32_t tileIndex = x + z * mCols;
    for (const TileObjectInfo2& found : mIntersectedTileObjects) {
      const std::int32_t id = GetObjectID(found.lod, tile, tileIndex, found.index);
      TakeID(npcID, id);
      HideVisibleObject(id);
    }
  });
}

void TileGridObjectLayerData::OnHideNPC(std::int64_t npcID) {
  auto found = mNPCTakenIDs.find(npcID);
  if (found == mNPCTakenIDs.end()) return;
  std::vector<std::int32_t> released = std::move(found->second);
  mNPCTakenIDs.erase(found);
  for (std::int32_t id : released) RemoveInvaderID(id, npcID);
  // A released decoration in view shows at once instead of waiting for its next visibility event.
  Map* map = Map::currentMap();
  if (!map) return;
  std::sort(released.begin(), released.end());
  released.erase(std::unique(released.begin(), released.end()), released.end());
  for (std::int32_t id : released) {
    TileObjectData* object = GetTileObject(id);
    if (!object || object->IsObjActive() || !IsDecoration(object->objectType())) continue;
    if (IsIDTaken(id, object->objectType()) || !Touches(object->GetBounds(), map->viewport)) continue;
    SetObjectActiveOnly(object, true, object->lod());
    if (object->objectType() == TileObjectType::ScaleDecorationObject) {
      object->SetScale(mScaleFactorAtCameraHeight * object->baseScale());
    }
  }
}

void TileGridObjectLayerData::UpdateObjectScaleAtHeight() {
  if (!mHasScaleObject || !mScaleUpdater) return;
  const float factor = mScaleUpdater->UpdateObjectScaleAtHeight();
  if (factor == 0) return;
  mScaleFactorAtCameraHeight = factor;
  std::vector<TileObjectData*> shown;
  for (const auto& [id, object] : mVisibleTileChildren) {
    if (object->objectType() == TileObjectType::ScaleDecorationObject) shown.push_back(object);
  }
  for (TileObjectData* object : shown) {
    if (GetTileObject(object->id()) == object) object->SetScale(factor * object->baseScale());
  }
}

void TileGridObjectLayerData::CollectBigTilesInViewport(std::vector<ObstacleDisplayInfo>& tiles) const {
  Map* map = Map::currentMap();
  if (!map) return;
  ForEachTileCell(GetViewRect(map->viewport), [&](const OptimizedTileData& tile, std::int32_t x, std::int32_t z) {
    tiles.push_back({&tile, FromCoordinateToWorldPositionCenter(x, z)});
  });
}

std::int32_t TileGridObjectLayerData::ObstacleShapeOf(std::int32_t tileID) const {
  const auto localId =
      static_cast<std::int32_t>(static_cast<std::uint32_t>(tileID) - static_cast<std::uint32_t>(mTileIDBase));
  return FrontTileObstacleShapeID(localId);
}

}  // namespace HRX::Map
