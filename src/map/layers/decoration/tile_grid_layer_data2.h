// The data of the decoration tile-object layer: the big tiles of its files under "BigTiles", the template table of
// its header, the stable object id of every child, and the tile objects made for the tiles the viewport touches. It
// streams like the front layer (one tree of frame actions per viewport or zoom change, on the queues both tile layers
// share by name; a cull grid for small objects, per-tile update actions for large ones), hides decorations under NPC
// circles and rescales the scalable ones with the camera height.
//
// The data owns its big tiles and one list per loaded tile of the objects it took from TileObjectDataPool2; it names
// its queued actions only by key and removes them when it goes. The view hears of every change through two callbacks
// bound to it. Main thread only.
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
#include "map/layers/decoration/tile_object_data2.h"
#include "map/layers/tile/tile_grid_layer_data.h"
#include "platform/core/event.h"
#include "platform/core/run_local.h"

namespace HRX::Map {

class TileGridObjectLayerData2 : public MapLayerData {
 public:
  // (object): the object's active flag changed.
  using ActiveStateChangeCallback = platform::Delegate<void(TileObjectData2*)>;
  using ScaleChangeCallback = TileObjectData2::ScaleChangeCallback;

  static constexpr float kMaxCulledObjectSize = 100;  // metres: larger footprints get update actions
  static constexpr std::int32_t kMaxActionTimeStamp = 10000;

  // Loads the big tiles and the header from the current map's "BigTiles" folder; the configurations may hold nulls.
  TileGridObjectLayerData2(const MapLayerDataHeader& header, std::unique_ptr<MapLayerLODConfig> lodConfig,
                           const std::vector<const KeepScaleConfig*>& scaleConfigs);
  ~TileGridObjectLayerData2() override;

  void OnDestroy() override;
  // Queues the keep-alive cull action once the data is owned by a shared pointer (its actions name it weakly).
  void StartCulling();
  // Takes every action the layer queued off the map's queues.
  void RemoveQueuedActions();
  void RefreshObjectsInViewport() override {}
  bool UpdateViewport(const platform::Rect& newViewport, float newZoom) override;
  bool Contains(std::int32_t) const override { return true; }
  bool SetZoom(float zoom) override;
  // Truncation toward zero.
  platform::Vector2Int FromWorldPositionToCoordinate(const platform::Vector3& position) const override;

  // The cell's tile; null outside the grid or for an empty cell.
  const ComplexGridBigTileData* GetBigTileData(std::int32_t x, std::int32_t y) const;
  std::int32_t GetObjectID(int lod, const ComplexGridBigTileData& tileData, std::int32_t tileIndex,
                           std::int32_t index);
  TileCellRect GetViewRect(const platform::Rect& viewport) const;
  // The template of a child; null for an index outside the table.
  const PrefabInitInfo* InfoOf(const BigTileChildPrefabData& child) const;

  // ---- Streaming (run by the frame actions) ----
  bool SetZoomFromAction(FrameAction* parent, const platform::Rect& oldViewport, float newZoom,
                         const platform::Rect& newViewport);
  void UpdateViewportFromAction(FrameAction* parent, bool lodChanged, const platform::Rect& oldViewport,
                                const platform::Rect& newViewport);
  bool UpdateViewRect(FrameAction* parent, const TileCellRect& oldRect, const TileCellRect& newRect);
  void SetObjectActiveTop(FrameAction* parent, bool active, bool changeLODInCurrentFrame, std::int32_t x,
                          std::int32_t z);
  void AddChildren(FrameAction* parent, int newLOD, bool instant, bool hasInstantAction, std::int32_t x,
                   std::int32_t z);
  void RemoveChildren(FrameAction* parent, int currentLOD, bool instant, bool hasInstantAction, std::int32_t x,
                      std::int32_t z);
  void CreateTileObject(const BigTileChildPrefabData& child, const platform::Vector3& tileOrigin, std::int32_t id,
                        std::int32_t localIndex, int lod);
  void DestroyTileObject(TileObjectData2* object);
  void UpdateCulling();
  void UpdateObjectVisibility(std::int32_t objectID);
  void SetObjectActiveOnly(TileObjectData2* object, bool active);
  void AddTileObject(TileObjectData2* object);
  void RemoveTileObject(TileObjectData2* object);
  TileObjectData2* GetTileObject(std::int32_t id) const;
  void OnTileObjectVisibilityChange(std::int64_t cullID, const std::any& object, bool visible);

