// What the tile objects of both tile-object layers have in common: the map object made from one child placement of a
// big tile (`Prefab` is the layer's placement record), and the free list it is handed out from. Each layer's object
// class derives from TileObjectBase and names its pool TileObjectPoolOf<its class>; a pool owns every object it made
// for the run, and it is instantiated once, in the object class's source (tile_object_pool_impl.h). Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "map/core/map_core_def.h"
#include "map/core/runtime/base_object.h"
#include "map/core/runtime/map_object_data.h"
#include "platform/core/event.h"
#include "platform/core/run_local.h"

namespace HRX::Map {

template <class Object>
class TileObjectPoolOf;

template <class Self, class Prefab>
class TileObjectBase : public BaseObject, public IMapObjectData {
 public:
  // (object): the scale changed through the uniform setter.
  using ScaleChangeCallback = platform::Delegate<void(Self*)>;

  TileObjectBase() : BaseObject(0, 0) {}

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
  bool SetObjActive(bool active) override {
    if (mIsActive == active) return false;
    mIsActive = active;
    return true;
  }
  bool HasFlag(std::int32_t flag) const override { return HasObjectFlag(static_cast<std::uint32_t>(flag)); }
  std::int32_t GetModelLODGroupID() const override { return 0; }
  // (s, s, s), and the scale callback is told.
  void SetScale(float s) {
    mScale = {s, s, s};
    if (mOnObjectScaleChangeCallback) mOnObjectScaleChangeCallback(static_cast<Self*>(this));
  }

  std::int32_t localIndex() const { return mLocalIndex; }
  std::int32_t tileIndex() const { return mTileIndex; }
  TileObjectType objectType() const { return mObjectType; }
  int lod() const { return mLOD; }
  float baseScale() const { return mBaseScale; }
  std::int64_t cullObjectID() const { return mCullObjectID; }
  void set_cullObjectID(std::int64_t id) { mCullObjectID = id; }
  bool useCullManager() const { return mUseCullManager; }
  const std::string& prefabPath() const { return mPrefabPath; }

 protected:
  // Called by the pool on an object it hands out again, after the common fields are set; a layer's class hides it
  // to reset what it adds.
  void OnRequired() {}

  Prefab mPrefab;

 private:
  friend class TileObjectPoolOf<Self>;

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

template <class Object>
class TileObjectPoolOf {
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

  // A free object filled with these values (its type from the placement record) and registered with the current map
  // under `id`, in place of whatever was registered there; inactive.
  template <class Prefab>
  static Object* Take(std::int32_t id, const Prefab& prefab, const std::string& prefabPath, const Placement& placement,
                      typename Object::ScaleChangeCallback onObjectScaleChangeCallback);
  // Back to the free list and out of the map's registry; null is ignored.
  static void Give(Object* object);
  static std::size_t FreeCount() { return mState->free.size(); }

 private:
  struct State {
    State() { free.reserve(Object::kPoolCapacity); }
    std::vector<std::unique_ptr<Object>> all;
    std::vector<Object*> free;
  };
  static platform::RunLocal<State> mState;
};

}  // namespace HRX::Map
