/*
 * Checks triggers from creation to saving: the manager's ids and kinds, the true and false paths
 * of touch(), the actions and damages they start, and the characters and levels that touch them.
 * Many tests use Controlled(), whose check reads the fixture's passing flag, so flipping the flag
 * between two touches moves the trigger from one path to the other. The callback notes in calls
 * which path ran. Delayed actions and damages take effect in Tick(), so those tests touch first
 * and tick afterwards.
 */
#include <gtest/gtest.h>

#include "kernel/rules/timed_event.h"
#include "kernel/trigger_manager.h"
#include "kernel/utilities.h"
#include "rules_fixture.h"

namespace {

using namespace GameEngine;
using hrx::test::Fighter;
using hrx::test::RulesTest;

// A character trigger whose relation, count and others flag the game sets.
class WatchTrigger : public TriggerCharacter {
 public:
  explicit WatchTrigger(std::uint64_t id) : TriggerCharacter(id) {}
  void set(CharacterRelation relation, std::int32_t count, bool allowOther) {
    mRelation = relation;
    mCount = count;
    mIsAllowOther = allowOther;
  }
};

// An action that records being executed and with what.
class Action : public Event {
 public:
  // Acts on itself unless a test turns that off. The list is borrowed and must outlive the action.
  Action(std::int32_t id, float delay, std::vector<std::any>* runs) : Event(id, EVE_ACTION, delay), mRuns(runs) {
    mIsMyself = true;
  }

 protected:
  void abortImpl() override {}
  // Keeps the data the action was started with; for a trigger's action that is a Trigger pointer.
  void executeImpl() override { mRuns->push_back(mData); }

 private:
  std::vector<std::any>* mRuns;
};

class TriggerTest : public RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    triggers = TriggerManager::getSingletonPtr();
  }
  // A UI trigger whose conditions pass while `passing` is set.
  std::shared_ptr<Trigger> Controlled() {
    // In a fresh test the first trigger made here gets id 100, which the log checks rely on.
    auto t = triggers->createTrigger("UI", 0);
    // Reads the flag at each touch, so a test can change the outcome after the trigger is made.
    t->setCheckFunc([this](Trigger&) { return passing; });
    t->setFunc([this](Trigger&, bool active) { calls.push_back(active); });
    return t;
  }
  TriggerManager* triggers = nullptr;
  bool passing = true;
  std::vector<bool> calls;
};

TEST_F(TriggerTest, TheManagerMakesTriggersByKindWithIdsFrom100) {
  auto first = triggers->createTrigger("UI", 7);
  // The local id may repeat; the manager's own id is what tells triggers apart.
  auto second = triggers->createTrigger("UI", 7);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->getId(), 100u);
  EXPECT_EQ(second->getId(), 101u);
  EXPECT_EQ(first->getLocalId(), 7u);
  // An explicit id that is taken gives null and one log line, and the existing trigger stays.
  EXPECT_EQ(triggers->createTrigger(100, "UI", 0), nullptr);
  EXPECT_EQ(log.Count("A trigger of id '100' already exists."), 1);
  // The manager makes no level triggers, so this kind gives null just like an unknown name;
  // neither logs a duplicate id.
  EXPECT_EQ(triggers->createTrigger("Level", 0), nullptr);
  EXPECT_EQ(triggers->createTrigger("Nothing", 0), nullptr);
  EXPECT_EQ(log.Count("already exists"), 1);

  const std::pair<const char*, const char*> kinds[] = {
      {"UI", typeid(TriggerUI).name()}, {"Character", typeid(TriggerCharacter).name()},
      {"Box", typeid(TriggerBox).name()}, {"Sphere", typeid(TriggerSphere).name()}};
  for (const auto& [kind, type] : kinds) {
    auto t = triggers->createTrigger(kind, 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getType(), kind);
    // Through a reference to a polymorphic class, typeid gives the type that was really made.
    const Trigger& made = *t;
    EXPECT_STREQ(typeid(made).name(), type);
  }

  triggers->destroyTrigger(*first);
  EXPECT_TRUE(first->isDestroy());
  EXPECT_EQ(triggers->getTrigger(100), nullptr);
  // An id already destroyed and one never used are both ignored, and trigger 101 is untouched.
  triggers->destroyTrigger(100);
  triggers->destroyTrigger(999);
  EXPECT_NE(triggers->getTrigger(101), nullptr);
}

