/*
 * Runs characters with their attributes, inventories and level groups inside a world fixture. A
 * property change travels from the attribute to the character that owns it, arrives there as
 * message 21, and reaches both the property hook and the registered message functions. Watched
 * records what its hooks receive, so the cases can tell a silent setter from a notifying one.
 * Attributes without an owner appear as well, to show that their changes stop with them.
 */
#include <gtest/gtest.h>

#include "kernel/message_manager.h"
#include "world_fixture.h"

namespace {

using namespace GameEngine;
using Floats = Attribute::Floats;
using hrx::test::WorldTest;

// Records what the hooks of a character receive.
class Watched : public Npc {
 public:
  explicit Watched(std::uint64_t id) : Npc(id) {}
  bool isEnemy(const Actor* other) const override { return other && other->getId() == enemyId; }
  // Only records the delay and does not call the base, so the character stays in place after its
  // hit points reach 0.
  bool die(float delay) override {
    deaths.push_back(delay);
    return true;
  }
  void _notifyPropertyChange(std::int32_t proId, const std::any& val, Character* c) override {
    changes.emplace_back(proId, c);
  }
  // 0 stands for no enemy: the ids given out by the fixture start at 1.
  std::uint64_t enemyId = 0;
  std::vector<float> deaths;
  std::vector<std::pair<std::int32_t, Character*>> changes;
};

class CharacterTest : public WorldTest {
 protected:
  std::shared_ptr<Watched> MakeWatched() {
    auto c = std::make_shared<Watched>(next++);
    // setAttribute ties the attribute to the character; without that tie its changes would not
    // reach the hooks.
    c->setAttribute(std::make_shared<NpcAttribute>());
    return c;
  }
  std::uint64_t next = 1;
};

TEST_F(CharacterTest, RelationsAndMessageFunctions) {
  auto a = MakeWatched();
  auto b = MakeWatched();
  auto enemy = MakeWatched();
  a->enemyId = enemy->getId();
  EXPECT_EQ(a->getRelation(nullptr), CR_Null);
  EXPECT_EQ(a->getRelation(a.get()), CR_Myself);
  EXPECT_EQ(a->getRelation(b.get()), CR_Ally);
  EXPECT_EQ(a->getRelation(enemy.get()), CR_Enemy);

  std::vector<std::string> order;
  a->addMessageFunc([&](Character&, std::int32_t id, const std::any&) { order.push_back("f1:" + std::to_string(id)); });
  // A null function is dropped: the order below has three entries, not four.
  a->addMessageFunc(nullptr);
  a->addMessageFunc([&](Character&, std::int32_t, const std::any&) { order.push_back("f2"); });
  a->addMessageFunc([&](Character&, std::int32_t, const std::any&) { order.push_back("f3"); });
  a->onMessage(MessageManager::MSG_ItemUse, {});
  // Functions run newest first, so the one added first comes last.
  EXPECT_EQ(order, (std::vector<std::string>{"f3", "f2", "f1:12"}));
}

TEST_F(CharacterTest, PropertyChangesReachTheCharacterAsMessages) {
  auto c = MakeWatched();
  // The name is needed for the log line checked below. Setting it adds no entry to changes: the
  // single one counted comes from setMaxHP.
  c->getAttribute()->setName("Ann");
  int messages = 0;
  c->addMessageFunc([&](Character&, std::int32_t id, const std::any&) { messages += id == 21 ? 1 : 0; });
  c->getAttribute()->setMaxHP(100);
  ASSERT_EQ(c->changes.size(), 1u);
  EXPECT_EQ(c->changes[0], std::make_pair(CharacterAttribute::ID_MaxHP, static_cast<Character*>(c.get())));
  EXPECT_EQ(messages, 1);
  EXPECT_EQ(log.Count("CharacterAttribute: Ann 3"), 1);
  // Passing false sets the value silently, so the count of changes stays at 1.
  c->getAttribute()->getProperty<std::uint32_t>(CharacterAttribute::ID_Level)->set(4, false);
  EXPECT_EQ(c->changes.size(), 1u);

  // A changed property of an attribute that is not a character's is an error of the caller.
  ItemAttribute foreign;
  EXPECT_THROW(c->onMessage(21, std::any(foreign.getProperty(ItemAttribute::ID_Stack))), platform::Error);
}

TEST_F(CharacterTest, AttributeDefaultsAndClampedSetters) {
  auto c = MakeWatched();
  CharacterAttribute& attr = *c->getAttribute();
  EXPECT_EQ(attr.getHP(), 1u);
  EXPECT_EQ(attr.getMaxHP(), 4294967295u);
  // As a float the limit is 4294967296, since a float cannot hold 4294967295 and rounds it up.
  EXPECT_EQ(attr.getMaxEP(), 4294967296.0f);
  EXPECT_EQ(attr.getProperty<platform::Vector2>(CharacterAttribute::ID_ActiveRange)->get(false),
            platform::Vector2(10, 360));
  EXPECT_EQ(attr.getSize(), platform::Vector2(-1, -1));
  EXPECT_TRUE(attr.isSelect());
  // Asking for an id the attribute lacks gives null and does not throw.
  for (std::int32_t absent : {160, 1390, 1391, 1920}) EXPECT_EQ(attr.getProperty(absent), nullptr) << absent;

  // The maximum has to come down first: under the default one, 150 would not be clamped.
  attr.setMaxHP(100);
  attr.setHP(150);
  EXPECT_EQ(attr.getHP(), 100u);
  attr.setProperty(CharacterAttribute::ID_HP, Floats{150});  // through the set hook, which clamps
  EXPECT_EQ(attr.getHP(), 100u);
  attr.setProperty(CharacterAttribute::ID_HP, Floats{40});
  EXPECT_EQ(attr.getHP(), 40u);
  EXPECT_TRUE(c->deaths.empty());
  // Reaching 0 calls die once, with a delay of 0; the drop to 40 before it did not.
  attr.setHP(0);
  EXPECT_EQ(c->deaths, std::vector<float>{0});

  attr.setMaxAP(10);
  attr.setAP(20);
  EXPECT_EQ(attr.getAP(), 10u);
  attr.setMaxEXP(10);
  attr.setEXP(20);
  // Experience may pass its maximum, unlike hit points, AP and MP, which are cut to theirs.
  EXPECT_EQ(attr.getEXP(), 20u);
  attr.setMaxMP(5);
  attr.setMP(9);
  EXPECT_EQ(attr.getMP(), 5u);
  attr.setAttackRange(5, 90, 2);
  EXPECT_EQ(attr.getAttackRange(), platform::Vector3(5, 90, 0));
  attr.setName("Bo", false);
  EXPECT_EQ(attr.getName(true), "Bo");
}

TEST_F(CharacterTest, HitBookkeepingAndDeathWithoutACharacter) {
  auto victim = MakeWatched();
  auto attacker = MakeWatched();
  // One call keeps both sides of the hit: the hurt on the victim and the same amount as dealt on
  // the attacker.
  victim->getAttribute()->setHPHurt(30, attacker.get(), false, {});
  EXPECT_EQ(victim->getAttribute()->getHPHurt(), 30);
  EXPECT_EQ(attacker->getAttribute()->getHPHit(), 30);

  // Not yet given to a character: hit points may reach 0 with nobody to die.
  CharacterAttribute loose;
  loose.setHP(0);
  EXPECT_EQ(loose.getHP(), 0u);
}

TEST_F(CharacterTest, PlayersComeWithTheirAttributeAndFiveBoxes) {
  auto player = world->createPlayer("", "", {});
  ASSERT_NE(player->getAttribute(), nullptr);
  EXPECT_EQ(player->getType(), "Player");
  for (std::uint32_t type = 0; type < 5; ++type) {
    ASSERT_TRUE(player->getInventory()->hasItemBox(type));
    EXPECT_EQ(player->getInventory()->getItemBox(type)->getCount(), 128u);
  }
  ItemBox* first = player->getInventory()->getItemBox(0);
  // Asking for an existing type returns the box already there: the requested size of 4 is ignored
  // and a message is logged.
  EXPECT_EQ(player->getInventory()->createItemBox(0, 4), first);
  EXPECT_EQ(first->getCount(), 128u);
  EXPECT_EQ(log.Count("A box of the same type already exists."), 1);
  // The attribute a player is made with is not tied to it: its changes and a fall to 0 hit points reach nobody.
  EXPECT_EQ(player->getAttribute()->getCharacter(), nullptr);
  int messages = 0;
  player->addMessageFunc([&](Character&, std::int32_t id, const std::any&) { messages += id == 21 ? 1 : 0; });
  player->getAttribute()->setMaxHP(7);
  player->getAttribute()->setHP(0, false, {});
  EXPECT_EQ(messages, 0);
  EXPECT_FALSE(player->isDestroy());
}

TEST_F(CharacterTest, ACharacterDestroyedByItsOwnMessageEndsTheWalkSafely) {
  auto player = world->createPlayer("", "", {});
  // Replaces the attribute the player was made with by one that is tied to it, as the change below
  // must reach the player.
  player->setAttribute(std::make_shared<PlayerAttribute>());
  // A weak pointer shows when the player is gone without keeping it alive.
  const std::weak_ptr<BaseObject> watch = player;
  int later = 0;
  player->addMessageFunc([&](Character&, std::int32_t, const std::any&) { ++later; });  // oldest: called last
  // Added last, so it is called first; the older function must then not run at all, which leaves
  // later at 0.
  player->addMessageFunc([&](Character& self, std::int32_t, const std::any&) { world->destroyCharacter(self); });
  ASSERT_EQ(world->getPlayer(player->getId()), player);
  // A raw pointer, valid only while the world holds the player. It dangles after setMaxHP returns
  // and must not be used again.
  CharacterAttribute* attribute = player->getAttribute();
  player.reset();  // the world's collection holds the last reference
  // A property change: the attribute forwards it as message 21, whose function destroys the character and with
  // it the attribute, while both are still on the stack.
  attribute->setMaxHP(50);
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(later, 0);
}

// A level as game code derives it: with its id generator.
class TestLevel : public LevelInstance {
 public:
  TestLevel() { mIdGenerator = std::make_unique<Id>(100); }
};

TEST_F(CharacterTest, LevelGroupsAndCharacterLists) {
  TestLevel level;
  // Id 0 asks the generator for the next number, here its start of 100; 7 is taken as given, and a
  // second 7 throws.
  EXPECT_EQ(level.createGroup(0)->getId(), 100u);
  auto seven = level.createGroup(7);
  EXPECT_EQ(seven->getId(), 7u);
  EXPECT_THROW(level.createGroup(7), platform::DuplicateKey);
  seven->add(3);
  seven->getCharacterList()[3] = true;
  // Adding a member again must not reset its flag, which was set to true in between.
  seven->add(3);
  EXPECT_TRUE(seven->getCharacterList()[3]);
  level.destroyGroup(7);
  // The shared pointer keeps the group readable after the level has dropped it, so its destroyed
  // state can be checked.
  EXPECT_TRUE(seven->isDestroy());
  EXPECT_EQ(level.getCharacterGroup(7), nullptr);

  auto player = world->createPlayer("", "", {});
  CharacterManager characters;
  // A manager made after the player lists it already, without being told of it.
  EXPECT_EQ(characters.getCharacterList().size(), 1u);
  // With the same arguments, the point shape selects nobody, while the fan shape finds the player
  // itself.
  EXPECT_TRUE(characters.getCharacterList(player.get(), CR_Myself, SA_Point, {}, {}, {}, 0, 0, false).empty());
  auto mine = characters.getCharacterList(player.get(), CR_Myself, SA_Fan, {}, {}, {}, 0, 0, false);
  ASSERT_EQ(mine.size(), 1u);
  EXPECT_EQ(mine[0], player);

  // On a client the world's level counts, whatever the actor's own.
  auto own = std::make_shared<TestLevel>();
  player->setLevelInstance(own);
  EXPECT_EQ(player->getLevelInstance(), nullptr);
  engine->setServer(true);
  EXPECT_EQ(player->getLevelInstance(), own);
}

}  // namespace
