/*
 * Builds a tree of badges from table records, touches it and checks which badges have an object
 * under their anchor in the scene. Records have to be written before engine->start(), which the
 * tests rely on to build the tree; touch() then tests the triggers against the player's hit points
 * and makes or removes the marks. A child that shows also brings up its ancestors. Tests step a
 * frame between the removal of a mark and the check that it is gone. Later tests remove badges and
 * listeners from inside callbacks, and the last one follows the tick that reaches listeners once a
 * second.
 */
#include <gtest/gtest.h>

#include "kernel/engine_platform.h"
#include "kernel/red_point_manager.h"
#include "kernel/trigger_manager.h"
#include "platform/scene/scene_object.h"
#include "rules_fixture.h"

namespace {

using namespace GameEngine;
using platform::Handle;

class Ticks : public RedPointListener {
 public:
  void updateBySecond() override { ++count; }
  int count = 0;
};

class RedPointTest : public hrx::test::RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    // The engine receives the address of a member, so the adapter has to outlive the engine's use
    // of it.
    engine->setPlatform(&adapter);
    badges = RedPointManager::getSingletonPtr();
    player = MakeFighter(100);
    engine->setOwnerPlayer(player.get());
    // The name matches the default path in Record(), which is how a badge finds its anchor.
    anchor = &platform::SceneObject::Create("hud");
    badgeTemplate = &platform::SceneObject::Create("badge");
    // Record() gives its badges style 1, so the template is registered under the same number.
    badges->setResource(1, Handle<platform::SceneObject>(badgeTemplate));
  }
  void TearDown() override {
    // The engine holds a plain pointer to the player. It is cleared while the fighter still
    // exists, before the rest is taken down.
    engine->setOwnerPlayer(nullptr);
    RulesTest::TearDown();
  }

  // A badge record under parent (0 for none) that passes while the player's hit points meet `condition`.
  std::shared_ptr<DataRedPoint> Record(std::uint32_t id, std::int32_t parent, const std::vector<const char*>& groups,
                                       const std::string& ui = "", const std::string& path = "hud") {
    // The first record of a test creates the table; later ones find it and add to it.
    auto table = tables->getDataList(DataManager::ID_RedPoint);
    if (!table) table = tables->load(DataManager::ID_RedPoint, "badges.test");
    auto record = std::make_shared<DataRedPoint>(id);
    record->setPreId(parent);
    record->setUIName(ui);
    record->setPath(path);
    record->setStyle(1);
    record->setOffset(4, 5);
    // Each text becomes a condition group of its own, and one passing group is enough to show the
    // badge. An empty list gives a badge without triggers.
    for (const char* condition : groups) {
      RuleSerializer::parsePassiveConditions(CR_Myself, condition, "", record->getConditionGroups(), Vocabulary());
    }
    (*table)[id] = record;
    // The table shares this object, so a test may still change the record until the tree is built
    // from it.
    return record;
  }
  // False covers two cases, a badge that does not exist and one that has no object at present.
  bool Shown(std::uint32_t id) {
    std::shared_ptr<RedPoint> badge = badges->findRedPoint(id);
    return badge && badge->getObject().Get() != nullptr;
  }

  EnginePlatform adapter;
  RedPointManager* badges = nullptr;
  std::shared_ptr<hrx::test::Fighter> player;
  platform::SceneObject* anchor = nullptr;
  platform::SceneObject* badgeTemplate = nullptr;
};

TEST_F(RedPointTest, TheTreeFollowsTheTableAndFindsDescendants) {
  Record(10, 20, {"hp>0"});  // its parent comes later: a root of its own
  Record(20, 0, {"hp>0"});
  Record(30, 20, {"hp>0"});
  Record(40, 30, {"hp>0"});
  engine->start();
  std::vector<std::uint32_t> roots;
  for (const auto& [id, badge] : badges->getRedPointList()) roots.push_back(id);
  EXPECT_EQ(roots, (std::vector<std::uint32_t>{10, 20}));
  // The look-up goes below the roots: 40 hangs under 30, which hangs under 20.
  std::shared_ptr<RedPoint> grandchild = badges->findRedPoint(40);
  ASSERT_NE(grandchild, nullptr);
  EXPECT_EQ(grandchild->getName(), "40");
  EXPECT_EQ(grandchild->getParent()->getName(), "30");
  EXPECT_EQ(grandchild->getTriggerList().size(), 1u);
  EXPECT_EQ(badges->findRedPoint(99), nullptr);

  badges->removeRedPoint(40);  // not a root: nothing
  EXPECT_NE(badges->findRedPoint(40), nullptr);
  // The id is noted beforehand, because once the badge is gone the trigger manager is the place
  // left to ask whether its trigger went too.
  const std::uint64_t rootTrigger = badges->findRedPoint(20)->getTriggerList()[0]->getId();
  badges->removeRedPoint(20);
  EXPECT_EQ(badges->findRedPoint(30), nullptr);
  EXPECT_EQ(TriggerManager::getSingletonPtr()->getTrigger(rootTrigger), nullptr);
}