TEST_F(TriggerTest, TouchRunsTheTruePathOnceUntilItFails) {
  auto t = Controlled();
  EXPECT_TRUE(t->touch());
  EXPECT_TRUE(t->IsActive());
  EXPECT_TRUE(t->touch());  // active already: nothing runs
  EXPECT_EQ(calls, std::vector<bool>{true});
  EXPECT_EQ(log.Count("Trigger touch: true 100"), 1);

  passing = false;
  EXPECT_FALSE(t->touch());
  EXPECT_FALSE(t->IsActive());
  // The false path runs the same callback, this time with false.
  EXPECT_EQ(calls, (std::vector<bool>{true, false}));
  EXPECT_EQ(log.Count("Trigger touch: false 100"), 1);
  EXPECT_FALSE(t->touch());  // inactive and failing: nothing
  EXPECT_EQ(calls.size(), 2u);

  passing = true;
  // Now each passing touch runs the true path, even when the trigger is already active.
  t->setIgnoreActive(true);
  t->touch();
  t->touch();
  EXPECT_EQ(calls, (std::vector<bool>{true, false, true, true}));
}

// An on-active callback may destroy its own trigger, on the true path and on the false one; the callback runs on
// with what it captured.
TEST_F(TriggerTest, AnActiveCallbackMayDestroyItsOwnTrigger) {
  for (bool becomesActive : {true, false}) {
    passing = true;
    auto t = Controlled();
    if (!becomesActive) {
      // The false path needs an active trigger, because an inactive one that fails runs nothing.
      t->touch();
      passing = false;
    }
    const std::string note = "destroyed by its own on-active callback";
    std::vector<std::string> heard;
    // Captures the note by value, so it lives inside the very callback that destroying the trigger
    // drops.
    t->setFunc([this, note, &heard](Trigger& self, bool) {
      triggers->destroyTrigger(self);
      heard.push_back(note);
    });
    t->touch();
    EXPECT_EQ(heard, std::vector<std::string>{note}) << becomesActive;
    // The test's pointer keeps the trigger readable after the manager has let go of it.
    EXPECT_TRUE(t->isDestroy());
    EXPECT_EQ(triggers->getTrigger(t->getId()), nullptr);
  }
}

TEST_F(TriggerTest, AMaximumEndsTheTruePath) {
  auto t = Controlled();
  // Needed here, as a second touch would otherwise find the trigger active and run nothing.
  t->setIgnoreActive(true);
  t->setActiveCount(2);
  EXPECT_TRUE(t->touch());
  EXPECT_TRUE(t->touch());
  // The conditions still pass, but two runs are the limit; the trigger stays active all the same.
  EXPECT_FALSE(t->touch());
  EXPECT_EQ(calls.size(), 2u);
  EXPECT_TRUE(t->IsActive());
  EXPECT_EQ(t->getActiveCount(), 2);
}

TEST_F(TriggerTest, WithoutRecoverAFailingActiveTriggerIsDisabled) {
  auto t = Controlled();
  t->setRecover(false);
  t->touch();
  passing = false;
  // Instead of running the false path, the failure switches the trigger off. It stays active, and
  // its callback never hears false.
  EXPECT_FALSE(t->touch());
  EXPECT_FALSE(t->IsEnable());
  EXPECT_TRUE(t->IsActive());
  passing = true;
  // Passing conditions do not bring a disabled trigger back.
  EXPECT_FALSE(t->touch());
  EXPECT_EQ(calls, std::vector<bool>{true});
}

TEST_F(TriggerTest, TheRateIsAChanceInPercent) {
  // Seeds whose first draw from 1 to 100 is 50 and 51.
  std::uint64_t seed50 = 0;
  std::uint64_t seed51 = 0;
  // Searches for the two draws next to the limit. Seed 0 stands for not found, so the search
  // starts at 1.
  for (std::uint64_t seed = 1; (seed50 == 0 || seed51 == 0) && seed < 100000; ++seed) {
    platform::Random probe(seed);
    const std::int32_t draw = probe.Range(1, 101);
    if (draw == 50 && seed50 == 0) seed50 = seed;
    if (draw == 51 && seed51 == 0) seed51 = seed;
  }
  ASSERT_NE(seed50, 0u);
  ASSERT_NE(seed51, 0u);
  auto t = Controlled();
  t->setIgnoreActive(true);
  t->setRate(50);
  // The trigger draws from this shared generator, so it is seeded right before the touch to fix
  // the next draw. At a rate of 50, a draw of 50 passes and 51 fails.
  Utility::msRandom->Seed(seed50);
  EXPECT_TRUE(t->touch());
  Utility::msRandom->Seed(seed51);
  t->reset();
  EXPECT_FALSE(t->touch());
  EXPECT_EQ(calls.size(), 1u);
  t->setRate(100);
  // No seed is needed, since no draw from 1 to 100 exceeds the rate.
  EXPECT_TRUE(t->touch());
}

