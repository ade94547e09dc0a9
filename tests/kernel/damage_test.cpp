/*
 * Checks damages and their rules on fighters from the fixture: which targets an area search
 * returns, what a rule writes to a target's attributes, and what stopping it gives back. A damage
 * is made for its creator, its rules are given properties, and then the test either calls one step
 * directly, such as processArea or calcImpl, or starts everything with excute and moves the clock
 * with Tick. Tests that need a formula or an area search of their own build a local GameDamages,
 * set its hooks and destroy it before they end; the others share the fixture's manager.
 */
#include <gtest/gtest.h>

#include "kernel/engine.h"
#include "kernel/timer.h"
#include "rules_fixture.h"

namespace {

using namespace GameEngine;
using hrx::test::Fighter;
using hrx::test::RulesTest;
using Floats = std::vector<float>;

// The game's damage manager: its formula and area search are the test's.
class GameDamages : public DamageManager {
 public:
  using DamageManager::mFunc;
  using DamageManager::mOnCharactersInAreaFunc;
};

// A level whose players, state and groups the test sets.
class TestLevel : public LevelInstance {
 public:
  // Players are keyed by their id, the same id a character group is given for its members, so a
  // player added again takes the place of its earlier entry.
  void add(const std::shared_ptr<Player>& p) { mPlayerList[p->getId()] = p; }
  void setState(LevelState s) { mState = s; }
};

// A non-player character for the group filter test, which registers it by name and has the object
// creator make it. It brings no attributes of its own: until a test calls setAttribute there is no
// group to read.
class TestNpc : public Npc {
 public:
  explicit TestNpc(std::uint64_t id) : Npc(id) {}
};

class DamageTest : public RulesTest {
 protected:
  // Adds a rule behind those the damage already has. The result of createRule is used without a
  // check because DR_Character is a type it accepts; for DR_Buff it returns null and logs.
  DamageRule& NewRule(Damage& d, CharacterRelation relation = CR_Enemy) {
    DamageRule* rule = d.createRule(DR_Character);
    rule->setRelation(relation);
    return *rule;
  }
  // Gives a damage whose first rule changes nothing, so what a test measures comes from the rules
  // it adds itself.
  Damage& NewDamage(Character& creator) {
    Damage* d = damages->createDamage(&creator);
    // Drop the hit-point rule made with it; the tests give their own.
    for (DamageRule* rule : std::vector<DamageRule*>(d->getRules())) {
      // Only the values are removed. The rule and its hit-point entry stay in the damage, so
      // getRules()[0] is still this one and not the first rule made by NewRule.
      rule->getProperty(CharacterAttribute::ID_HP)->valList.clear();
    }
    return *d;
  }
  // Adds a change with no linked properties and with both flags off. The numbers are taken as
  // written unless a type is given; str matters only for a text property such as kTitle.
  void Add(DamageRule& rule, std::int32_t id, Floats vals, const std::string& str = {}, ValueType type = VT_Num) {
    rule.addProperty(id, str, vals, type, nullptr, nullptr, false, std::string(), false);
  }
  // Keeps the order of the list, which matters because the enemy relation takes the first entry.
  // An empty list still gives a target object, which is a different case from setTarget(nullptr):
  // that one logs "Target is invalid."
  std::shared_ptr<Target> TargetOf(std::initializer_list<std::shared_ptr<Character>> list) {
    auto t = std::make_shared<Target>();
    for (const auto& c : list) t->mCharacterList.push_back(c);
    return t;
  }
};

TEST_F(DamageTest, CreateDamageAimsAtTheEnemyWithinTheAttackRange) {
  auto hero = MakeFighter();
  hero->getAttribute()->setAttackRange(3, 45, 2);
  Damage* d = damages->createDamage(hero.get());
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->getAreaType(), SA_Point);
  // The first two numbers of the attack range become x and y of the area; the third, 2, does not
  // appear and z is 0.
  EXPECT_EQ(d->getArea(), platform::Vector3(3, 45, 0));
  EXPECT_EQ(d->getCreator(), hero);
  ASSERT_EQ(d->getRules().size(), 1u);
  DamageRule& rule = *d->getRules()[0];
  EXPECT_EQ(rule.getType(), DR_Character);
  EXPECT_EQ(rule.getRelation(), CR_Enemy);
  EXPECT_EQ(rule.getParent(), d);
  PropertyInfo* hp = rule.getProperty(CharacterAttribute::ID_HP);
  ASSERT_NE(hp, nullptr);
  ASSERT_EQ(hp->valList.size(), 1u);
  EXPECT_EQ(hp->valList[0]->vals, Floats{0});
  EXPECT_EQ(damages->getDamages(), std::vector<Damage*>{d});

