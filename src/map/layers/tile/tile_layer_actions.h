// The frame actions of the tile-object layers' streaming, one family per layer kind (Traits as in
// tile_object_streaming.h names the layer's data class and the types its actions report). Each is pooled (Require
// takes one from its class's pool and initialises it; OnDestroyImpl drops its references and gives it back) and
// names its layer weakly: once the layer is gone or being destroyed an action does nothing. A viewport action holds
// one visibility action per tile that enters or leaves; those hold the add and remove actions of the tile's objects.
// The keep-alive update actions wait in the layer's update queue for as long as their tile is shown. The
// definitions are in tile_layer_actions_impl.h, instantiated by each family's source. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "map/core/frame_action.h"
#include "map/layers/tile/tile_object_streaming.h"
#include "platform/math/math.h"

namespace HRX::Map {

// The base of the family: the weak name of the layer and the checked way to reach it.
template <class Traits>
class TileLayerFrameActionOf : public FrameAction {
 public:
  using Data = typename Traits::Data;

  std::int64_t key() const override { return mKey; }

 protected:
  // Null once the layer is gone or flagged destroyed.
  Data* Layer() const;
  void SetLayer(Data* layerData);

  std::weak_ptr<BaseObject> mLayerData;
  std::int64_t mKey = 0;
};

template <class Traits>
class FrameActionUpdateViewportOf : public TileLayerFrameActionOf<Traits> {
 public:
  using Data = typename Traits::Data;

  static FrameActionUpdateViewportOf* Require(Data* layerData, const platform::Rect& oldViewport, float oldZoom,
                                              const platform::Rect& newViewport, float newZoom, std::int32_t timeStamp);
  FrameActionType type() const override { return Traits::kViewportActionType; }

 protected:
  void OnDestroyImpl() override;
  void DoImpl() override;

 private:
  platform::Rect mOldViewport;
  float mOldZoom = 0;
  platform::Rect mNewViewport;
  float mNewZoom = 0;
};

// The tile is the cell's when the action runs.
template <class Traits>
class FrameActionSetTileVisibilityOf : public TileLayerFrameActionOf<Traits> {
 public:
  using Data = typename Traits::Data;

  static FrameActionSetTileVisibilityOf* Require(Data* layerData, bool visible, int oldLOD, int newLOD, bool instant,
                                                 bool changeLODInCurrentFrameForThisTile, std::int32_t tileX,
                                                 std::int32_t tileY);
  FrameActionType type() const override { return mType; }

 protected:
  void OnDestroyImpl() override;
  void DoImpl() override;

 private:
  bool mVisible = false;
  int mOldLOD = 0;
  int mNewLOD = 0;
  FrameActionType mType = Traits::kShowTileActionType;
  bool mInstant = false;
  bool mChangeLODInCurrentFrameForThisTile = false;
  std::int32_t mTileX = 0;
  std::int32_t mTileY = 0;
};

template <class Traits>
class FrameActionAddTileObjectOf : public TileLayerFrameActionOf<Traits> {
 public:
  using Data = typename Traits::Data;
  using Prefab = typename Traits::Prefab;

  static FrameActionAddTileObjectOf* Require(Data* layerData, const Prefab& prefab, const platform::Vector3& bigTilePos,
                                             std::int32_t objectDataID, std::int32_t localIndex, int lod);
  FrameActionType type() const override { return Traits::kAddObjectActionType; }

 protected:
  void OnDestroyImpl() override;
  void DoImpl() override;

 private:
  Prefab mPrefab;
  platform::Vector3 mBigTilePos{0, 0, 0};
  std::int32_t mObjectDataID = 0;
  std::int32_t mLocalIndex = 0;
  int mLOD = 0;
};

template <class Traits>
class FrameActionRemoveTileObjectOf : public TileLayerFrameActionOf<Traits> {
 public:
  using Data = typename Traits::Data;
  using Object = typename Traits::Object;

  static FrameActionRemoveTileObjectOf* Require(Data* layerData, Object* tileObject);
  FrameActionType type() const override { return Traits::kRemoveObjectActionType; }

 protected:
  void OnDestroyImpl() override;
  void DoImpl() override;

 private:
  Object* mTileObject = nullptr;  // checked against the layer's created objects by id before use
  std::int32_t mTileObjectID = 0;
};

template <class Traits>
class FrameActionUpdateTileObjectsOf : public TileLayerFrameActionOf<Traits> {
 public:
  using Data = typename Traits::Data;
  using Tile = typename Traits::Tile;

  // One child update action per placement of the level that the cull grid does not keep and that is not always
  // visible.
  static FrameActionUpdateTileObjectsOf* Require(Data* layerData, const Tile& tile, int lod, std::int32_t x,
                                                 std::int32_t z);
  FrameActionType type() const override { return Traits::kUpdateObjectsActionType; }
  bool isEnabled() const override { return true; }
  bool keepAlive() const override { return true; }

 protected:
  void OnDestroyImpl() override;
  void DoImpl() override {}

 private:
  int mLOD = 0;
  std::int32_t mTileIndex = 0;
};

template <class Traits>
class FrameActionUpdateTileObjectOf : public TileLayerFrameActionOf<Traits> {
 public:
  using Data = typename Traits::Data;

  static FrameActionUpdateTileObjectOf* Require(Data* layerData, std::int32_t tileObjectID);
  FrameActionType type() const override { return Traits::kUpdateObjectActionType; }

 protected:
  void OnDestroyImpl() override;
  void DoImpl() override;

 private:
  std::int32_t mTileObjectID = 0;
};

template <class Traits>
class FrameActionUpdateTileObjectCullOf : public TileLayerFrameActionOf<Traits> {
 public:
  using Data = typename Traits::Data;

  static FrameActionUpdateTileObjectCullOf* Require(Data* layerData);
  FrameActionType type() const override { return Traits::kCullActionType; }
  bool isEnabled() const override { return true; }
  bool keepAlive() const override { return true; }

 protected:
  void OnDestroyImpl() override;
  void DoImpl() override;
};

template <class Traits>
class FrameActionCheckDecorationObjectOverlapOf : public TileLayerFrameActionOf<Traits> {
 public:
  using Data = typename Traits::Data;

  static FrameActionCheckDecorationObjectOverlapOf* Require(Data* layerData, std::int64_t npcID,
                                                            const platform::Vector3& center, float radius);
  FrameActionType type() const override { return Traits::kOverlapActionType; }

 protected:
  void OnDestroyImpl() override;
  void DoImpl() override;

 private:
  float mRadius = 0;
  platform::Vector3 mCenter{0, 0, 0};
  std::int64_t mNPCID = 0;
};

// The family's members by role, for a layer's traits.
template <class Traits>
struct TileLayerActionsOf {
  using ViewportAction = FrameActionUpdateViewportOf<Traits>;
  using VisibilityAction = FrameActionSetTileVisibilityOf<Traits>;
  using AddAction = FrameActionAddTileObjectOf<Traits>;
  using RemoveAction = FrameActionRemoveTileObjectOf<Traits>;
  using UpdateObjectsAction = FrameActionUpdateTileObjectsOf<Traits>;
  using UpdateObjectAction = FrameActionUpdateTileObjectOf<Traits>;
  using CullAction = FrameActionUpdateTileObjectCullOf<Traits>;
  using OverlapAction = FrameActionCheckDecorationObjectOverlapOf<Traits>;
};

}  // namespace HRX::Map
