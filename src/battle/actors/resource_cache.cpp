/*
 * Serves model requests from a pool first and from the resource manager on a miss. Both loading
 * paths begin with Take, so they agree on what counts as a hit, and Unload fills the pool that
 * they draw from.
 */
#include "battle/actors/resource_cache.h"

#include <utility>

#include "framework/resources/resource_mgr.h"
#include "framework/routines/coroutine_mgr.h"
#include "identity/entrance/entrance.h"

namespace HRX::Act {

ResourceCache::ResourceCache(std::int32_t capacity) : m_Pool(capacity) {
  auto& root = platform::SceneObject::Create("ResourceCache");
  platform::SceneObject::MarkPersistent(root);
  m_Root = &root;
}

platform::Object* ResourceCache::Take(const platform::TypeInfo& type, const std::string& path) {
  platform::Object* pooled = m_Pool.Get(path);
  if (!pooled) return nullptr;
  if (pooled->GetType().IsA(type)) return pooled;
  // The lookup has already taken the object out of the pool, so one of another type goes back
  // under its path; the caller then loads as on a miss.
  m_Pool.Add(path, pooled);
  return nullptr;
}

platform::Object* ResourceCache::Load(const platform::TypeInfo& type, const std::string& path) {
  if (platform::Object* pooled = Take(type, path)) return pooled;
  return ResourceMgr::LoadResource(type, path, false, true);
}

void ResourceCache::LoadAsync(const platform::TypeInfo& type, const std::string& path, LoadCallback onOver) {
  platform::Object* pooled = Take(type, path);
  if (!pooled) {
    ResourceMgr::LoadResourceAsync(type, path, std::move(onOver), false);
    return;
  }
  // The callback runs after this function has returned, so it holds a handle instead of the raw
  // pointer: an object destroyed in the meantime arrives as null.
  platform::Handle<platform::Object> handle(pooled);
  CoroutineMgr::DelayCall([path, handle, onOver = std::move(onOver)] {
    if (onOver) onOver(path, handle.Get(), nullptr, {});
  });
}

bool ResourceCache::Unload(const std::string& path, platform::Object* obj) {
  if (Entrance::IsReleaseRes()) {
    ResourceMgr::UnloadToPool(path, obj, 0, {});
    return true;
  }
  // A refusal returns before the reparenting, so an object the caller keeps still hangs where it
  // was.
  if (!m_Pool.Add(path, obj)) return false;
  auto* sceneObject = dynamic_cast<platform::SceneObject*>(obj);
  // Its own placement stays as it was, not its world one: under a scaled node a model would otherwise come back
  // with the node's scale folded into its own, and grow with each reuse.
  if (sceneObject && m_Root) sceneObject->Transform().SetParent(&m_Root->Transform(), false);
  return true;
}

void ResourceCache::Clear() {
  for (platform::Object* obj : m_Pool.Clear()) platform::SceneObject::Destroy(obj);
  platform::SceneObject::Destroy(m_Root.Get());
  m_Root.Reset();
}

}  // namespace HRX::Act
