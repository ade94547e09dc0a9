// The streaming that both tile-object layers share: the stable object id of every child of a big tile, and the tile
// objects made for the tiles the viewport touches. Every change of the viewport or the zoom becomes a tree of frame
// actions on the map's queues (the family of tile_layer_actions.h), so that creating and removing objects is spread
// over frames within the map's budget; small objects are kept shown or hidden by the layer's own cull grid, large
// ones by per-tile update actions. Decorations under an NPC's circle are hidden until that NPC is released, and
// scalable decorations follow the camera height.
//
// A layer derives its data class from TileObjectStreaming<Traits>, where Traits names the layer's classes (its data
// class, tile object, big tile, child placement, pool and frame actions) and the points where the versions differ;
// the data class loads its own files into mBigTileDatas. The definitions are in tile_object_streaming_impl.h, which
// the data class's source alone includes to instantiate them. Main thread only.
#pragma once

#include <algorithm>
#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "map/core/cull_manager.h"
#include "map/core/frame_action.h"
#include "map/core/layer/map_layer.h"
#include "map/core/scale/keep_scale.h"
#include "map/layers/tile/optimized_tile_file.h"
#include "platform/core/event.h"
#include "platform/core/run_local.h"

namespace HRX::Map {

// The cells of a viewport: corner (x, y) and extents, both ends included when walked.
struct TileCellRect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;

  std::int32_t minX() const { return std::min(x, x + width); }
  std::int32_t maxX() const { return std::max(x, x + width); }
  std::int32_t minY() const { return std::min(y, y + height); }
  std::int32_t maxY() const { return std::max(y, y + height); }
  bool Contains(std::int32_t cx, std::int32_t cy) const {
    return cx >= minX() && cx <= maxX() && cy >= minY() && cy <= maxY();
  }
  friend bool operator==(const TileCellRect&, const TileCellRect&) = default;
};

// One child of a tile during the NPC test.
struct TileObjectInfo2 {
  int lod = 0;
  std::int32_t index = 0;
};

// An id in the upper 32 bits (two's complement), a level or time stamp in bits 16 to 31, the type in the low 16.
std::int64_t MakeActionKey(std::int32_t id, std::int32_t lodOrStamp, FrameActionType type);

template <class Traits>
class TileObjectStreaming : public MapLayerData {
 public:
  using Data = typename Traits::Data;
  using Object = typename Traits::Object;
  using Tile = typename Traits::Tile;
  using Prefab = typename Traits::Prefab;
  using ActiveStateChangeCallback = typename Traits::ActiveStateChangeCallback;
  using ScaleChangeCallback = typename Object::ScaleChangeCallback;

  static constexpr float kMaxCulledObjectSize = 100;  // metres: larger footprints get update actions
  static constexpr std::int32_t kMaxActionTimeStamp = 10000;

  ~TileObjectStreaming() override;

  void OnDestroy() override;
  // Queues the layer's keep-alive cull action once the data is owned by a shared pointer (its actions name it
  // weakly); the first viewport update does it too.
  void StartCulling();
  // Takes every action the layer queued off the map's queues, running ones included; the layer calls it while the
  // map's queues still exist, and the data's teardown does it again for what is left.
  void RemoveQueuedActions();
  void RefreshObjectsInViewport() override {}
  // Queues one viewport action in place of any of this layer's that has not started; always false.
  bool UpdateViewport(const platform::Rect& newViewport, float newZoom) override;
  bool Contains(std::int32_t) const override { return true; }
  // The base level computation while the map switches levels; else false.
  bool SetZoom(float zoom) override;
  // Truncation toward zero.
  platform::Vector2Int FromWorldPositionToCoordinate(const platform::Vector3& position) const override;

  // Null outside the grid or for an empty cell.
  const Tile* GetBigTileData(std::int32_t x, std::int32_t y) const;
  // The stable id of child `index` of level `lod` of the tile at `tileIndex`, made on the first ask for that tile;
  // 0 outside the tile's arrays. A negative level counts as 0.
  std::int32_t GetObjectID(int lod, const Tile& tileData, std::int32_t tileIndex, std::int32_t index);
  TileCellRect GetViewRect(const platform::Rect& viewport) const;
  // The template of a child; null for an index outside the table.
  const PrefabInitInfo* InfoOf(const Prefab& child) const;
  // Whether the cull grid keeps an object of this footprint at this world position shown or hidden (else a per-tile
  // update action does, or nothing for the always visible).
  bool IsCullManaged(TileObjectType type, const platform::Vector3& position, const platform::Rect& localBounds) const;

  // ---- Streaming (run by the frame actions) ----
  bool SetZoomFromAction(FrameAction* parent, float oldZoom, const platform::Rect& oldViewport, float newZoom,
                         const platform::Rect& newViewport);
  void UpdateViewportFromAction(FrameAction* parent, bool lodChanged, const platform::Rect& oldViewport,
                                const platform::Rect& newViewport);
  bool UpdateViewRect(FrameAction* parent, const TileCellRect& oldRect, const TileCellRect& newRect);
  void SetObjectActiveTop(FrameAction* parent, bool active, bool changeLODInCurrentFrame, std::int32_t x,
                          std::int32_t z);
  // The tile is the cell's at the time of the call.
  void AddChildren(FrameAction* parent, int oldLOD, int newLOD, bool instant, bool hasInstantAction, std::int32_t x,
                   std::int32_t z);
  void RemoveChildren(FrameAction* parent, int currentLOD, int nextLOD, bool instant, bool hasInstantAction,
                      std::int32_t x, std::int32_t z);
  void CreateTileObject(const Prefab& child, const platform::Vector3& tileOrigin, std::int32_t id,
                        std::int32_t localIndex, int lod);
  void DestroyTileObject(Object* object);
  void UpdateCulling();
  void UpdateObjectVisibility(std::int32_t objectID);
  void SetObjectActiveOnly(Object* object, bool active, int lod);
  void AddTileObject(Object* object);
  void RemoveTileObject(Object* object);
  // Null when the id is not a created object.
  Object* GetTileObject(std::int32_t id) const;
  void OnTileObjectVisibilityChange(std::int64_t cullID, const std::any& object, bool visible);