TEST_F(TriggerTest, ActionsActingOnThemselvesStartAfterTheirDelay) {
  std::vector<std::any> runs;
  auto t = Controlled();
  auto now = std::make_shared<Action>(1, 0, &runs);
  auto later = std::make_shared<Action>(2, 0.5f, &runs);
  auto other = std::make_shared<Action>(3, 0, &runs);
  // This action sits in the true list but adds nothing to runs at any point.
  other->setMyself(false);
  for (const auto& a : {now, later, other}) t->addAction(a, true);
  auto undo = std::make_shared<Action>(4, 0, &runs);
  t->addAction(undo, false);
  auto object = world->createSceneObject("", "", {});
  t->setObject(object);

  t->touch();
  // Only the action without a delay has run, still inside touch().
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(std::any_cast<Trigger*>(runs[0]), t.get());
  EXPECT_EQ(now->getObject(), object);
  // Passes the 0.5 s delay, so the second action runs without another touch.
  Tick(0.6);
  EXPECT_EQ(runs.size(), 2u);
  passing = false;
  t->touch();
  // The failing touch runs the action from the false list.
  EXPECT_EQ(runs.size(), 3u);
  // The flag picks the list to remove from, as it does when adding.
  t->removeAction(undo.get(), false);
  EXPECT_TRUE(t->getFalseActions().empty());
}

TEST_F(TriggerTest, HitActionsHandTheirDamagesToTheTrigger) {
  auto hero = MakeFighter();
  auto foe = MakeFighter(100);
  Damage* d = damages->createDamage(hero.get());
  DamageRule& rule = *d->getRules()[0];
  // Each application of the rule takes one hit point.
  rule.getProperty(CharacterAttribute::ID_HP)->valList[0]->vals = {-1};
  rule.setTimeType(TEVE_ALWAYS);
  auto target = std::make_shared<Target>();
  target->mCharacterList.push_back(foe);
  hero->setTarget(target);
  auto hit = std::make_shared<EventHit>(9);
  hit->setMyself(true);
  hit->setDamage(d);
  auto t = Controlled();
  t->addAction(hit, true);
  t->setObject(foe);

  t->touch();
  EXPECT_EQ(t->getDamages(), std::vector<Damage*>{d});
  // Read after the touch, so the checks below count just what the ticks take.
  const std::uint32_t hp = Hp(*foe);
  t->setEnable(false);  // the damage waits while the trigger is off
  Tick(0.1);
  EXPECT_EQ(Hp(*foe), hp);
  t->setEnable(true);
  Tick(0.1);
  EXPECT_EQ(Hp(*foe), hp - 1);

  passing = false;
  // The false path also ends the damages the trigger holds: its own list and the manager's are
  // both empty, and a further tick costs nothing.
  t->touch();
  EXPECT_TRUE(t->getDamages().empty());
  EXPECT_TRUE(damages->getDamages().empty());
  Tick(0.1);
  EXPECT_EQ(Hp(*foe), hp - 1);
}

