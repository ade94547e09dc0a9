// The data of the decoration tile-object layer: the big tiles of its files under "BigTiles" and the template table
// of its header, streamed into tile objects like the front layer's (TileObjectStreaming, on the queues both tile
// layers share by name). Here every placement the cull grid can hold goes to it, also outside the map, each loaded
// tile keeps its list of objects for the layer's life, and a decoration found under an NPC circle is marked so.
//
// The data owns its big tiles and one list per loaded tile of the objects it took from TileObjectDataPool2; it names
// its queued actions only by key and removes them when it goes. The view hears of every change through two callbacks
// bound to it. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "map/layers/decoration/tile_object_data2.h"
#include "map/layers/tile/tile_layer_actions.h"
#include "map/layers/tile/tile_object_streaming.h"

namespace HRX::Map {

class TileGridObjectLayerData2;

// What the decoration layer's streaming is made of.
struct DecorationTileStreaming : TileLayerActionsOf<DecorationTileStreaming> {
  using Data = TileGridObjectLayerData2;
  using Object = TileObjectData2;
  using Tile = ComplexGridBigTileData;
  using Prefab = BigTileChildPrefabData;
  // (object): the object's active flag changed.
  using ActiveStateChangeCallback = platform::Delegate<void(TileObjectData2*)>;

  static constexpr FrameActionType kViewportActionType = FrameActionType::UpdateFrontLayerViewport2;
  static constexpr FrameActionType kShowTileActionType = FrameActionType::ShowFrontTile2;
  static constexpr FrameActionType kHideTileActionType = FrameActionType::HideFrontTile2;
  static constexpr FrameActionType kAddObjectActionType = FrameActionType::AddTileObject2;
  static constexpr FrameActionType kRemoveObjectActionType = FrameActionType::RemoveTileObject2;
  static constexpr FrameActionType kUpdateObjectsActionType = FrameActionType::UpdateTileObjects2;
  static constexpr FrameActionType kUpdateObjectActionType = FrameActionType::UpdateTileObject2;
  static constexpr FrameActionType kCullActionType = FrameActionType::UpdateTileObjectCull2;
  static constexpr FrameActionType kOverlapActionType = FrameActionType::CheckDecorationObjectOverlap2;
  // Small placements outside the map are the cull grid's too (which refuses a centre outside it).
  static constexpr bool kCullsOutsideTheMap = true;
  // A loaded tile's list stays, also when empty.
  static constexpr bool kKeepsEmptyTileLists = true;
  static constexpr bool kMarksNPCCollisions = true;

  static const std::vector<BigTileChildPrefabData>& ChildrenOf(const std::vector<BigTileChildPrefabData>& level) {
    return level;
  }
  static ChildPrefabTransform2 TransformOf(const BigTileChildPrefabData& child) { return child.transform(); }
  static TileObjectData2* Require(std::int32_t id, std::int32_t, const BigTileChildPrefabData& child,
                                  const std::string& prefabPath, const TileObjectDataPool2::Placement& placement,
                                  TileObjectData2::ScaleChangeCallback onObjectScaleChangeCallback) {
    return TileObjectDataPool2::Require(id, child, prefabPath, placement, std::move(onObjectScaleChangeCallback));
  }
  // The pool ends the object itself.
  static void Destroy(TileObjectData2* object) { TileObjectDataPool2::Release(object); }
  static void NotifyActiveState(const ActiveStateChangeCallback& callback, TileObjectData2* object, int) {
    callback(object);
  }
};

using TileLayerFrameAction2 = TileLayerFrameActionOf<DecorationTileStreaming>;
using FrameActionUpdateFrontLayerViewport2 = FrameActionUpdateViewportOf<DecorationTileStreaming>;
using FrameActionSetFrontTileVisibility2 = FrameActionSetTileVisibilityOf<DecorationTileStreaming>;
using FrameActionAddTileObject2 = FrameActionAddTileObjectOf<DecorationTileStreaming>;
using FrameActionRemoveTileObject2 = FrameActionRemoveTileObjectOf<DecorationTileStreaming>;
using FrameActionUpdateTileObjects2 = FrameActionUpdateTileObjectsOf<DecorationTileStreaming>;
using FrameActionUpdateTileObject2 = FrameActionUpdateTileObjectOf<DecorationTileStreaming>;
using FrameActionUpdateTileObjectCull2 = FrameActionUpdateTileObjectCullOf<DecorationTileStreaming>;
using FrameActionCheckDecorationObjectOverlap2 = FrameActionCheckDecorationObjectOverlapOf<DecorationTileStreaming>;

extern template class TileObjectStreaming<DecorationTileStreaming>;

class TileGridObjectLayerData2 : public TileObjectStreaming<DecorationTileStreaming> {
 public:
  // Loads the big tiles and the header from the current map's "BigTiles" folder; the configurations may hold nulls.
  TileGridObjectLayerData2(const MapLayerDataHeader& header, std::unique_ptr<MapLayerLODConfig> lodConfig,
                           const std::vector<const KeepScaleConfig*>& scaleConfigs);
  ~TileGridObjectLayerData2() override;

  const std::vector<PrefabInitInfo>& prefabInfos() const { return mPrefabInfos; }

 private:
  void LoadTiles();
  void LoadHeader();

  std::vector<std::optional<ComplexGridBigTileData>> mTiles;  // x + y * cols
};

}  // namespace HRX::Map