  // ---- NPC hiding and scaling ----
  void OnShowNPC(std::int64_t npcID, const platform::Vector3& center, float radius);
  // Releases what the NPC hides and shows again the released decorations that no other NPC hides and whose
  // footprint touches the map's viewport.
  void OnHideNPC(std::int64_t npcID);
  void HideDecorationObject(std::int64_t npcID, const platform::Vector3& center, float radius);
  // A decoration whose id some NPC hides.
  bool IsIDTaken(std::int32_t id, TileObjectType type) const;
  void UpdateObjectScaleAtHeight();

  float objectScale() const { return mScaleFactorAtCameraHeight; }
  bool hasScaleObject() const { return mHasScaleObject; }
  void set_hasScaleObject(bool has) { mHasScaleObject = has; }
  void SetObjectScaleChangeCallback(ScaleChangeCallback callback) {
    mOnObjectScaleChangeCallback = std::move(callback);
  }
  void SetObjectActiveStateChangeCallback(ActiveStateChangeCallback callback) {
    mOnActiveStateChangeCallback = std::move(callback);
  }
  const platform::Rect& lastViewport() const { return mLastViewport; }
  float lastCameraZoom() const { return mLastCameraZoom; }
  const std::unordered_map<std::int32_t, Object*>& activeTileChildren() const { return mActiveTileChildren; }
  const std::unordered_map<std::int32_t, Object*>& visibleTileChildren() const { return mVisibleTileChildren; }
  // The objects made for a tile; null for a cell without a list.
  const std::vector<Object*>* TileChildren(std::int32_t tileIndex) const;
  // The NPCs hiding the id, with repetitions; empty for none.
  std::vector<std::int64_t> InvadersOf(std::int32_t id) const;
  bool noObjectCulling(std::int32_t x, std::int32_t y) const;
  int actionQueueIndex() const { return mActionQueueIndex; }
  int updateActionQueueIndex() const { return mUpdateActionQueueIndex; }
  int overlapActionQueueIndex() const { return mOverlapActionQueueIndex; }
  const CullManager& cullManager() const { return mTileObjectCullManager; }
  static std::int32_t actionTimeStamp() { return *mActionTimeStamp; }

 protected:
  // Everything but the tiles and the template table, which the data class loads; `lastViewport` is the start
  // viewport, which no real one equals.
  TileObjectStreaming(const MapLayerDataHeader& header, std::unique_ptr<MapLayerLODConfig> lodConfig,
                      const std::vector<const KeepScaleConfig*>& scaleConfigs, const std::string& cullManagerName,
                      const platform::Rect& lastViewport, std::size_t tileListCapacity);

  // visit(tile, x, z) for each cell of the rectangle inside the grid that holds a tile.
  template <typename Visit>
  void ForEachTileCell(const TileCellRect& rect, Visit&& visit) const;

  std::unordered_map<std::int32_t, std::vector<Object*>> mTileChildren;
  std::vector<const Tile*> mBigTileDatas;  // x + y * cols; null for none
  std::vector<PrefabInitInfo> mPrefabInfos;
  std::vector<bool> mDontUpdateTileBigObjectCulling;  // x + y * cols

 private:
  Data* Self() { return static_cast<Data*>(this); }
  void TakeID(std::int64_t npcID, std::int32_t id);
  void RemoveInvaderID(std::int32_t id, std::int64_t npcID);
  void HideVisibleObject(std::int32_t id);

  platform::Rect mLastViewport;
  float mLastCameraZoom = 0;
  float mScaleFactorAtCameraHeight = 1;
  std::unique_ptr<KeepScaleUpdater> mScaleUpdater;
  std::unordered_map<std::int64_t, std::vector<std::int32_t>> mNPCTakenIDs;
  std::unordered_map<std::int32_t, std::vector<std::int64_t>> mTileObjectsInvaderIDs;
  std::vector<TileObjectInfo2> mIntersectedTileObjects;
  std::vector<FrameAction*> mSortedActions;
  std::vector<FrameAction*> mInstantActions;
  std::unordered_map<std::int32_t, Object*> mActiveTileChildren;
  std::unordered_map<std::int32_t, Object*> mVisibleTileChildren;
  int mActionQueueIndex = 0;
  int mOverlapActionQueueIndex = 0;
  int mUpdateActionQueueIndex = 0;
  bool mHasScaleObject = false;
  bool mIsLODChanged = false;
  std::vector<std::optional<std::vector<std::vector<std::int32_t>>>> mTileObjectIDs;
  CullManager mTileObjectCullManager;
  ActiveStateChangeCallback mOnActiveStateChangeCallback;
  ScaleChangeCallback mOnObjectScaleChangeCallback;
  // The keys this layer has queued and may still find there, so that its teardown leaves no action behind.
  std::unordered_set<std::int64_t> mQueuedUpdateKeys;
  std::unordered_set<std::int64_t> mQueuedViewportKeys;
  std::unordered_set<std::int64_t> mQueuedOverlapKeys;
  std::int64_t mCullActionKey = 0;

  // Each layer kind counts its viewport requests on its own.
  static platform::RunLocal<std::int32_t> mActionTimeStamp;
};

}  // namespace HRX::Map
