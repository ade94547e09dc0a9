// The data of the front tile-object layer: the big tiles and template table of its file, the stable object id of
// every child, and the tile objects made for the tiles the viewport touches. Every change of the viewport or the zoom
// becomes a tree of frame actions on the map's queues (FrameActionUpdateFrontLayerViewport and its family), so that
// creating and removing objects is spread over frames within the map's budget; small objects inside the map are kept
// shown or hidden by the layer's own cull grid, large ones by per-tile update actions. Decorations under an NPC's
// circle are hidden until that NPC is released, and scalable decorations follow the camera height.
//
// The data owns its big tiles and the lists of the objects it took from TileObjectDataPool; it names its queued
// actions only by key and removes them when it goes. The view hears of every change through two callbacks bound to
// it. Main thread only.
#pragma once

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
#include "map/layers/tile/tile_object_data.h"
#include "platform/core/event.h"
#include "platform/core/run_local.h"

namespace HRX::Map {

class FrameActionSetFrontTileVisibility;
class FrameActionAddTileObject;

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

// One big tile during the obstacle display: the tile and the world position of its cell's centre.
struct ObstacleDisplayInfo {
  const OptimizedTileData* tileData = nullptr;
  platform::Vector3 position{0, 0, 0};
};

class TileGridObjectLayerData : public MapLayerData {
 public:
  // (object, lod): the object's active flag changed.
  using ActiveStateChangeCallback = platform::Delegate<void(TileObjectData*, int)>;
  using ScaleChangeCallback = TileObjectData::ScaleChangeCallback;

  static constexpr float kMaxCulledObjectSize = 100;  // metres: larger footprints get update actions
  static constexpr std::int32_t kMaxActionTimeStamp = 10000;

  // Loads the tile file from the current map's data folder; the configurations may hold nulls.
  TileGridObjectLayerData(const MapLayerDataHeader& header, std::unique_ptr<MapLayerLODConfig> lodConfig,
                          const std::vector<const KeepScaleConfig*>& scaleConfigs);
  ~TileGridObjectLayerData() override;

  void OnDestroy() override;
  // Queues the layer's keep-alive cull action once the data is owned by a shared pointer (its actions name it
  // weakly); the first viewport update does it too.
  void StartCulling();
  // Takes every action the layer queued off the map's queues, running ones included; the layer calls it while the
  // map's queues still exist, and the data's teardown does it again for what is left.
  void RemoveQueuedActions();
  void RefreshObjectsInViewport() override {}
  // Queues one viewport action in place of any that has not started; always false.
  bool UpdateViewport(const platform::Rect& newViewport, float newZoom) override;
  bool Contains(std::int32_t) const override { return true; }
  // The base level computation while the map switches levels; else false.
  bool SetZoom(float zoom) override;
  // Truncation toward zero.
  platform::Vector2Int FromWorldPositionToCoordinate(const platform::Vector3& position) const override;

  // Null outside the grid or for an empty cell.
  const OptimizedTileData* GetBigTileData(std::int32_t x, std::int32_t y) const;
  // The stable id of child `index` of level `lod` of the tile at `tileIndex`, made on the first ask for that tile;
  // 0 outside the tile's arrays. A negative level counts as 0.
  std::int32_t GetObjectID(int lod, const OptimizedTileData& tileData, std::int32_t tileIndex, std::int32_t index);
  TileCellRect GetViewRect(const platform::Rect& viewport) const;

  // ---- Streaming (run by the frame actions) ----
  bool SetZoomFromAction(FrameAction* parent, float oldZoom, const platform::Rect& oldViewport, float newZoom,
                         const platform::Rect& newViewport);
  void UpdateViewportFromAction(FrameAction* parent, bool lodChanged, const platform::Rect& oldViewport,
                                const platform::Rect& newViewport);
  bool UpdateViewRect(FrameAction* parent, const TileCellRect& oldRect, const TileCellRect& newRect);
  void SetObjectActiveTop(FrameAction* parent, const OptimizedTileData& tile, bool active,
                          bool changeLODInCurrentFrame, std::int32_t x, std::int32_t z);
  void AddChildren(FrameAction* parent, int oldLOD, int newLOD, bool instant, bool hasInstantAction,
                   const OptimizedTileData& tile, std::int32_t x, std::int32_t z);
  void RemoveChildren(FrameAction* parent, int currentLOD, int nextLOD, bool instant, bool hasInstantAction,
                      std::int32_t x, std::int32_t z);
  void CreateTileObject(const ChildPrefabTransform2& child, const platform::Vector3& tileOrigin, std::int32_t id,
                        std::int32_t localIndex, int lod);
  void DestroyTileObject(TileObjectData* object);
  void UpdateCulling();
  void UpdateObjectVisibility(std::int32_t objectID);
  void SetObjectActiveOnly(TileObjectData* object, bool active, int lod);
  void AddTileObject(TileObjectData* object);
  void RemoveTileObject(TileObjectData* object);
  // Null when the id is not a created object.
  TileObjectData* GetTileObject(std::int32_t id) const;
  void OnTileObjectVisibilityChange(std::int64_t cullID, const std::any& object, bool visible);