TEST_F(RedPointTest, APassingBadgeIsShownUnderItsAnchorAndMadeAgainOnEveryTouch) {
  // With 100 hit points the first group fails and the second passes, so the badge shows.
  Record(1, 0, {"hp<10", "hp>50"});
  engine->start();
  badges->touch();
  ASSERT_TRUE(Shown(1));
  // Keeps hold of the first mark, so that its replacement by a new object can be told from mere
  // reuse.
  const Handle<platform::SceneObject> first = badges->findRedPoint(1)->getObject();
  EXPECT_EQ(first->Transform().Parent(), &anchor->Transform());
  EXPECT_EQ(first->Transform().LocalPosition(), platform::Vector3(4, 5, 0));
  EXPECT_EQ(log.Count("Create red point: 1"), 1);

  badges->touch();
  StepFrame();
  EXPECT_FALSE(first.IsAlive());
  EXPECT_TRUE(Shown(1));
  EXPECT_EQ(log.Count("Create red point: 1"), 2);

  // 20 is neither below 10 nor above 50, so no group passes and the mark is taken down.
  SetHp(*player, 20);
  badges->touch();
  EXPECT_FALSE(Shown(1));
  EXPECT_EQ(log.Count("Destroy red point: 1"), 1);
}

TEST_F(RedPointTest, AChildShowsItsAncestors) {
  Record(1, 0, {"hp<10"});
  Record(2, 1, {"hp>50"});
  Record(3, 2, {"hp>90"});
  engine->start();
  // At 80 the root fails its own hp<10 and badge 3 fails hp>90, but badge 2 passes with 80 > 50
  // and brings the root up.
  SetHp(*player, 80);
  badges->touch();
  EXPECT_TRUE(Shown(1));  // through its child, with its own first trigger
  EXPECT_TRUE(Shown(2));
  EXPECT_FALSE(Shown(3));
  EXPECT_EQ(badges->findRedPoint(1)->getTrigger(), badges->findRedPoint(1)->getTriggerList()[0].get());

  // At 40 no badge passes by itself, so the root loses the support of its child as well.
  SetHp(*player, 40);
  badges->touch();
  EXPECT_FALSE(Shown(1));
  EXPECT_FALSE(Shown(2));
}

TEST_F(RedPointTest, ABadgeThatGoesTakesItsMarksAndItsChildrenAlong) {
  Record(1, 0, {"hp>50"});
  Record(2, 1, {"hp>50"});
  Record(3, 0, {"hp>50"});
  engine->start();
  badges->touch();
  // The shared pointer, the handles and the trigger id are taken before the removal, since the
  // tree can no longer be asked for them afterwards.
  const std::shared_ptr<RedPoint> child = badges->findRedPoint(2);
  ASSERT_NE(child, nullptr);
  const Handle<platform::SceneObject> rootMark = badges->findRedPoint(1)->getObject();
  const Handle<platform::SceneObject> childMark = child->getObject();
  const std::uint64_t childTrigger = child->getTriggerList()[0]->getId();
  ASSERT_TRUE(rootMark.IsAlive());
  ASSERT_TRUE(childMark.IsAlive());

  badges->removeRedPoint(1);
  StepFrame();
  EXPECT_FALSE(rootMark.IsAlive());
  EXPECT_FALSE(childMark.IsAlive());
  EXPECT_EQ(TriggerManager::getSingletonPtr()->getTrigger(childTrigger), nullptr);
  EXPECT_TRUE(child->isDestroy());

  // Building the tree again leaves no mark of the old one behind.
  const Handle<platform::SceneObject> otherMark = badges->findRedPoint(3)->getObject();
  // The rebuilt badges have no marks until the next touch, so any child left under the anchor
  // would belong to the old tree.
  badges->init();
  StepFrame();
  EXPECT_FALSE(otherMark.IsAlive());
  EXPECT_EQ(anchor->Transform().ChildCount(), 0u);
}

