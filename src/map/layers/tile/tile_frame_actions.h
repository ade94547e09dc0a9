// The frame actions of the front tile-object layer. Each is pooled (Require takes one from its class's pool and
// initialises it; OnDestroyImpl drops its references and gives it back) and names its layer weakly: once the layer is
// gone or being destroyed an action does nothing. A viewport action holds one visibility action per tile that enters
// or leaves; those hold the add and remove actions of the tile's objects. The keep-alive update actions wait in the
// layer's update queue for as long as their tile is shown. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "map/core/frame_action.h"
#include "map/layers/tile/tile_grid_layer_data.h"

namespace HRX::Map {

// An id in the upper 32 bits (two's complement), a level or time stamp in bits 16 to 31, the type in the low 16.
std::int64_t MakeActionKey(std::int32_t id, std::int32_t lodOrStamp, FrameActionType type);

// The base of the family: the weak name of the layer and the checked way to reach it.
class TileLayerFrameAction : public FrameAction {
 public:
  std::int64_t key() const override { return mKey; }

 protected:
  // Null once the layer is gone or flagged destroyed.
  TileGridObjectLayerData* Layer() const;
  void SetLayer(TileGridObjectLayerData* layerData);

  std::weak_ptr<BaseObject> mLayerData;
  std::int64_t mKey = 0;
};

class FrameActionUpdateFrontLayerViewport : public TileLayerFrameAction {
 public:
  static FrameActionUpdateFrontLayerViewport* Require(TileGridObjectLayerData* layerData,
                                                      const platform::Rect& oldViewport, float oldZoom,
                                                      const platform::Rect& newViewport, float newZoom,
                                                      std::int32_t timeStamp);
  FrameActionType type() const override { return FrameActionType::UpdateFrontLayerViewport; }

 protected:
  void OnDestroyImpl() override;
  void DoImpl() override;

 private:
  platform::Rect mOldViewport;
  float mOldZoom = 0;
  platform::Rect mNewViewport;
  float mNewZoom = 0;
};

class FrameActionSetFrontTileVisibility : public TileLayerFrameAction {
 public:
  static FrameActionSetFrontTileVisibility* Require(TileGridObjectLayerData* layerData, const OptimizedTileData& tile,
                                                    bool visible, int oldLOD, int newLOD, bool instant,
                                                    bool changeLODInCurrentFrameForThisTile, std::int32_t tileX,
                                                    std::int32_t tileY);
  FrameActionType type() const override { return mType; }

 protected:
  void OnDestroyImpl() override;
  void DoImpl() override;

 private:
  const OptimizedTileData* mObjectData = nullptr;
  bool mVisible = false;
  int mOldLOD = 0;
  int mNewLOD = 0;
  FrameActionType mType = FrameActionType::ShowFrontTile;
  bool mInstant = false;
  bool mChangeLODInCurrentFrameForThisTile = false;
  std::int32_t mTileX = 0;
  std::int32_t mTileY = 0;
};

class FrameActionAddTileObject : public TileLayerFrameAction {
 public:
  static FrameActionAddTileObject* Require(TileGridObjectLayerData* layerData,
                                           const ChildPrefabTransform2& childPrefabTransform,
                                           const platform::Vector3& bigTilePos, std::int32_t objectDataID,
                                           std::int32_t localIndex, int lod);
  FrameActionType type() const override { return FrameActionType::AddTileObject; }

 protected:
  void OnDestroyImpl() override;
  void DoImpl() override;

 private:
  ChildPrefabTransform2 mChildPrefabTransform;
  platform::Vector3 mBigTilePos{0, 0, 0};
  std::int32_t mObjectDataID = 0;
  std::int32_t mLocalIndex = 0;
  int mLOD = 0;
};

class FrameActionRemoveTileObject : public TileLayerFrameAction {
 public:
  static FrameActionRemoveTileObject* Require(TileGridObjectLayerData* layerData, TileObjectData* tileObject);
  FrameActionType type() const override { return FrameActionType::RemoveTileObject; }

 protected:
  void OnDestroyImpl() override;
  void DoImpl() override;

 private:
  TileObjectData* mTileObject = nullptr;  // checked against the layer's created objects by id before use
  std::int32_t mTileObjectID = 0;
};

class FrameActionUpdateTileObjects : public TileLayerFrameAction {
 public:
  // One child update action per placement of the level that the cull grid does not keep and that is not always
  // visible.
  static FrameActionUpdateTileObjects* Require(TileGridObjectLayerData* layerData, const OptimizedTileData& tile,
                                               int lod, std::int32_t x, std::int32_t z);
  FrameActionType type() const override { return FrameActionType::UpdateTileObjects; }
  bool isEnabled() const override { return true; }
  bool keepAlive() const override { return true; }

 protected:
  void OnDestroyImpl() override;
  void DoImpl() override {}

 private:
  int mLOD = 0;
  std::int32_t mTileIndex = 0;
};

class FrameActionUpdateTileObject : public TileLayerFrameAction {
 public:
  static FrameActionUpdateTileObject* Require(TileGridObjectLayerData* layerData, std::int32_t tileObjectID);
  FrameActionType type() const override { return FrameActionType::UpdateTileObject; }

 protected:
  void OnDestroyImpl() override;
  void DoImpl() override;

 private:
  std::int32_t mTileObjectID = 0;
};

class FrameActionUpdateTileObjectCull : public TileLayerFrameAction {
 public:
  static FrameActionUpdateTileObjectCull* Require(TileGridObjectLayerData* layerData);
  FrameActionType type() const override { return FrameActionType::UpdateTileObjectCull; }
  bool isEnabled() const override { return true; }
  bool keepAlive() const override { return true; }

 protected:
  void OnDestroyImpl() override;
  void DoImpl() override;
};

class FrameActionCheckDecorationObjectOverlap : public TileLayerFrameAction {
 public:
  static FrameActionCheckDecorationObjectOverlap* Require(TileGridObjectLayerData* layerData, std::int64_t npcID,
                                                          const platform::Vector3& center, float radius);
  FrameActionType type() const override { return FrameActionType::CheckDecorationObjectOverlap; }

 protected:
  void OnDestroyImpl() override;
  void DoImpl() override;

 private:
  float mRadius = 0;
  platform::Vector3 mCenter{0, 0, 0};
  std::int64_t mNPCID = 0;
};

}  // namespace HRX::Map
