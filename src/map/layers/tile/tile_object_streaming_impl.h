// The definitions of the tile-object layers' shared streaming, for the one source of each layer's data class that
// instantiates it.
#pragma once

#include <algorithm>
#include <cmath>

#include "map/core/map_core_def.h"
#include "map/core/math/tolerance.h"
#include "map/core/runtime/map.h"
#include "map/layers/tile/tile_layer_actions.h"
#include "map/layers/tile/tile_object_data.h"
#include "map/layers/tile/tile_object_streaming.h"

namespace HRX::Map {

template <class Traits>
platform::RunLocal<std::int32_t> TileObjectStreaming<Traits>::mActionTimeStamp;

namespace tile_streaming {

// The queues of the front layer, shared by name when both tile layers exist.
inline constexpr const char* kFrontTileQueue = "front tile queue";
inline constexpr const char* kUpdateTileObjectQueue = "update tile object queue";
inline constexpr const char* kOverlapCheckQueue = "front tile overlap check queue";
inline constexpr float kCullUpdateDistance = 2;

// Exact comparison with no tolerance, so UpdateViewport takes even the slightest float difference
// as a moved viewport.
inline bool SameRect(const platform::Rect& a, const platform::Rect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Touching edges overlap.
inline bool Touches(const platform::Rect& a, const platform::Rect& b) {
  // With a spanning x from 0 to 10 and b starting at x = 10, neither side lies beyond the other,
  // so the two touch. CreateTileObject and OnHideNPC decide with this test whether an object is in
  // view.
  return !(a.xMax() < b.x || b.xMax() < a.x || a.yMax() < b.y || b.yMax() < a.y);
}

// Touching edges do not overlap.
inline bool OverlapsStrictly(const platform::Rect& a, const platform::Rect& b) {
  // For the same pair, 0 to 10 and 10 to 20, the test 10 < 10 fails and there is no overlap. A
  // rectangle of zero width lying inside another still passes.
  return b.x < a.xMax() && a.x < b.xMax() && b.y < a.yMax() && a.y < b.yMax();
}

// The types an NPC can hide. The NPC code records ids of other small types too, so this test is
// what keeps those shown.
inline bool IsDecoration(TileObjectType type) {
  return type == TileObjectType::NoneScaleDecorationObject || type == TileObjectType::ScaleDecorationObject;
}

// Drops the fraction toward zero, so 1.9 gives 1 and -0.5 gives 0.
inline std::int32_t Truncate(float value) {
  if (!std::isfinite(value)) return 0;
  // Converting a float outside the integer's range is undefined in C++, so the value is clamped
  // first. The bounds are the floats of largest magnitude below 2^31; 2147483647 itself has no
  // exact float form.
  return static_cast<std::int32_t>(std::clamp(std::trunc(value), -2147483520.0f, 2147483520.0f));
}

}  // namespace tile_streaming

using namespace tile_streaming;

// Sizes the per-cell tables and registers the queues. The keep-alive cull action cannot be queued
// here: no shared pointer owns the object while its constructor runs, so weak_from_this() is still
// empty. StartCulling does that later.
template <class Traits>
TileObjectStreaming<Traits>::TileObjectStreaming(const MapLayerDataHeader& header,
                                                 std::unique_ptr<MapLayerLODConfig> lodConfig,
                                                 const std::vector<const KeepScaleConfig*>& scaleConfigs,
                                                 const std::string& cullManagerName, const platform::Rect& lastViewport,
                                                 std::size_t tileListCapacity)
    : MapLayerData(header, std::move(lodConfig)) {
  mActiveTileChildren.reserve(2000);
  mVisibleTileChildren.reserve(1000);
  mTileChildren.reserve(tileListCapacity);
  mLastViewport = lastViewport;
  // A negative row or column count is taken as 0, since converting it to size_t would ask for an
  // enormous table.
  const auto cells = static_cast<std::size_t>(std::max(mRows, 0)) * static_cast<std::size_t>(std::max(mCols, 0));
  // Entries start as nullopt, which GetObjectID reads as "no ids made for this tile yet".
  mTileObjectIDs.resize(cells);
  mBigTileDatas.assign(cells, nullptr);
  Map* map = Map::currentMap();
  const platform::Vector3 mapOrigin = map ? map->origin() : platform::Vector3(0, 0, 0);
  mTileObjectCullManager.Init(mapOrigin, cullManagerName, MapCoreDef::MAP_DECORATION_LAYER_CULL_GRID_SIZE,
                              GetLayerWidthInMeter(0), GetLayerHeightInMeter(0), kCullUpdateDistance, false, false);
  mScaleUpdater = std::make_unique<KeepScaleUpdater>(scaleConfigs);
  // Without a frame action manager the three queue indices stay 0; the methods that use them test
  // for the manager first.
  if (map && map->frameActionManager()) {
    mActionQueueIndex = map->AddFrameActionQueue(kFrontTileQueue);
    mUpdateActionQueueIndex = map->AddFrameActionQueue(kUpdateTileObjectQueue);
    mOverlapActionQueueIndex = map->AddFrameActionQueue(kOverlapCheckQueue);
  }
  mDontUpdateTileBigObjectCulling.assign(cells, false);
}

// May be called repeatedly: a nonzero mCullActionKey means the action is already queued. If the
// map, its action manager or the owning shared pointer is absent, nothing happens and a later call
// can still succeed.
template <class Traits>
void TileObjectStreaming<Traits>::StartCulling() {
  Map* map = Map::currentMap();
  if (mCullActionKey != 0 || !map || !map->frameActionManager() || weak_from_this().expired()) return;
  auto* cull = Traits::CullAction::Require(Self());
  mCullActionKey = cull->key();
  map->AddFrameAction(mUpdateActionQueueIndex, cull, false);
}

// Frees no tile objects, because the containers hold raw pointers. OnDestroy is what hands them to
// Traits::Destroy.
template <class Traits>
TileObjectStreaming<Traits>::~TileObjectStreaming() = default;

// Works from the recorded keys, so other layers' actions on the shared queues stay. Without a map
// or action manager it returns early and keeps the keys.
template <class Traits>
void TileObjectStreaming<Traits>::RemoveQueuedActions() {
  Map* map = Map::currentMap();
  if (!map || !map->frameActionManager()) return;
  const auto removeAll = [map](int queue, std::unordered_set<std::int64_t>& keys) {
    // The keys are copied and the set is emptied before the first removal, so that a change to the
    // set during a removal cannot invalidate the walk.
    const std::vector<std::int64_t> listed(keys.begin(), keys.end());
    keys.clear();
    for (std::int64_t key : listed) {
      // Several queued actions can carry one key, for example when the same NPC is shown twice, so
      // removal repeats until nothing is found. A key whose action has already left costs one
      // failed call.
      while (map->RemoveFrameAction(queue, key)) {
      }
    }
  };
  removeAll(mActionQueueIndex, mQueuedViewportKeys);
  removeAll(mUpdateActionQueueIndex, mQueuedUpdateKeys);
  removeAll(mOverlapActionQueueIndex, mQueuedOverlapKeys);
  if (mCullActionKey != 0) map->RemoveFrameAction(mUpdateActionQueueIndex, mCullActionKey);
  // Zero lets StartCulling queue the cull action again.
  mCullActionKey = 0;
}

// The order matters: queued actions go first so that none runs on a half-dismantled layer, then
// the cull manager, then the objects.
template <class Traits>
void TileObjectStreaming<Traits>::OnDestroy() {
  RemoveQueuedActions();
  mTileObjectCullManager.OnDestroy();
  // The objects are gathered and the maps cleared before the first Traits::Destroy, so a lookup
  // made during the destruction finds no dying object.
  std::vector<Object*> merged;
  for (auto& [tileIndex, list] : mTileChildren) merged.insert(merged.end(), list.begin(), list.end());
  mTileChildren.clear();
  mActiveTileChildren.clear();
  mVisibleTileChildren.clear();
  for (Object* object : merged) Traits::Destroy(object);
  mBigTileDatas.clear();
}

// With a map whose enableLOD is off this does nothing. Streaming is not held back by that switch,
// because SetZoomFromAction calls the base class directly.
template <class Traits>
bool TileObjectStreaming<Traits>::SetZoom(float zoom) {
  Map* map = Map::currentMap();
  if (map && !map->enableLOD) return false;
  return MapLayerData::SetZoom(zoom);
}

template <class Traits>
platform::Vector2Int TileObjectStreaming<Traits>::FromWorldPositionToCoordinate(
    const platform::Vector3& position) const {
  // Written as a negated comparison so that NaN is refused along with zero and negative sizes,
  // before the division.
  if (!(mTileWidth > 0) || !(mTileHeight > 0)) return {0, 0};
  // With the layer origin at 0 and tiles 100 wide, x = 250 gives column 2. Both x = 50 and x = -50
  // give column 0, because of the truncation.
  return {Truncate((position.x - mLayerOrigin.x) / mTileWidth), Truncate((position.z - mLayerOrigin.z) / mTileHeight)};
}

// Cells are stored row by row: with 10 columns, cell (3, 2) is entry 3 + 2 * 10 = 23.
template <class Traits>
auto TileObjectStreaming<Traits>::GetBigTileData(std::int32_t x, std::int32_t y) const -> const Tile* {
  if (x < 0 || y < 0 || x >= mCols || y >= mRows) return nullptr;
  const auto cell = static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * static_cast<std::size_t>(mCols);
  // The size check also covers the time after OnDestroy, which empties the list without resetting
  // the grid's dimensions.
  return cell < mBigTileDatas.size() ? mBigTileDatas[cell] : nullptr;
}

template <class Traits>
auto TileObjectStreaming<Traits>::TileChildren(std::int32_t tileIndex) const -> const std::vector<Object*>* {
  auto found = mTileChildren.find(tileIndex);
  return found == mTileChildren.end() ? nullptr : &found->second;
}

template <class Traits>
const PrefabInitInfo* TileObjectStreaming<Traits>::InfoOf(const Prefab& child) const {
  if (child.prefabInitInfoIndex < 0 || static_cast<std::size_t>(child.prefabInitInfoIndex) >= mPrefabInfos.size()) {
    return nullptr;
  }
  return &mPrefabInfos[static_cast<std::size_t>(child.prefabInitInfoIndex)];
}

// True makes AddChildren skip the per-tile update action. Cells outside the grid answer false.
template <class Traits>
bool TileObjectStreaming<Traits>::noObjectCulling(std::int32_t x, std::int32_t y) const {
  if (x < 0 || y < 0 || x >= mCols || y >= mRows) return false;
  const auto cell = static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * static_cast<std::size_t>(mCols);
  return cell < mDontUpdateTileBigObjectCulling.size() && mDontUpdateTileBigObjectCulling[cell];
}

// Ids belong to the child's place in the tile, not to a created object, and are kept when the
// object is destroyed. An NPC can therefore hide a decoration that does not exist yet, and
// CreateTileObject finds the same id taken later.
template <class Traits>
std::int32_t TileObjectStreaming<Traits>::GetObjectID(int lod, const Tile& tileData, std::int32_t tileIndex,
                                                      std::int32_t index) {
  if (tileIndex < 0 || static_cast<std::size_t>(tileIndex) >= mTileObjectIDs.size()) return 0;
  auto& ids = mTileObjectIDs[static_cast<std::size_t>(tileIndex)];
  // The first ask numbers the children of all levels at once. Children without a template also get
  // an id, so that positions in the id lists match positions in the tile's child lists.
  if (!ids) {
    Map* map = Map::currentMap();
    ids.emplace();
    for (const auto& level : tileData.objectsOfEachLOD) {
      const std::size_t count = Traits::ChildrenOf(level).size();
      std::vector<std::int32_t>& levelIDs = ids->emplace_back();
      levelIDs.reserve(count);
      for (std::size_t i = 0; i < count; ++i) levelIDs.push_back(map ? map->nextCustomObjectID() : 0);
    }
  }
  lod = std::max(lod, 0);
  if (static_cast<std::size_t>(lod) >= ids->size()) return 0;
  const std::vector<std::int32_t>& levelIDs = (*ids)[static_cast<std::size_t>(lod)];
  if (index < 0 || static_cast<std::size_t>(index) >= levelIDs.size()) return 0;
  return levelIDs[static_cast<std::size_t>(index)];
}

// Both corners are turned into cells and the extent is their difference, not a count. With tiles
// 100 wide and the origin at 0, a viewport from x = 50 to 250 gives x = 0 and width = 2, which
// covers the three columns 0, 1 and 2.
template <class Traits>
TileCellRect TileObjectStreaming<Traits>::GetViewRect(const platform::Rect& viewport) const {
  if (!(mTileWidth > 0) || !(mTileHeight > 0)) return {};
  const std::int32_t x0 = Truncate((viewport.x - mLayerOrigin.x) / mTileWidth);
  const std::int32_t z0 = Truncate((viewport.y - mLayerOrigin.z) / mTileHeight);
  const std::int32_t x1 = Truncate((viewport.x + viewport.width - mLayerOrigin.x) / mTileWidth);
  const std::int32_t z1 = Truncate((viewport.y + viewport.height - mLayerOrigin.z) / mTileHeight);
  return {x0, z0, x1 - x0, z1 - z0};
}

template <class Traits>
template <typename Visit>
void TileObjectStreaming<Traits>::ForEachTileCell(const TileCellRect& rect, Visit&& visit) const {
  // Only cells inside the grid can hold a tile.
  for (std::int32_t z = std::max(rect.minY(), 0); z <= std::min(rect.maxY(), mRows - 1); ++z) {
    for (std::int32_t x = std::max(rect.minX(), 0); x <= std::min(rect.maxX(), mCols - 1); ++x) {
      if (const Tile* tile = GetBigTileData(x, z)) visit(*tile, x, z);
    }
  }
}

// ---- Streaming ----

template <class Traits>
bool TileObjectStreaming<Traits>::UpdateViewport(const platform::Rect& newViewport, float newZoom) {
  Map* map = Map::currentMap();
  if (!map || !map->frameActionManager()) return false;
  StartCulling();
  // Dropping a waiting request loses nothing, because mLastViewport and mLastCameraZoom advance
  // when a request is carried out, not when it is queued. If A is applied and A to B is waiting, a
  // request for C replaces it with A to C.
  map->RemoveFrameActionsOfType(mActionQueueIndex, Traits::kViewportActionType);
  std::int32_t& stamp = *mActionTimeStamp;
  if (stamp < kMaxActionTimeStamp) ++stamp;
  // Tested after the removal on purpose: when the camera returns to the applied viewport, the
  // waiting request is dropped and no new one is needed.
  if (SameRect(newViewport, mLastViewport) && Tolerance::EngineApproximately(newZoom, mLastCameraZoom)) return false;
  auto* action = Traits::ViewportAction::Require(Self(), mLastViewport, mLastCameraZoom, newViewport, newZoom, stamp);
  // A key can outlast its action here; RemoveQueuedActions copes with keys that no longer match
  // anything.
  mQueuedViewportKeys.insert(action->key());
  map->AddFrameAction(mActionQueueIndex, action, false);
  return false;
}

// On a level change the tiles of the old viewport are switched off and those of the new one on,
// cells common to both included, since their objects belong to different levels. The result says
// whether this happened; passed on as lodChanged, it makes UpdateViewportFromAction skip its own
// comparison of cells.
template <class Traits>
bool TileObjectStreaming<Traits>::SetZoomFromAction(FrameAction* parent, float, const platform::Rect& oldViewport,
                                                    float newZoom, const platform::Rect& newViewport) {
  const bool lodChanged = MapLayerData::SetZoom(newZoom);
  if (lodChanged) {
    ForEachTileCell(GetViewRect(oldViewport), [&](const Tile&, std::int32_t x, std::int32_t z) {
      // Raised just around the call, because SetObjectActiveTop reads it to take mLastLOD as the
      // level being left and to do the immediate switch.
      mIsLODChanged = true;
      SetObjectActiveTop(parent, false, true, x, z);
      mIsLODChanged = false;
    });
    ForEachTileCell(GetViewRect(newViewport), [&](const Tile&, std::int32_t x, std::int32_t z) {
      mIsLODChanged = true;
      SetObjectActiveTop(parent, true, true, x, z);
      mIsLODChanged = false;
    });
  }
  // Stored even when the level stays the same, so the next UpdateViewport compares with the zoom
  // last applied.
  mLastCameraZoom = newZoom;
  return lodChanged;
}

template <class Traits>
void TileObjectStreaming<Traits>::UpdateViewportFromAction(FrameAction* parent, bool lodChanged,
                                                           const platform::Rect& oldViewport,
                                                           const platform::Rect& newViewport) {
  // After a level change both rectangles have been handled in full, and comparing them again would
  // queue the cells at the edges twice.
  if (!lodChanged) UpdateViewRect(parent, GetViewRect(oldViewport), GetViewRect(newViewport));
  mLastViewport = newViewport;
}

// Handles just the cells that enter or leave. If columns 0 to 2 become 1 to 3, column 0 is hidden,
// column 3 is shown, and 1 and 2 are left alone. A viewport that moves within the same cells
// returns false; the culling takes care of its objects.
template <class Traits>
bool TileObjectStreaming<Traits>::UpdateViewRect(FrameAction* parent, const TileCellRect& oldRect,
                                                 const TileCellRect& newRect) {
  if (oldRect == newRect) return false;
  ForEachTileCell(oldRect, [&](const Tile&, std::int32_t x, std::int32_t z) {
    if (!newRect.Contains(x, z)) SetObjectActiveTop(parent, false, false, x, z);
  });
  ForEachTileCell(newRect, [&](const Tile&, std::int32_t x, std::int32_t z) {
    if (!oldRect.Contains(x, z)) SetObjectActiveTop(parent, true, false, x, z);
  });
  return true;
}

// Adds a deferred visibility action for the cell under the parent. On a level change it also runs
// a second, instant one to completion, so that big objects do not leave a gap while the deferred
// work waits for its turn.
template <class Traits>
void TileObjectStreaming<Traits>::SetObjectActiveTop(FrameAction* parent, bool active, bool changeLODInCurrentFrame,
                                                     std::int32_t x, std::int32_t z) {
  // Outside a level change both levels are the current one.
  const int oldLOD = mIsLODChanged ? mLastLOD : mCurrentLOD;
  const int newLOD = mCurrentLOD;
  // The changeLODInCurrentFrame argument tells the deferred action that an instant one handles the
  // big objects, so that it leaves them out.
  parent->AddChildAction(
      Traits::VisibilityAction::Require(Self(), active, oldLOD, newLOD, false, changeLODInCurrentFrame, x, z));
  if (!mIsLODChanged || !changeLODInCurrentFrame) return;
  // The big objects switch within this frame; the rest follow over the next frames.
  auto* now = Traits::VisibilityAction::Require(Self(), active, oldLOD, newLOD, true, true, x, z);
  // Do returns true once the action is finished; looping spends the whole cost in this frame
  // instead of spreading it.
  while (!now->Do()) {
  }
  // This action was never put on a queue, so it has to be released here.
  now->OnDestroy();
}

// Runs in two modes. The instant one creates the big objects on the spot and queues nothing; the
// other hands add actions to the parent and then queues the tile's update action. With
// hasInstantAction the deferred mode leaves big objects to the instant one.
template <class Traits>
void TileObjectStreaming<Traits>::AddChildren(FrameAction* parent, int, int newLOD, bool instant, bool hasInstantAction,
                                              std::int32_t x, std::int32_t z) {
  const Tile* found = GetBigTileData(x, z);
  if (!found || newLOD < 0 || static_cast<std::size_t>(newLOD) >= found->objectsOfEachLOD.size()) return;
  const Tile& tile = *found;
  const platform::Vector3 origin = FromCoordinateToWorldPosition(x, z);
  const std::int32_t quality = QualityControl::GetCurrentQuality();
  const std::int32_t tileIndex = x + z * mCols;
  const auto& children = Traits::ChildrenOf(tile.objectsOfEachLOD[static_cast<std::size_t>(newLOD)]);
  for (std::size_t i = 0; i < children.size(); ++i) {
    const Prefab& child = children[i];
    const PrefabInitInfo* info = InfoOf(child);
    if (!info) continue;
    const std::int32_t id = GetObjectID(newLOD, tile, tileIndex, static_cast<std::int32_t>(i));
    // Children that already have an object are skipped, whether shown or hidden, so a second pass
    // makes no duplicates. A child with maxVisibleQuality 1 is left out at quality 2 and kept at
    // quality 1.
    if (mActiveTileChildren.contains(id) || info->maxVisibleQuality < quality) continue;
    const bool big = child.objectType == TileObjectType::BigObject;
    if (instant) {
      if (!big) continue;
      auto* add = Traits::AddAction::Require(Self(), child, origin, id, static_cast<std::int32_t>(i), newLOD);
      while (!add->Do()) {
      }
      add->OnDestroy();
      continue;
    }
    if (big && hasInstantAction) continue;
    // A member used as scratch space, so its capacity is reused; it must be empty again before the
    // method returns.
    mSortedActions.push_back(
        Traits::AddAction::Require(Self(), child, origin, id, static_cast<std::int32_t>(i), newLOD));
  }
  parent->AddChildActions(mSortedActions);
  mSortedActions.clear();
  // The update action belongs to the deferred mode alone, otherwise a level change would queue it
  // twice for one tile.
  if (children.empty() || instant || noObjectCulling(x, z)) return;
  Map* map = Map::currentMap();
  if (!map || !map->frameActionManager()) return;
  auto* update = Traits::UpdateObjectsAction::Require(Self(), tile, newLOD, x, z);
  // A tile shown again before its last update action left keeps one.
  map->RemoveFrameAction(mUpdateActionQueueIndex, update->key());
  mQueuedUpdateKeys.insert(update->key());
  map->AddFrameAction(mUpdateActionQueueIndex, update, false);
}

// The counterpart of AddChildren, with the same split: the instant mode removes the big objects
// now, the deferred mode removes the rest through the parent and takes the tile's update action
// off its queue.
template <class Traits>
void TileObjectStreaming<Traits>::RemoveChildren(FrameAction* parent, int currentLOD, int, bool instant,
                                                 bool hasInstantAction, std::int32_t x, std::int32_t z) {
  const std::int32_t tileIndex = x + z * mCols;
  if (auto found = mTileChildren.find(tileIndex); found != mTileChildren.end()) {
    for (Object* object : found->second) {
      const bool big = object->objectType() == TileObjectType::BigObject;
      // During a level change the tile's list can hold objects of both levels, and those of the
      // other one must stay.
      if (object->lod() != currentLOD) continue;
      if (instant) {
        if (big) mInstantActions.push_back(Traits::RemoveAction::Require(Self(), object));
      } else if (!big || !hasInstantAction) {
        parent->AddChildAction(Traits::RemoveAction::Require(Self(), object));
      }
    }
    // Each removal changes the tile's list, so they run after the walk.
    std::vector<FrameAction*> now;
    // The swap empties the member before the first removal runs, so the walk below goes over a
    // local list that the removals do not touch.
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
  // Has to be the key the update action was queued under. For tile 23 at level 1 that is 23 in the
  // upper 32 bits, 1 in bits 16 to 31 and the action type below.
  const std::int64_t key = MakeActionKey(tileIndex, currentLOD, Traits::kUpdateObjectsActionType);
  map->RemoveFrameAction(mUpdateActionQueueIndex, key);
  mQueuedUpdateKeys.erase(key);
}

template <class Traits>
bool TileObjectStreaming<Traits>::IsCullManaged(TileObjectType type, const platform::Vector3& position,
                                                const platform::Rect& localBounds) const {
  if (type == TileObjectType::AlwaysVisible) return false;
  // One side over the limit is enough. A footprint of exactly 100 by 100 stays with the cull grid,
  // one of 101 by 5 does not.
  if (localBounds.width > kMaxCulledObjectSize || localBounds.height > kMaxCulledObjectSize) return false;
  // Layers whose traits do not cull outside the map test the position too: 0 counts as inside, the
  // map's width or height as outside. Without a map both sizes are 0 and no object qualifies.
  if constexpr (!Traits::kCullsOutsideTheMap) {
    const Map* map = Map::currentMap();
    const float mapWidth = map ? map->mapWidth() : 0;
    const float mapHeight = map ? map->mapHeight() : 0;
    return position.x >= 0 && position.x < mapWidth && position.z >= 0 && position.z < mapHeight;
  }
  return true;
}

// Places the child from its tile's origin, decides its first visibility, and registers it.
// AlwaysVisible children start shown whatever the viewport; others must touch the viewport and not
// be hidden by an NPC.
template <class Traits>
void TileObjectStreaming<Traits>::CreateTileObject(const Prefab& child, const platform::Vector3& tileOrigin,
                                                   std::int32_t id, std::int32_t localIndex, int lod) {
  const PrefabInitInfo* info = InfoOf(child);
  if (!info) return;
  Map* map = Map::currentMap();
  const platform::Rect local = GetLocalBoundsInPrefab(Traits::TransformOf(child), *info);
  typename TileObjectPoolOf<Object>::Placement placement;
  // Rectangles lie on the ground plane, so their y holds the world's z.
  placement.worldBounds = {local.x + tileOrigin.x, local.y + tileOrigin.z, local.width, local.height};
  placement.position = tileOrigin + ChildPosition(Traits::TransformOf(child), *info);
  placement.rotation = info->rotation;
  placement.scaling = info->scale;
  // A new object starts at the scale the camera height calls for now. The flag then lets
  // UpdateObjectScaleAtHeight do its work, which it skips until a scalable decoration has been
  // made.
  if (child.objectType == TileObjectType::ScaleDecorationObject) {
    placement.scaling = info->scale * mScaleFactorAtCameraHeight;
    mHasScaleObject = true;
  }
  // The unmultiplied scale is kept so that factors do not pile up: base 2 gives 3 at factor 1.5
  // and then 4 at factor 2, not 6.
  placement.baseScale = info->scale.x;
  const bool always = child.objectType == TileObjectType::AlwaysVisible;
  const bool inView = !always && map && Touches(placement.worldBounds, map->viewport);
  const bool taken = inView && IsIDTaken(id, child.objectType);
  const bool visible = always || (inView && !taken);
  const platform::Vector2Int cell = FromWorldPositionToCoordinate(tileOrigin);
  // RemoveChildren looks the object up under x + z * mCols, so this index must come out the same.
  placement.tileIndex = cell.x + cell.y * mCols;
  placement.useCullManager = IsCullManaged(child.objectType, placement.position, local);
  placement.localIndex = localIndex;
  placement.lod = lod;
  Object* object = Traits::Require(id, this->id(), child, info->prefabPath, placement, mOnObjectScaleChangeCallback);
  if constexpr (Traits::kMarksNPCCollisions) object->set_collidesWithNPC(taken);
  // Set before the object is registered for culling, so that later cull events compare with its
  // real state.
  SetObjectActiveOnly(object, visible, lod);
  AddTileObject(object);
}

// The object is switched off first, while it is still whole, so the state callback and the visible
// map are served before it leaves the lists and is destroyed.
template <class Traits>
void TileObjectStreaming<Traits>::DestroyTileObject(Object* object) {
  SetObjectActiveOnly(object, false, object->lod());
  RemoveTileObject(object);
  Traits::Destroy(object);
}

template <class Traits>
void TileObjectStreaming<Traits>::AddTileObject(Object* object) {
  mTileChildren[object->tileIndex()].push_back(object);
  mActiveTileChildren[object->id()] = object;
  if (!object->useCullManager()) return;
  const platform::Rect& bounds = object->GetBounds();
  bool initiallyVisible = false;
  // The callback is held by the cull manager, so it names the layer weakly: it neither keeps the
  // layer alive nor calls into one that is gone or flagged as destroyed.
  const std::weak_ptr<BaseObject> self = weak_from_this();
  // The grid takes half extents and a centre: bounds starting at x = 10 with width 4 become a half
  // width of 2 and a centre of 12.
  const std::int64_t cullID = mTileObjectCullManager.RegisterRectangle(
      bounds.width / 2, bounds.height / 2, bounds.x + bounds.width / 2, bounds.y + bounds.height / 2,
      [self](std::int64_t id, const std::any& param, bool visible) {
        const std::shared_ptr<BaseObject> layer = self.lock();
        if (layer && !layer->HasObjectFlag(kObjectDestroyed)) {
          static_cast<TileObjectStreaming*>(static_cast<Data*>(layer.get()))
              ->OnTileObjectVisibilityChange(id, param, visible);
        }
      },
      std::any(object), initiallyVisible);
  object->set_cullObjectID(cullID);
}

template <class Traits>
void TileObjectStreaming<Traits>::RemoveTileObject(Object* object) {
  const std::int32_t tileIndex = object->tileIndex();
  if (auto found = mTileChildren.find(tileIndex); found != mTileChildren.end()) {
    std::erase(found->second, object);
    // Layers that do not keep empty lists lose the entry here, after which TileChildren returns
    // null for the tile and pointers it gave out earlier are no longer valid.
    if (!Traits::kKeepsEmptyTileLists && found->second.empty()) mTileChildren.erase(found);
  }
  // The pointer is compared as well, so that removing an object cannot drop another one registered
  // under the same id.
  if (auto active = mActiveTileChildren.find(object->id());
      active != mActiveTileChildren.end() && active->second == object) {
    mActiveTileChildren.erase(active);
  }
  if (object->useCullManager() && object->cullObjectID() != 0) {
    mTileObjectCullManager.UnregisterCullObject(object->cullObjectID());
    // Zero marks the object as unregistered, so a second removal does not touch the cull manager.
    object->set_cullObjectID(0);
  }
}

template <class Traits>
auto TileObjectStreaming<Traits>::GetTileObject(std::int32_t id) const -> Object* {
  auto found = mActiveTileChildren.find(id);
  return found == mActiveTileChildren.end() ? nullptr : found->second;
}

// The common path for showing and hiding: it keeps mVisibleTileChildren in step with the objects'
// state. When SetObjActive returns false, neither the callback nor the map is touched.
template <class Traits>
void TileObjectStreaming<Traits>::SetObjectActiveOnly(Object* object, bool active, int lod) {
  if (!object->SetObjActive(active)) return;
  if (mOnActiveStateChangeCallback) Traits::NotifyActiveState(mOnActiveStateChangeCallback, object, lod);
  if (active) {
    mVisibleTileChildren[object->id()] = object;
  } else {
    mVisibleTileChildren.erase(object->id());
  }
}

template <class Traits>
void TileObjectStreaming<Traits>::UpdateCulling() {
  // Uses the map's own viewport, not mLastViewport, which lags behind while a viewport action is
  // waiting.
  if (Map* map = Map::currentMap()) mTileObjectCullManager.UpdateViewport(map->viewport);
}

// Takes an id instead of a pointer, because the object may have been destroyed since the id was
// noted; an unknown id does nothing.
template <class Traits>
void TileObjectStreaming<Traits>::UpdateObjectVisibility(std::int32_t objectID) {
  Object* object = GetTileObject(objectID);
  Map* map = Map::currentMap();
  if (!object || !map) return;
  const bool active = OverlapsStrictly(object->GetBounds(), map->viewport);
  if (active != object->IsObjActive()) SetObjectActiveOnly(object, active, object->lod());
}

template <class Traits>
void TileObjectStreaming<Traits>::OnTileObjectVisibilityChange(std::int64_t, const std::any& param, bool visible) {
  // The pointer form of any_cast gives null for another type instead of throwing.
  auto* const* held = std::any_cast<Object*>(&param);
  if (!held || GetTileObject((*held)->id()) != *held) return;
  Object* object = *held;
  // An NPC's hold outranks the cull grid: the decoration stays hidden even when the event reports
  // it visible.
  if (IsIDTaken(object->id(), object->objectType())) {
    SetObjectActiveOnly(object, false, object->lod());
    return;
  }
  if (object->IsObjActive() == visible) return;
  const bool wasHidden = !object->IsObjActive();
  SetObjectActiveOnly(object, visible, object->lod());
  // UpdateObjectScaleAtHeight walks just the visible objects, so a decoration that was hidden may
  // have missed changes and catches up when it is shown.
  if (wasHidden && visible && object->objectType() == TileObjectType::ScaleDecorationObject) {
    object->SetScale(mScaleFactorAtCameraHeight * object->baseScale());
  }
}

// ---- NPC hiding and scaling ----

template <class Traits>
void TileObjectStreaming<Traits>::OnShowNPC(std::int64_t npcID, const platform::Vector3& center, float radius) {
  Map* map = Map::currentMap();
  if (!map || !map->frameActionManager()) return;
  // The NPC's id is recorded as the key, which is how RemoveQueuedActions finds the overlap check
  // later.
  mQueuedOverlapKeys.insert(npcID);
  map->AddFrameAction(mOverlapActionQueueIndex, Traits::OverlapAction::Require(Self(), npcID, center, radius), false);
}

template <class Traits>
bool TileObjectStreaming<Traits>::IsIDTaken(std::int32_t id, TileObjectType type) const {
  // HideDecorationObject records every small child it overlaps whatever its type, so the type has
  // to be tested here.
  if (!IsDecoration(type)) return false;
  auto found = mTileObjectsInvaderIDs.find(id);
  return found != mTileObjectsInvaderIDs.end() && !found->second.empty();
}

template <class Traits>
std::vector<std::int64_t> TileObjectStreaming<Traits>::InvadersOf(std::int32_t id) const {
  auto found = mTileObjectsInvaderIDs.find(id);
  return found == mTileObjectsInvaderIDs.end() ? std::vector<std::int64_t>{} : found->second;
}

// Records the hold in both directions. Repeats are kept: if NPC 7 takes id 40 twice, the NPC's
// list is 40, 40 and the id's list is 7, 7, and OnHideNPC undoes them one by one.
template <class Traits>
void TileObjectStreaming<Traits>::TakeID(std::int64_t npcID, std::int32_t id) {
  std::vector<std::int32_t>& taken = mNPCTakenIDs[npcID];
  if (taken.capacity() == 0) taken.reserve(5);
  taken.push_back(id);
  mTileObjectsInvaderIDs[id].push_back(npcID);
}

template <class Traits>
void TileObjectStreaming<Traits>::RemoveInvaderID(std::int32_t id, std::int64_t npcID) {
  auto found = mTileObjectsInvaderIDs.find(id);
  if (found == mTileObjectsInvaderIDs.end()) return;
  auto& invaders = found->second;
  // Erases a single entry, matching the single one that a TakeID call adds.
  if (auto at = std::find(invaders.begin(), invaders.end(), npcID); at != invaders.end()) invaders.erase(at);
  // Dropping the empty list keeps the map down to ids that are hidden now.
  if (invaders.empty()) mTileObjectsInvaderIDs.erase(found);
}

template <class Traits>
void TileObjectStreaming<Traits>::HideVisibleObject(std::int32_t id) {
  Map* map = Map::currentMap();
  // The id is looked up across the whole map, so the result must also be this layer's own object
  // before it is hidden. A child that has not been created gives null and is left to
  // CreateTileObject.
  auto* object = map ? dynamic_cast<Object*>(map->FindObject(id)) : nullptr;
  if (object && IsDecoration(object->objectType()) && GetTileObject(id) == object) {
    if constexpr (Traits::kMarksNPCCollisions) object->set_collidesWithNPC(true);
    SetObjectActiveOnly(object, false, mCurrentLOD);
  }
}

template <class Traits>
void TileObjectStreaming<Traits>::HideDecorationObject(std::int64_t npcID, const platform::Vector3& center,
                                                       float radius) {
  // The test uses the square around the circle: centre (50, 50) and radius 5 give corner (45, 45)
  // and sides of 10. A decoration near a corner can be hidden although the circle itself misses
  // it.
  const platform::Rect square{center.x - radius, center.z - radius, 2 * radius, 2 * radius};
  ForEachTileCell(GetViewRect(square), [&](const Tile& tile, std::int32_t x, std::int32_t z) {
    const platform::Vector3 origin = FromCoordinateToWorldPosition(x, z);
    // Child bounds are relative to the tile, so the square is moved instead of each child: for a
    // tile at x = 100, a square starting at 145 starts at 45.
    const platform::Rect local{square.x - origin.x, square.y - origin.z, square.width, square.height};
    mIntersectedTileObjects.clear();
    // All levels are searched, not just the current one, so the decorations stay hidden when the
    // zoom changes the level.
    for (std::size_t lod = 0; lod < tile.objectsOfEachLOD.size(); ++lod) {
      const auto& children = Traits::ChildrenOf(tile.objectsOfEachLOD[lod]);
      for (std::size_t i = 0; i < children.size(); ++i) {
        const Prefab& child = children[i];
        const PrefabInitInfo* info = InfoOf(child);
        if (!info || MapCoreDef::IsBigObject(child.objectType)) continue;
        if (OverlapsStrictly(GetLocalBoundsInPrefab(Traits::TransformOf(child), *info), local)) {
          mIntersectedTileObjects.push_back({static_cast<int>(lod), static_cast<std::int32_t>(i)});
        }
      }
    }
    const std::int32_t tileIndex = x + z * mCols;
    for (const TileObjectInfo2& found : mIntersectedTileObjects) {
      const std::int32_t id = GetObjectID(found.lod, tile, tileIndex, found.index);
      // The id is taken even when no object exists, which is what makes CreateTileObject start it
      // hidden.
      TakeID(npcID, id);
      HideVisibleObject(id);
    }
  });
}

template <class Traits>
void TileObjectStreaming<Traits>::OnHideNPC(std::int64_t npcID) {
  auto found = mNPCTakenIDs.find(npcID);
  if (found == mNPCTakenIDs.end()) return;
  // Moved out before the erase, which destroys the list held in the map.
  std::vector<std::int32_t> released = std::move(found->second);
  mNPCTakenIDs.erase(found);
  // Runs once per recorded hold, repeats included, so it must come before the duplicates are
  // dropped below; otherwise an id taken twice would stay hidden.
  for (std::int32_t id : released) RemoveInvaderID(id, npcID);
  // A released decoration in view shows at once instead of waiting for its next visibility event.
  Map* map = Map::currentMap();
  if (!map) return;
  std::sort(released.begin(), released.end());
  released.erase(std::unique(released.begin(), released.end()), released.end());
  for (std::int32_t id : released) {
    Object* object = GetTileObject(id);
    if (!object || object->IsObjActive() || !IsDecoration(object->objectType())) continue;
    // Another NPC may still hold the id, in which case the decoration waits for that one's
    // release.
    if (IsIDTaken(id, object->objectType()) || !Touches(object->GetBounds(), map->viewport)) continue;
    SetObjectActiveOnly(object, true, object->lod());
    // Hidden decorations are passed over by height updates, so the current scale is applied on
    // showing.
    if (object->objectType() == TileObjectType::ScaleDecorationObject) {
      object->SetScale(mScaleFactorAtCameraHeight * object->baseScale());
    }
  }
}

template <class Traits>
void TileObjectStreaming<Traits>::UpdateObjectScaleAtHeight() {
  if (!mHasScaleObject || !mScaleUpdater) return;
  const float factor = mScaleUpdater->UpdateObjectScaleAtHeight();
  // A zero factor leaves the stored scale and the objects as they are.
  if (factor == 0) return;
  mScaleFactorAtCameraHeight = factor;
  // The objects are listed first because SetScale may reach the scale callback, and a callback
  // that shows or hides objects would change the map during the walk.
  std::vector<Object*> shown;
  for (const auto& [id, object] : mVisibleTileChildren) {
    if (object->objectType() == TileObjectType::ScaleDecorationObject) shown.push_back(object);
  }
  for (Object* object : shown) {
    // Checked again for the same reason: an earlier call may have taken this object out of the
    // layer.
    if (GetTileObject(object->id()) == object) object->SetScale(factor * object->baseScale());
  }
}

}  // namespace HRX::Map
