// The records of the front tile-object layer: one big tile (OptimizedTileData) with its child placements per level,
// and one created tile object (TileObjectData), a map object registered in the map's registry under its id while in
// use. Tile objects come from TileObjectDataPool, which owns every one it made for the run and hands them out and
// back; the layer names the ones it took. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "map/core/runtime/base_object.h"
#include "map/core/runtime/map_object_data.h"
#include "map/layers/tile/optimized_tile_file.h"
#include "platform/core/event.h"
#include "platform/core/run_local.h"

namespace HRX::Map {

// One big tile of the layer: the same record may stand in several cells.
struct OptimizedTileData {
  struct LOD {
    std::string originalPrefabPath;  // the editor's source; not used at run time
    std::vector<ChildPrefabTransform2> childPrefabs;
  };

  std::int32_t id = 0;  // the key of the tile's obstacle outline
  std::vector<LOD> objectsOfEachLOD;
};

// The derived values of a child placement with its template entry, relative to the tile origin.
platform::Vector3 ChildPosition(const ChildPrefabTransform2& child, const PrefabInitInfo& info);
platform::Rect GetLocalBoundsInPrefab(const ChildPrefabTransform2& child, const PrefabInitInfo& info);

class TileObjectData : public BaseObject, public IMapObjectData {
 public:
  // (object): the scale changed through the uniform setter.
  using ScaleChangeCallback = platform::Delegate<void(TileObjectData*)>;

  TileObjectData() : BaseObject(0, 0) {}

  void OnDestroy() override { mIsActive = false; }
  std::int32_t GetEntityID() const override { return id(); }
  ModelTemplate* GetModelTemplate() const override { return nullptr; }
  std::int32_t GetModelTemplateID() const override { return 0; }
  void OnInit(platform::SceneObject*) override {}
  std::string GetAssetPath(int) const override { return mPrefabPath; }
  platform::Rect GetBounds() const override { return mWorldBounds; }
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

  const ChildPrefabTransform2& transform() const { return mTransform; }
  std::int32_t localIndex() const { return mLocalIndex; }
  std::int32_t tileIndex() const { return mTileIndex; }
  TileObjectType objectType() const { return mObjectType; }
  int lod() const { return mLOD; }
  float baseScale() const { return mBaseScale; }
  std::int64_t cullObjectID() const { return mCullObjectID; }
  void set_cullObjectID(std::int64_t id) { mCullObjectID = id; }
  std::int16_t prefabInfoIndex() const { return mTransform.prefabInitInfoIndex; }
  bool useCullManager() const { return mUseCullManager; }
  const std::string& prefabPath() const { return mPrefabPath; }

 private:
  friend class TileObjectDataPool;

  ChildPrefabTransform2 mTransform;
  platform::Rect mWorldBounds;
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
  ScaleChangeCallback mOnObjectScaleChangeCallback;
  bool mIsActive = false;
  bool mUseCullManager = false;
};

class TileObjectDataPool {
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

  // A free object filled with these values and registered with the current map under `id`, in place of whatever was
  // registered there; inactive.
  static TileObjectData* Require(std::int32_t id, std::int32_t layerID, const ChildPrefabTransform2& prefabTransform,
                                 const std::string& prefabPath, const Placement& placement,
                                 TileObjectData::ScaleChangeCallback onObjectScaleChangeCallback);
  // Back to the free list and out of the map's registry; null is ignored. Callers run OnDestroy first.
  static void Release(TileObjectData* tileObject);
  static std::size_t FreeCount();

 private:
  struct State {
    State() { free.reserve(10000); }
    std::vector<std::unique_ptr<TileObjectData>> all;
    std::vector<TileObjectData*> free;
  };
  static platform::RunLocal<State> mState;
};

}  // namespace HRX::Map