TEST_F(TriggerTest, FreeingATriggerCancelsTheHitsItsActionsLeftWaiting) {
  // An action that ends at once, registered with the event manager, whose end child hits its object later.
  class Quick : public Event {
   public:
    explicit Quick(std::int32_t id) : Event(id, EVE_ACTION) { mIsMyself = true; }

   protected:
    void abortImpl() override {}
    // Ends within its own start, so by the time touch() returns only the end child is left
    // waiting.
    void executeImpl() override { onPlayEnd(); }
  };
  // The hit waits either as the end child of an action that has ended, or as the action itself, on its own delay.
  // Someone still holds the trigger when it is destroyed.
  for (const bool endChild : {true, false}) {
    for (const bool freed : {false, true}) {
      EventManager events;
      auto foe = MakeFighter();
      int hits = 0;
      foe->setBeHitFunc([&hits](const std::any&, EventHit*) { ++hits; });
      auto hit = std::make_shared<EventHit>(21, 0.5f);
      hit->setMyself(true);
      std::shared_ptr<Event> action = hit;
      if (endChild) {
        action = std::make_shared<Quick>(20);
        action->addEndEvent(hit);
      }
      events.registerEvent(action);
      auto t = Controlled();
      t->addAction(action, true);
      t->setObject(foe);

      t->touch();
      if (endChild) EXPECT_EQ(events.getEvent(20), nullptr) << freed;  // the action has ended; its hit waits
      // Destroyed before the 0.5 s delay is over, while the hit is still pending.
      if (freed) triggers->destroyTrigger(t->getId());
      Tick(0.6);
      // The kept trigger shows that the hit would land by now, so zero hits in the other case come
      // from the destruction.
      EXPECT_EQ(hits, freed ? 0 : 1) << endChild << freed;
      events.destroy();
    }
  }
}

TEST_F(TriggerTest, CharacterTriggersCountThePassingCharacters) {
  auto t = std::make_shared<WatchTrigger>(1);
  // Two passing characters are needed before the trigger becomes active.
  t->set(CR_Null, 2, true);
  ConditionManager::List list = Parse("hp>50");
  t->addCondition(list[0]);
  auto a = MakeFighter(60);
  auto b = MakeFighter(70);
  t->setCharacter(a.get());
  // The first character passes the condition, but one of two is not enough.
  EXPECT_FALSE(t->touch());
  t->setCharacter(b.get());
  EXPECT_TRUE(t->touch());
  SetHp(*a, 10);
  t->setCharacter(a.get());
  // With 10 hit points the first character fails and leaves the touch list, so only the second
  // remains.
  EXPECT_FALSE(t->touch());
  EXPECT_EQ(t->getTouchList().size(), 1u);
  // The trigger uses a condition from this list, so the list is released after the last touch.
  Release(list);
}

TEST_F(TriggerTest, CharactersTouchTheTriggersWatchingAChangedProperty) {
  auto hero = MakeFighter(60);
  auto foe = MakeFighter(60);
  // Entered on the hero's side only, which is what makes the foe count as an enemy below.
  hero->enemies[foe->getId()] = true;
  auto own = std::make_shared<WatchTrigger>(1);
  own->setPropertyId(CharacterAttribute::ID_HP);
  own->setObject(hero);
  auto enemyWatch = std::make_shared<WatchTrigger>(2);
  enemyWatch->setPropertyId(CharacterAttribute::ID_HP);
  enemyWatch->set(CR_Enemy, 0, true);
  auto otherProperty = std::make_shared<WatchTrigger>(3);
  otherProperty->setPropertyId(CharacterAttribute::ID_MP);
  otherProperty->set(CR_Null, 0, true);
  std::vector<std::uint64_t> fired;
  for (const auto& t : {own, enemyWatch, otherProperty}) {
    t->setFunc([&fired](Trigger& trigger, bool) { fired.push_back(trigger.getId()); });
    // A property change touches the triggers in the changed character's own list.
    hero->getTriggers().push_back(t);
  }
  SetHp(*hero, 50);  // the hero's own change: its own trigger only
  EXPECT_EQ(fired, std::vector<std::uint64_t>{1});
  EXPECT_EQ(enemyWatch->getCharacter(), hero);  // recorded even though the relation did not match
  // The same property, now with the foe as the character behind the change: this adds the enemy
  // trigger alone.
  hero->_notifyPropertyChange(CharacterAttribute::ID_HP, {}, foe.get());
  EXPECT_EQ(fired, (std::vector<std::uint64_t>{1, 2}));
  EXPECT_EQ(enemyWatch->getCharacter(), foe);
}

