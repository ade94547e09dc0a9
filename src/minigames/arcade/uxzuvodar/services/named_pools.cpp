/*
 * Hands out clones of a template and reuses them by name. Pools live in run-local state; Get on a
 * pool scans its clone list for an inactive one and clones another when none is free. The active
 * flag is the sole record of a free clone, so one that other code deactivates can be handed out
 * again. Delete and Clear end the life of a pool, and with it any reference that Create or Find
 * gave.
 */
#include "minigames/arcade/uxzuvodar/services/named_pools.h"

#include <algorithm>
#include <map>

#include "platform/core/run_local.h"

namespace UxZuvoDar::Services {
namespace {

struct PoolState {
  std::map<std::string, std::unique_ptr<NamedPool>> pools;
  platform::Handle<platform::SceneObject> container;
};
platform::RunLocal<PoolState> g_pools;

}  // namespace

NamedPool::NamedPool(std::string name, platform::Handle<platform::SceneObject> prefab, int initialSize)
    : name_(std::move(name)), prefab_(prefab) {
  // Stops at the first failure, since a missing template would fail each time; the pool then
  // starts empty.
  for (int i = 0; i < initialSize; ++i) {
    if (!Make()) break;
  }
}

NamedPool::~NamedPool() = default;

platform::Transform* NamedPool::Holder() {
  // Made on first use, and again by the next clone after DestroyAll has reset the handle.
  if (!holder_) holder_ = &platform::SceneObject::Create(name_, &Pools::Container());
  return &holder_->Transform();
}

platform::SceneObject* NamedPool::Make() {
  const platform::SceneObject* prefab = prefab_.Get();
  if (!prefab) return nullptr;
  platform::SceneObject& copy = platform::SceneObject::Clone(*prefab, Holder(), prefab->Name() + "(Clone)");
  copy.SetActive(false);
  copies_.push_back(&copy);
  return &copy;
}

platform::SceneObject* NamedPool::Get() {
  // Dropping dead handles first lets the loop below dereference each entry without a check.
  std::erase_if(copies_, [](const auto& copy) { return !copy; });
  platform::SceneObject* found = nullptr;
  for (const auto& copy : copies_) {
    if (!copy->ActiveSelf()) {
      found = copy.Get();
      break;
    }
  }
  if (!found) found = Make();
  if (found) found->SetActive(true);
  return found;
}

void NamedPool::Return(platform::SceneObject& object) {
  object.SetActive(false);
  object.Transform().SetParent(Holder(), false);
}

void NamedPool::ReturnAll() {
  for (const auto& copy : copies_) {
    if (copy) Return(*copy);
  }
}

void NamedPool::DestroyAll() {
  for (const auto& copy : copies_) {
    if (platform::SceneObject* object = copy.Get()) platform::SceneObject::DestroyImmediate(object);
  }
  copies_.clear();
  if (platform::SceneObject* holder = holder_.Get()) platform::SceneObject::DestroyImmediate(holder);
  holder_.Reset();
}

NamedPool& Pools::Create(const std::string& name, platform::Handle<platform::SceneObject> prefab, int initialSize) {
  // The destructor leaves clones in the scene, so an older pool of this name must go through
  // Delete before its map entry is overwritten.
  Delete(name);
  auto pool = std::make_unique<NamedPool>(name, prefab, initialSize);
  NamedPool& made = *pool;
  g_pools->pools[name] = std::move(pool);
  return made;
}

NamedPool* Pools::Find(const std::string& name) {
  auto it = g_pools->pools.find(name);
  return it == g_pools->pools.end() ? nullptr : it->second.get();
}

void Pools::Delete(const std::string& name) {
  auto it = g_pools->pools.find(name);
  if (it == g_pools->pools.end()) return;
  it->second->DestroyAll();
  g_pools->pools.erase(it);
}

void Pools::Clear() {
  for (auto& [name, pool] : g_pools->pools) pool->DestroyAll();
  g_pools->pools.clear();
  if (platform::SceneObject* container = g_pools->container.Get()) platform::SceneObject::DestroyImmediate(container);
  g_pools->container.Reset();
}

platform::Transform& Pools::Container() {
  if (!g_pools->container) {
    // An object already bearing the name is adopted before a new one is created.
    g_pools->container = platform::SceneObject::Find(kPoolContainerName);
    if (!g_pools->container) g_pools->container = &platform::SceneObject::Create(kPoolContainerName);
  }
  return g_pools->container->Transform();
}

}  // namespace UxZuvoDar::Services