  Damage* stranger = damages->createDamage(hero.get());
  damages->destroyDamage(stranger);
  damages->destroyDamage(stranger);  // no longer held: nothing
  EXPECT_EQ(damages->getDamages(), std::vector<Damage*>{d});
  EXPECT_EQ(d->createRule(DR_Buff), nullptr);
  EXPECT_EQ(log.Count("This rule type is invalid."), 1);
}

TEST_F(DamageTest, TargetSearchBySingleTargetAndByPoint) {
  GameDamages hooked;
  int hookCalls = 0;
  hooked.mOnCharactersInAreaFunc = [&hookCalls](Damage&) { ++hookCalls; };
  auto hero = MakeFighter();
  auto foe = MakeFighter();
  auto near = MakeFighter();
  auto far = MakeFighter();
  auto friendly = MakeFighter();
  // friendly is left out of the map on purpose: a fighter without an entry here counts as an ally.
  hero->enemies = {{foe->getId(), true}, {near->getId(), true}, {far->getId(), true}};
  near->setPosition(3, 0, 0);
  far->setPosition(3.1f, 0, 0);
  Damage& d = *hooked.createDamage(hero.get());

  hero->setTarget(TargetOf({foe, near}));
  // near is an enemy too, but the search ends at the first target and never reaches the area hook.
  EXPECT_EQ(d.processArea(CR_Enemy, 0), std::vector<std::shared_ptr<Actor>>({foe}));
  EXPECT_EQ(hookCalls, 0);
  EXPECT_EQ(d.processArea(CR_Myself, 5), std::vector<std::shared_ptr<Actor>>({hero}));

  hero->setTarget(TargetOf({}));
  d.setArea(3, 0, 0);
  EXPECT_TRUE(d.processArea(CR_Enemy, 0).empty());  // falls back to the point search over an empty list
  EXPECT_EQ(hookCalls, 1);

  hero->setTarget(TargetOf({foe, near, far, friendly, hero}));
  // The enemy relation takes the first target at once; the point search is reached through the ally relation.
  EXPECT_EQ(d.processArea(CR_Ally, 0), std::vector<std::shared_ptr<Actor>>({friendly}));
  d.setAreaType(SA_Point);
  d.setArea(0, 0, 0);
  EXPECT_EQ(d.processArea(CR_Ally, 0), std::vector<std::shared_ptr<Actor>>({friendly}));
  EXPECT_TRUE(d.processArea(CR_All, 0).empty());
  // One call for each point search so far: the empty list, two ally searches and CR_All.
  EXPECT_EQ(hookCalls, 4);

  hero->setTarget(nullptr);
  EXPECT_TRUE(d.processArea(CR_Ally, 0).empty());
  EXPECT_EQ(log.Count("Target is invalid."), 1);
  EXPECT_EQ(hookCalls, 5);
  d.setAreaType(SA_Sphere);
  // The hook now fills the list itself. far is an enemy and stands beyond the radius used earlier,
  // yet it comes back for CR_Ally, so for this area type the hook's choice is not filtered by
  // relation.
  hooked.mOnCharactersInAreaFunc = [&](Damage& dmg) { dmg.getCharacterList().push_back(far); };
  EXPECT_EQ(d.processArea(CR_Ally, 0), std::vector<std::shared_ptr<Actor>>({far}));
  // Locals are destroyed in reverse order, so the fighters' handles would go before this manager
  // does. Destroying it by hand ends its damages while their creator is still held.
  hooked.destroy();
}

TEST_F(DamageTest, PointSearchKeepsTheRadiusInclusive) {
  GameDamages hooked;
  auto hero = MakeFighter();
  auto near = MakeFighter();
  auto far = MakeFighter();
  near->setPosition(0, 3, 0);
  far->setPosition(0, 3.01f, 0);
  hero->setTarget(TargetOf({near, far}));
  Damage& d = *hooked.createDamage(hero.get());
  d.setArea(3, 0, 0);
  // Neither fighter is in hero->enemies, so both are allies and only the distance decides: 3 is
  // within a radius of 3, 3.01 is not.
  EXPECT_EQ(d.processArea(CR_Ally, 0), std::vector<std::shared_ptr<Actor>>({near}));
  // A radius of 0 means no limit rather than an exact hit; far at 3.01 is now found as well.
  d.setArea(0, 0, 0);
  EXPECT_EQ(d.processArea(CR_Ally, 0).size(), 2u);
  hooked.destroy();
}

