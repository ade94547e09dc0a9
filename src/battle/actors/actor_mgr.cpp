/*
 * Owns the actors by name in one shared registry, beside the model cache and the look-up for their
 * parent transform. Creation registers an actor before loading it, so code that runs during the
 * load can already find it; destruction takes it out of the map before unloading it. Creation and
 * speed changes look names up afresh around calls into an actor, because such a call may change
 * the registry.
 */
#include "battle/actors/actor_mgr.h"

#include <utility>
#include <vector>

#include "platform/core/run_local.h"

namespace HRX::Act {
namespace {

struct Registry {
  std::map<std::string, std::unique_ptr<Actor>> m_Actors;
  std::unique_ptr<ResourceCache> m_ResCache;
  // Neither Init nor DeInit touches this, so an installed look-up outlasts both.
  ActorMgr::RootLookup root;
};
platform::RunLocal<Registry> g_registry;

// With a name already in the map, emplace keeps the old actor and the new one is dropped; callers
// therefore check GetActor first.
Actor* Register(const std::string& name) {
  auto& actors = g_registry->m_Actors;
  return actors.emplace(name, std::make_unique<Actor>(name)).first->second.get();
}

}  // namespace

void ActorMgr::Init() {
  Registry& r = *g_registry;
  r.m_Actors.clear();
  // A repeated Init empties the same cache object, so pointers from ResCache() stay valid until
  // DeInit.
  if (r.m_ResCache) {
    r.m_ResCache->Clear();
  } else {
    r.m_ResCache = std::make_unique<ResourceCache>(kCacheCapacity);
  }
}

void ActorMgr::DeInit() {
  DestroyAllActors();
  g_registry->m_ResCache.reset();
}

void ActorMgr::DestroyAllActors() {
  Registry& r = *g_registry;
  // Taken out first: an unload may call out, and the registry must stay whole meanwhile.
  auto actors = std::move(r.m_Actors);
  // A moved-from map has unspecified contents; clearing it makes the registry surely empty before
  // the first Unload.
  r.m_Actors.clear();
  for (auto& [name, actor] : actors) actor->Unload(nullptr);
  if (r.m_ResCache) r.m_ResCache->Clear();
}

void ActorMgr::SetConstSpeed(float constSpeed) {
  std::vector<std::string> names;
  for (const auto& [name, actor] : g_registry->m_Actors) names.push_back(name);
  for (const std::string& name : names) {
    // An actor that has left the registry since the names were copied is skipped.
    if (Actor* actor = GetActor(name)) actor->SetSpeedFactor(SpeedControlType::SCT_CONSTANT, constSpeed);
  }
}

Actor* ActorMgr::GetActor(const std::string& name) {
  auto& actors = g_registry->m_Actors;
  auto it = actors.find(name);
  return it == actors.end() ? nullptr : it->second.get();
}

Actor* ActorMgr::CreateActor(const std::string& name, const std::string& assetPath, bool async, bool useCache) {
  if (Actor* existing = GetActor(name)) return existing;
  Actor* actor = Register(name);
  // Outside Init and DeInit ResCache() is null, and the load then goes as it does with useCache
  // false.
  actor->Load(assetPath, async, useCache ? ResCache() : nullptr);
  return GetActor(name);
}

Actor* ActorMgr::CreateActor(const std::string& name, platform::SceneObject* gameObject) {
  if (Actor* existing = GetActor(name)) return existing;
  Register(name)->LoadWithGameObject(gameObject);
  return GetActor(name);
}

Actor* ActorMgr::CreateActorClone(const std::string& name, platform::SceneObject* gameObject) {
  if (Actor* existing = GetActor(name)) return existing;
  // Copied only after the name check, so a taken name leaves no stray copy behind.
  platform::SceneObject* copy = platform::IsAlive(gameObject) ? &platform::SceneObject::Clone(*gameObject) : nullptr;
  Register(name)->LoadWithGameObject(copy);
  return GetActor(name);
}

void ActorMgr::DestroyActor(const std::string& name, bool useCache) {
  auto& actors = g_registry->m_Actors;
  auto it = actors.find(name);
  if (it == actors.end()) return;
  // Held locally so that the actor outlives its map entry until Unload returns.
  std::unique_ptr<Actor> actor = std::move(it->second);
  actors.erase(it);
  actor->Unload(useCache ? ResCache() : nullptr);
}

void ActorMgr::DestroyActor(Actor* actor, bool useCache) {
  if (actor) DestroyActor(std::string(actor->Name), useCache);
}

bool ActorMgr::RenameActor(const std::string& actorName, const std::string& newName) {
  auto& actors = g_registry->m_Actors;
  auto it = actors.find(actorName);
  if (it == actors.end() || actors.contains(newName)) return false;
  // Runs after the check for a taken name, so a refusal leaves both Name and key unchanged. Moving
  // the pointer to the new key keeps the actor's address.
  if (!it->second->SetName(newName)) return false;
  std::unique_ptr<Actor> actor = std::move(it->second);
  actors.erase(it);
  actors.emplace(newName, std::move(actor));
  return true;
}

ResourceCache* ActorMgr::ResCache() { return g_registry->m_ResCache.get(); }

const std::map<std::string, std::unique_ptr<Actor>>& ActorMgr::Actors() { return g_registry->m_Actors; }

void ActorMgr::SetActorRootLookup(RootLookup lookup) { g_registry->root = std::move(lookup); }

platform::Transform* ActorMgr::ActorRoot() {
  const RootLookup& lookup = g_registry->root;
  return lookup ? lookup() : nullptr;
}

}  // namespace HRX::Act
