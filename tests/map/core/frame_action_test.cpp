#include "map/core/frame_action.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "fake_resources.h"
#include "map/core/map_module.h"
#include "support/client_test.h"

namespace {

using HRX::Map::FrameAction;
using HRX::Map::FrameActionManager;
using HRX::Map::FrameActionType;

using Log = std::vector<std::string>;

// An action that logs what happens to it and may spend time on the test clock.
class TestAction : public FrameAction {
 public:
  TestAction(std::string name, Log& log, std::int64_t key, FrameActionType type = FrameActionType::AddTileObject)
      : name_(std::move(name)), log_(log), key_(key), type_(type) {}

  static std::int64_t Key(std::int32_t id, FrameActionType type) { return MakeKeyHelper(id, type); }

  bool keep = false;
  bool enabled = true;
  std::int64_t costNanos = 0;
  platform::ManualClock* clock = nullptr;
  std::function<void()> onDo;       // extra work of DoImpl
  std::function<void()> onRelease;  // after the clean-up, as a pool that frees the action would
  int destroyed = 0;

  bool isEnabled() const override { return enabled; }
  bool keepAlive() const override { return keep; }
  std::int64_t key() const override { return key_; }
  FrameActionType type() const override { return type_; }

 protected:
  void DoImpl() override {
    log_.push_back(name_);
    if (clock) clock->AdvanceNanos(costNanos);
    if (onDo) onDo();
  }
  void OnFinish() override { log_.push_back(name_ + ":finish"); }
  void OnDestroyImpl() override {
    ++destroyed;
    log_.push_back(name_ + ":destroy");
    if (!onRelease) return;
    const std::function<void()> release = onRelease;  // a copy: it may free this action
    release();
  }

 private:
  std::string name_;
  Log& log_;
  std::int64_t key_;
  FrameActionType type_;
};

class FrameActionTest : public hrx::test::ClientTest {
 protected:
  void SetBudget(std::int32_t milliseconds) {
    HRX::Map::MapSettings settings;
    settings.frameActionMaxExecuteTime = milliseconds;
    HRX::Map::MapModule::Init(std::make_shared<const HRX::Map::MapConfig>(settings, &resources_, nullptr));
  }

  // An action costing `millis` of test-clock time per step.
  TestAction& Make(const std::string& name, std::int64_t key, double millis = 0) {
    actions_.push_back(std::make_unique<TestAction>(name, log, key));
    TestAction& action = *actions_.back();
    action.clock = &Clock();
    action.costNanos = static_cast<std::int64_t>(millis * 1e6);
    action.InitAction();
    return action;
  }

  Log log;

