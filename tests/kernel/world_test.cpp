/*
 * Runs the world and its object manager through the fixture's engine: ids and factories, the load
 * and update pass, creation from data records, look-ups, representations and teardown. Each pass
 * is started by Tick, and the counting doubles below show afterwards which calls an object
 * received. Failures are checked twice, by the null result and by the text in the fixture's log.
 * The counting factory is not registered by default, so a test adds it before it asks for a
 * "Counting" object.
 */
#include <gtest/gtest.h>

#include "kernel/engine_platform.h"
#include "world_fixture.h"

namespace {

using namespace GameEngine;
using hrx::test::RecordOf;
using hrx::test::WorldTest;

// Counts the calls the object manager makes.
class CountingObject : public SceneObject {
 public:
  // The type string must equal the factory's getType() and the name passed to createObject and
  // destroyObject, since objects are kept and looked up per type.
  explicit CountingObject(std::uint64_t id) : SceneObject(id) { mType = "Counting"; }
  void load() override {
    ++loads;
    // The base load still runs after counting, so the object goes through its normal change to
    // loaded.
    SceneObject::load();
  }
  void update(float timeElapsed) override {
    ++updates;
    // The hook is empty unless a test sets it, and calling an empty std::function would throw.
    if (onUpdate) onUpdate();
  }
  int loads = 0;
  int updates = 0;
  std::function<void()> onUpdate;
};

class CountingFactory : public IFactory {
 public:
  std::string getType() const override { return "Counting"; }
  std::shared_ptr<AllocatedObject> createInstance(std::uint64_t id, const std::any&) override {
    return std::make_shared<CountingObject>(id);
  }
  // Only numeric ids are supported here; a request by string id gets null.
  std::shared_ptr<AllocatedObject> createInstance(const std::string&, const std::any&) override { return nullptr; }
  void destroyInstance(const std::shared_ptr<AllocatedObject>& obj) override { obj->destroy(); }
};

class TestRepresent : public BaseRepresent {
 public:
  void load(bool, float) override { ++loads; }
  void unload(float) override { ++unloads; }
  int loads = 0;
  int unloads = 0;
};

// A host that makes representations.
class RepresentingHost : public EnginePlatform {
 public:
  // The host keeps ownership and gives out a raw pointer. Each representation sits in its own
  // unique_ptr, so its address stays valid when the vector grows, and its counters can still be
  // read after the scene object is destroyed.
  BaseRepresent* createRepresent(const std::string& type, const std::string& name) override {
    asked.push_back(type + ":" + name);
    made.push_back(std::make_unique<TestRepresent>());
    return made.back().get();
  }
  std::vector<std::string> asked;
  std::vector<std::unique_ptr<TestRepresent>> made;
};

// An id of 0 means that the manager draws one itself. The cast is unchecked, so "Counting" must
// come from CountingFactory; a null result stays null.
std::shared_ptr<CountingObject> Counting(ObjectManager& objects, std::uint64_t id = 0) {
  return std::static_pointer_cast<CountingObject>(id ? objects.createObject(id, "Counting")
                                                     : objects.createObject("Counting"));
}

TEST_F(WorldTest, WorldIsTheSecondFrameListener) {
  ASSERT_EQ(engine->getListeners().size(), 2u);
  EXPECT_EQ(engine->getListeners()[1], static_cast<IFrame*>(world));
  EXPECT_EQ(log.Count("Factory for type 'Player' registered."), 0);  // logged before the fixture listened
  EXPECT_TRUE(objects->getCreator()->hasFactory("SceneObject"));
  EXPECT_TRUE(objects->getCreator()->hasFactory("Item"));
  EXPECT_FALSE(objects->getCreator()->hasFactory("Npc"));
}

TEST_F(WorldTest, IdsCountFromAHundredAndStayUniquePerType) {
  EXPECT_EQ(world->createPlayer("", "", {})->getId(), 100u);
  EXPECT_EQ(world->createSceneObject("", "", {})->getId(), 101u);
  // An id given by the caller does not move the counter: after 100 and 101, the item below still
  // draws 102, although 5 was used in between.
  ASSERT_NE(objects->createObject(5, "Player"), nullptr);
  EXPECT_EQ(objects->createObject(5, "Player"), nullptr);
  EXPECT_EQ(log.Count("A object of id 5[Player] already exists."), 1);
  EXPECT_EQ(log.lines.back().level, LML_CRITICAL);
  // The same id is free under another type, because uniqueness holds per type and not across the
  // whole manager.
  EXPECT_NE(objects->createObject(5, "SceneObject"), nullptr);
  EXPECT_EQ(objects->createObject("Item")->getId(), 102u);

  EXPECT_EQ(world->createNpc("", "", {}), nullptr);
  EXPECT_EQ(log.Count("Can not find factory with type=Npc"), 1);
  // The player map came first, so it wins the look-up by id alone.
  EXPECT_EQ(objects->getObject(5)->getType(), "Player");
  EXPECT_EQ(objects->getObject(999), nullptr);
}

TEST_F(WorldTest, PassLoadsNewObjectsAndUpdatesLoadedOnes) {
  objects->getCreator()->addFactory(std::make_shared<CountingFactory>());
  auto plain = Counting(*objects);
  auto manual = Counting(*objects);
  manual->setManual(true);
  auto leaving = Counting(*objects);
  leaving->setNeedUnload(true);
  // The pass that loads an object does not update it as well. Three ticks therefore give one load
  // and two updates, while manual objects and those waiting to unload get neither.
  Tick(0.1);
  EXPECT_EQ(plain->loads, 1);
  EXPECT_EQ(plain->updates, 0);
  Tick(0.1);
  Tick(0.1);
  EXPECT_EQ(plain->loads, 1);
  EXPECT_EQ(plain->updates, 2);
  for (const auto& idle : {manual, leaving}) {
    EXPECT_EQ(idle->loads, 0);
    EXPECT_EQ(idle->updates, 0);
  }
}

TEST_F(WorldTest, ObjectsMadeOrDestroyedDuringThePassAreSafe) {
  objects->getCreator()->addFactory(std::make_shared<CountingFactory>());
  auto first = Counting(*objects);
  auto second = Counting(*objects);
  Tick(0.1);
  std::shared_ptr<CountingObject> born;
  // Changes the manager's collections in the middle of its own walk, with one insertion and one
  // removal. The hook may run again in the next pass: the check on born keeps it to one new
  // object, and the repeated destroy then names an id that is already gone.
  first->onUpdate = [&] {
    if (!born) born = Counting(*objects);
    objects->destroyObject(second->getId(), "Counting");
  };
  // Clears the other object's hook, not its own, so no callable is destroyed while it is still
  // running.
  second->onUpdate = [&] { first->onUpdate = nullptr; };
  Tick(0.1);
  EXPECT_EQ(log.Count("when iterate"), 0);
  EXPECT_TRUE(second->isDestroy());
  EXPECT_EQ(born->loads, 0);  // seen by the next pass
  Tick(0.1);
  EXPECT_EQ(born->loads, 1);
}

TEST_F(WorldTest, DestroyObjectTakesItOutBeforeDestroying) {
  auto object = world->createSceneObject("", "", {});
  const std::uint64_t id = object->getId();
  // No object has this id, so the call must simply do nothing.
  objects->destroyObject(12345, "SceneObject");
  world->destroySceneObject(id);
  EXPECT_TRUE(object->isDestroy());
  EXPECT_EQ(world->getSceneObject(id), nullptr);
}

TEST_F(WorldTest, TearDownDestroysEveryObjectOnce) {
  auto player = world->createPlayer("", "", {});
  auto item = MakeItem(7, 1, 1);
  // One object sits in an inventory and another belongs to nobody; teardown has to reach both.
  ASSERT_TRUE(player->getInventory()->addItem(item, 0));
  auto loose = world->createSceneObject("", "", {});
  world->destroy();
  EXPECT_TRUE(player->isDestroy());
  EXPECT_TRUE(item->isDestroy());
  EXPECT_TRUE(loose->isDestroy());
  EXPECT_EQ(Singleton<ObjectManager>::getSingletonPtr(), nullptr);
  // The singleton pointer is already cleared here, but the fixture's own pointer to the manager is
  // still read.
  EXPECT_TRUE(objects->getObjectMap().empty());
}

TEST_F(WorldTest, CreatingFromDataHandsTheRecordsAttributeOver) {
  EXPECT_EQ(world->createPlayer(std::uint32_t{77}, {}), nullptr);
  EXPECT_EQ(log.Count("Player data with id '77' not found."), 1);
  // The record is looked up before anything is created, so a missing one leaves no half-made
  // player behind.
  EXPECT_EQ(objects->getObjectCollection("Player").size(), 0u);

  auto record = AddRecord<PlayerAttribute>(DataManager::ID_PLAYER, 77);
  auto player = world->createPlayer(std::uint32_t{77}, {});
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->getId(), 100u);  // the failed call drew no id
  EXPECT_EQ(record->applied, player.get());
  EXPECT_EQ(player->getAttribute()->getCharacter(), player.get());
  EXPECT_EQ(player->getAttribute()->getProperty<std::uint32_t>(Attribute::ID_DataId)->get(false), 77u);

