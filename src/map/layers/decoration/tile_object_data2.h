// One created object of the decoration tile-object layer: a map object registered in the map's registry under its id
// while in use, made from a big tile's placement, with the view id that lets children of several tiles share one
// scene object. The objects come from TileObjectDataPool2, which owns every one it made for the run; the layer names
// the ones it took. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "map/core/runtime/base_object.h"
#include "map/core/runtime/map_object_data.h"
#include "map/layers/decoration/decoration_tile_files.h"
#include "platform/core/event.h"
#include "platform/core/run_local.h"

namespace HRX::Map {

class TileObjectData2 : public BaseObject, public IMapObjectData {
 public:
  using ScaleChangeCallback = platform::Delegate<void(TileObjectData2*)>;

  TileObjectData2() : BaseObject(0, 0) {}

  void OnDestroy() override { mIsActive = false; }
  std::int32_t GetEntityID() const override { return id(); }
  ModelTemplate* GetModelTemplate() const override { return nullptr; }
  std::int32_t GetModelTemplateID() const override { return 0; }
  void OnInit(platform::SceneObject*) override {}
  std::string GetAssetPath(int) const override { return mPrefabPath; }
  platform::Rect GetBounds() const override { return worldBounds; }
  platform::Vector3 GetPosition() const override { return mPosition; }
  platform::Vector3 GetScale() const override { return mScale; }
  platform::Quaternion GetRotation() const override { return mRotation; }
  void SetPosition(const platform::Vector3& position) override { mPosition = position; }
  void SetScale(const platform::Vector3& scale) override { mScale = scale; }
  bool IsObjActive() const override { return mIsActive; }
  bool SetObjActive(bool active) override;
  bool HasFlag(std::int32_t flag) const override { return HasObjectFlag(static_cast<std::uint32_t>(flag)); }
  std::int32_t GetModelLODGroupID() const override { return 0; }
  // (s, s, s), and the scale callback is told.
  void SetScale(float s);

  const BigTileChildPrefabData& prefabData() const { return mPrefabData; }
  std::int32_t localIndex() const { return mLocalIndex; }
  std::int32_t tileIndex() const { return mTileIndex; }
  TileObjectType objectType() const { return mObjectType; }
  int lod() const { return mLOD; }
  float baseScale() const { return mBaseScale; }
  std::int64_t cullObjectID() const { return mCullObjectID; }
  void set_cullObjectID(std::int64_t id) { mCullObjectID = id; }
  std::int32_t viewID() const { return mViewID; }
  bool useCullManager() const { return mUseCullManager; }
  bool collidesWithNPC() const { return mCollidesWithNPC; }
  void set_collidesWithNPC(bool collides) { mCollidesWithNPC = collides; }
  const std::string& prefabPath() const { return mPrefabPath; }

  platform::Rect worldBounds;

 private:
  friend class TileObjectDataPool2;

  BigTileChildPrefabData mPrefabData;
  std::int32_t mLocalIndex = 0;
  std::int32_t mTileIndex = 0;
  int mLOD = 0;
  TileObjectType mObjectType = TileObjectType::StaticObject;
  float mBaseScale = 1;
  std::int64_t mCullObjectID = 0;
  platform::Vector3 mPosition{0, 0, 0};
  platform::Vector3 mScale{1, 1, 1};
  platform::Quaternion mRotation = platform::IdentityQuaternion();
  std::string mPrefabPath;
  std::int32_t mViewID = 0;
  ScaleChangeCallback mOnObjectScaleChangeCallback;
  bool mIsActive = false;
  bool mUseCullManager = false;
  bool mCollidesWithNPC = false;
};

class TileObjectDataPool2 {
 public:
  struct Placement {
    platform::Rect worldBounds;
    platform::Vector3 position;
    platform::Vector3 scaling;
    platform::Quaternion rotation;
    std::int32_t localIndex = 0;
    std::int32_t tileIndex = 0;
    int lod = 0;
    float baseScale = 1;
    bool useCullManager = false;
  };

  // A free object filled with these values (view id and type from the placement) and registered with the current
  // map under `id`, in place of whatever was registered there; inactive.
  static TileObjectData2* Require(std::int32_t id, const BigTileChildPrefabData& prefabData,
                                  const std::string& prefabPath, const Placement& placement,
                                  TileObjectData2::ScaleChangeCallback onObjectScaleChangeCallback);
  // Back to the free list after its OnDestroy, and out of the map's registry; null is ignored.
  static void Release(TileObjectData2* tileObject);
  static std::size_t FreeCount();

 private:
  struct State {
    std::vector<std::unique_ptr<TileObjectData2>> all;
    std::vector<TileObjectData2*> free;
  };
  static platform::RunLocal<State> mState;
};

}  // namespace HRX::Map