 private:
  hrx::test::FakeMapResources resources_;
  std::vector<std::unique_ptr<TestAction>> actions_;
};

TEST_F(FrameActionTest, KeysPutTheIdHighAndTheTypeLow) {
  EXPECT_EQ(TestAction::Key(1, FrameActionType::RemoveTileObject), 0x1'0000'0002);
  EXPECT_EQ(TestAction::Key(0x7FFF'FFFF, FrameActionType::SetObjectActive), 0x7FFF'FFFF'0000'0013);
  EXPECT_EQ(static_cast<std::uint64_t>(TestAction::Key(-1, FrameActionType::AddTileObject)), 0xFFFF'FFFF'0000'0000u);
}

TEST_F(FrameActionTest, StepsRunOwnWorkThenOneChildEach) {
  struct Case {
    int children;
    bool enabled;
    int finishingStep;
    Log log;
  };
  const Case cases[] = {
      {0, true, 1, {"p"}},
      {3, true, 4, {"p", "c0", "c1", "c2"}},
      {3, false, 2, {"p"}},
  };
  for (const Case& c : cases) {
    log.clear();
    TestAction& parent = Make("p", 1);
    parent.enabled = c.enabled;
    for (int i = 0; i < c.children; ++i) parent.AddChildAction(&Make("c" + std::to_string(i), 10 + i));
    int step = 1;
    while (!parent.Do()) ++step;
    EXPECT_EQ(step, c.finishingStep) << c.children << " children, enabled " << c.enabled;
    EXPECT_EQ(log, c.log) << c.children << " children, enabled " << c.enabled;
  }
}

TEST_F(FrameActionTest, ChildrenAddedByOwnWorkRunOnLaterSteps) {
  TestAction& parent = Make("p", 1);
  TestAction& child = Make("c", 2);
  parent.onDo = [&] {
    if (parent.childActions.empty()) parent.AddChildAction(&child);
  };
  EXPECT_FALSE(parent.Do());
  EXPECT_TRUE(parent.IsRunning());
  EXPECT_TRUE(parent.Do());
  EXPECT_FALSE(parent.IsRunning());
  EXPECT_EQ(log, (Log{"p", "c"}));

  // Stepped again after finishing, it starts over.
  log.clear();
  EXPECT_FALSE(parent.Do());
  EXPECT_TRUE(parent.Do());
  EXPECT_EQ(log, (Log{"p:finish", "p", "c"}));

  log.clear();
  parent.OnDestroy();
  EXPECT_EQ(log, (Log{"c:destroy", "p:destroy"}));
  EXPECT_TRUE(parent.childActions.empty());
  EXPECT_EQ(parent.nextExecutingChildActionIndex, -1);
}

TEST_F(FrameActionTest, BudgetBoundsTheStepsOfAFrame) {
  SetBudget(3);
  FrameActionManager manager;
  const int first = manager.AddQueue("first");
  const int second = manager.AddQueue("second");
  EXPECT_EQ(manager.AddQueue("first"), first);
  for (int i = 0; i < 2; ++i) manager.AddAction(first, &Make("a" + std::to_string(i), i, 1), false);
  for (int i = 0; i < 3; ++i) manager.AddAction(second, &Make("b" + std::to_string(i), i, 1), false);

  manager.Update();
  EXPECT_EQ(log, (Log{"a0", "a0:destroy", "a1", "a1:destroy", "b0", "b0:destroy"}));
  log.clear();
  manager.Update();
  EXPECT_EQ(log, (Log{"b1", "b1:destroy", "b2", "b2:destroy"}));
  EXPECT_EQ(manager.currentTimeStamp(), 2);
}

TEST_F(FrameActionTest, ZeroBudgetRunsOneStepAFrame) {
  for (int budget : {0, -5}) {
    SetBudget(budget);
    log.clear();
    FrameActionManager manager;
    const int first = manager.AddQueue("first");
    const int second = manager.AddQueue("second");
    manager.AddAction(second, &Make("b", 2), false);
    TestAction& parent = Make("p", 1);
    parent.AddChildAction(&Make("c", 3));
    manager.AddAction(first, &parent, false);

    manager.Update();
    EXPECT_EQ(log, (Log{"p"}));
    manager.Update();
    EXPECT_EQ(log, (Log{"p", "c", "c:destroy", "p:destroy"}));
    manager.Update();
    EXPECT_EQ(log, (Log{"p", "c", "c:destroy", "p:destroy", "b", "b:destroy"}));
  }
}

TEST_F(FrameActionTest, KeptAliveActionRunsOnceAFrameThenYields) {
  SetBudget(100);
  FrameActionManager manager;
  const int first = manager.AddQueue("first");
  const int second = manager.AddQueue("second");
  TestAction& alive = Make("k", 1);
  alive.keep = true;
  manager.AddAction(first, &alive, false);
  manager.AddAction(second, &Make("b", 2), false);

  manager.Update();
  manager.Update();
  EXPECT_EQ(log, (Log{"k", "b", "b:destroy", "k"}));
  EXPECT_TRUE(manager.HasAction(first, 1));
  EXPECT_EQ(alive.executeTimeStamp, 1);

  EXPECT_TRUE(manager.RemoveAction(first, 1));
  EXPECT_EQ(alive.destroyed, 1);
  EXPECT_FALSE(manager.RemoveAction(first, 1));
}

TEST_F(FrameActionTest, AnActionNeverInitialisedWaitsForTheSecondFrame) {
  SetBudget(100);
  FrameActionManager manager;
  const int queue = manager.AddQueue("q");
  TestAction& action = Make("a", 1);
  action.executeTimeStamp = 0;
  manager.AddAction(queue, &action, false);
  manager.Update();
  EXPECT_TRUE(log.empty());
  manager.Update();
  EXPECT_EQ(log, (Log{"a", "a:destroy"}));
}

TEST_F(FrameActionTest, QueueOrderFollowsAddInsertAndPromote) {
  SetBudget(100);
  FrameActionManager manager;
  const int queue = manager.AddQueue("q");
  std::vector<FrameAction*> list{&Make("a", 1), &Make("b", 2), &Make("c", 3)};
  manager.AddActions(queue, list, true);  // c b a
  manager.AddAction(queue, &Make("d", 4), false);
  manager.InsertFrameAction(queue, *manager.FindActionPos(queue, 3), &Make("e", 5));  // c e b a d
  manager.PromoteAction(queue, *manager.FindActionPos(queue, 4));                     // d c e b a
  EXPECT_EQ(manager.FindAction(queue, 5), manager.Queue(queue).FindAction(5));
  EXPECT_EQ(manager.FindAction(queue, 99), nullptr);
  EXPECT_FALSE(manager.FindActionPos(queue, 99).has_value());
  manager.Update();
  EXPECT_EQ(log, (Log{"d", "d:destroy", "c", "c:destroy", "e", "e:destroy", "b", "b:destroy", "a", "a:destroy"}));
}

TEST_F(FrameActionTest, RemovingByTypeSparesRunningParents) {
  SetBudget(0);
  FrameActionManager manager;
  const int queue = manager.AddQueue("q");
  TestAction& running = Make("p", 1);
  running.AddChildAction(&Make("c", 9));
  manager.AddAction(queue, &running, false);
  manager.AddAction(queue, &Make("x", 2), false);
  auto other = std::make_unique<TestAction>("o", log, 3, FrameActionType::ShowFrontTile);
  manager.AddAction(queue, other.get(), false);
  manager.Update();  // the parent has started
  ASSERT_TRUE(running.IsRunning());

  log.clear();
  EXPECT_TRUE(manager.RemoveActionsOfType(queue, FrameActionType::AddTileObject));
  EXPECT_EQ(log, (Log{"x:destroy"}));
  EXPECT_TRUE(manager.HasAction(queue, 1));
  EXPECT_TRUE(manager.HasAction(queue, 3));
  EXPECT_FALSE(manager.RemoveActionsOfType(queue, FrameActionType::HideFrontTile));

  // A running action is removed by key all the same.
  EXPECT_TRUE(manager.RemoveAction(queue, 1));
  EXPECT_EQ(running.destroyed, 1);
}

TEST_F(FrameActionTest, ReleaseKeepsANewerActionOfTheSameKey) {
  SetBudget(0);
  FrameActionManager manager;
  const int queue = manager.AddQueue("q");
  manager.AddAction(queue, &Make("old", 7), false);
  TestAction& newer = Make("new", 7);
  manager.AddAction(queue, &newer, false);
  manager.Update();
  EXPECT_EQ(log, (Log{"old", "old:destroy"}));
  EXPECT_EQ(manager.FindAction(queue, 7), &newer);
  manager.Update();
  EXPECT_FALSE(manager.HasAction(queue, 7));
  EXPECT_TRUE(manager.Queue(queue).Empty());
}

// Adds at either end, removals, lookups, finished steps and now and then a queue run empty, in a random mix over a
// few keys, against a plain list and map: every lookup must name the newest queued action of its key, or nothing once
// that one has left, however many actions of the key came and went, whichever node a new action took over from a
// finished one, and whether the queue was looked up in since it last ran empty.
TEST_F(FrameActionTest, LookupsFollowTheNewestQueuedActionOfEachKey) {
  SetBudget(0);  // one step a frame: the head finishes and is released
  FrameActionManager manager;
  const int queue = manager.AddQueue("q");
  std::list<TestAction*> queued;
  std::map<std::int64_t, TestAction*> mapped;
  std::uint32_t seed = 99;
  const auto next = [&seed](std::uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  for (int step = 0; step < 4000; ++step) {
    if (next(60) == 0) {
      while (!manager.Queue(queue).Empty()) manager.Update();
      queued.clear();
      mapped.clear();
    }
    const std::int64_t key = next(40);
    switch (next(4)) {
      case 0:
      case 1: {
        TestAction& action = Make("a", key);
        const bool addFirst = next(3) == 0;
        manager.AddAction(queue, &action, addFirst);
        if (addFirst) {
          queued.push_front(&action);
        } else {
          queued.push_back(&action);
        }
        mapped[key] = &action;
        break;
      }
      case 2: {
        const auto found = mapped.find(key);
        EXPECT_EQ(manager.RemoveAction(queue, key), found != mapped.end());
        if (found != mapped.end()) {
          queued.remove(found->second);
          mapped.erase(found);
        }
        break;
      }
      default:
        manager.Update();
        if (!queued.empty()) {
          TestAction* head = queued.front();
          queued.pop_front();
          const auto found = mapped.find(head->key());
          if (found != mapped.end() && found->second == head) mapped.erase(found);
        }
        break;
    }
    if (step % 7 != 0) continue;  // lookups now and then, so that some actions come and go unlooked-for
    const std::int64_t probe = next(40);
    const auto found = mapped.find(probe);
    ASSERT_EQ(manager.FindAction(queue, probe), found == mapped.end() ? nullptr : found->second) << "step " << step;
  }
  for (std::int64_t key = 0; key < 40; ++key) EXPECT_EQ(manager.HasAction(queue, key), mapped.contains(key)) << key;
  EXPECT_EQ(manager.Queue(queue).Count(), queued.size());
}

// After a queue has run empty, its keys are mapped from the queue itself at the next look-up: the action queued last
// takes the key wherever it stands in the list, and nothing of the earlier run answers.
TEST_F(FrameActionTest, KeysQueuedAfterTheQueueRanEmptyFollowQueueingOrder) {
  SetBudget(0);
  FrameActionManager manager;
  const int queue = manager.AddQueue("q");
  manager.AddAction(queue, &Make("gone", 7), false);
  ASSERT_TRUE(manager.HasAction(queue, 7));
  manager.Update();  // runs and releases it: the frame ends with the queue empty
  TestAction& tail = Make("tail", 5);
  TestAction& head = Make("head", 5);
  manager.AddAction(queue, &tail, false);
  manager.AddAction(queue, &head, true);
  manager.AddAction(queue, &Make("other", 6), false);
  EXPECT_EQ(manager.FindAction(queue, 5), &head);
  EXPECT_FALSE(manager.HasAction(queue, 7));
  TestAction& last = Make("last", 5);
  manager.AddAction(queue, &last, false);
  EXPECT_EQ(manager.FindAction(queue, 5), &last);
  manager.Update();  // runs the head
  EXPECT_EQ(manager.FindAction(queue, 5), &last);
  EXPECT_TRUE(manager.RemoveAction(queue, 5));
  EXPECT_FALSE(manager.HasAction(queue, 5));
  EXPECT_EQ(manager.Queue(queue).Count(), 2u);
}

// An action queued later takes the key even when it runs first; its leaving then drops the key, and the earlier
// action stays queued without it, whether or not the queue was looked up in before.
TEST_F(FrameActionTest, AnActionThatTookAKeyDropsItWhenItLeavesFirst) {
  for (const bool lookedUp : {false, true}) {
    SCOPED_TRACE(lookedUp);
    SetBudget(0);
    FrameActionManager manager;
    const int queue = manager.AddQueue("q");
    if (lookedUp) EXPECT_FALSE(manager.HasAction(queue, 5));
    manager.AddAction(queue, &Make("earlier", 5), false);
    if (lookedUp) EXPECT_TRUE(manager.HasAction(queue, 5));
    manager.AddAction(queue, &Make("later", 5), true);
    manager.Update();  // runs and releases the later one, at the head
    EXPECT_FALSE(manager.HasAction(queue, 5));
    EXPECT_EQ(manager.Queue(queue).Count(), 1u);
    EXPECT_FALSE(manager.RemoveAction(queue, 5));
  }
}

TEST_F(FrameActionTest, AnActionMayRemoveItselfOrOthersDuringItsStep) {
  SetBudget(100);
  FrameActionManager manager;
  const int queue = manager.AddQueue("q");
  TestAction& self = Make("s", 1);
  self.keep = true;
  self.onDo = [&] { manager.RemoveAction(queue, 1); };
  TestAction& killer = Make("k", 2);
  killer.onDo = [&] { manager.RemoveAction(queue, 3); };
  manager.AddAction(queue, &self, false);
  manager.AddAction(queue, &killer, false);
  manager.AddAction(queue, &Make("victim", 3), false);
  manager.Update();
  EXPECT_EQ(log, (Log{"s", "s:destroy", "k", "victim:destroy", "k:destroy"}));
  EXPECT_EQ(self.destroyed, 1);
  EXPECT_TRUE(manager.Queue(queue).Empty());
}

// A running action removed from its queue, by its own work or by a child's step, is freed by its clean-up at once;
// its step then reads nothing of it and the queue goes on with the next action.
TEST_F(FrameActionTest, AStepMayRemoveAndFreeItsRunningAction) {
  enum class Remover { OwnWorkWithoutChildren, OwnWorkWithChildren, Child };
  for (const Remover remover : {Remover::OwnWorkWithoutChildren, Remover::OwnWorkWithChildren, Remover::Child}) {
    SCOPED_TRACE(static_cast<int>(remover));
    log.clear();
    SetBudget(100);
    FrameActionManager manager;
    const int queue = manager.AddQueue("q");
    auto parent = std::make_unique<TestAction>("p", log, 1);
    auto child = std::make_unique<TestAction>("c", log, 2);
    parent->InitAction();
    parent->onRelease = [&] { parent.reset(); };
    child->onRelease = [&] { child.reset(); };
    const auto removeParent = [&] { manager.RemoveAction(queue, 1); };
    if (remover != Remover::OwnWorkWithoutChildren) parent->AddChildAction(child.get());
    (remover == Remover::Child ? child : parent)->onDo = removeParent;
    manager.AddAction(queue, parent.get(), false);
    manager.AddAction(queue, &Make("next", 3), false);
    manager.Update();
    EXPECT_EQ(parent, nullptr);
    EXPECT_TRUE(manager.Queue(queue).Empty());
    EXPECT_EQ(log.back(), "next:destroy");
  }
}

TEST_F(FrameActionTest, FailuresLeaveTheActionQueued) {
  SetBudget(100);
  FrameActionManager manager;
  const int queue = manager.AddQueue("q");
  TestAction& failing = Make("f", 1);
  failing.onDo = [] { throw std::runtime_error("broken"); };
  manager.AddAction(queue, &failing, false);
  EXPECT_THROW(manager.Update(), std::runtime_error);
  EXPECT_TRUE(manager.HasAction(queue, 1));
  EXPECT_THROW((void)manager.HasAction(5, 1), std::out_of_range);
}

TEST_F(FrameActionTest, AttachedDebuggerHearsOfChanges) {
  SetBudget(0);
  FrameActionManager manager;
  const int queue = manager.AddQueue("q");
  auto& holder = platform::SceneObject::Create("debugger");
  auto& debugger = holder.AddComponent<HRX::Map::FrameActionDebugger>();
  int refreshes = 0;
  const auto count = [&refreshes] { ++refreshes; };
  debugger.RefreshEvent().Add(count);
  manager.SetDebugger(&debugger);
  manager.AddAction(queue, &Make("a", 1), false);
  manager.RemoveAction(queue, 1);
  manager.Update();
  EXPECT_EQ(refreshes, 3);
  manager.OnDestroy();
  EXPECT_TRUE(holder.IsDestroyed());
  manager.Update();
  EXPECT_EQ(refreshes, 3);
}

}  // namespace
