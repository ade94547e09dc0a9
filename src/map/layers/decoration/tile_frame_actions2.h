// The frame actions of the decoration tile-object layer, the twins of the front layer's family with the same keys
// (MakeActionKey) and the types of the second version. Each is pooled and names its layer weakly: once the layer is
// gone or being destroyed an action does nothing. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "map/core/frame_action.h"
#include "map/layers/decoration/tile_grid_layer_data2.h"

namespace HRX::Map {

class TileLayerFrameAction2 : public FrameAction {
 public:
  std::int64_t key() const override { return mKey; }

 protected:
  TileGridObjectLayerData2* Layer() const;
  void SetLayer(TileGridObjectLayerData2* layerData);

  std::weak_ptr<BaseObject> mLayerData;
  std::int64_t mKey = 0;
};

class FrameActionUpdateFrontLayerViewport2 : public TileLayerFrameAction2 {
 public:
  static FrameActionUpdateFrontLayerViewport2* Require(TileGridObjectLayerData2* layerData,
                                                       const platform::Rect& oldViewport, float oldZoom,
                                                       const platform::Rect& newViewport, float newZoom,
                                                       std::int32_t timeStamp);
  FrameActionType type() const override { return FrameActionType::UpdateFrontLayerViewport2; }

 protected:
  void OnDestroyImpl() override;
  void DoImpl() override;

 private:
  platform::Rect mOldViewport;
  float mOldZoom = 0;
  platform::Rect mNewViewport;
  float mNewZoom = 0;
};

// The tile is taken from the cell when the action runs.
class FrameActionSetFrontTileVisibility2 : public TileLayerFrameAction2 {
 public:
  static FrameActionSetFrontTileVisibility2* Require(TileGridObjectLayerData2* layerData, bool visible, int oldLOD,
                                                     int newLOD, bool instant,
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
  FrameActionType mType = FrameActionType::ShowFrontTile2;
  bool mInstant = false;
  bool mChangeLODInCurrentFrameForThisTile = false;
  std::int32_t mTileX = 0;
  std::int32_t mTileY = 0;
};

class FrameActionAddTileObject2 : public TileLayerFrameAction2 {
 public:
  static FrameActionAddTileObject2* Require(TileGridObjectLayerData2* layerData, const BigTileChildPrefabData& prefabData,
                                            const platform::Vector3& bigTilePos, std::int32_t objectDataID,
                                            std::int32_t localIndex, int lod);
  FrameActionType type() const override { return FrameActionType::AddTileObject2; }

 protected:
  void OnDestroyImpl() override;
  void DoImpl() override;

 private:
  BigTileChildPrefabData mPrefabData;
  platform::Vector3 mBigTilePos{0, 0, 0};
  std::int32_t mObjectDataID = 0;
  std::int32_t mLocalIndex = 0;
  int mLOD = 0;
};

class FrameActionRemoveTileObject2 : public TileLayerFrameAction2 {
 public:
  static FrameActionRemoveTileObject2* Require(TileGridObjectLayerData2* layerData, TileObjectData2* tileObject);
  FrameActionType type() const override { return FrameActionType::RemoveTileObject2; }

 protected:
  void OnDestroyImpl() override;
  void DoImpl() override;

 private:
  TileObjectData2* mTileObject = nullptr;  // checked against the layer's created objects by id before use
  std::int32_t mTileObjectID = 0;
};

class FrameActionUpdateTileObjects2 : public TileLayerFrameAction2 {
 public:
  // One child update action per placement of the level wider or deeper than the cull grid's cells and not always
  // visible.
  static FrameActionUpdateTileObjects2* Require(TileGridObjectLayerData2* layerData,
                                                const ComplexGridBigTileData& bigTileData, int lod, std::int32_t x,
                                                std::int32_t z);
  FrameActionType type() const override { return FrameActionType::UpdateTileObjects2; }
  bool isEnabled() const override { return true; }
  bool keepAlive() const override { return true; }

 protected:
  void OnDestroyImpl() override;
  void DoImpl() override {}

 private:
  const ComplexGridBigTileData* mBigTileData = nullptr;
  int mLOD = 0;
  std::int32_t mTileIndex = 0;
};

class FrameActionUpdateTileObject2 : public TileLayerFrameAction2 {
 public:
  static FrameActionUpdateTileObject2* Require(TileGridObjectLayerData2* layerData, std::int32_t tileObjectID);
  FrameActionType type() const override { return FrameActionType::UpdateTileObject2; }

 protected:
  void OnDestroyImpl() override;
  void DoImpl() override;

 private:
  std::int32_t mTileObjectID = 0;
};

class FrameActionUpdateTileObjectCull2 : public TileLayerFrameAction2 {
 public:
  static FrameActionUpdateTileObjectCull2* Require(TileGridObjectLayerData2* layerData);
  FrameActionType type() const override { return FrameActionType::UpdateTileObjectCull2; }
  bool isEnabled() const override { return true; }
  bool keepAlive() const override { return true; }

 protected:
  void OnDestroyImpl() override;
  void DoImpl() override;
};

class FrameActionCheckDecorationObjectOverlap2 : public TileLayerFrameAction2 {
 public:
  static FrameActionCheckDecorationObjectOverlap2* Require(TileGridObjectLayerData2* layerData, std::int64_t npcID,
                                                           const platform::Vector3& center, float radius);
  FrameActionType type() const override { return FrameActionType::CheckDecorationObjectOverlap2; }

 protected:
  void OnDestroyImpl() override;
  void DoImpl() override;

 private:
  float mRadius = 0;
  platform::Vector3 mCenter{0, 0, 0};
  std::int64_t mNPCID = 0;
};

}  // namespace HRX::Map
