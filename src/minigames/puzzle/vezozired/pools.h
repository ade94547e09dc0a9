// The game's small pools: PrefabPoolManager keeps idle instances of the templates configured on it (by asset path),
// ObjectPool<T> hands out idle objects oldest first, and ListPoolStatic<T> lends empty lists. None checks what is
// given back: an object returned twice is queued twice. Main thread only.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/run_local.h"
#include "platform/scene/scene_object.h"

namespace mq::VezOzired {

// A component of a pooled object that hears when the object leaves the pool and when it goes back.
class IPoolItem {
 public:
  virtual ~IPoolItem() = default;
  virtual void OnSpawnFromPool() = 0;
  virtual void OnRecoverToPool() = 0;
};

// Marks an object handed out by PrefabPoolManager with the path it was made from.
class PoolItemInfo : public platform::Behaviour {
  HRX_OBJECT(PoolItemInfo, platform::Behaviour, "mq::VezOzired::PoolItemInfo")

 public:
  static void Describe(platform::Type<PoolItemInfo>& type) { type.Field("assetPath", &PoolItemInfo::assetPath); }
  std::string assetPath;
};

struct PrefabItem {
  HRX_DESCRIBED(PrefabItem, "mq::VezOzired::PrefabItem")

 public:
  static void Describe(platform::Type<PrefabItem>& type);
  std::string assetPath;
  platform::Handle<platform::Object> assetObj;                       // a scene object or template to instantiate
  std::vector<platform::Handle<platform::SceneObject>> mPrefabList;  // idle instances, oldest first
};

class PrefabPoolManager : public platform::Behaviour {
  HRX_OBJECT(PrefabPoolManager, platform::Behaviour, "mq::VezOzired::PrefabPoolManager")

 public:
  static void Describe(platform::Type<PrefabPoolManager>& type);
  static PrefabPoolManager* Instance();

  platform::Handle<platform::Transform> RootTrans;  // parent of idle objects
  std::vector<PrefabItem> mPrefabArr;

  // An idle instance of the path's item (activated, its pool items told), a new one when none is idle; null for a
  // path that is not configured or whose asset cannot be instantiated.
  platform::SceneObject* Get(const std::string& assetPath);
  // Gives the object back: at once for a delay below 0, else after `delay` seconds (0: the next frame). An object
  // without a marker, or with a path that is not configured, is destroyed.
  void Recycle(platform::SceneObject* object, float delay = -1);

 private:
  void OnCreate() override;
  void OnDestroy() override;
  void Return(platform::SceneObject& object, PrefabItem& item);
  PrefabItem* ItemOf(const std::string& path);

  std::map<std::string, std::size_t> mPrefabDict;  // asset path -> index in mPrefabArr
};

// A pool of shared objects made by `Func`; idle ones wait in a queue.
template <typename T>
class ObjectPool {
 public:
  using Factory = std::function<std::shared_ptr<T>()>;
  explicit ObjectPool(Factory factory, int initialSize = 0) : Func(std::move(factory)) { Init(initialSize); }
  virtual ~ObjectPool() = default;

  virtual void Init(int initialSize) {
    for (int i = 0; i < initialSize; ++i) m_UnusedObjects.push_back(Func());
  }
  // The oldest idle object, or a new one.
  virtual std::shared_ptr<T> Alloc() {
    if (m_UnusedObjects.empty()) return Func();
    std::shared_ptr<T> object = std::move(m_UnusedObjects.front());
    m_UnusedObjects.pop_front();
    return object;
  }
  virtual void Recycle(std::shared_ptr<T> object) {
    if (object) m_UnusedObjects.push_back(std::move(object));
  }
  std::size_t IdleCount() const { return m_UnusedObjects.size(); }

  Factory Func;
  std::deque<std::shared_ptr<T>> m_UnusedObjects;
};

// Lends empty lists of T from one pool of the run.
template <typename T>
class ListPoolStatic {
 public:
  static std::shared_ptr<std::vector<T>> Get() { return Pool().Alloc(); }
  static void Recycle(std::shared_ptr<std::vector<T>> list) {
    if (!list) return;
    list->clear();
    Pool().Recycle(std::move(list));
  }
  static ObjectPool<std::vector<T>>& Pool() { return _Pool->pool; }

 private:
  struct State {
    ObjectPool<std::vector<T>> pool{[] { return std::make_shared<std::vector<T>>(); }};
  };
  static inline platform::RunLocal<State> _Pool;
};

}  // namespace mq::VezOzired