TEST_F(DamageTest, NonPlayerTargetsPassTheGroupFilter) {
  objects->getCreator()->addFactory(std::make_shared<hrx::test::FactoryOf<TestNpc>>("TestNpc"));
  auto hero = MakeFighter();
  auto grouped = std::dynamic_pointer_cast<Npc>(objects->createObject("TestNpc"));
  auto attr = std::make_shared<NpcAttribute>();
  grouped->setAttribute(attr);
  attr->getProperty<std::uint8_t>(NpcAttribute::ID_Group)->set(5, false);
  auto bare = std::dynamic_pointer_cast<Npc>(objects->createObject("TestNpc"));
  Damage& d = *damages->createDamage(hero.get());
  hero->setTarget(TargetOf({grouped}));
  EXPECT_EQ(d.processArea(CR_Enemy, 5).size(), 1u);
  EXPECT_EQ(d.processArea(CR_Enemy, 0).size(), 1u);
  // 4 shares a bit with 5 and still does not match, so groups are compared as whole numbers and
  // not as masks. The 0 above switches the filter off.
  EXPECT_TRUE(d.processArea(CR_Enemy, 4).empty());
  hero->setTarget(TargetOf({bare}));
  EXPECT_TRUE(d.processArea(CR_Enemy, 0).empty());  // no non-player attributes: not a target

  Damage& own = *damages->createDamage(grouped.get());
  EXPECT_EQ(own.processArea(CR_Myself, 9).size(), 1u);  // the creator itself, whatever the group
}

TEST_F(DamageTest, ChangesAddToTheCurrentValueScaledByTheFactor) {
  auto hero = MakeFighter();
  auto foe = MakeFighter();
  foe->getAttribute()->setProperty<float>(hrx::test::kAttack, 20);
  Damage& d = NewDamage(*hero);
  DamageRule& rule = NewRule(d);
  Add(rule, hrx::test::kAttack, {5});
  // This only works out the record, 20 + 5 = 25, and leaves foe alone; the calcImpl below still
  // starts from 20.
  rule.getPropertyCalcDataList(foe.get());
  ASSERT_EQ(rule.getPropertyCalcDatas().size(), 1u);
  const PropertyCalcData& record = *rule.getPropertyCalcDatas()[0];
  EXPECT_EQ(record.val, Floats{25});
  EXPECT_EQ(record.last, Floats{20});
  EXPECT_EQ(record.info->total, Floats{5});

  // The written 5 becomes 10, so the value goes from 20 to 30. The total is then 10 and not 15:
  // each calculation starts it afresh instead of adding to the last one.
  rule.setFactor(2);
  rule.calcImpl(foe.get());
  EXPECT_EQ(Value(*foe, hrx::test::kAttack), 30);
  EXPECT_EQ(rule.getProperty(hrx::test::kAttack)->total, Floats{10});
}

TEST_F(DamageTest, TheHookDecidesHitPointsAndKindThreeCancels) {
  GameDamages hooked;
  auto hero = MakeFighter();
  auto foe = MakeFighter(100);
  Damage& d = *hooked.createDamage(hero.get());
  DamageRule& rule = *d.getRules()[0];
  // The returned number is the change itself and stands in for the 0 that createDamage wrote: 100
  // - 30 = 70.
  hooked.mFunc = [](DamageRule&, BaseObject*, PropertyInfo&, std::uint8_t&) { return -30.0f; };
  rule.calcImpl(foe.get());
  EXPECT_EQ(Hp(*foe), 70u);
  EXPECT_EQ(foe->getAttribute()->getHPHurt(), 0);  // the new value 70 is not negative
  EXPECT_EQ(foe->getAttribute()->getHPDelta(), -30);
  EXPECT_EQ(hero->getAttribute()->getHPHit(), 0);
  EXPECT_EQ(rule.getProperty(CharacterAttribute::ID_HP)->total, Floats{-30});

  // With this flag the record carries the change, -30, instead of the new value. Being negative,
  // it now counts as hurt on the target and as a hit for the creator, and the hit points go from
  // 70 to 40.
  static_cast<DamageRuleCharacter&>(rule).setFromParent(true);
  rule.calcImpl(foe.get());
  EXPECT_EQ(Hp(*foe), 40u);  // the change, not the absolute value, reaches the hit points
  EXPECT_EQ(foe->getAttribute()->getHPHurt(), 30);
  EXPECT_EQ(hero->getAttribute()->getHPHit(), 30);

  static_cast<DamageRuleCharacter&>(rule).setFromParent(false);
  Add(rule, hrx::test::kAttack, {5});
  int calls = 0;
  hooked.mFunc = [&calls](DamageRule&, BaseObject*, PropertyInfo&, std::uint8_t& kind) {
    // The hook is asked once for each of the two properties. Cancelling at the second also throws
    // away the result of the first, so neither the hit points nor the attack may change.
    if (++calls == 2) kind = 3;
    return -10.0f;
  };
  rule.calcImpl(foe.get());
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(rule.getPropertyCalcDatas().empty());
  EXPECT_EQ(Hp(*foe), 40u);
  EXPECT_EQ(Value(*foe, hrx::test::kAttack), 0);
  hooked.destroy();
}