  // A record that makes the wrong kind of attribute hands nothing over.
  AddRecord<ItemAttribute>(DataManager::ID_NPC, 9);
  EXPECT_EQ(world->createNpc(std::uint32_t{9}, {}), nullptr);
  // This test adds no Npc factory, which would also give null, so the message tells which cause it
  // was.
  EXPECT_EQ(log.Count("Npc attribute with id '9' is null!"), 1);

  auto itemRecord = AddRecord<ItemAttribute>(DataManager::ID_ITEM, 5);
  auto item = world->createItem(std::uint32_t{5}, {});
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->getAttribute()->getItem(), item.get());
}

TEST_F(WorldTest, LookUpsByDogIdAndDataId) {
  objects->getCreator()->addFactory(std::make_shared<hrx::test::FactoryOf<Npc>>("Npc"));
  AddRecord<NpcAttribute>(DataManager::ID_NPC, 40);
  auto player = world->createPlayer("", "", {});
  player->getAttribute()->setDogId(3);
  auto npc = world->createNpc(std::uint32_t{40}, {});
  ASSERT_NE(npc, nullptr);
  // Player and npc share dogId 3 on purpose: each look-up must search its own type only.
  npc->getAttribute()->setDogId(3);

  EXPECT_EQ(world->getPlayerByDogId(3), player);
  EXPECT_EQ(world->getNpcByDogId(3), npc);
  EXPECT_EQ(world->getNpcByDataId(40), npc);
  // Destroyed directly and not through the manager, yet the look-up must stop returning it.
  npc->destroy();
  player->destroy();
  EXPECT_EQ(world->getNpcByDogId(3), nullptr);
  EXPECT_EQ(log.Count("Npc with dogId '3' not found."), 1);
  EXPECT_EQ(world->getPlayerByDogId(4), nullptr);
  EXPECT_EQ(log.Count("Player with dogId '4' not found."), 1);
}