TEST_F(TriggerTest, LevelsTouchTheirLevelTriggers) {
  class Level : public LevelInstance {
   public:
    // Fills the protected list directly, so the level needs no loaded data.
    void add(std::uint32_t key, std::shared_ptr<Trigger> t) { mTriggerList[key] = std::move(t); }
  } level;
  auto watching = std::make_shared<TriggerLevel>(1, LevelAttribute::ID_CountPlayer);
  auto other = std::make_shared<TriggerLevel>(2, LevelAttribute::ID_CountNpc);
  auto ui = triggers->createTrigger("UI", 0);
  std::vector<std::uint64_t> fired;
  // The explicit conversions give the braced list a single element type.
  for (const auto& t : {std::shared_ptr<Trigger>(watching), std::shared_ptr<Trigger>(other), ui}) {
    t->setFunc([&fired](Trigger& trigger, bool) { fired.push_back(trigger.getId()); });
  }
  level.add(1, watching);
  level.add(2, other);
  level.add(3, ui);
  LevelAttribute attr;
  attr.setLevel(&level);
  // Setting the property touches the level trigger that watches it; the one on another property
  // and the UI trigger stay quiet.
  attr.setProperty<std::int32_t>(LevelAttribute::ID_CountPlayer, 3);
  EXPECT_EQ(fired, std::vector<std::uint64_t>{1});
}

TEST_F(TriggerTest, DescriptionsSaveAndLoadTheKinds) {
  auto hero = triggers->createTrigger("Character", 5);
  auto& character = static_cast<TriggerCharacter&>(*hero);
  character.setDogId(3);
  character.setPropertyId(8);
  hero->setMask(4);
  hero->setRound(2);
  hero->setRate(30);
  hero->addOther(77);
  // Adding the same link twice keeps it once.
  hero->addOther(77);
  TriggerCharacterInfo info;
  // Already holds a link, to show that toInfo() appends: the result is 1 followed by 77.
  info.linkIds = {1};
  hero->toInfo(info);
  // The description carries the local id 5, not the id the manager gave.
  EXPECT_EQ(info.id, 5u);
  EXPECT_EQ(info.type, "Character");
  EXPECT_EQ(info.mask, 4);
  EXPECT_EQ(info.dogId, 3u);
  EXPECT_EQ(info.propertyId, 8);
  EXPECT_EQ(info.linkIds, (std::vector<std::uint64_t>{1, 77}));

  info.dataId = 99;
  auto copy = triggers->createTrigger("Character", 0);
  copy->fromInfo(info);
  TriggerCharacterInfo back;
  copy->toInfo(back);
  EXPECT_EQ(back.dataId, 0u);  // the data id is written, never read
  EXPECT_EQ(back.propertyId, 8);
  EXPECT_EQ(back.rate, 30);
  EXPECT_EQ(back.linkIds, (std::vector<std::uint64_t>{1, 77}));

  auto box = triggers->createTrigger("Box", 0);
  auto object = world->createSceneObject("", "", {});
  // Set before loading, because fromInfo() passes the position on to this object.
  box->setObject(object);
  TriggerBoxInfo boxInfo;
  boxInfo.position = {1, 2, 3};
  boxInfo.rotation = platform::Quaternion(1, 0, 0, 0);
  boxInfo.size = {4, 5, 6};
  boxInfo.resource = "gate";
  box->fromInfo(boxInfo);
  EXPECT_EQ(object->getPosition(), platform::Vector3(1, 2, 3));
  EXPECT_EQ(static_cast<TriggerBox&>(*box).getSize(), platform::Vector3(4, 5, 6));
  TriggerBoxInfo boxBack;
  box->toInfo(boxBack);
  EXPECT_EQ(boxBack.position, platform::Vector3(1, 2, 3));
  EXPECT_EQ(boxBack.size, platform::Vector3(4, 5, 6));
  EXPECT_EQ(boxBack.resource, "gate");

  auto sphere = triggers->createTrigger("Sphere", 0);
  TriggerSphereInfo sphereInfo;
  sphereInfo.radius = 7;
  sphereInfo.position = {0, 1, 0};
  sphere->fromInfo(sphereInfo);
  EXPECT_EQ(static_cast<TriggerSphere&>(*sphere).getRadius(), 7);
  // No scene object was set here, and the trigger still gives back the position it loaded.
  EXPECT_EQ(static_cast<TriggerArea&>(*sphere).getPosition(), platform::Vector3(0, 1, 0));

  // An area trigger takes its scene object with it.
  const std::uint64_t objectId = object->getId();
  // The test's own pointer keeps the object readable, so its destroyed flag can still be checked.
  triggers->destroyTrigger(*box);
  EXPECT_EQ(world->getSceneObject(objectId), nullptr);
  EXPECT_TRUE(object->isDestroy());
}

}  // namespace