TEST_F(DamageTest, LinkGroupsShareHitPointLosses) {
  GameDamages hooked;
  engine->setServer(true);
  auto level = std::make_shared<TestLevel>();
  auto hero = MakeFighter();
  auto a = MakeFighter(100);
  auto b = MakeFighter(100);
  auto c = MakeFighter(100);
  auto outsider = MakeFighter(100);  // linked to the group without being one of its members
  for (const auto& p : {hero, a, b, c, outsider}) {
    level->add(p);
    p->setLevelInstance(level);
  }
  auto group = level->createGroup(77);
  for (const auto& p : {a, b, c}) group->add(p->getId());
  // outsider gets the link below but is never added to the group, which separates being linked
  // from being a member.
  a->setLinkGroup(group);
  outsider->setLinkGroup(group);
  Damage& d = *hooked.createDamage(hero.get());
  // A loss of 30 over three members is 10 for each. The first hit takes them from 100 to 90; the
  // second takes a and b to 80 and the outsider from 100 to 90.
  hooked.mFunc = [](DamageRule&, BaseObject*, PropertyInfo&, std::uint8_t&) { return -30.0f; };
  d.getRules()[0]->calcImpl(a.get());
  // The member target takes its share once, like the others.
  EXPECT_EQ(Hp(*a), 90u);
  EXPECT_EQ(Hp(*b), 90u);
  EXPECT_EQ(Hp(*c), 90u);
  d.getRules()[0]->calcImpl(outsider.get());
  // A target outside the group takes the divided loss itself, besides every member's share.
  EXPECT_EQ(Hp(*outsider), 90u);
  EXPECT_EQ(Hp(*a), 80u);
  EXPECT_EQ(Hp(*b), 80u);
  hooked.destroy();
}

TEST_F(DamageTest, StateAndNirvanaTimeAreSetNotAdded) {
  auto hero = MakeFighter();
  auto foe = MakeFighter();
  // The starting values make an addition visible: it would give 2 + 4 = 6 for the state and 8 + 3
  // = 11 for the time.
  foe->getAttribute()->setProperty<std::int32_t>(CharacterAttribute::ID_State, 2);
  foe->getAttribute()->setProperty<float>(CharacterAttribute::ID_NirvanaTime, 8);
  Damage& d = NewDamage(*hero);
  DamageRule& rule = NewRule(d);
  Add(rule, CharacterAttribute::ID_State, {4, 7});
  Add(rule, CharacterAttribute::ID_NirvanaTime, {3});
  rule.getPropertyCalcDataList(foe.get());
  ASSERT_EQ(rule.getPropertyCalcDatas().size(), 2u);
  EXPECT_EQ(rule.getPropertyCalcDatas()[0]->val, (Floats{4, 7}));
  // For the state, last holds the first new number, not the old value 2, unlike the attack record
  // in the test above, where it was the value before the change.
  EXPECT_EQ(rule.getPropertyCalcDatas()[0]->last, Floats{4});
  // The result is 0 although the rule says 3 and the fighter has 8.
  EXPECT_EQ(rule.getPropertyCalcDatas()[1]->val, Floats{0});
  rule.calcImpl(foe.get());
  EXPECT_EQ(Value(*foe, CharacterAttribute::ID_State), 4);
  EXPECT_EQ(Value(*foe, CharacterAttribute::ID_NirvanaTime), 0);
}

