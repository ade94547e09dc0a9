// The world model's root: the engine root's second frame listener. It owns the object manager, the condition and
// damage managers and the root scene
// node, creates, finds and destroys players, NPCs, items and scene objects (from data records or by type name), and
// runs the object manager's pass at each frame start. Main thread.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kernel/engine.h"
#include "kernel/frame.h"
#include "kernel/timer.h"
#include "kernel/utilities.h"
#include "kernel/world/base_object.h"

namespace GameEngine {

// Declarations are enough for the pointers below; code that uses or deletes these types must
// include their own headers, as world.cpp does.
class ConditionManager;
class DamageManager;
class DamageRuleManager;
class Item;
class LevelInstance;
class Npc;
class ObjectManager;
class Player;

// The values rise in declaration order with gaps between them, so steps can be compared by number
// and a new one can be put between two others without renumbering.
enum CreateStepType : std::int32_t {
  CS_None = 0,
  CS_Level = 1,
  CS_Paging = 5,
  CS_Sort = 10,
  CS_Page = 15,
  CS_Object = 40,
  CS_Finish = 100,
};

// The world as its users see it. Players, NPCs and items can be made from a data record or from a
// type and resource name, scene objects just from the latter, and each way exists with and without
// an explicit object id. In World, creation gives null on failure.
class IWorld {
 public:
  virtual ~IWorld() = default;
  // dataId is a record's key, not an object id. std::any accepts nearly every value, so
  // createPlayer(5, 7) compiles and means data id 5 with 7 as the data, not object id 5 with data
  // id 7.
  virtual std::shared_ptr<Player> createPlayer(std::uint32_t dataId, const std::any& data) = 0;
  virtual std::shared_ptr<Player> createPlayer(std::uint64_t id, std::uint32_t dataId, const std::any& data) = 0;
  virtual std::shared_ptr<Player> createPlayer(const std::string& type, const std::string& resName,
                                               const std::any& data) = 0;
  virtual std::shared_ptr<Player> createPlayer(std::uint64_t id, const std::string& type, const std::string& resName,
                                               const std::any& data) = 0;
  // Takes the object id, as do the other destroy calls with an id; a data id or dog id does not
  // fit here.
  virtual void destroyPlayer(std::uint64_t id) = 0;
  virtual std::shared_ptr<Player> getPlayer(std::uint64_t id) = 0;
  // Compares the dog id held in the character's attribute, so the cost grows with the number of
  // players.
  virtual std::shared_ptr<Player> getPlayerByDogId(std::uint32_t id) = 0;
  virtual std::shared_ptr<Npc> createNpc(std::uint32_t dataId, const std::any& data) = 0;
  virtual std::shared_ptr<Npc> createNpc(std::uint64_t id, std::uint32_t dataId, const std::any& data) = 0;
  virtual std::shared_ptr<Npc> createNpc(const std::string& type, const std::string& resName,
                                         const std::any& data) = 0;
  virtual std::shared_ptr<Npc> createNpc(std::uint64_t id, const std::string& type, const std::string& resName,
                                         const std::any& data) = 0;
  virtual void destroyNpc(std::uint64_t id) = 0;
  virtual std::shared_ptr<Npc> getNpc(std::uint64_t id) = 0;
  // World passes over NPCs whose isDestroy() is true here, but not in getNpcByDataId.
  virtual std::shared_ptr<Npc> getNpcByDogId(std::uint32_t id) = 0;
  virtual std::shared_ptr<Npc> getNpcByDataId(std::uint32_t id) = 0;
  // Uses the id and type name that the character reports, so the caller need not know its kind.
  virtual void destroyCharacter(const Character& c) = 0;
  virtual std::shared_ptr<Item> createItem(std::uint32_t dataId, const std::any& data) = 0;
  virtual std::shared_ptr<Item> createItem(std::uint64_t id, std::uint32_t dataId, const std::any& data) = 0;
  virtual std::shared_ptr<Item> createItem(const std::string& type, const std::string& resName,
                                           const std::any& data) = 0;
  virtual std::shared_ptr<Item> createItem(std::uint64_t id, const std::string& type, const std::string& resName,
                                           const std::any& data) = 0;
  virtual void destroyItem(std::uint64_t id) = 0;
  virtual std::shared_ptr<Item> getItem(std::uint64_t id) = 0;
  // In World, the type "Node" makes resName the name of the object's scene node; for other types
  // the two select a represent.
  virtual std::shared_ptr<SceneObject> createSceneObject(const std::string& type, const std::string& resName,
                                                         const std::any& data) = 0;
  virtual std::shared_ptr<SceneObject> createSceneObject(std::uint64_t id, const std::string& type,
                                                         const std::string& resName, const std::any& data) = 0;
  virtual void destroySceneObject(std::uint64_t id) = 0;
  virtual std::shared_ptr<SceneObject> getSceneObject(std::uint64_t id) = 0;
  // The caller gets a share, so the level instance stays alive while it is held, even if the world
  // moves on to another.
  virtual std::shared_ptr<LevelInstance> getCurrentLevelInstance() = 0;
};

// Joins the object calls of IWorld with the frame calls of IFrame. The managers and the root node
// exist from construction on. destroy() tears them down but does not delete them; that happens in
// the destructor, which does not call destroy() itself, so the owner must do so first.
class World : public AllocatedObject, public IWorld, public IFrame {
 public:
  World();
  ~World() override;

  // Empties the load lists, destroys the root node, then the object manager with every object.
  void destroy() override;

