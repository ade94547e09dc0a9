// The kernel's actor model: actors (scene objects with a target, a level and message functions), characters (with
// an attribute, an inventory, character triggers and hit callbacks), players and NPCs, the character groups and the
// level instance of a running level, and the character manager that lists characters. Game code derives its own
// kinds from these bases and overrides the hooks, most of which do nothing here. Main thread.
#pragma once

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kernel/utilities.h"
#include "kernel/world/base_object.h"
#include "kernel/world/object_attributes.h"

namespace GameEngine {

class CharacterGroup;
class EventHit;
class Inventory;
class Item;
class LevelInstance;
class Trigger;
class TriggerCharacter;
class TriggerListener;

enum CharacterRelation : std::int32_t {
  CR_Null = 0,
  CR_Myself = 1,
  CR_Enemy = 2,
  CR_Ally = 3,
  CR_Neutral = 4,
  CR_Team = 5,
  CR_Attack = 6,
  CR_Kill = 7,
  CR_Lock = 8,
  CR_Parent = 9,
  CR_All = 10,
};

enum LevelState : std::int32_t { LS_None = 0, LS_Init = 1, LS_Ready = 2, LS_Start = 3, LS_End = 4, LS_Run = 5, LS_Pause = 6 };

// How the damage rules search for targets.
enum SearchAreaType : std::int32_t { SA_None = 0, SA_Point = 1, SA_Fan = 2, SA_Rect = 3, SA_Sphere = 4, SA_Chain = 5 };

class Actor : public SceneObject {
 public:
  using OnMessageFunc = platform::Delegate<void(Character& character, std::int32_t id, const std::any& data)>;

  explicit Actor(std::uint64_t id) : SceneObject(id) {}

  void destroy() override;
  const std::shared_ptr<Target>& getTarget() const { return mTarget; }
  // On a server the actor's own level; on a client the world's current one.
  std::shared_ptr<LevelInstance> getLevelInstance() const;
  void setLevelInstance(const std::shared_ptr<LevelInstance>& level) { mLevelInstance = level; }
  virtual bool isEnemy(const Actor* other) const { return false; }
  CharacterRelation getRelation(const Actor* c) const;
  void addMessageFunc(OnMessageFunc func) { mMessageFuncs.push_back(std::move(func)); }

 protected:
  std::shared_ptr<Target> mTarget;  // owned
  std::weak_ptr<LevelInstance> mLevelInstance;
  std::vector<OnMessageFunc> mMessageFuncs;  // called newest first
};

class Character : public Actor {
 public:
  using OnBeHit = platform::Delegate<void(const std::any& data, EventHit* hit)>;

  static constexpr float mcPathStep = 3.0f;

  explicit Character(std::uint64_t id);
  ~Character() override;

  void destroy() override;
  // The representation, then the attribute.
  void update(float timeElapsed) override;
  // Ties the attribute to this character.
  void setAttribute(std::shared_ptr<CharacterAttribute> attr) override;
  // Message 21 with a property reaches the character's triggers; every message reaches the message functions.
  void onMessage(std::int32_t id, const std::any& data) override;
  virtual void _notifyPropertyChange(std::int32_t proId, const std::any& val, Character* c);
  virtual bool getProperty(std::int32_t index, float& val, bool isInit, const std::any& data) { return true; }
  virtual void setProperty(std::int32_t index, float val, DamageRule* rule) {}
  using BaseObject::getProperty;
  using BaseObject::setProperty;
  virtual bool die(float delay) { return true; }
  virtual void beHit(const std::any& data, EventHit* hit);
  virtual void setInSafeArea(bool val) { mIsInSafeArea = val; }
  virtual void clear() {}

  CharacterAttribute* getAttribute() const { return dynamic_cast<CharacterAttribute*>(mAttribute.get()); }
  Inventory* getInventory() const { return mInventory.get(); }
  TriggerListener* getTriggerListener() const { return mTriggerListener.get(); }
  void setTriggerListener(std::shared_ptr<TriggerListener> l) { mTriggerListener = std::move(l); }
  std::shared_ptr<CharacterGroup> getLinkGroup() const { return mLinkGroup.lock(); }
  void setLinkGroup(const std::shared_ptr<CharacterGroup>& grp) { mLinkGroup = grp; }
  bool isVisitor() const { return mIsVisitor; }
  void setVisitor(bool val) { mIsVisitor = val; }
  bool isInSafeArea() const { return mIsInSafeArea; }
  const std::shared_ptr<Target>& getTarget() const { return mOwnTarget; }
  bool setTarget(std::shared_ptr<Target> t) {
    mOwnTarget = std::move(t);
    return true;
  }
  bool isDie() const { return false; }
  void setBeHitFunc(OnBeHit func) { mOnBeHitFunc = std::move(func); }
  // Kept by the item side: true appends, false removes the first occurrence.
  void _notifyItemUse(Item* item, bool val);
  const std::vector<Item*>& getUsingItems() const { return mUsingItems; }
  std::vector<std::shared_ptr<TriggerCharacter>>& getTriggers() { return mTriggers; }

