/*
 * Creates, finds, updates and destroys world objects, kept in one collection per type name.
 * Factories chosen by that name build and tear down the instances, while the collections share
 * ownership of them. Creating and destroying raise an error while update gathers its lists,
 * because both change the collections being walked. Once destroy has dropped the creator,
 * createObject returns null and destroyObject does nothing.
 */
#include "kernel/world/object_manager.h"

#include "kernel/exception.h"
#include "kernel/log_manager.h"
#include "kernel/pool_util.h"
#include "kernel/world/character.h"
#include "kernel/world/item.h"

namespace GameEngine {

namespace {
// Holds the manager's lock for a scope.
class Locked {
 public:
  // Tying the lock to the scope releases it on early returns and exceptions too.
  explicit Locked(Mutex& m) : mMutex(m) { ThreadDefines::FLARE_LOCK_MUTEX(mMutex); }
  ~Locked() { ThreadDefines::FLARE_UNLOCK_MUTEX(mMutex); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  Mutex& mMutex;
};
}  // namespace

ObjectManager::ObjectManager() : mCreator(std::make_shared<Creator>()) {
  ms_Singleton = this;
  mCreator->addFactory(std::make_shared<SceneObjectFactory>());
  mCreator->addFactory(std::make_shared<ItemFactory>());
  mCreator->addFactory(std::make_shared<PlayerFactory>());
}

ObjectManager::~ObjectManager() {
  // A manager made later has replaced the pointer, and an older one going away must not clear it.
  if (ms_Singleton == this) ms_Singleton = nullptr;
}

std::shared_ptr<BaseObject> ObjectManager::createObject(const std::string& type, const std::any& data) {
  return createObject(mIdGenerator.generateNewId(0), type, data);
}

std::shared_ptr<BaseObject> ObjectManager::createObject(std::uint64_t id, const std::string& type,
                                                        const std::any& data) {
  if (mIsIterate) GE_EXCEPT(ERR_INTERNAL_ERROR, "Can not create object when iterate!", "ObjectManager::createObject");
  IFactory* factory = mCreator ? mCreator->getFactory(type) : nullptr;
  if (!factory) return nullptr;
  Locked lock(mMutex);
  Collection& objects = collectionOf(type);
  // Ids must be unique only within a type. Checking before the factory runs means a duplicate
  // builds no instance.
  if (objects.Contains(id)) {
    if (LogManager* logs = LogManager::getSingletonPtr()) {
      logs->logMessage(LML_CRITICAL, "A object of id " + std::to_string(id) + "[" + type + "] already exists.",
                       "ObjectManager::createObject");
    }
    return nullptr;
  }
  // A factory that yields something other than a world object registers nothing.
  auto object = std::dynamic_pointer_cast<BaseObject>(factory->createInstance(id, data));
  if (!object) return nullptr;
  objects.Add(id, object);
  return object;
}

void ObjectManager::destroyObject(std::uint64_t id, const std::string& type) {
  if (mIsIterate) GE_EXCEPT(ERR_INTERNAL_ERROR, "Can not destroy object when iterate!", "ObjectManager::destroyObject");
  IFactory* factory = mCreator ? mCreator->getFactory(type) : nullptr;
  if (!factory) return;
  Locked lock(mMutex);
  Collection& objects = collectionOf(type);
  const auto* entry = objects.Find(id);
  if (!entry) return;
  // Find's pointer ends with the erase, so this copy keeps the object alive for destroyInstance.
  std::shared_ptr<BaseObject> object = *entry;
  objects.Erase(id);
  factory->destroyInstance(object);
}

BaseObject* ObjectManager::getObject(std::uint64_t id, const std::string& type) {
  Locked lock(mMutex);
  return collectionOf(type).Get(id);
}

BaseObject* ObjectManager::getObject(std::uint64_t id) {
  Locked lock(mMutex);
  // Different types may use the same id; the first collection in map order that has it answers.
  for (const auto& [type, objects] : mObjectMap) {
    if (BaseObject* object = objects.Get(id)) return object;
  }
  return nullptr;
}

// Adds an empty collection for an unknown name, so even getObject can grow the map. Callers hold
// the lock.
ObjectManager::Collection& ObjectManager::collectionOf(const std::string& typeName) {
  for (auto& [name, objects] : mObjectMap) {
    if (name == typeName) return objects;
  }
  return mObjectMap.Add(typeName, Collection());
}

ObjectManager::Collection& ObjectManager::getObjectCollection(const std::string& typeName) {
  Locked lock(mMutex);
  return collectionOf(typeName);
}

const ObjectManager::Collection* ObjectManager::findObjectCollection(const std::string& typeName) const {
  // Goes through the const map, so an unknown name adds no collection, unlike in
  // getObjectCollection.
  return mObjectMap.Find(typeName);
}

void ObjectManager::update(float timeElapsed) {
  Locked lock(mMutex);
  ++mPassCount;
  using Objects = ListPool<std::shared_ptr<BaseObject>>;
  Objects::List* loaded = Objects::Get();
  Objects::List* toLoad = Objects::Get();
  mIsIterate = true;
  for (const auto& [type, objects] : mObjectMap) {
    for (const auto& [id, object] : objects) {
      if (object->isDestroy() || object->isNeedUnload()) continue;
      if (object->isLoaded()) {
        loaded->push_back(object);
      } else if (!object->isManual()) {
        toLoad->push_back(object);
      }
    }
  }
  // Cleared before any object is called, so update and load may create and destroy objects. One
  // created there is in neither list and waits for the next pass.
  mIsIterate = false;
  // The lists hold the objects, so one destroyed by another's call stays valid; it gets no call of its own.
  for (const auto& object : *loaded) {
    if (!object->isDestroy()) object->update(timeElapsed);
  }
  for (const auto& object : *toLoad) {
    if (!object->isDestroy()) object->load();
  }
  Objects::Release(loaded);
  Objects::Release(toLoad);
}

void ObjectManager::destroy() {
  // Gathered first, so that an object's destroy cannot disturb the walk over the collections or
  // free an object still waiting its turn.
  std::vector<std::shared_ptr<BaseObject>> all;
  for (const auto& [type, objects] : mObjectMap) {
    for (const auto& [id, object] : objects) {
      if (object) all.push_back(object);
    }
  }
  for (const auto& object : all) {
    if (!object->isDestroy()) object->destroy();
  }
  mObjectMap.Clear();
  if (mCreator) {
    mCreator->destroy();
    mCreator = nullptr;
  }
  Singleton<ObjectManager>::destroy();
}

}  // namespace GameEngine