TEST_F(DamageTest, StoppingGivesRecoverableChangesBackOnce) {
  auto hero = MakeFighter();
  auto foe = MakeFighter();
  foe->getAttribute()->setProperty<float>(hrx::test::kAttack, 20);
  foe->getAttribute()->setProperty<float>(hrx::test::kArmor, 20);
  Damage& d = NewDamage(*hero);
  DamageRule& rule = NewRule(d);
  Add(rule, hrx::test::kAttack, {5});
  Add(rule, hrx::test::kArmor, {5});
  Add(rule, hrx::test::kTitle, {0}, "knight");
  rule.calcImpl(foe.get());
  EXPECT_EQ(Value(*foe, hrx::test::kAttack), 25);
  EXPECT_EQ(Value(*foe, hrx::test::kArmor), 25);
  // Puts "knight" in place by hand, so the "squire" read after stop() must have been written by
  // it.
  foe->getAttribute()->setProperty<std::string>(hrx::test::kTitle, std::string("knight"));
  rule.stop();
  EXPECT_EQ(Value(*foe, hrx::test::kAttack), 20);
  EXPECT_EQ(Value(*foe, hrx::test::kArmor), 25);  // not recoverable: kept
  EXPECT_EQ(foe->getAttribute()->getProperty<std::string>(hrx::test::kTitle)->get(false), "squire");
  // Freeing stops again; what was given back is not given back twice.
  damages->destroyDamage(&d);
  // Taking the 5 off a second time would leave 15.
  EXPECT_EQ(Value(*foe, hrx::test::kAttack), 20);
}

TEST_F(DamageTest, AChangeWhoseCallbackStopsTheRuleGivesItBackOnce) {
  auto hero = MakeFighter();
  auto foe = MakeFighter();
  foe->getAttribute()->setProperty<float>(hrx::test::kAttack, 20);
  Damage& d = NewDamage(*hero);
  DamageRule& rule = NewRule(d);
  Add(rule, hrx::test::kAttack, {5});
  int stops = 0;
  // Stopping from inside the change makes the calls nest: 20 becomes 25, the message stops the
  // rule, giving the 5 back sends a second message, and that one stops the rule again. The inner
  // stop must find the total already emptied, or it would subtract 5 once more and send yet
  // another message.
  foe->addMessageFunc([&rule, &stops](Character&, std::int32_t, const std::any&) {
    ++stops;
    rule.stop();
  });
  rule.calcImpl(foe.get());
  EXPECT_EQ(stops, 2);  // the change, then its giving back
  EXPECT_EQ(Value(*foe, hrx::test::kAttack), 20);
  EXPECT_TRUE(rule.getProperty(hrx::test::kAttack)->total.empty());
}

TEST_F(DamageTest, ANewSourceListGivesTheOwnedConditionsBack) {
  auto hero = MakeFighter();
  DamageRule& rule = NewRule(NewDamage(*hero));
  // Marks the conditions that the rule will hold as its own, so that it has to give them back to
  // the pool when the list is replaced.
  rule.setSource(true);
  rule.getConditionList() = Parse("hp>1||hp<5");
  // A copy, because the next setSource empties the rule's list. The pointers can still be read
  // afterwards, since the pool keeps returned conditions for reuse.
  const ConditionManager::List owned = rule.getConditionList();
  rule.setSource(true);
  EXPECT_TRUE(rule.getConditionList().empty());
  for (Condition* cond : owned) EXPECT_TRUE(cond->isFree());
  // The pool hands them out again, and one of them only once.
  Condition* again = conditions->createCondition(CT_Character);
  Condition* other = conditions->createCondition(CT_Character);
  EXPECT_NE(again, other);
  for (Condition* cond : {again, other}) EXPECT_NE(std::find(owned.begin(), owned.end(), cond), owned.end());
  conditions->destroyCondition(again);
  conditions->destroyCondition(other);

  // Borrowed conditions stay with their owner.
  ConditionManager::List borrowed = Parse("hp>1");
  // From here the list is only lent to the rule. The next setSource(true) must forget the pointers
  // without freeing them, and the test releases the condition itself.
  rule.setSource(false);
  rule.getConditionList() = borrowed;
  rule.setSource(true);
  EXPECT_TRUE(rule.getConditionList().empty());
  EXPECT_FALSE(borrowed[0]->isFree());
  Release(borrowed);
}