  // With id 0, a new id from the object manager.
  std::shared_ptr<BaseObject> createObject(std::uint64_t id, const std::string& type, const std::any& data);

  std::shared_ptr<Player> createPlayer(std::uint32_t dataId, const std::any& data) override;
  std::shared_ptr<Player> createPlayer(std::uint64_t id, std::uint32_t dataId, const std::any& data) override;
  std::shared_ptr<Player> createPlayer(const std::string& type, const std::string& resName,
                                       const std::any& data) override;
  std::shared_ptr<Player> createPlayer(std::uint64_t id, const std::string& type, const std::string& resName,
                                       const std::any& data) override;
  void destroyPlayer(std::uint64_t id) override;
  std::shared_ptr<Player> getPlayer(std::uint64_t id) override;
  std::shared_ptr<Player> getPlayerByDogId(std::uint32_t id) override;
  std::shared_ptr<Npc> createNpc(std::uint32_t dataId, const std::any& data) override;
  std::shared_ptr<Npc> createNpc(std::uint64_t id, std::uint32_t dataId, const std::any& data) override;
  std::shared_ptr<Npc> createNpc(const std::string& type, const std::string& resName, const std::any& data) override;
  std::shared_ptr<Npc> createNpc(std::uint64_t id, const std::string& type, const std::string& resName,
                                 const std::any& data) override;
  void destroyNpc(std::uint64_t id) override;
  std::shared_ptr<Npc> getNpc(std::uint64_t id) override;
  std::shared_ptr<Npc> getNpcByDogId(std::uint32_t id) override;
  std::shared_ptr<Npc> getNpcByDataId(std::uint32_t id) override;
  void destroyCharacter(const Character& c) override;
  std::shared_ptr<Item> createItem(std::uint32_t dataId, const std::any& data) override;
  std::shared_ptr<Item> createItem(std::uint64_t id, std::uint32_t dataId, const std::any& data) override;
  std::shared_ptr<Item> createItem(const std::string& type, const std::string& resName,
                                   const std::any& data) override;
  std::shared_ptr<Item> createItem(std::uint64_t id, const std::string& type, const std::string& resName,
                                   const std::any& data) override;
  void destroyItem(std::uint64_t id) override;
  std::shared_ptr<Item> getItem(std::uint64_t id) override;
  std::shared_ptr<SceneObject> createSceneObject(const std::string& type, const std::string& resName,
                                                 const std::any& data) override;
  std::shared_ptr<SceneObject> createSceneObject(std::uint64_t id, const std::string& type, const std::string& resName,
                                                 const std::any& data) override;
  void destroySceneObject(std::uint64_t id) override;
  std::shared_ptr<SceneObject> getSceneObject(std::uint64_t id) override;
  // Null while no level instance is set.
  std::shared_ptr<LevelInstance> getCurrentLevelInstance() override { return mLevelInstance; }

  // The object manager's pass with the frame time.
  bool frameStarted(FrameEvent evt) override;
  // The world does its work at the start of a frame, so this phase and the next just report true.
  bool frameRenderingQueued(FrameEvent) override { return true; }
  bool frameEnded(FrameEvent) override { return true; }

  // World keeps ownership. The pointer stays valid until the destructor, though after destroy()
  // the manager behind it has been torn down.
  ObjectManager* getObjectManager() const { return mObjectMgr.get(); }
  // No share is handed out, so a caller must not keep the pointer beyond the world's life.
  SceneNode* getRootNode() const { return mNode.get(); }

 protected:
  // The first identifier from this generator is 100, then 101, as the value is read before it is
  // counted up. createObject takes its new ids from the object manager instead.
  Id mIdGenerator{100};
  // Declared ahead of the other managers and the node, so C++ deletes it after them, which matches
  // the order in destroy(). Keep it first when adding members that refer to objects.
  std::unique_ptr<ObjectManager> mObjectMgr;
  std::unique_ptr<ConditionManager> mConditionMgr;
  std::unique_ptr<DamageManager> mDamageMgr;
  // The damage rules' factory goes with the damage manager: both the damages and the rule texts make rules.
  std::unique_ptr<DamageRuleManager> mDamageRuleMgr;
  std::string mSceneName;
  std::shared_ptr<LevelInstance> mLevelInstance;
  std::shared_ptr<LevelInstance> mLevelLast;
  std::shared_ptr<SceneNode> mNode;
  std::shared_ptr<TimerEvent> mMusicTimer;
  // Callbacks can hold captured state, so destroy() empties this list before it touches nodes or
  // managers.
  std::vector<Engine::onLoading> mLoadFunList;
  // Ids rather than pointers, so being listed here keeps no object alive.
  std::vector<std::uint64_t> mLoadedObjects;
  std::int32_t mLoadCount = 0;
  float mLoadPercent = 0;
  bool mIsCollected = false;
  CreateStepType mStep = CS_None;

 private:
  // A player, NPC or item from a record of its table: the record makes the attribute and fills the object.
  template <typename Object, typename AttributeType>
  std::shared_ptr<Object> createFromData(std::uint64_t id, std::uint32_t dataId, const std::any& data,
                                         std::uint32_t table, const std::string& typeName, const char* kind,
                                         const char* source);
  // The represent gets the object's plain address as its parent, which gives it no share in the
  // object's ownership.
  void attachRepresent(SceneObject& object, const std::string& type, const std::string& resName);
};

}  // namespace GameEngine
