// The registry of actors by name, with the one model cache that actors take their models from and give them back
// to. The registry lives from Init to DeInit; Init again starts afresh. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "battle/actors/actor.h"
#include "battle/actors/resource_cache.h"

namespace HRX::Act {

class ActorMgr {
 public:
  static constexpr std::int32_t kCacheCapacity = 800;

  // Empties the registry (its actors are not unloaded) and clears the cache, or makes both.
  static void Init();
  // Destroys every actor, then drops the cache.
  static void DeInit();
  // Unloads every actor without the cache, empties the registry and clears the cache.
  static void DestroyAllActors();
  static void SetConstSpeed(float constSpeed);
  static Actor* GetActor(const std::string& name);
  // The registered actor of that name unchanged when there is one (the other arguments are then ignored); else a
  // new one, registered and loaded.
  static Actor* CreateActor(const std::string& name, const std::string& assetPath, bool async, bool useCache);
  static Actor* CreateActor(const std::string& name, platform::SceneObject* gameObject);
  // As above, adopting a new copy of the object.
  static Actor* CreateActorClone(const std::string& name, platform::SceneObject* gameObject);
  static void DestroyActor(const std::string& name, bool useCache);
  static void DestroyActor(Actor* actor, bool useCache);
  // False for a name without an actor, a new name that is taken, or the same name.
  static bool RenameActor(const std::string& actorName, const std::string& newName);
  static ResourceCache* ResCache();
  static const std::map<std::string, std::unique_ptr<Actor>>& Actors();

  // Where actor nodes go: the world map's root while a map is current. The battle sits below the map in the
  // layers, so whoever owns the map installs the look-up; without one, or when it gives null, nodes are roots.
  using RootLookup = std::function<platform::Transform*()>;
  static void SetActorRootLookup(RootLookup lookup);
  static platform::Transform* ActorRoot();
};

}  // namespace HRX::Act
