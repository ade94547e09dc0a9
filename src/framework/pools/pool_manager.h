// The instance pool: engine objects that callers have finished with, kept by the asset path they were loaded from,
// so that the next load of that path can hand one back instead of loading and cloning again. Pooled scene objects
// wait under the framework root's inactive pool container. An item unclaimed for its life time (15 s unless the
// caller asks otherwise) is discarded by the sweep, which runs at most every 5 s of real time: its scene object is
// destroyed, its discard callback runs and one reference on its asset is released in the asset-bundle layer.
//
// The one pool is EntranceMgr::poolManager(). Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/core/action.h"
#include "platform/core/ordered_map.h"
#include "platform/math/math.h"
#include "platform/scene/scene_object.h"

namespace HRX {

class PoolManager;

// What kind of engine object an item holds.
class PoolObjectKind {
 public:
  static constexpr int UnKnow = 0;     // absent or already destroyed
  static constexpr int GameObject = 1;  // a scene object
  static constexpr int Material = 2;    // or a kind derived from it
  static constexpr int Texture = 3;     // or a kind derived from it
  static constexpr int Mesh = 4;
  static constexpr int TextAsset = 5;  // or a kind derived from it
  static constexpr int AudioClip = 6;
  static constexpr int Other = 7;

  // Tested in the order above; the asset kinds are known by their registered type names.
  static int GetObjectKind(const platform::Object* obj);
};

class PoolItemBase {
 public:
  PoolItemBase(PoolManager* context, int kind, platform::Object* obj, std::string path, Action destoryAction);
  virtual ~PoolItemBase() = default;

  // The pooled object, or null once it is gone or let go.
  platform::Object* Obj() const { return Obj_.Get(); }
  int ObjectKind() const { return ObjectKind_; }
  // Empty once unloaded.
  const std::string& Path() const { return Path_; }
  bool IsFree() const { return IsFree_; }
  bool CanUnload() const { return CanUnload_; }
  const Action& DestoryAction() const { return DestoryAction_; }
  PoolManager* Context() const { return Context_; }

  // Arms the item: free, and its life starts now.
  virtual void InitPoolItemInfo() = 0;
  // True when the item has discarded itself at sweep time `f`.
  virtual bool Update(float f, bool needUnload) = 0;
  // Discards the item: a scene object is destroyed, the discard callback runs once, and with `isUnload` or
  // CanUnload one reference on the asset of the path is released. Nothing for an item already unloaded.
  virtual void Unload(bool isUnload);

 protected:
  friend class PoolManager;

  PoolManager* Context_;
  platform::Handle<platform::Object> Obj_;
  int ObjectKind_;
  std::string Path_;
  bool IsFree_ = true;
  bool CanUnload_ = false;
  Action DestoryAction_;
};

class TimePoolItem final : public PoolItemBase {
 public:
  static constexpr float kDefaultLifeTime = 15;  // seconds

  TimePoolItem(PoolManager* context, int kind, platform::Object* obj, std::string path, Action destoryAction);

  void InitPoolItemInfo() override;
  bool Update(float f, bool needUnload) override;
  // A negative life never expires.
  void SetLiftTime(float time) { _lifeTime = time; }
  float LifeTime() const { return _lifeTime; }

 private:
  float _recycleTime = 0;  // real seconds since start-up when last armed
  float _lifeTime = -1;
};

class PoolManager {
 public:
  using ItemList = std::vector<std::unique_ptr<PoolItemBase>>;

  static constexpr float kSweepInterval = 5;  // real seconds

  PoolManager() = default;
  PoolManager(const PoolManager&) = delete;
  PoolManager& operator=(const PoolManager&) = delete;

  // Takes the newest pooled object of the path out of the pool, or null. The object is handed back as it waited:
  // the caller re-parents and activates it.
  platform::Object* GetFreePoolItem(const std::string& path);
  // Pools `obj` under `path` for `lifeTime` seconds (0: the default 15, negative: until taken or destroyed).
  // Recycling an object that is already pooled re-arms it for the default life and keeps its first callback.
  void RecycleItem(const std::string& path, platform::Object* obj, float lifeTime = 0, Action action = {});
  void AddPoolItem(std::unique_ptr<PoolItemBase> item);
  // The sweep; called once a frame by the framework root.
  void Update();

  // Pooled items of a path, free ones and ones whose object has gone but not yet been swept.
  std::size_t Count(const std::string& path) const;
  bool HasPath(const std::string& path) const { return _poolItemDic.Contains(path); }

  platform::Handle<platform::Transform> Target;  // kept for the game logic
  platform::Vector3 targetPos{0, 0, 0};

 private:
  PoolItemBase* IsHaveSameGameObject(const std::string& path, const platform::Object* obj) const;
  std::unique_ptr<PoolItemBase> CreatePoolItem(const std::string& path, platform::Object* obj, Action action);
  void HidePoolItem(PoolItemBase& item);
  void SweepFreeItem(ItemList& items, std::size_t index, float now);

  platform::OrderedMap<std::string, ItemList*> _poolItemDic;
  float _lastsUpdateTime = 0;
};

}  // namespace HRX
