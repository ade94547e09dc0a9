/*
 * Hands out pooled copies and takes them back through two lookups: template id to pool, and live
 * copy id to the pool it came from. SpawnObject adds the live entry and Release removes it, so a
 * copy without one cannot be given back.
 */
#include "minigames/puzzle/sawcutting/pools.h"

#include "platform/core/error.h"
#include "platform/tween/tween.h"

namespace mq::VezevAziririve {
namespace {

// Gathers the receivers before calling the first one, so no handler runs while the components are
// still being searched.
void Tell(platform::SceneObject& object, void (IPoolReceiver::*message)()) {
  std::vector<IPoolReceiver*> receivers;
  for (auto* b : object.GetComponentsInChildren<platform::Behaviour>(true)) {
    if (auto* r = dynamic_cast<IPoolReceiver*>(b)) receivers.push_back(r);
  }
  for (auto* r : receivers) (r->*message)();
}

}  // namespace

void PoolManager::Describe(platform::Type<PoolManager>& type) {
  type.Field("logStatus", &PoolManager::logStatus).Field("root", &PoolManager::root);
}

void PoolManager::Init() {
  m_prefabLookup.clear();
  m_instanceLookup.clear();
  root = &Transform();
}

SceneObjectPool* PoolManager::PoolOf(const platform::Template& prefab) {
  auto it = m_prefabLookup.find(prefab.Id());
  return it == m_prefabLookup.end() ? nullptr : it->second.get();
}

void PoolManager::WarmPool(const platform::Template& prefab, int size) {
  // The first call decides the size; a later one with another size changes nothing.
  if (m_prefabLookup.contains(prefab.Id())) return;
  platform::Handle<platform::Template> source(const_cast<platform::Template*>(&prefab));
  platform::Handle<PoolManager> self(this);
  // The pool keeps this factory and calls it whenever it has to grow, so it holds handles instead
  // of references. With the template gone it yields an empty handle.
  auto factory = [source, self]() -> platform::Handle<platform::SceneObject> {
    platform::Template* made = source.Get();
    PoolManager* manager = self.Get();
    if (!made) return {};
    platform::SceneObject& copy = made->Instantiate(nullptr);
    copy.SetActive(false);
    if (manager && manager->root) copy.Transform().SetParent(manager->root.Get(), false);
    return platform::Handle<platform::SceneObject>(copy);
  };
  m_prefabLookup[prefab.Id()] = std::make_shared<SceneObjectPool>(factory, size);
}

platform::SceneObject* PoolManager::SpawnObject(const platform::Template& prefab, platform::Vector3 position,
                                                platform::Quaternion rotation) {
  if (!m_prefabLookup.contains(prefab.Id())) WarmPool(prefab, 1);
  auto pool = m_prefabLookup[prefab.Id()];
  platform::Handle<platform::SceneObject> clone = pool->GetItem();
  if (!clone) {
    // Destroyed from outside: the whole pool of the template starts again.
    m_prefabLookup.erase(prefab.Id());
    WarmPool(prefab, 1);
    pool = m_prefabLookup[prefab.Id()];
    clone = pool->GetItem();
  }
  platform::SceneObject* object = clone.Get();
  if (!object) return nullptr;
  // Placed before it is activated, so OnSpawned finds the copy active and already in position.
  object->Transform().SetPosition(position);
  object->Transform().SetRotation(rotation);
  object->SetActive(true);
  Tell(*object, &IPoolReceiver::OnSpawned);
  if (m_instanceLookup.contains(clone.Id())) throw platform::DuplicateKey("the pooled copy is live already");
  // Recorded after OnSpawned has run, so ReleaseObject called from inside that handler returns
  // false. The shared pointer keeps the pool alive for its live copies even after m_prefabLookup
  // has dropped it.
  m_instanceLookup[clone.Id()] = pool;
  return object;
}

bool PoolManager::ReleaseObject(platform::SceneObject* clone, float delay) {
  if (!clone || !m_instanceLookup.contains(clone->Id())) return false;
  platform::Handle<platform::SceneObject> handle(clone);
  if (delay <= 0) {
    Release(handle);
    return true;
  }
  platform::Handle<PoolManager> self(this);
  platform::Tweens::DelayedCall(
      delay,
      [self, handle] {
        // Release looks the copy up again when the delay ends, so a copy that is not live by then
        // is left alone.
        if (PoolManager* manager = self.Get()) manager->Release(handle);
      },
      true)
      .SetTarget(platform::Handle<platform::Object>(this));
  return true;
}

void PoolManager::Release(platform::Handle<platform::SceneObject> clone) {
  auto it = m_instanceLookup.find(clone.Id());
  if (it == m_instanceLookup.end()) return;
  auto pool = it->second;
  // Erased before the receivers are told, so an OnDespawned that releases the same copy again
  // finds no entry and cannot recurse.
  m_instanceLookup.erase(it);
  platform::SceneObject* object = clone.Get();
  if (!object) return;
  Tell(*object, &IPoolReceiver::OnDespawned);
  object->SetActive(false);
  object->Transform().SetParent(&Transform(), false);
  // Comes last, so the pool cannot hand the copy out before it is inactive and parked.
  pool->ReleaseItem(clone);
}

void PoolManager::ClearPool() {
  for (auto& [id, pool] : m_prefabLookup) {
    pool->Clear();
    // The containers hold parked and live copies alike, so copies still in play are destroyed too.
    for (auto& container : pool->GetObjPoolContainerList()) {
      if (platform::SceneObject* item = container->Item().Get()) platform::SceneObject::Destroy(item);
    }
    pool->GetObjPoolContainerList().clear();
  }
  for (auto& [id, pool] : m_instanceLookup) pool->Clear();
  m_prefabLookup.clear();
  m_instanceLookup.clear();
}

HRX_REGISTER(PoolManager);

}  // namespace mq::VezevAziririve