 protected:
  std::shared_ptr<TriggerListener> mTriggerListener;  // owned
  OnBeHit mOnBeHitFunc;
  bool mIsAutoFindPath = false;
  std::vector<Item*> mUsingItems;  // taken out by each item as it goes
  std::vector<std::shared_ptr<Item>> mEquipmentList;
  std::shared_ptr<Inventory> mInventory;  // owned
  std::shared_ptr<Target> mOwnTarget;     // the character's own target; not destroyed with it
  std::vector<std::shared_ptr<TriggerCharacter>> mTriggers;
  bool mIsVisitor = false;
  bool mIsInSafeArea = false;
  std::weak_ptr<CharacterGroup> mLinkGroup;
};

class Npc : public Character {
 public:
  explicit Npc(std::uint64_t id) : Character(id) { mType = "Npc"; }
};

class Player : public Character {
 public:
  explicit Player(std::uint64_t id);

  void destroy() override;
  void clear() override { mOpponents.clear(); }
  virtual void zeroClock() {}

  const std::vector<std::weak_ptr<Player>>& getOpponentList() const { return mOpponents; }
  void addOpponent(const std::shared_ptr<Player>& p) { mOpponents.push_back(p); }
  std::shared_ptr<Character> getLevelBinder() const { return mLevelBinder.lock(); }
  void setLevelBinder(const std::shared_ptr<Character>& c) { mLevelBinder = c; }
  std::shared_ptr<Character> getLevelTarget() const { return mLevelTarget.lock(); }
  void setLevelTarget(const std::shared_ptr<Character>& c) { mLevelTarget = c; }
  bool isCheat() const { return mIsCheat; }
  void setCheat(bool val) { mIsCheat = val; }

 protected:
  std::vector<std::weak_ptr<Player>> mOpponents;
  std::weak_ptr<Character> mLevelBinder;
  std::weak_ptr<Character> mLevelTarget;
  bool mIsCheat = false;
};

class CharacterGroup : public AllocatedObject {
 public:
  using OnCharacterFunc = platform::Delegate<void(CharacterGroup& group)>;

  CharacterGroup(LevelInstance* inst, std::uint64_t id) : mId(id), mParent(inst) {}

  void add(std::uint64_t id) { mCharacters.emplace(id, false); }
  std::map<std::uint64_t, bool>& getCharacterList() { return mCharacters; }
  std::uint64_t getId() const { return mId; }
  void destroy() override {
    mCharacters.clear();
    AllocatedObject::destroy();
  }

 protected:
  std::uint64_t mId;
  LevelInstance* mParent;  // not owned
  std::map<std::uint64_t, bool> mCharacters;
  OnCharacterFunc mFunc;
};

// A running level: its groups, players and triggers. The derived level makes the id generator and sets the state.
class LevelInstance : public AllocatedObject {
 public:
  LevelState getState() const { return mState; }
  // A new group under `id`, or under a new id for 0; an id in use raises DuplicateKey.
  std::shared_ptr<CharacterGroup> createGroup(std::uint64_t id);
  std::shared_ptr<CharacterGroup> getCharacterGroup(std::uint64_t id) const;
  void destroyGroup(std::uint64_t id);
  std::shared_ptr<Character> getCharacter(std::uint64_t id) const;
  std::vector<std::shared_ptr<Actor>> getCharacterList() const;
  virtual void exit(Character* c) {}
  // A change of the level attribute: touches the level triggers that watch that property.
  virtual void _notifyPropertyChange(PropertyBase& pro);

 protected:
  std::uint64_t mId = 0;
  std::string mType;
  std::shared_ptr<LevelAttribute> mAttribute;
  LevelState mState = LS_None;
  std::unique_ptr<Id> mIdGenerator;
  std::map<std::uint64_t, std::shared_ptr<CharacterGroup>> mGroupList;
  std::map<std::uint64_t, std::shared_ptr<Player>> mPlayerList;
  std::map<std::uint32_t, std::shared_ptr<Trigger>> mTriggerList;
};

class CharacterManager : public Singleton<CharacterManager> {
 public:
  // Every player, then every NPC, of the object manager.
  std::vector<std::shared_ptr<Actor>> getCharacterList() const;
  // Only c itself for CR_Myself over an area; otherwise nothing.
  std::vector<std::shared_ptr<Actor>> getCharacterList(Actor* c, CharacterRelation relation, SearchAreaType type,
                                                       platform::Vector3 val, platform::Vector3 offset,
                                                       platform::Vector3 rotate, std::int32_t randNum,
                                                       std::uint8_t npcGrp, bool includeDie) const;
};

class PlayerFactory : public IFactory {
 public:
  static inline const std::string FACTORY_TYPE_NAME = "Player";
  static inline const std::string DEFAULT_RESOURCE;

  std::string getType() const override { return FACTORY_TYPE_NAME; }
  std::shared_ptr<AllocatedObject> createInstance(std::uint64_t id, const std::any& data) override {
    return std::make_shared<Player>(id);
  }
  std::shared_ptr<AllocatedObject> createInstance(const std::string& name, const std::any& data) override {
    return nullptr;
  }
  void destroyInstance(const std::shared_ptr<AllocatedObject>& obj) override {
    if (obj) obj->destroy();
  }
};

class NpcFactory {
 public:
  static inline const std::string FACTORY_TYPE_NAME = "Npc";
  static inline const std::string DEFAULT_RESOURCE;
};

}  // namespace GameEngine
