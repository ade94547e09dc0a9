/*
 * Turns requests for players, NPCs, items and scene objects into calls on the object manager,
 * which finds objects by id and type name. By data id, a record makes the attribute and then fills
 * the new object. By type and resource name, the object is made without a record, and NPCs and
 * scene objects may also get a represent from the platform. Overloads without an object id pass 0
 * down to createObject. Lookups by id go straight to the manager, while lookups by dog id or data
 * id walk a type's whole collection.
 */
#include "kernel/world.h"

#include "kernel/data_manager.h"
#include "kernel/exception.h"
#include "kernel/platform.h"
#include "kernel/rules/condition.h"
#include "kernel/rules/damage.h"
#include "kernel/world/character.h"
#include "kernel/world/item.h"
#include "kernel/world/object_manager.h"

namespace GameEngine {

namespace {
// A registered object, shared, as the class of its kind.
template <typename T>
std::shared_ptr<T> Shared(BaseObject* object) {
  // Locking the object's own weak reference joins the existing ownership; a second shared_ptr
  // built from the raw pointer would delete the object twice. An object of another class, or one
  // whose last owner is gone, gives null.
  return object ? std::dynamic_pointer_cast<T>(object->weak_from_this().lock()) : nullptr;
}
}  // namespace

World::World()
    : mObjectMgr(std::make_unique<ObjectManager>()),
      mConditionMgr(std::make_unique<ConditionManager>()),
      mDamageMgr(std::make_unique<DamageManager>()),
      mDamageRuleMgr(std::make_unique<DamageRuleManager>()),
      mNode(std::make_shared<SceneNode>()) {}

// Defined here because deleting through the unique_ptr members needs the complete manager types,
// which the header only forward-declares.
World::~World() = default;

void World::destroy() {
  mLoadFunList.clear();
  mLoadedObjects.clear();
  if (mNode) mNode->destroy();
  if (mConditionMgr) mConditionMgr->destroy();
  if (mDamageMgr) mDamageMgr->destroy();
  if (mDamageRuleMgr) mDamageRuleMgr->destroy();
  // Comes after the node and the other managers, so the object manager is still intact while they
  // tear down. The managers stay allocated until the destructor runs.
  if (mObjectMgr) mObjectMgr->destroy();
  AllocatedObject::destroy();
}

std::shared_ptr<BaseObject> World::createObject(std::uint64_t id, const std::string& type, const std::any& data) {
  if (!mObjectMgr) return nullptr;
  // Since 0 stands for "choose an id", a caller cannot ask for an object with the id 0.
  return id == 0 ? mObjectMgr->createObject(type, data) : mObjectMgr->createObject(id, type, data);
}

template <typename Object, typename AttributeType>
std::shared_ptr<Object> World::createFromData(std::uint64_t id, std::uint32_t dataId, const std::any& data,
                                              std::uint32_t table, const std::string& typeName, const char* kind,
                                              const char* source) {
  // Record and attribute are both settled before the object is created, so bad data leaves no
  // half-made object in the manager.
  DataManager* tables = DataManager::getSingletonPtr();
  std::shared_ptr<Data> record = tables ? tables->getData(table, dataId) : nullptr;
  if (!record) {
    GE_EXCEPT(ERR_ITEM_NOT_FOUND, std::string(kind) + " data with id '" + std::to_string(dataId) + "' not found.",
              source);
    return nullptr;
  }
  // A record that makes another kind of attribute does not hand it over.
  auto attribute = std::dynamic_pointer_cast<AttributeType>(record->create(dataId));
  if (!attribute) {
    GE_EXCEPT(ERR_INTERNAL_ERROR, std::string(kind) + " attribute with id '" + std::to_string(dataId) + "' is null!",
              source);
    return nullptr;
  }
  // Null when creation fails or when the manager returns an object of a class other than Object.
  auto object = std::dynamic_pointer_cast<Object>(createObject(id, typeName, data));
  if (!object) return nullptr;
  // The attribute goes in first, so the record's apply receives an object that already has it.
  object->setAttribute(attribute);
  record->apply(object.get());
  return object;
}

std::shared_ptr<Player> World::createPlayer(std::uint32_t dataId, const std::any& data) {
  return createPlayer(std::uint64_t{0}, dataId, data);
}

std::shared_ptr<Player> World::createPlayer(std::uint64_t id, std::uint32_t dataId, const std::any& data) {
  // The record must make a PlayerAttribute; another kind is reported just like a missing
  // attribute.
  return createFromData<Player, PlayerAttribute>(id, dataId, data, DataManager::ID_PLAYER, "Player", "Player",
                                                 "World::createPlayer");
}

std::shared_ptr<Player> World::createPlayer(const std::string& type, const std::string& resName,
                                            const std::any& data) {
  return createPlayer(std::uint64_t{0}, type, resName, data);
}

std::shared_ptr<Player> World::createPlayer(std::uint64_t id, const std::string& type, const std::string& resName,
                                            const std::any& data) {
  return std::dynamic_pointer_cast<Player>(createObject(id, "Player", data));
}

void World::destroyPlayer(std::uint64_t id) {
  if (mObjectMgr) mObjectMgr->destroyObject(id, "Player");
}

std::shared_ptr<Player> World::getPlayer(std::uint64_t id) {
  return mObjectMgr ? Shared<Player>(mObjectMgr->getObject(id, "Player")) : nullptr;
}

namespace {
// The first character of a type's map that passes `match`.
template <typename Object, typename Match>
std::shared_ptr<Object> FindIn(ObjectManager* objects, const std::string& type, bool skipDestroyed, Match match) {
  if (!objects) return nullptr;
  // A linear walk in the collection's own order: when several objects match, the first one reached
  // is returned.
  for (const auto& [id, object] : objects->getObjectCollection(type)) {
    // The collection's key is not relied on alone: an entry must be non-null and report the very
    // type name asked for.
    if (!object || object->getType() != type) continue;
    // getNpcByDogId asks for this skip; the player search and getNpcByDataId do not, so they can
    // still return an object whose isDestroy() is true.
    if (skipDestroyed && object->isDestroy()) continue;
    auto typed = std::dynamic_pointer_cast<Object>(object);
    if (typed && match(*typed)) return typed;
  }
  return nullptr;
}

bool HasDogId(const Character& c, std::uint32_t id) {
  const CharacterAttribute* attr = c.getAttribute();
  // A character without an attribute matches no id, not even 0.
  return attr && attr->getDogId() == id;
}
}  // namespace

std::shared_ptr<Player> World::getPlayerByDogId(std::uint32_t id) {
  auto found = FindIn<Player>(mObjectMgr.get(), "Player", false, [&](const Player& p) { return HasDogId(p, id); });
  // A miss is reported through GE_EXCEPT, so use this where the player is expected to exist.
  if (!found) {
    GE_EXCEPT(ERR_ITEM_NOT_FOUND, "Player with dogId '" + std::to_string(id) + "' not found.",
              "World::getPlayerByDogId");
  }
  return found;
}

std::shared_ptr<Npc> World::createNpc(std::uint32_t dataId, const std::any& data) {
  return createNpc(std::uint64_t{0}, dataId, data);
}

std::shared_ptr<Npc> World::createNpc(std::uint64_t id, std::uint32_t dataId, const std::any& data) {
  return createFromData<Npc, NpcAttribute>(id, dataId, data, DataManager::ID_NPC, "Npc", "Npc", "World::createNpc");
}

std::shared_ptr<Npc> World::createNpc(const std::string& type, const std::string& resName, const std::any& data) {
  return createNpc(std::uint64_t{0}, type, resName, data);
}

// Gives up quietly when the resource name is empty, or when there is no engine, platform or
// represent; the object then simply stays without one.
void World::attachRepresent(SceneObject& object, const std::string& type, const std::string& resName) {
  if (resName.empty()) return;
  Engine* engine = Engine::getSingletonPtr();
  IPlatform* host = engine ? engine->getPlatform() : nullptr;
  BaseRepresent* represent = host ? host->createRepresent(type, resName) : nullptr;
  if (!represent) return;
  // The parent is set first, so the represent already knows its object when the object receives
  // it.
  represent->setParent(&object);
  object.setRepresent(represent);
}

std::shared_ptr<Npc> World::createNpc(std::uint64_t id, const std::string& type, const std::string& resName,
                                      const std::any& data) {
  // The object is registered as "Npc" whatever `type` says, which is what lets getNpc and
  // destroyNpc find it; `type` just selects the represent.
  auto npc = std::dynamic_pointer_cast<Npc>(createObject(id, "Npc", data));
  if (npc) attachRepresent(*npc, type, resName);
  return npc;
}

void World::destroyNpc(std::uint64_t id) {
  if (mObjectMgr) mObjectMgr->destroyObject(id, "Npc");
}

std::shared_ptr<Npc> World::getNpc(std::uint64_t id) {
  return mObjectMgr ? Shared<Npc>(mObjectMgr->getObject(id, "Npc")) : nullptr;
}

std::shared_ptr<Npc> World::getNpcByDogId(std::uint32_t id) {
  auto found = FindIn<Npc>(mObjectMgr.get(), "Npc", true, [&](const Npc& n) { return HasDogId(n, id); });
  if (!found) {
    GE_EXCEPT(ERR_ITEM_NOT_FOUND, "Npc with dogId '" + std::to_string(id) + "' not found.", "World::getNpcByDogId");
  }
  return found;
}

std::shared_ptr<Npc> World::getNpcByDataId(std::uint32_t id) {
  auto found = FindIn<Npc>(mObjectMgr.get(), "Npc", false, [&](const Npc& n) {
    // NPCs made from the same record share this id, so the result is one of possibly many.
    // Attribute and record may each be null, and such an NPC is passed over.
    const Attribute* attr = n.getAttributeBase();
    return attr && attr->getData() && attr->getData()->getId() == id;
  });
  if (!found) {
    GE_EXCEPT(ERR_ITEM_NOT_FOUND, "Npc with dataId '" + std::to_string(id) + "' not found.",
              "World::getNpcByDataId");
  }
  return found;
}

void World::destroyCharacter(const Character& c) {
  // The character's own type name picks the collection, so one call serves players and NPCs.
  if (mObjectMgr) mObjectMgr->destroyObject(c.getId(), c.getType());
}

std::shared_ptr<Item> World::createItem(std::uint32_t dataId, const std::any& data) {
  return createItem(std::uint64_t{0}, dataId, data);
}

std::shared_ptr<Item> World::createItem(std::uint64_t id, std::uint32_t dataId, const std::any& data) {
  return createFromData<Item, ItemAttribute>(id, dataId, data, DataManager::ID_ITEM, "Item", "Item",
                                             "World::createItem");
}

std::shared_ptr<Item> World::createItem(const std::string& type, const std::string& resName, const std::any& data) {
  return createItem(std::uint64_t{0}, type, resName, data);
}

std::shared_ptr<Item> World::createItem(std::uint64_t id, const std::string& type, const std::string& resName,
                                        const std::any& data) {
  return std::dynamic_pointer_cast<Item>(createObject(id, "Item", data));
}

void World::destroyItem(std::uint64_t id) {
  if (mObjectMgr) mObjectMgr->destroyObject(id, "Item");
}

std::shared_ptr<Item> World::getItem(std::uint64_t id) {
  return mObjectMgr ? Shared<Item>(mObjectMgr->getObject(id, "Item")) : nullptr;
}

std::shared_ptr<SceneObject> World::createSceneObject(const std::string& type, const std::string& resName,
                                                      const std::any& data) {
  return createSceneObject(std::uint64_t{0}, type, resName, data);
}

std::shared_ptr<SceneObject> World::createSceneObject(std::uint64_t id, const std::string& type,
                                                      const std::string& resName, const std::any& data) {
  auto object = std::dynamic_pointer_cast<SceneObject>(createObject(id, "SceneObject", data));
  if (!object) return nullptr;
  // A "Node" gets no represent: with the resName "spawn", its scene node is named "spawn" and the
  // object is returned.
  if (type == "Node") {
    object->getNode()->setName(resName);
    return object;
  }
  attachRepresent(*object, type, resName);
  // Returned even if attachRepresent found nothing to attach, so a non-null result does not prove
  // that there is a represent.
  return object;
}

void World::destroySceneObject(std::uint64_t id) {
  if (mObjectMgr) mObjectMgr->destroyObject(id, "SceneObject");
}

std::shared_ptr<SceneObject> World::getSceneObject(std::uint64_t id) {
  return mObjectMgr ? Shared<SceneObject>(mObjectMgr->getObject(id, "SceneObject")) : nullptr;
}

bool World::frameStarted(FrameEvent evt) {
  // Objects advance by the time since the previous frame; without a manager the frame still counts
  // as handled.
  if (mObjectMgr) mObjectMgr->update(evt.timeSinceLastFrame);
  return true;
}

}  // namespace GameEngine
