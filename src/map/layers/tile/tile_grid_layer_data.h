// The data of the front tile-object layer: the big tiles and template table of its file, streamed into tile objects
// as the viewport and zoom change (TileObjectStreaming: frame actions within the map's budget, a cull grid for
// small objects inside the map, per-tile update actions for the rest, decorations hidden under NPC circles and
// scalable ones following the camera height), and the tiles' obstacle outlines.
//
// The data owns its big tiles and the lists of the objects it took from TileObjectDataPool; it names its queued
// actions only by key and removes them when it goes. The view hears of every change through two callbacks bound to
// it. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "map/layers/tile/tile_layer_actions.h"
#include "map/layers/tile/tile_object_data.h"
#include "map/layers/tile/tile_object_streaming.h"

namespace HRX::Map {

class TileGridObjectLayerData;

// What the front layer's streaming is made of.
struct FrontTileStreaming : TileLayerActionsOf<FrontTileStreaming> {
  using Data = TileGridObjectLayerData;
  using Object = TileObjectData;
  using Tile = OptimizedTileData;
  using Prefab = ChildPrefabTransform2;
  // (object, lod): the object's active flag changed.
  using ActiveStateChangeCallback = platform::Delegate<void(TileObjectData*, int)>;

  static constexpr FrameActionType kViewportActionType = FrameActionType::UpdateFrontLayerViewport;
  static constexpr FrameActionType kShowTileActionType = FrameActionType::ShowFrontTile;
  static constexpr FrameActionType kHideTileActionType = FrameActionType::HideFrontTile;
  static constexpr FrameActionType kAddObjectActionType = FrameActionType::AddTileObject;
  static constexpr FrameActionType kRemoveObjectActionType = FrameActionType::RemoveTileObject;
  static constexpr FrameActionType kUpdateObjectsActionType = FrameActionType::UpdateTileObjects;
  static constexpr FrameActionType kUpdateObjectActionType = FrameActionType::UpdateTileObject;
  static constexpr FrameActionType kCullActionType = FrameActionType::UpdateTileObjectCull;
  static constexpr FrameActionType kOverlapActionType = FrameActionType::CheckDecorationObjectOverlap;
  // Objects placed outside the map get update actions, whatever their size.
  static constexpr bool kCullsOutsideTheMap = false;
  // A tile's list of objects goes when its last object does.
  static constexpr bool kKeepsEmptyTileLists = false;
  static constexpr bool kMarksNPCCollisions = false;

  static const std::vector<ChildPrefabTransform2>& ChildrenOf(const OptimizedTileData::LOD& level) {
    return level.childPrefabs;
  }
  static const ChildPrefabTransform2& TransformOf(const ChildPrefabTransform2& child) { return child; }
  static TileObjectData* Require(std::int32_t id, std::int32_t layerID, const ChildPrefabTransform2& child,
                                 const std::string& prefabPath, const TileObjectDataPool::Placement& placement,
                                 TileObjectData::ScaleChangeCallback onObjectScaleChangeCallback) {
    return TileObjectDataPool::Require(id, layerID, child, prefabPath, placement,
                                       std::move(onObjectScaleChangeCallback));
  }
  // The front pool leaves ending the object to its caller.
  static void Destroy(TileObjectData* object) {
    object->OnDestroy();
    TileObjectDataPool::Release(object);
  }
  static void NotifyActiveState(const ActiveStateChangeCallback& callback, TileObjectData* object, int lod) {
    callback(object, lod);
  }
};

using TileLayerFrameAction = TileLayerFrameActionOf<FrontTileStreaming>;
using FrameActionUpdateFrontLayerViewport = FrameActionUpdateViewportOf<FrontTileStreaming>;
using FrameActionSetFrontTileVisibility = FrameActionSetTileVisibilityOf<FrontTileStreaming>;
using FrameActionAddTileObject = FrameActionAddTileObjectOf<FrontTileStreaming>;
using FrameActionRemoveTileObject = FrameActionRemoveTileObjectOf<FrontTileStreaming>;
using FrameActionUpdateTileObjects = FrameActionUpdateTileObjectsOf<FrontTileStreaming>;
using FrameActionUpdateTileObject = FrameActionUpdateTileObjectOf<FrontTileStreaming>;
using FrameActionUpdateTileObjectCull = FrameActionUpdateTileObjectCullOf<FrontTileStreaming>;
using FrameActionCheckDecorationObjectOverlap = FrameActionCheckDecorationObjectOverlapOf<FrontTileStreaming>;

extern template class TileObjectStreaming<FrontTileStreaming>;

// One big tile during the obstacle display: the tile and the world position of its cell's centre.
struct ObstacleDisplayInfo {
  const OptimizedTileData* tileData = nullptr;
  platform::Vector3 position{0, 0, 0};
};

class TileGridObjectLayerData : public TileObjectStreaming<FrontTileStreaming> {
 public:
  // Loads the tile file from the current map's data folder; the configurations may hold nulls.
  TileGridObjectLayerData(const MapLayerDataHeader& header, std::unique_ptr<MapLayerLODConfig> lodConfig,
                          const std::vector<const KeepScaleConfig*>& scaleConfigs);
  ~TileGridObjectLayerData() override;

  void OnDestroy() override;

  // ---- Obstacles ----
  // The tiles of the cells of the map's viewport with their cells' centres.
  void CollectBigTilesInViewport(std::vector<ObstacleDisplayInfo>& tiles) const;
  // The local obstacle manager's shape holding the outline of the tile whose run-time id is `tileID`.
  std::int32_t ObstacleShapeOf(std::int32_t tileID) const;

  const std::vector<PrefabInitInfo>& prefabInitInfo() const { return mPrefabInfos; }

  bool isLoading = false;

 private:
  void LoadTiles();

  std::vector<std::unique_ptr<OptimizedTileData>> mTileRecords;  // in file order
  std::int32_t mTileIDBase = 0;                                  // a tile's id is this plus its local id
};

}  // namespace HRX::Map