TEST_F(WorldTest, SceneObjectsGetANodeNameOrARepresentation) {
  RepresentingHost host;
  engine->setPlatform(&host);
  auto node = world->createSceneObject("Node", "camp", {});
  EXPECT_EQ(node->getNode()->getName(), "camp");
  auto bare = world->createSceneObject("Tree", "", {});
  EXPECT_EQ(bare->getRepresent(), nullptr);
  auto tree = world->createSceneObject("Tree", "oak", {});
  // One request in total: the "Node" type only names its node, and an empty name asks the host for
  // nothing.
  EXPECT_EQ(host.asked, std::vector<std::string>{"Tree:oak"});
  ASSERT_NE(tree->getRepresent(), nullptr);
  EXPECT_EQ(tree->getRepresent()->getParent(), tree.get());

  auto* represent = static_cast<TestRepresent*>(tree->getRepresent());
  tree->load();
  tree->load();
  EXPECT_EQ(represent->loads, 1);
  tree->unload();
  tree->unload();
  EXPECT_EQ(represent->unloads, 1);
  // Loaded once more so that destroying has something to unload, which takes the count from 1 to
  // 2.
  tree->load();
  tree->setPosition(1, 2, 3);
  EXPECT_EQ(tree->getPosition(), platform::Vector3(1, 2, 3));
  world->destroySceneObject(tree->getId());
  EXPECT_EQ(represent->unloads, 2);
  EXPECT_TRUE(tree->isAutoDestroy());
  // The host is a local of this test while the engine belongs to the fixture, so the engine must
  // let go of it before it goes out of scope.
  engine->setPlatform(nullptr);
}

TEST_F(WorldTest, ObjectsWithoutAnAttributeAnswerNoProperty) {
  auto object = world->createSceneObject("", "", {});
  Attribute::Floats vals{1};
  const PropertyType* type = nullptr;
  bool hasVal = false;
  EXPECT_FALSE(object->getProperty(CharacterAttribute::ID_HP, vals, type, hasVal, false, {}));
  // Without an attribute the write is dropped silently.
  object->setProperty(CharacterAttribute::ID_HP, {5}, nullptr, "", "");
  EXPECT_EQ(type, nullptr);

  auto player = world->createPlayer("", "", {});
  EXPECT_TRUE(player->getProperty(CharacterAttribute::ID_MaxHP, vals, type, hasVal, false, {}));
  EXPECT_EQ(type, &TypeOf<std::uint32_t>());
  // Reset first, because the successful call left it set; only then does the null below show that
  // an unknown id writes no type.
  type = nullptr;
  EXPECT_FALSE(player->getProperty(4242, vals, type, hasVal, false, {}));
  EXPECT_EQ(type, nullptr);
  // Values travel as floats and are converted to the property's own type, so 50 comes back as an
  // unsigned integer.
  player->setProperty(CharacterAttribute::ID_MaxHP, {50}, nullptr, "", "");
  EXPECT_EQ(player->getAttribute()->getMaxHP(), 50u);
}

}  // namespace