TEST_F(RedPointTest, AParentWithoutTriggersStillPassesTheChildUpwards) {
  Record(1, 0, {"hp>0"});
  // Without conditions the badge gets no trigger, and so has nothing it could be shown with.
  Record(2, 1, {});
  Record(3, 2, {"hp>50"});
  engine->start();
  SetHp(*player, 5);
  badges->touch();  // the root's own trigger passes; the chain below stays hidden
  EXPECT_TRUE(Shown(1));
  EXPECT_FALSE(Shown(2));
  // Badge 3 passes now, 60 > 50, and shows although its direct parent has no mark.
  SetHp(*player, 60);
  badges->touch();
  EXPECT_TRUE(Shown(1));
  EXPECT_FALSE(Shown(2));  // never shown: no trigger of its own
  EXPECT_TRUE(Shown(3));
}

TEST_F(RedPointTest, ANamedScreenLimitsTheRootsButNotTheChildren) {
  Record(1, 0, {"hp>0"}, "bag");
  Record(2, 0, {"hp>0"}, "shop");
  Record(3, 2, {"hp>0"}, "bag");
  Record(4, 0, {"hp>0"});
  engine->start();
  // Root 2 is not chosen by its own screen name, but its children are still visited, and badge 3
  // passes.
  badges->touch("bag");
  EXPECT_TRUE(Shown(1));
  EXPECT_TRUE(Shown(3));
  EXPECT_TRUE(Shown(2));  // shown for its child
  EXPECT_FALSE(Shown(4));  // a root without a screen name is left out when one is named
  badges->touch();
  EXPECT_TRUE(Shown(4));
}

TEST_F(RedPointTest, AMissingAnchorOrTemplateLeavesTheBadgePending) {
  Record(1, 0, {"hp>0"}, "", "later");
  auto styled = Record(2, 0, {"hp>0"});
  styled->setStyle(7);
  engine->start();
  badges->touch();
  EXPECT_FALSE(Shown(1));
  // The flag stays true while the badge waits for its object and turns false once the object is
  // made, as the check after the second touch shows.
  EXPECT_TRUE(badges->findRedPoint(1)->isCreated());
  EXPECT_FALSE(Shown(2));
  EXPECT_EQ(log.Count("There is no red point template of style 7."), 1);

  platform::SceneObject::Create("later");
  badges->setResource(7, Handle<platform::SceneObject>(badgeTemplate));
  // The tree need not be rebuilt: the next touch tries again and finds the anchor and the template
  // that were added meanwhile.
  badges->touch();
  EXPECT_TRUE(Shown(1));
  EXPECT_FALSE(badges->findRedPoint(1)->isCreated());
  EXPECT_TRUE(Shown(2));
}

TEST_F(RedPointTest, CallbacksReplaceTheLookUpAndHearOfEveryBadgeBuilt) {
  Record(1, 0, {"hp>0"}, "", "nowhere");
  platform::SceneObject& elsewhere = platform::SceneObject::Create("elsewhere");
  // The record's path names no object in the scene, so the badge can show just because this
  // callback supplies the anchor.
  badges->setFindObjectFun([&elsewhere](const DataRedPoint&) { return Handle<platform::SceneObject>(elsewhere); });
  std::vector<std::string> built;
  badges->setBuildRedPointFun([&built](RedPoint& rp, Trigger&) { built.push_back(rp.getName()); });
  engine->start();
  badges->touch();
  ASSERT_TRUE(Shown(1));
  EXPECT_EQ(badges->findRedPoint(1)->getObject()->Transform().Parent(), &elsewhere.Transform());
  EXPECT_EQ(built, std::vector<std::string>{"1"});
}