  // ---- NPC hiding and scaling ----
  void OnShowNPC(std::int64_t npcID, const platform::Vector3& center, float radius);
  // Releases what the NPC hides and shows again the released decorations that no other NPC hides and whose
  // footprint touches the map's viewport.
  void OnHideNPC(std::int64_t npcID);
  void HideDecorationObject(std::int64_t npcID, const platform::Vector3& center, float radius);
  bool IsIDTaken(std::int32_t id, TileObjectType type) const;
  void UpdateObjectScaleAtHeight();

  const std::vector<PrefabInitInfo>& prefabInfos() const { return mPrefabInfos; }
  float objectScale() const { return mScaleFactorAtCameraHeight; }
  bool hasScaleObject() const { return mHasScaleObject; }
  void SetObjectScaleChangeCallback(ScaleChangeCallback callback) { mOnObjectScaleChangeCallback = std::move(callback); }
  void SetObjectActiveStateChangeCallback(ActiveStateChangeCallback callback) {
    mOnActiveStateChangeCallback = std::move(callback);
  }
  const platform::Rect& lastViewport() const { return mLastViewport; }
  const std::unordered_map<std::int32_t, TileObjectData2*>& activeTileChildren() const { return mActiveTileChildren; }
  const std::unordered_map<std::int32_t, TileObjectData2*>& visibleTileChildren() const { return mVisibleTileChildren; }
  // The objects made for a loaded tile; null for a cell that loaded none.
  const std::vector<TileObjectData2*>* TileChildren(std::int32_t tileIndex) const;
  bool noObjectCulling(std::int32_t x, std::int32_t y) const;
  int actionQueueIndex() const { return mActionQueueIndex; }
  int updateActionQueueIndex() const { return mUpdateActionQueueIndex; }
  int overlapActionQueueIndex() const { return mOverlapActionQueueIndex; }
  static std::int32_t actionTimeStamp() { return *mActionTimeStamp; }

 private:
  void LoadTiles();
  void LoadHeader();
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
  std::unordered_map<std::int32_t, std::vector<TileObjectData2*>> mTileChildren;
  std::unordered_map<std::int32_t, TileObjectData2*> mActiveTileChildren;
  std::unordered_map<std::int32_t, TileObjectData2*> mVisibleTileChildren;
  int mActionQueueIndex = 0;
  int mOverlapActionQueueIndex = 0;
  int mUpdateActionQueueIndex = 0;
  bool mHasScaleObject = false;
  bool mIsLODChanged = false;
  std::vector<std::optional<std::vector<std::vector<std::int32_t>>>> mTileObjectIDs;
  CullManager mTileObjectCullManager;
  std::vector<std::optional<ComplexGridBigTileData>> mBigTileDatas;  // x + y * cols
  std::vector<PrefabInitInfo> mPrefabInfos;
  std::vector<bool> mDontUpdateTileBigObjectCulling;  // x + y * cols
  ActiveStateChangeCallback mOnActiveStateChangeCallback;
  ScaleChangeCallback mOnObjectScaleChangeCallback;
  std::unordered_set<std::int64_t> mQueuedUpdateKeys;
  std::unordered_set<std::int64_t> mQueuedViewportKeys;
  std::unordered_set<std::int64_t> mQueuedOverlapKeys;
  std::int64_t mCullActionKey = 0;

  static platform::RunLocal<std::int32_t> mActionTimeStamp;
};

}  // namespace HRX::Map
