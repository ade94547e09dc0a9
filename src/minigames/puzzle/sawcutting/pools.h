// The saw-cutting game's pools: ObjectPool hands out items round-robin from containers it keeps in creation order,
// and PoolManager keeps one pool of inactive copies per template for the saw blades and the wood chips. A copy
// parked in the pool is an inactive child of the pool manager. Main thread only.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "minigames/puzzle/sawcutting/singletons.h"
#include "platform/assets/template.h"
#include "platform/core/console.h"
#include "platform/scene/scene_object.h"

namespace mq::VezevAziririve {

template <typename T>
class ObjectPoolContainer {
 public:
  T m_item{};
  bool Used = false;

  T& Item() { return m_item; }
  void Consume() { Used = true; }
  void Release() { Used = false; }
};

// Items are handles (or pointers); an item that reads false is one the engine destroyed.
template <typename T>
class ObjectPool {
 public:
  ObjectPool(std::function<T()> factoryFunc, int initialSize) : m_factoryFunc(std::move(factoryFunc)) {
    for (int i = 0; i < initialSize; ++i) CreateContainer();
  }

  // The next container not in use, looked at once each in round-robin order; a new one when none is free.
  T GetItem() {
    ObjectPoolContainer<T>* taken = nullptr;
    std::vector<ObjectPoolContainer<T>*> missing;
    for (std::size_t i = 0; i < m_list.size(); ++i) {
      ++m_lastIndex;
      if (m_lastIndex > static_cast<int>(m_list.size()) - 1) m_lastIndex = 0;
      auto& container = *m_list[static_cast<std::size_t>(m_lastIndex)];
      if (container.Used) continue;
      if (!container.Item()) {
        missing.push_back(&container);
        continue;
      }
      taken = &container;
      break;
    }
    std::erase_if(m_list,
                  [&](const auto& c) { return std::find(missing.begin(), missing.end(), c.get()) != missing.end(); });
    if (!taken) taken = &CreateContainer();
    taken->Consume();
    m_lookupDic[KeyOf(taken->Item())] = taken;
    return taken->Item();
  }

  void ReleaseItem(const T& item) {
    auto it = m_lookupDic.find(KeyOf(item));
    if (it == m_lookupDic.end()) {
      platform::Console::Warning("This object pool does not contain the item provided: " + ItemText(item));
      return;
    }
    it->second->Release();
    m_lookupDic.erase(it);
  }

  // Forgets the items handed out; the containers keep their use marks.
  void Clear() { m_lookupDic.clear(); }

  std::vector<std::unique_ptr<ObjectPoolContainer<T>>>& GetObjPoolContainerList() { return m_list; }
  int Count() const { return static_cast<int>(m_list.size()); }

 private:
  ObjectPoolContainer<T>& CreateContainer() {
    auto container = std::make_unique<ObjectPoolContainer<T>>();
    container->m_item = m_factoryFunc();
    m_list.push_back(std::move(container));
    return *m_list.back();
  }
  static std::string ItemText(const T& item) {
    if constexpr (requires { item.Get(); }) {
      return item ? item->Name() : std::string();
    } else {
      return {};
    }
  }

  std::vector<std::unique_ptr<ObjectPoolContainer<T>>> m_list;
  static auto KeyOf(const T& item) {
    if constexpr (requires { item.Id(); }) {
      return item.Id();
    } else {
      return item;
    }
  }

  std::map<decltype(KeyOf(std::declval<const T&>())), ObjectPoolContainer<T>*> m_lookupDic;
  std::function<T()> m_factoryFunc;
  int m_lastIndex = 0;
};

using SceneObjectPool = ObjectPool<platform::Handle<platform::SceneObject>>;

class PoolManager : public SingletonSceneBehavior<PoolManager> {
  HRX_OBJECT(PoolManager, platform::Behaviour, "mq::VezevAziririve::PoolManager")

 public:
  static void Describe(platform::Type<PoolManager>& type);

  bool logStatus = false;
  platform::Handle<platform::Transform> root;

  // Makes the template's pool of `size` inactive copies under `root`, unless it has one.
  void WarmPool(const platform::Template& prefab, int size);
  // A copy from the template's pool at the world place, active, told "OnSpawned".
  platform::SceneObject* SpawnObject(const platform::Template& prefab, platform::Vector3 position = {},
                                     platform::Quaternion rotation = platform::Quaternion(1, 0, 0, 0));
  // Gives a copy back at once (delay 0 or less) or after `delay` seconds of real time; false for a copy that no pool
  // handed out.
  bool ReleaseObject(platform::SceneObject* clone, float delay = 0);
  void ClearPool();

  // The pool of a template, or null.
  SceneObjectPool* PoolOf(const platform::Template& prefab);
  // Copies handed out and not yet given back.
  std::size_t LiveCount() const { return m_instanceLookup.size(); }

 private:
  void Init() override;
  void Release(platform::Handle<platform::SceneObject> clone);

  std::map<platform::ObjectId, std::shared_ptr<SceneObjectPool>> m_prefabLookup;
  std::map<platform::ObjectId, std::shared_ptr<SceneObjectPool>> m_instanceLookup;
};

// What a pooled copy's behaviours may hear as they come out of the pool and go back; a receiver is not required.
class IPoolReceiver {
 public:
  virtual ~IPoolReceiver() = default;
  virtual void OnSpawned() {}
  virtual void OnDespawned() {}
};

}  // namespace mq::VezevAziririve