// A badge's build callback may remove the badge's root while a touch of a grandchild climbs through the tree: the
// badges on the way stop once they are gone, and nothing of them stays on the screen.
TEST_F(RedPointTest, ABuildCallbackMayRemoveTheRootWhileAChildShowsIt) {
  Record(1, 0, {"hp>0"});
  Record(2, 1, {"hp>0"});
  Record(3, 2, {"hp>0"});
  engine->start();
  std::vector<std::string> built;
  badges->setBuildRedPointFun([this, &built](RedPoint& rp, Trigger&) {
    built.push_back(rp.getName());
    // The touch starts at badge 3 and the list of built names holds just "1", so ancestors are
    // built first and the removal here stops badges 2 and 3 before their turn.
    if (rp.getName() == "1") badges->removeRedPoint(1);
  });
  // Holding the leaf keeps it valid while the tree around it is taken down during its own touch.
  const std::shared_ptr<RedPoint> leaf = badges->findRedPoint(3);
  leaf->touch("");
  StepFrame();
  EXPECT_EQ(built, std::vector<std::string>{"1"});
  EXPECT_TRUE(leaf->isDestroy());
  EXPECT_EQ(leaf->getTrigger(), nullptr);
  EXPECT_EQ(badges->findRedPoint(1), nullptr);
  EXPECT_EQ(anchor->Transform().ChildCount(), 0u);
}

// A touch whose callback removes the badge does not give the gone badge back its old trigger.
TEST_F(RedPointTest, ABadgeRemovedDuringItsTouchKeepsNoTrigger) {
  Record(1, 0, {"hp>0"});
  engine->start();
  int builds = 0;
  badges->setBuildRedPointFun([this, &builds](RedPoint&, Trigger&) {
    // The first build passes normally, so the badge has a trigger to lose; the second touch builds
    // again and removes the badge from within.
    if (++builds == 2) badges->removeRedPoint(1);
  });
  const std::shared_ptr<RedPoint> root = badges->findRedPoint(1);
  badges->touch();
  ASSERT_NE(root->getTrigger(), nullptr);
  badges->touch();
  EXPECT_EQ(builds, 2);
  EXPECT_TRUE(root->isDestroy());
  EXPECT_EQ(root->getTrigger(), nullptr);
  StepFrame();
  EXPECT_EQ(anchor->Transform().ChildCount(), 0u);
}

// A listener may remove, and free, one that has not been called yet in this tick: that one is not called.
TEST_F(RedPointTest, AListenerMayRemoveAndFreeALaterOne) {
  struct Remover : RedPointListener {
    void updateBySecond() override {
      ++count;
      // The listener is taken off the list before it is freed, so the manager is not left with a
      // pointer to a dead object.
      RedPointManager::getSingletonPtr()->removeListener(victim->get());
      victim->reset();
    }
    std::unique_ptr<Ticks>* victim = nullptr;
    int count = 0;
  };
  auto victim = std::make_unique<Ticks>();
  Ticks survivor;
  Remover remover;
  remover.victim = &victim;
  // The order of adding matters: the remover has to run while the victim is still waiting for its
  // call, and the survivor shows that the round goes on.
  badges->addListener(&remover);
  badges->addListener(victim.get());
  badges->addListener(&survivor);
  Tick(1.0);
  EXPECT_EQ(remover.count, 1);
  EXPECT_EQ(victim, nullptr);
  EXPECT_EQ(survivor.count, 1);
  badges->removeListener(&remover);
}

TEST_F(RedPointTest, ListenersTickOnceASecondFromTheEngine) {
  Ticks ticks;
  badges->addListener(&ticks);
  badges->addListener(&ticks);
  Tick(0.6);
  EXPECT_EQ(ticks.count, 0);
  // 0.6 and 0.5 make 1.1, which passes one second.
  Tick(0.5);
  EXPECT_EQ(ticks.count, 2);  // once for each entry
  Tick(0.9);
  EXPECT_EQ(ticks.count, 2);  // the excess was dropped
  badges->removeListener(&ticks);
  // 0.9 and 0.2 pass the second again, but one of the two entries has been removed, so the count
  // goes up by 1, from 2 to 3.
  Tick(0.2);
  EXPECT_EQ(ticks.count, 3);
  // Clearing the manager drops the remaining listener entry too.
  badges->clear();
  Tick(1.5);
  EXPECT_EQ(ticks.count, 3);
}

}  // namespace