  // ---- NPC hiding and scaling ----
  void OnShowNPC(std::int64_t npcID, const platform::Vector3& center, float radius);
  // Releases what the NPC hides and shows again the released decorations that no other NPC hides and that lie in
  // the map's viewport.
  void OnHideNPC(std::int64_t npcID);
  void HideDecorationObject(std::int64_t npcID, const platform::Vector3& center, float radius);
  // A decoration whose id some NPC hides.
  bool IsIDTaken(std::int32_t id, TileObjectType type) const;
  void UpdateObjectScaleAtHeight();

  // ---- Obstacles ----
  // The tiles of the cells of the map's viewport with their cells' centres.
  void CollectBigTilesInViewport(std::vector<ObstacleDisplayInfo>& tiles) const;
  // The local obstacle manager's shape holding the outline of the tile whose run-time id is `tileID`.
  std::int32_t ObstacleShapeOf(std::int32_t tileID) const;

  const std::vector<PrefabInitInfo>& prefabInitInfo() const { return mPrefabInfos; }
  float objectScale() const { return mScaleFactorAtCameraHeight; }
  bool hasScaleObject() const { return mHasScaleObject; }
  void set_hasScaleObject(bool has) { mHasScaleObject = has; }
  void SetObjectScaleChangeCallback(ScaleChangeCallback callback) { mOnObjectScaleChangeCallback = std::move(callback); }
  void SetObjectActiveStateChangeCallback(ActiveStateChangeCallback callback) {
    mOnActiveStateChangeCallback = std::move(callback);
  }
  const platform::Rect& lastViewport() const { return mLastViewport; }
  float lastCameraZoom() const { return mLastCameraZoom; }
  const std::unordered_map<std::int32_t, TileObjectData*>& activeTileChildren() const { return mActiveTileChildren; }
  const std::unordered_map<std::int32_t, TileObjectData*>& visibleTileChildren() const { return mVisibleTileChildren; }
  // The NPCs hiding the id, with repetitions; empty for none.
  std::vector<std::int64_t> InvadersOf(std::int32_t id) const;
  bool noObjectCulling(std::int32_t x, std::int32_t y) const;
  int actionQueueIndex() const { return mActionQueueIndex; }
  int updateActionQueueIndex() const { return mUpdateActionQueueIndex; }
  int overlapActionQueueIndex() const { return mOverlapActionQueueIndex; }
  const CullManager& cullManager() const { return mTileObjectCullManager; }
  static std::int32_t actionTimeStamp() { return *mActionTimeStamp; }

  bool isLoading = false;

 private:
  void LoadTiles();
  void TakeID(std::int64_t npcID, std::int32_t id);
  void RemoveInvaderID(std::int32_t id, std::int64_t npcID);
  void HideVisibleObject(std::int32_t id);
  template <typename Visit>
  void ForEachTileCell(const TileCellRect& rect, Visit&& visit) const;

  platform::Rect mLastViewport;
  float mLastCameraZoom = 0;
  float mScaleFactorAtCameraHeight = 1;
  std::unique_ptr<KeepScaleUpdater> mScaleUpdater;
  std::unordered_map<std::int64_t, std::vector<std::int32_t>> mNPCTakenIDs;
  std::unordered_map<std::int32_t, std::vector<std::int64_t>> mTileObjectsInvaderIDs;
  std::vector<TileObjectInfo2> mIntersectedTileObjects;
  std::vector<FrameAction*> mSortedActions;
  std::vector<FrameAction*> mInstantActions;
  std::unordered_map<std::int32_t, std::vector<TileObjectData*>> mTileChildren;
  std::unordered_map<std::int32_t, TileObjectData*> mActiveTileChildren;
  std::unordered_map<std::int32_t, TileObjectData*> mVisibleTileChildren;
  int mActionQueueIndex = 0;
  int mOverlapActionQueueIndex = 0;
  int mUpdateActionQueueIndex = 0;
  bool mHasScaleObject = false;
  bool mIsLODChanged = false;
  std::vector<std::optional<std::vector<std::vector<std::int32_t>>>> mTileObjectIDs;
  CullManager mTileObjectCullManager;
  std::vector<std::unique_ptr<OptimizedTileData>> mTileRecords;  // in file order
  std::int32_t mTileIDBase = 0;                                   // a tile's id is this plus its local id
  std::vector<const OptimizedTileData*> mBigTileDatas;           // x + y * cols; null for none
  std::vector<PrefabInitInfo> mPrefabInfos;
  std::vector<bool> mDontUpdateTileBigObjectCulling;  // x + y * cols
  ActiveStateChangeCallback mOnActiveStateChangeCallback;
  ScaleChangeCallback mOnObjectScaleChangeCallback;
  // The keys this layer has queued and may still find there, so that its teardown leaves no action behind.
  std::unordered_set<std::int64_t> mQueuedUpdateKeys;
  std::unordered_set<std::int64_t> mQueuedViewportKeys;
  std::unordered_set<std::int64_t> mQueuedOverlapKeys;
  std::int64_t mCullActionKey = 0;

  static platform::RunLocal<std::int32_t> mActionTimeStamp;
};

}  // namespace HRX::Map
