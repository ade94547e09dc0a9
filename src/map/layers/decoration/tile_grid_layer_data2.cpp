#include "map/layers/decoration/tile_grid_layer_data2.h"

#include <algorithm>
#include <cmath>

#include "map/core/map_core_def.h"
#include "map/core/map_resource_mgr.h"
#include "map/core/math/tolerance.h"
#include "map/core/runtime/map.h"
#include "map/layers/decoration/tile_frame_actions2.h"
#include "map/layers/tile/tile_frame_actions.h"
#include "platform/core/console.h"
#include "platform/core/error.h"

namespace HRX::Map {

platform::RunLocal<std::int32_t> TileGridObjectLayerData2::mActionTimeStamp;

namespace {

// The queues of the front layer, shared by name when both tile layers exist.
constexpr const char* kFrontTileQueue = "front tile queue";
constexpr const char* kUpdateTileObjectQueue = "update tile object queue";
constexpr const char* kOverlapCheckQueue = "front tile overlap check queue";
constexpr const char* kCullManagerName = "tile object layer 2 cull manager";
constexpr float kCullUpdateDistance = 2;

bool SameRect(const platform::Rect& a, const platform::Rect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

bool Touches(const platform::Rect& a, const platform::Rect& b) {
  return !(a.xMax() < b.x || b.xMax() < a.x || a.yMax() < b.y || b.yMax() < a.y);
}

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

// Reads one file of the layer whole; null (logged when damaged) when it is missing or cannot be read.
template <typename Parse>
auto ReadFile(const std::string& path, Parse&& parse) -> std::optional<decltype(parse(platform::Bytes{}))> {
  const std::shared_ptr<const platform::Bytes> stream = MapModuleResourceMgr::LoadTextStream(path);
  MapModuleResourceMgr::UnloadText(path);
  if (!stream) return std::nullopt;
  try {
    return parse(*stream);
  } catch (const platform::Error& e) {
    platform::Console::Error(path + ": left out as damaged: " + e.what());
    return std::nullopt;
  }
}

}  // namespace

TileGridObjectLayerData2::TileGridObjectLayerData2(const MapLayerDataHeader& header,
                                                   std::unique_ptr<MapLayerLODConfig> lodConfig,
                                                   const std::vector<const KeepScaleConfig*>& scaleConfigs)
    : MapLayerData(header, std::move(lodConfig)) {
  mActiveTileChildren.reserve(2000);
  mVisibleTileChildren.reserve(1000);
  mTileChildren.reserve(3000);
  mLastViewport = {-10000, -10000, 0, 0};
  const auto cells = static_cast<std::size_t>(std::max(mRows, 0)) * static_cast<std::size_t>(std::max(mCols, 0));
  mTileObjectIDs.resize(cells);
  mBigTileDatas.resize(cells);
  Map* map = Map::currentMap();
  const platform::Vector3 mapOrigin = map ? map->origin() : platform::Vector3(0, 0, 0);
  mTileObjectCullManager.Init(mapOrigin, kCullManagerName, MapCoreDef::MAP_DECORATION_LAYER_CULL_GRID_SIZE,
                              GetLayerWidthInMeter(0), GetLayerHeightInMeter(0), kCullUpdateDistance, false, false);
  mScaleUpdater = std::make_unique<KeepScaleUpdater>(scaleConfigs);
  if (map && map->frameActionManager()) {
    mActionQueueIndex = map->AddFrameActionQueue(kFrontTileQueue);
    mUpdateActionQueueIndex = map->AddFrameActionQueue(kUpdateTileObjectQueue);
    mOverlapActionQueueIndex = map->AddFrameActionQueue(kOverlapCheckQueue);
  }
  LoadTiles();
  for (std::size_t cell = 0; cell < mBigTileDatas.size(); ++cell) {
    if (!mBigTileDatas[cell]) continue;
    const auto& levels = mBigTileDatas[cell]->objectsOfEachLOD;
    mTileChildren[static_cast<std::int32_t>(cell)].reserve(levels.empty() ? 0 : levels.front().size());
  }
  mDontUpdateTileBigObjectCulling.assign(cells, false);
  LoadHeader();
}

TileGridObjectLayerData2::~TileGridObjectLayerData2() = default;

void TileGridObjectLayerData2::LoadTiles() {
  Map* map = Map::currentMap();
  if (!map) return;
  const std::string folder = DecorationBigTileFolder(map->dataFolder());
  const std::string allTiles = DecorationAllTilesPath(folder);
  if (MapModuleResourceMgr::Exists(allTiles)) {
    auto file = ReadFile(allTiles, [](const platform::Bytes& bytes) { return DecorationAllTilesFile::Read(bytes); });
    if (!file) return;
    for (DecorationAllTilesFile::Tile& tile : file->tiles) {
      // A record outside the grid has no cell to stand in.
      if (tile.x < 0 || tile.y < 0 || tile.x >= mCols || tile.y >= mRows) continue;
      mBigTileDatas[static_cast<std::size_t>(tile.x + tile.y * mCols)] = std::move(tile.data);
    }
    return;
  }
  for (std::int32_t y = 0; y < mRows; ++y) {
    for (std::int32_t x = 0; x < mCols; ++x) {
      const std::string path = DecorationTilePath(folder, x, y);
      auto tile = ReadFile(path, [](const platform::Bytes& bytes) { return DecorationTileFile::Read(bytes); });
      if (tile) mBigTileDatas[static_cast<std::size_t>(x + y * mCols)] = std::move(*tile);
    }
  }
}

void TileGridObjectLayerData2::LoadHeader() {
  Map* map = Map::currentMap();
  if (!map) return;
  const std::string path = DecorationHeaderPath(DecorationBigTileFolder(map->dataFolder()));
  const std::shared_ptr<const platform::Bytes> stream = MapModuleResourceMgr::LoadTextStream(path);
  MapModuleResourceMgr::UnloadText(path);
  if (!stream) {
    platform::Console::Error("invalid header " + path);
    return;
  }
  try {
    DecorationHeaderFile header = DecorationHeaderFile::Read(*stream, mRows, mCols);
    mPrefabInfos = std::move(header.templates);
    if (!header.noObjectCulling.empty()) mDontUpdateTileBigObjectCulling = std::move(header.noObjectCulling);
  } catch (const platform::Error& e) {
    platform::Console::Error(path + ": left out as damaged: " + e.what());
  }
}

void TileGridObjectLayerData2::StartCulling() {
  Map* map = Map::currentMap();
  if (mCullActionKey != 0 || !map || !map->frameActionManager() || weak_from_this().expired()) return;
  FrameActionUpdateTileObjectCull2* cull = FrameActionUpdateTileObjectCull2::Require(this);
  mCullActionKey = cull->key();
  map->AddFrameAction(mUpdateActionQueueIndex, cull, false);
}

void TileGridObjectLayerData2::RemoveQueuedActions() {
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

void TileGridObjectLayerData2::OnDestroy() {
  RemoveQueuedActions();
  mTileObjectCullManager.OnDestroy();
  std::vector<TileObjectData2*> all;
  for (auto& [tileIndex, list] : mTileChildren) all.insert(all.end(), list.begin(), list.end());
  mTileChildren.clear();
  mActiveTileChildren.clear();
  mVisibleTileChildren.clear();
  for (TileObjectData2* object : all) TileObjectDataPool2::Release(object);
  mBigTileDatas.clear();
}

bool TileGridObjectLayerData2::SetZoom(float zoom) {
  Map* map = Map::currentMap();
  if (map && !map->enableLOD) return false;
  return MapLayerData::SetZoom(zoom);
}

platform::Vector2Int TileGridObjectLayerData2::FromWorldPositionToCoordinate(const platform::Vector3& position) const {
  if (!(mTileWidth > 0) || !(mTileHeight > 0)) return {0, 0};
  return {Truncate((position.x - mLayerOrigin.x) / mTileWidth), Truncate((position.z - mLayerOrigin.z) / mTileHeight)};
}

const ComplexGridBigTileData* TileGridObjectLayerData2::GetBigTileData(std::int32_t x, std::int32_t y) const {
  if (x < 0 || y < 0 || x >= mCols || y >= mRows) return nullptr;
  const auto cell = static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * static_cast<std::size_t>(mCols);
  return cell < mBigTileDatas.size() && mBigTileDatas[cell] ? &*mBigTileDatas[cell] : nullptr;
}

const std::vector<TileObjectData2*>* TileGridObjectLayerData2::TileChildren(std::int32_t tileIndex) const {
  auto found = mTileChildren.find(tileIndex);
  return found == mTileChildren.end() ? nullptr : &found->second;
}

const PrefabInitInfo* TileGridObjectLayerData2::InfoOf(const BigTileChildPrefabData& child) const {
  if (child.prefabInitInfoIndex < 0 || static_cast<std::size_t>(child.prefabInitInfoIndex) >= mPrefabInfos.size()) {
    return nullptr;
  }
  return &mPrefabInfos[static_cast<std::size_t>(child.prefabInitInfoIndex)];
}

bool TileGridObjectLayerData2::noObjectCulling(std::int32_t x, std::int32_t y) const {
  if (x < 0 || y < 0 || x >= mCols || y >= mRows) return false;
  const auto cell = static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * static_cast<std::size_t>(mCols);
  return cell < mDontUpdateTileBigObjectCulling.size() && mDontUpdateTileBigObjectCulling[cell];
}

std::int32_t TileGridObjectLayerData2::GetObjectID(int lod, const ComplexGridBigTileData& tileData,
                                                   std::int32_t tileIndex, std::int32_t index) {
  if (tileIndex < 0 || static_cast<std::size_t>(tileIndex) >= mTileObjectIDs.size()) return 0;
  auto& ids = mTileObjectIDs[static_cast<std::size_t>(tileIndex)];
  if (!ids) {
    Map* map = Map::currentMap();
    ids.emplace();
    for (const auto& level : tileData.objectsOfEachLOD) {
      std::vector<std::int32_t>& levelIDs = ids->emplace_back();
      levelIDs.reserve(level.size());
      for (std::size_t i = 0; i < level.size(); ++i) levelIDs.push_back(map ? map->nextCustomObjectID() : 0);
    }
  }
  lod = std::max(lod, 0);
  if (static_cast<std::size_t>(lod) >= ids->size()) return 0;
  const std::vector<std::int32_t>& levelIDs = (*ids)[static_cast<std::size_t>(lod)];
  if (index < 0 || static_cast<std::size_t>(index) >= levelIDs.size()) return 0;
  return levelIDs[static_cast<std::size_t>(index)];
}

TileCellRect TileGridObjectLayerData2::GetViewRect(const platform::Rect& viewport) const {
  if (!(mTileWidth > 0) || !(mTileHeight > 0)) return {};
  const std::int32_t x0 = Truncate((viewport.x - mLayerOrigin.x) / mTileWidth);
  const std::int32_t z0 = Truncate((viewport.y - mLayerOrigin.z) / mTileHeight);
  const std::int32_t x1 = Truncate((viewport.x + viewport.width - mLayerOrigin.x) / mTileWidth);
  const std::int32_t z1 = Truncate((viewport.y + viewport.height - mLayerOrigin.z) / mTileHeight);
  return {x0, z0, x1 - x0, z1 - z0};
}

template <typename Visit>
void TileGridObjectLayerData2::ForEachTileCell(const TileCellRect& rect, Visit&& visit) const {
  for (std::int32_t z = std::max(rect.minY(), 0); z <= std::min(rect.maxY(), mRows - 1); ++z) {
    for (std::int32_t x = std::max(rect.minX(), 0); x <= std::min(rect.maxX(), mCols - 1); ++x) {
      if (const ComplexGridBigTileData* tile = GetBigTileData(x, z)) visit(*tile, x, z);
    }
  }
}

// ---- Streaming ----

bool TileGridObjectLayerData2::UpdateViewport(const platform::Rect& newViewport, float newZoom) {
  Map* map = Map::currentMap();
  if (!map || !map->frameActionManager()) return false;
  StartCulling();
  map->RemoveFrameActionsOfType(mActionQueueIndex, FrameActionType::UpdateFrontLayerViewport2);
  std::int32_t& stamp = *mActionTimeStamp;
  if (stamp < kMaxActionTimeStamp) ++stamp;
  if (SameRect(newViewport, mLastViewport) && Tolerance::EngineApproximately(newZoom, mLastCameraZoom)) return false;
  FrameActionUpdateFrontLayerViewport2* action = FrameActionUpdateFrontLayerViewport2::Require(
      this, mLastViewport, mLastCameraZoom, newViewport, newZoom, stamp);
  mQueuedViewportKeys.insert(action->key());
  map->AddFrameAction(mActionQueueIndex, action, false);
  return false;
}

bool TileGridObjectLayerData2::SetZoomFromAction(FrameAction* parent, const platform::Rect& oldViewport,
                                                 float newZoom, const platform::Rect& newViewport) {
  const bool lodChanged = MapLayerData::SetZoom(newZoom);
  if (lodChanged) {
    ForEachTileCell(GetViewRect(oldViewport), [&](const ComplexGridBigTileData&, std::int32_t x, std::int32_t z) {
      mIsLODChanged = true;
      SetObjectActiveTop(parent, false, true, x, z);
      mIsLODChanged = false;
    });
    ForEachTileCell(GetViewRect(newViewport), [&](const ComplexGridBigTileData&, std::int32_t x, std::int32_t z) {
      mIsLODChanged = true;
      SetObjectActiveTop(parent, true, true, x, z);
      mIsLODChanged = false;
    });
  }
  mLastCameraZoom = newZoom;
  return lodChanged;
}

void TileGridObjectLayerData2::UpdateViewportFromAction(FrameAction* parent, bool lodChanged,
                                                        const platform::Rect& oldViewport,
                                                        const platform::Rect& newViewport) {
  if (!lodChanged) UpdateViewRect(parent, GetViewRect(oldViewport), GetViewRect(newViewport));
  mLastViewport = newViewport;
}

bool TileGridObjectLayerData2::UpdateViewRect(FrameAction* parent, const TileCellRect& oldRect,
                                              const TileCellRect& newRect) {
  if (oldRect == newRect) return false;
  ForEachTileCell(oldRect, [&](const ComplexGridBigTileData&, std::int32_t x, std::int32_t z) {
    if (!newRect.Contains(x, z)) SetObjectActiveTop(parent, false, false, x, z);
  });
  ForEachTileCell(newRect, [&](const ComplexGridBigTileData&, std::int32_t x, std::int32_t z) {
    if (!oldRect.Contains(x, z)) SetObjectActiveTop(parent, true, false, x, z);
  });
  return true;
}

void TileGridObjectLayerData2::SetObjectActiveTop(FrameAction* parent, bool active, bool changeLODInCurrentFrame,
                                                  std::int32_t x, std::int32_t z) {
  const int oldLOD = mIsLODChanged ? mLastLOD : mCurrentLOD;
  const int newLOD = mCurrentLOD;
  parent->AddChildAction(
      FrameActionSetFrontTileVisibility2::Require(this, active, oldLOD, newLOD, false, changeLODInCurrentFrame, x, z));
  if (!mIsLODChanged || !changeLODInCurrentFrame) return;
  FrameActionSetFrontTileVisibility2* now =
      FrameActionSetFrontTileVisibility2::Require(this, active, oldLOD, newLOD, true, true, x, z);
  while (!now->Do()) {
  }
  now->OnDestroy();
}

void TileGridObjectLayerData2::AddChildren(FrameAction* parent, int newLOD, bool instant, bool hasInstantAction,
                                           std::int32_t x, std::int32_t z) {
  const ComplexGridBigTileData* tile = GetBigTileData(x, z);
  if (!tile || newLOD < 0 || static_cast<std::size_t>(newLOD) >= tile->objectsOfEachLOD.size()) return;
  const platform::Vector3 origin = FromCoordinateToWorldPosition(x, z);
  const std::int32_t quality = QualityControl::GetCurrentQuality();
  const std::int32_t tileIndex = x + z * mCols;
  const auto& children = tile->objectsOfEachLOD[static_cast<std::size_t>(newLOD)];
  for (std::size_t i = 0; i < children.size(); ++i) {
    const BigTileChildPrefabData& child = children[i];
    const PrefabInitInfo* info = InfoOf(child);
    if (!info) continue;
    const std::int32_t id = GetObjectID(newLOD, *tile, tileIndex, static_cast<std::int32_t>(i));
    if (mActiveTileChildren.contains(id) || info->maxVisibleQuality < quality) continue;
    const bool big = child.objectType == TileObjectType::BigObject;
    if (instant) {
      if (!big) continue;
      FrameActionAddTileObject2* add =
          FrameActionAddTileObject2::Require(this, child, origin, id, static_cast<std::int32_t>(i), newLOD);
      while (!add->Do()) {
      }
      add->OnDestroy();
      continue;
    }
    if (big && hasInstantAction) continue;
    mSortedActions.push_back(
        FrameActionAddTileObject2::Require(this, child, origin, id, static_cast<std::int32_t>(i), newLOD));
  }
  parent->AddChildActions(mSortedActions);
  mSortedActions.clear();
  if (children.empty() || instant || noObjectCulling(x, z)) return;
  Map* map = Map::currentMap();
  if (!map || !map->frameActionManager()) return;
  FrameActionUpdateTileObjects2* update = FrameActionUpdateTileObjects2::Require(this, *tile, newLOD, x, z);
  map->RemoveFrameAction(mUpdateActionQueueIndex, update->key());
  mQueuedUpdateKeys.insert(update->key());
  map->AddFrameAction(mUpdateActionQueueIndex, update, false);
}

void TileGridObjectLayerData2::RemoveChildren(FrameAction* parent, int currentLOD, bool instant,
                                              bool hasInstantAction, std::int32_t x, std::int32_t z) {
  const std::int32_t tileIndex = x + z * mCols;
  if (auto found = mTileChildren.find(tileIndex); found != mTileChildren.end()) {
    for (TileObjectData2* object : found->second) {
      const bool big = object->objectType() == TileObjectType::BigObject;
      if (object->lod() != currentLOD) continue;
      if (instant) {
        if (big) mInstantActions.push_back(FrameActionRemoveTileObject2::Require(this, object));
      } else if (!big || !hasInstantAction) {
        parent->AddChildAction(FrameActionRemoveTileObject2::Require(this, object));
      }
    }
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
  const std::int64_t key = MakeActionKey(tileIndex, currentLOD, FrameActionType::UpdateTileObjects2);
  map->RemoveFrameAction(mUpdateActionQueueIndex, key);
  mQueuedUpdateKeys.erase(key);
}

void TileGridObjectLayerData2::CreateTileObject(const BigTileChildPrefabData& child,
                                                const platform::Vector3& tileOrigin, std::int32_t id,
                                                std::int32_t localIndex, int lod) {
  const PrefabInitInfo* info = InfoOf(child);
  if (!info) return;
  Map* map = Map::currentMap();
  const ChildPrefabTransform2 transform = child.transform();
  const platform::Rect local = GetLocalBoundsInPrefab(transform, *info);
  TileObjectDataPool2::Placement placement;
  placement.worldBounds = {local.x + tileOrigin.x, local.y + tileOrigin.z, local.width, local.height};
  placement.position = tileOrigin + ChildPosition(transform, *info);
  placement.rotation = info->rotation;
  placement.scaling = info->scale;
  if (child.objectType == TileObjectType::ScaleDecorationObject) {
    placement.scaling = info->scale * mScaleFactorAtCameraHeight;
    mHasScaleObject = true;
  }
  placement.baseScale = info->scale.x;
  const bool always = child.objectType == TileObjectType::AlwaysVisible;
  const bool inView = !always && map && Touches(placement.worldBounds, map->viewport);
  const bool taken = inView && IsIDTaken(id, child.objectType);
  const bool visible = always || (inView && !taken);
  placement.tileIndex = FromWorldPositionToCoordinate(tileOrigin).x + FromWorldPositionToCoordinate(tileOrigin).y * mCols;
  placement.useCullManager = !always && local.width <= kMaxCulledObjectSize && local.height <= kMaxCulledObjectSize;
  placement.localIndex = localIndex;
  placement.lod = lod;
  TileObjectData2* object =
      TileObjectDataPool2::Require(id, child, info->prefabPath, placement, mOnObjectScaleChangeCallback);
  object->set_collidesWithNPC(taken);
  SetObjectActiveOnly(object, visible);
  AddTileObject(object);
}

void TileGridObjectLayerData2::DestroyTileObject(TileObjectData2* object) {
  SetObjectActiveOnly(object, false);
  RemoveTileObject(object);
  TileObjectDataPool2::Release(object);
}

void TileGridObjectLayerData2::AddTileObject(TileObjectData2* object) {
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
          static_cast<TileGridObjectLayerData2*>(layer.get())->OnTileObjectVisibilityChange(id, param, visible);
        }
      },
      std::any(object), initiallyVisible);
  object->set_cullObjectID(cullID);
}

void TileGridObjectLayerData2::RemoveTileObject(TileObjectData2* object) {
  // The tile's list stays, also when it becomes empty.
  if (auto found = mTileChildren.find(object->tileIndex()); found != mTileChildren.end()) {
    std::erase(found->second, object);
  }
  if (auto active = mActiveTileChildren.find(object->id());
      active != mActiveTileChildren.end() && active->second == object) {
    mActiveTileChildren.erase(active);
  }
  if (object->useCullManager() && object->cullObjectID() != 0) {
    mTileObjectCullManager.UnregisterCullObject(object->cullObjectID());
    object->set_cullObjectID(0);
  }
}

TileObjectData2* TileGridObjectLayerData2::GetTileObject(std::int32_t id) const {
  auto found = mActiveTileChildren.find(id);
  return found == mActiveTileChildren.end() ? nullptr : found->second;
}

void TileGridObjectLayerData2::SetObjectActiveOnly(TileObjectData2* object, bool active) {
  if (!object->SetObjActive(active)) return;
  if (mOnActiveStateChangeCallback) mOnActiveStateChangeCallback(object);
  if (active) {
    mVisibleTileChildren[object->id()] = object;
  } else {
    mVisibleTileChildren.erase(object->id());
  }
}

void TileGridObjectLayerData2::UpdateCulling() {
  if (Map* map = Map::currentMap()) mTileObjectCullManager.UpdateViewport(map->viewport);
}

void TileGridObjectLayerData2::UpdateObjectVisibility(std::int32_t objectID) {
  TileObjectData2* object = GetTileObject(objectID);
  Map* map = Map::currentMap();
  if (!object || !map) return;
  const bool active = OverlapsStrictly(object->GetBounds(), map->viewport);
  if (active != object->IsObjActive()) SetObjectActiveOnly(object, active);
}

void TileGridObjectLayerData2::OnTileObjectVisibilityChange(std::int64_t, const std::any& param, bool visible) {
  auto* const* held = std::any_cast<TileObjectData2*>(&param);
  if (!held || GetTileObject((*held)->id()) != *held) return;
  TileObjectData2* object = *held;
  if (IsIDTaken(object->id(), object->objectType())) {
    SetObjectActiveOnly(object, false);
    return;
  }
  if (object->IsObjActive() == visible) return;
  const bool wasHidden = !object->IsObjActive();
  SetObjectActiveOnly(object, visible);
  if (wasHidden && visible && object->objectType() == TileObjectType::ScaleDecorationObject) {
    object->SetScale(mScaleFactorAtCameraHeight * object->baseScale());
  }
}

// ---- NPC hiding and scaling ----

void TileGridObjectLayerData2::OnShowNPC(std::int64_t npcID, const platform::Vector3& center, float radius) {
  Map* map = Map::currentMap();
  if (!map || !map->frameActionManager()) return;
  mQueuedOverlapKeys.insert(npcID);
  map->AddFrameAction(mOverlapActionQueueIndex,
                      FrameActionCheckDecorationObjectOverlap2::Require(this, npcID, center, radius), false);
}

bool TileGridObjectLayerData2::IsIDTaken(std::int32_t id, TileObjectType type) const {
  if (!IsDecoration(type)) return false;
  auto found = mTileObjectsInvaderIDs.find(id);
  return found != mTileObjectsInvaderIDs.end() && !found->second.empty();
}

void TileGridObjectLayerData2::TakeID(std::int64_t npcID, std::int32_t id) {
  std::vector<std::int32_t>& taken = mNPCTakenIDs[npcID];
  if (taken.capacity() == 0) taken.reserve(5);
  taken.push_back(id);
  mTileObjectsInvaderIDs[id].push_back(npcID);
}

void TileGridObjectLayerData2::RemoveInvaderID(std::int32_t id, std::int64_t npcID) {
  auto found = mTileObjectsInvaderIDs.find(id);
  if (found == mTileObjectsInvaderIDs.end()) return;
  auto& invaders = found->second;
  if (auto at = std::find(invaders.begin(), invaders.end(), npcID); at != invaders.end()) invaders.erase(at);
  if (invaders.empty()) mTileObjectsInvaderIDs.erase(found);
}

void TileGridObjectLayerData2::HideVisibleObject(std::int32_t id) {
  Map* map = Map::currentMap();
  auto* object = map ? dynamic_cast<TileObjectData2*>(map->FindObject(id)) : nullptr;
  if (object && IsDecoration(object->objectType()) && GetTileObject(id) == object) {
    object->set_collidesWithNPC(true);
    SetObjectActiveOnly(object, false);
  }
}

void TileGridObjectLayerData2::HideDecorationObject(std::int64_t npcID, const platform::Vector3& center,
                                                    float radius) {
  const platform::Rect square{center.x - radius, center.z - radius, 2 * radius, 2 * radius};
  ForEachTileCell(GetViewRect(square), [&](const ComplexGridBigTileData& tile, std::int32_t x, std::int32_t z) {
    const platform::Vector3 origin = FromCoordinateToWorldPosition(x, z);
    const platform::Rect local{square.x - origin.x, square.y - origin.z, square.width, square.height};
    mIntersectedTileObjects.clear();
    for (std::size_t lod = 0; lod < tile.objectsOfEachLOD.size(); ++lod) {
      const auto& children = tile.objectsOfEachLOD[lod];
      for (std::size_t i = 0; i < children.size(); ++i) {
        const BigTileChildPrefabData& child = children[i];
        const PrefabInitInfo* info = InfoOf(child);
        if (!info || MapCoreDef::IsBigObject(child.objectType)) continue;
        if (OverlapsStrictly(GetLocalBoundsInPrefab(child.transform(), *info), local)) {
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

void TileGridObjectLayerData2::OnHideNPC(std::int64_t npcID) {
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
    TileObjectData2* object = GetTileObject(id);
    if (!object || object->IsObjActive() || !IsDecoration(object->objectType())) continue;
    if (IsIDTaken(id, object->objectType()) || !Touches(object->GetBounds(), map->viewport)) continue;
    SetObjectActiveOnly(object, true);
    if (object->objectType() == TileObjectType::ScaleDecorationObject) {
      object->SetScale(mScaleFactorAtCameraHeight * object->baseScale());
    }
  }
}

void TileGridObjectLayerData2::UpdateObjectScaleAtHeight() {
  if (!mHasScaleObject || !mScaleUpdater) return;
  const float factor = mScaleUpdater->UpdateObjectScaleAtHeight();
  if (factor == 0) return;
  mScaleFactorAtCameraHeight = factor;
  std::vector<TileObjectData2*> shown;
  for (const auto& [id, object] : mVisibleTileChildren) {
    if (object->objectType() == TileObjectType::ScaleDecorationObject) shown.push_back(object);
  }
  for (TileObjectData2* object : shown) {
    if (GetTileObject(object->id()) == object) object->SetScale(factor * object->baseScale());
  }
}

}  // namespace HRX::Map