TEST_F(DamageTest, RulesActOnTheirTimerUntilStopped) {
  auto hero = MakeFighter();
  auto foe = MakeFighter(100);
  hero->setTarget(TargetOf({foe}));
  Damage& d = NewDamage(*hero);
  DamageRule& once = NewRule(d);
  once.setTimeType(TEVE_DELAY);
  // Falls due between the first two ticks: 0.2 is too early, 0.2 + 0.4 = 0.6 is past 0.5.
  once.setTime(0.5f, 0);
  Add(once, CharacterAttribute::ID_HP, {-10});
  DamageRule& always = NewRule(d);
  always.setTimeType(TEVE_ALWAYS);
  Add(always, CharacterAttribute::ID_MP, {1});
  // The guard is read from the target's hit points, so 100 and 90 pass and 40 fails. It sits only
  // on the second rule and is lent to it, which is why the test releases it at the end.
  ConditionManager::List guard = Parse("hp>50");
  for (Condition* cond : guard) always.getConditionList().push_back(cond);

  d.excute();
  Tick(0.2);
  EXPECT_EQ(Hp(*foe), 100u);
  Tick(0.4);
  EXPECT_EQ(Hp(*foe), 90u);
  const float mp = Value(*foe, CharacterAttribute::ID_MP);
  // Leaves the exact number of runs open; the later checks compare with this reading and expect
  // one more for a tick.
  EXPECT_GE(mp, 2);
  Tick(0.1);
  EXPECT_EQ(Value(*foe, CharacterAttribute::ID_MP), mp + 1);

  d.pause(true);
  Tick(0.1);
  EXPECT_EQ(Value(*foe, CharacterAttribute::ID_MP), mp + 1);
  d.pause(false);
  SetHp(*foe, 40);  // the guard fails now
  Tick(0.1);
  EXPECT_EQ(Value(*foe, CharacterAttribute::ID_MP), mp + 1);
  // Lets the guard pass again, so that only stop() can be what holds the rule back in the next
  // tick.
  SetHp(*foe, 60);
  always.stop();
  Tick(0.1);
  EXPECT_EQ(Value(*foe, CharacterAttribute::ID_MP), mp + 1);
  EXPECT_EQ(always.getTimerEvent(), nullptr);
  Release(guard);
}

TEST_F(DamageTest, NothingActsOnceTheLevelHasEndedOrTheCreatorIsGone) {
  engine->setServer(true);
  auto level = std::make_shared<TestLevel>();
  auto hero = MakeFighter();
  auto foe = MakeFighter(100);
  // The test puts only the creator in the level, so it is the creator's level whose end holds the
  // rule back.
  hero->setLevelInstance(level);
  hero->setTarget(TargetOf({foe}));
  Damage& d = NewDamage(*hero);
  DamageRule& rule = NewRule(d);
  rule.setTimeType(TEVE_ALWAYS);
  Add(rule, CharacterAttribute::ID_HP, {-1});
  d.excute();
  Tick(0.1);
  EXPECT_EQ(Hp(*foe), 99u);
  level->setState(LS_End);
  Tick(0.1);
  EXPECT_EQ(Hp(*foe), 99u);
  // The level runs again before the creator is destroyed, so the last check depends on the missing
  // creator alone. The hero variable still holds the object, which means destroy() must count, not
  // the end of its lifetime.
  level->setState(LS_Run);
  hero->destroy();
  Tick(0.1);
  EXPECT_EQ(Hp(*foe), 99u);
}

TEST_F(DamageTest, AStartedRuleJoinsAndLeavesItsLinkGroup) {
  engine->setServer(true);
  auto level = std::make_shared<TestLevel>();
  auto hero = MakeFighter();
  hero->setLevelInstance(level);
  Damage& d = NewDamage(*hero);
  DamageRule& rule = NewRule(d);
  rule.setLinkGroupId(9);
  rule.setTimeType(TEVE_DELAY);
  // Long enough that the rule stays waiting: no tick is made in this test, so what is seen comes
  // from starting and stopping alone.
  rule.setTime(10, 0);
  rule.calc();
  // No group 9 was made beforehand; starting the rule creates it and puts the creator in, not a
  // target.
  ASSERT_NE(level->getCharacterGroup(9), nullptr);
  EXPECT_EQ(level->getCharacterGroup(9)->getCharacterList().count(hero->getId()), 1u);
  EXPECT_EQ(hero->getLinkGroup(), level->getCharacterGroup(9));
  // Starting twice leaves one timer event, which stopping removes.
  const std::size_t events = engine->getTimer()->getEventCount();
  rule.calc();
  EXPECT_EQ(engine->getTimer()->getEventCount(), events);
  rule.stop();
  // The creator was the only member the rule had put in, and the level no longer has the group
  // once it has left.
  EXPECT_EQ(level->getCharacterGroup(9), nullptr);
  EXPECT_EQ(hero->getLinkGroup(), nullptr);
}

}  // namespace
