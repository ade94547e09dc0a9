/*
 * Runs the life of actors, characters and players, and spreads property changes to triggers. A
 * property message reaches a character, is traced back through the property's group to the
 * character that owns it, and touches the triggers that match; the message functions run after
 * that. A level does the same for its own triggers, and the manager lists characters from the
 * object manager's collections. Callbacks may change or destroy what is being walked, so the walks
 * work on copies or recheck their bounds.
 */
#include "kernel/world/character.h"

#include <algorithm>

#include "kernel/engine.h"
#include "kernel/message_manager.h"
#include "kernel/trigger_manager.h"
#include "kernel/world.h"
#include "kernel/world/item.h"
#include "kernel/world/object_manager.h"
#include "platform/core/error.h"

namespace GameEngine {

namespace {
constexpr std::uint32_t kPlayerBoxes = 5;
constexpr std::uint16_t kPlayerBoxSlots = 128;
}  // namespace

void Actor::destroy() {
  mLevelInstance.reset();
  if (mTarget) {
    mTarget->destroy();
    mTarget = nullptr;
  }
  // A message walk still running on this actor then finds the list empty and the object destroyed,
  // and ends.
  mMessageFuncs.clear();
  SceneObject::destroy();
}

std::shared_ptr<LevelInstance> Actor::getLevelInstance() const {
  Engine* engine = Engine::getSingletonPtr();
  // A server actor's level is held weakly, so this gives null once the level is gone.
  if (engine && engine->isServer()) return mLevelInstance.lock();
  auto* world = engine ? dynamic_cast<World*>(engine->getWorld()) : nullptr;
  return world ? world->getCurrentLevelInstance() : nullptr;
}

CharacterRelation Actor::getRelation(const Actor* c) const {
  if (!c) return CR_Null;
  if (c == this) return CR_Myself;
  // Whatever isEnemy does not claim is an ally, so this method yields only null, myself, enemy or
  // ally, never the other relations of the enum.
  return isEnemy(c) ? CR_Enemy : CR_Ally;
}

Character::Character(std::uint64_t id) : Actor(id), mInventory(std::make_shared<Inventory>(this)) {}

Character::~Character() {
  // The inventory and the attribute are shared and may outlive the character, so both must lose
  // their pointer to it. After destroy both members are null and nothing is left to do here.
  if (mInventory) mInventory->forgetOwner();
  // The attribute may have been tied to another character since; only a tie to this one is cut.
  if (auto* attr = getAttribute(); attr && attr->getCharacter() == this) attr->setCharacter(nullptr);
}

void Character::destroy() {
  mTriggers.clear();
  if (mInventory) {
    mInventory->destroy();
    mInventory = nullptr;
  }
  if (mAttribute) {
    // Untied first, so the attribute does not point at a character that is being torn down. The
    // pointer is cleared below, which makes the base class's own attribute step do nothing.
    if (auto* attr = getAttribute()) attr->setCharacter(nullptr);
    mAttribute->destroy();
    mAttribute = nullptr;
  }
  if (mTriggerListener) {
    mTriggerListener->destroy();
    mTriggerListener = nullptr;
  }
  Actor::destroy();
}

void Character::update(float timeElapsed) {
  // Both parts are called directly, because the scene object's update covers only the
  // representation and the base object's only the attribute.
  if (mRepresent) mRepresent->update(timeElapsed);
  if (mAttribute) mAttribute->update(timeElapsed);
}

void Character::setAttribute(std::shared_ptr<CharacterAttribute> attr) {
  // Thrown before anything changes, so the character keeps the attribute it had.
  if (!attr) throw platform::MissingObject("Character::setAttribute: no attribute");
  attr->setCharacter(this);
  mAttribute = std::move(attr);
}

void Character::onMessage(std::int32_t id, const std::any& data) {
  // A message function or trigger may destroy this character (through the world); it lives until the walk ends.
  const std::shared_ptr<BaseObject> keepAlive = weak_from_this().lock();
  if (id == MessageManager::MSG_CharacterProperty) {
    // The cast matches only a std::any holding exactly a PropertyBase pointer; other payloads skip
    // the triggers and go on to the message functions.
    if (const auto* property = std::any_cast<PropertyBase*>(&data); property && *property) {
      PropertyGroup* group = (*property)->getParent();
      auto* owner = group ? dynamic_cast<CharacterAttribute*>(group->getAttribute()) : nullptr;
      // A property without a group passes with a null owner; one whose group belongs to another
      // kind of attribute is an error.
      if (group && !owner) throw platform::Error("property " + (*property)->getName() + " is not a character's");
      _notifyPropertyChange((*property)->getId(), data, owner ? owner->getCharacter() : nullptr);
    }
  }
  // Newest first; a function may add others, which wait for the next message.
  for (std::size_t i = mMessageFuncs.size(); i-- > 0;) {
    if (isDestroy()) break;  // a destroyed character hears no more
    // The list may have shrunk during a call. With three functions the walk goes 2, 1, 0; a fourth
    // added by function 2 lands at index 3, which is already behind the walk.
    if (i >= mMessageFuncs.size()) continue;
    // Copied, because the call may grow or clear the list and so destroy the element it was
    // started from.
    const OnMessageFunc func = mMessageFuncs[i];
    if (func) func(*this, id, data);
  }
}

void Character::_notifyPropertyChange(std::int32_t proId, const std::any& val, Character* c) {
  // A copy: a touch may change the list, and destroy this character or the one that changed.
  const std::vector<std::shared_ptr<TriggerCharacter>> triggers = mTriggers;
  const std::shared_ptr<BaseObject> keepSelf = weak_from_this().lock();
  const std::shared_ptr<BaseObject> keepChanged = c ? c->weak_from_this().lock() : nullptr;
  for (const std::shared_ptr<TriggerCharacter>& trigger : triggers) {
    if (isDestroy()) break;
    if (!trigger || trigger->getPropertyId() != proId) continue;
    // Without permission for others, a trigger answers only to a change of its own object.
    if (!trigger->isAllowOther() && static_cast<BaseObject*>(trigger->getObject().get()) != c) continue;
    // Set ahead of the relation test, so a trigger turned down there still holds the character
    // that changed last.
    trigger->setCharacter(c);
    // CR_Null on the trigger means no filter. With a filter, a null character never matches, since
    // its relation is CR_Null.
    if (trigger->getRelation() != CR_Null && trigger->getRelation() != getRelation(c)) continue;
    trigger->touch();
  }
}

void Character::beHit(const std::any& data, EventHit* hit) {
  if (mOnBeHitFunc) mOnBeHitFunc(data, hit);
}

void Character::_notifyItemUse(Item* item, bool val) {
  if (val) {
    mUsingItems.push_back(item);
    return;
  }
  // An item in use twice is listed twice and needs two removals; an item not listed is ignored.
  auto it = std::find(mUsingItems.begin(), mUsingItems.end(), item);
  if (it != mUsingItems.end()) mUsingItems.erase(it);
}

Player::Player(std::uint64_t id) : Character(id) {
  mType = PlayerFactory::FACTORY_TYPE_NAME;
  // Not tied to the player here: a player made by type name hears nothing of its attribute until one is given to it
  // with setAttribute.
  mAttribute = std::make_shared<PlayerAttribute>();
  mIsCastShadows = true;
  mIsAutoFindPath = true;
  // Makes box types 0 to 4 with 128 slots each, in the inventory the Character constructor has
  // already made.
  for (std::uint32_t type = 0; type < kPlayerBoxes; ++type) mInventory->createItemBox(type, kPlayerBoxSlots);
}

void Player::destroy() {
  mOpponents.clear();
  Character::destroy();
}

std::shared_ptr<CharacterGroup> LevelInstance::createGroup(std::uint64_t id) {
  // Only id 0 needs the generator; a level without one can still create groups under explicit ids.
  if (id == 0) {
    if (!mIdGenerator) throw platform::MissingObject("LevelInstance: the level has no id generator");
    id = mIdGenerator->generateNewId(0);
  }
  // Generated ids are checked too, and a duplicate leaves the existing group untouched.
  if (mGroupList.contains(id)) throw platform::DuplicateKey("group " + std::to_string(id) + " exists");
  auto group = std::make_shared<CharacterGroup>(this, id);
  mGroupList.emplace(id, group);
  return group;
}

std::shared_ptr<CharacterGroup> LevelInstance::getCharacterGroup(std::uint64_t id) const {
  auto it = mGroupList.find(id);
  return it == mGroupList.end() ? nullptr : it->second;
}

void LevelInstance::destroyGroup(std::uint64_t id) {
  auto it = mGroupList.find(id);
  if (it == mGroupList.end()) return;
  // Destroyed before it is erased, so others who share the group find it inert.
  it->second->destroy();
  mGroupList.erase(it);
}

std::shared_ptr<Character> LevelInstance::getCharacter(std::uint64_t id) const {
  // Searches the level's players only; an NPC's id gives null.
  auto it = mPlayerList.find(id);
  return it == mPlayerList.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<Actor>> LevelInstance::getCharacterList() const {
  std::vector<std::shared_ptr<Actor>> list;
  for (const auto& [id, player] : mPlayerList) list.push_back(player);
  return list;
}

void LevelInstance::_notifyPropertyChange(PropertyBase& pro) {
  // Matches are gathered first and touched afterwards, because a touch may change the trigger map
  // and invalidate its iterators; the shared pointers keep the gathered triggers alive.
  std::vector<std::shared_ptr<TriggerLevel>> watching;
  for (const auto& [id, trigger] : mTriggerList) {
    // The type name must match exactly, so a trigger derived from TriggerLevel under another name
    // is passed over.
    if (!trigger || trigger->getType() != TriggerLevelFactory::FACTORY_TYPE_NAME) continue;
    auto level = std::dynamic_pointer_cast<TriggerLevel>(trigger);
    if (level && level->getPropertyId() == pro.getId()) watching.push_back(std::move(level));
  }
  for (const std::shared_ptr<TriggerLevel>& trigger : watching) trigger->touch();
}

std::vector<std::shared_ptr<Actor>> CharacterManager::getCharacterList() const {
  std::vector<std::shared_ptr<Actor>> list;
  ObjectManager* objects = ObjectManager::getSingletonPtr();
  if (!objects) return list;
  for (const char* type : {"Player", "Npc"}) {
    const auto* collection = objects->findObjectCollection(type);
    if (!collection) continue;
    for (const auto& [id, object] : *collection) {
      // Objects that are not actors are left out.
      if (auto actor = std::dynamic_pointer_cast<Actor>(object)) list.push_back(std::move(actor));
    }
  }
  return list;
}

std::vector<std::shared_ptr<Actor>> CharacterManager::getCharacterList(Actor* c, CharacterRelation relation,
                                                                       SearchAreaType type, platform::Vector3 val,
                                                                       platform::Vector3 offset,
                                                                       platform::Vector3 rotate, std::int32_t randNum,
                                                                       std::uint8_t npcGrp, bool includeDie) const {
  std::vector<std::shared_ptr<Actor>> list;
  // For example, CR_Myself with SA_Sphere returns c alone, CR_Enemy with SA_Sphere returns
  // nothing, and CR_Myself with SA_Point ends here with an empty list.
  if (type == SA_None || type == SA_Point) return list;
  if (relation == CR_Myself && c) {
    // The lock gives null for an actor that no shared pointer owns, and the list then stays empty.
    if (auto self = std::dynamic_pointer_cast<Actor>(c->weak_from_this().lock())) list.push_back(std::move(self));
  }
  // The area search over other characters belongs to the damage rules' geometry, which the kernel does not have.
  return list;
}

}  // namespace GameEngine
