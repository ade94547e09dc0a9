// The registry of every world-model object, keyed by factory type name and then by 64-bit id. It makes and destroys
// the objects through one factory per type name, owns them, and once per frame loads new objects and updates loaded
// ones. One re-entrant lock guards the maps; every call comes from the main thread. The world owns the manager.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "kernel/creator.h"
#include "kernel/singleton.h"
#include "kernel/utilities.h"
#include "kernel/world/base_object.h"
#include "kernel/world/object_collection.h"
#include "platform/core/ordered_map.h"

namespace GameEngine {

class ObjectManager : public Singleton<ObjectManager> {
 public:
  // Walked in the order the objects were registered.
  using Collection = ObjectCollection;
  using ObjectMap = platform::OrderedMap<std::string, Collection>;

  ObjectManager();
  ~ObjectManager() override;

  // With a new id from the generator, drawn even when creation fails.
  std::shared_ptr<BaseObject> createObject(const std::string& type, const std::any& data = {});
  // None when the type has no factory (reported) or the id is taken (logged).
  std::shared_ptr<BaseObject> createObject(std::uint64_t id, const std::string& type, const std::any& data = {});
  // Takes the object out of its map, then destroys it through its factory.
  void destroyObject(std::uint64_t id, const std::string& type);
  // The object, or none; it stays valid while it is registered (share it through shared_from_this to keep it).
  BaseObject* getObject(std::uint64_t id, const std::string& type);
  // The first object under this id, in the order of the type names.
  BaseObject* getObject(std::uint64_t id);
  // The map of a type name, made when missing; callers walk it without the lock.
  Collection& getObjectCollection(const std::string& typeName);
  // The map of a type name, or none; nothing is made.
  const Collection* findObjectCollection(const std::string& typeName) const;
  ObjectMap& getObjectMap() { return mObjectMap; }
  Creator* getCreator() const { return mCreator.get(); }
  Id& getIdGenerator() { return mIdGenerator; }
  static ObjectManager* getSingletonPtr() { return ms_Singleton; }
  // How many per-frame passes have started.
  std::uint64_t getPassCount() const { return mPassCount; }

  // Loads what is new, then updates what is loaded: objects destroyed, flagged need-unload or manual get neither.
  void update(float timeElapsed);
  // Destroys every object once, then the factories.
  void destroy() override;

 private:
  static inline ObjectManager* ms_Singleton = nullptr;

  // The map of a type name, made when missing; the caller holds the lock. There are few type names, so they are
  // compared in turn rather than hashed.
  Collection& collectionOf(const std::string& typeName);

  ObjectMap mObjectMap;
  std::shared_ptr<Creator> mCreator;
  Mutex mMutex{&mObjectMap};
  Id mIdGenerator{100};
  std::uint64_t mPassCount = 0;
};

}  // namespace GameEngine
