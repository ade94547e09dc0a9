/*
 * Runs small trees of events and compares the order in which they act, wait, abort and end. Steps
 * write to one shared trace: the id when they run, the id after an exclamation mark when they are
 * aborted, so 1!2!1 reads as run 1, abort 2, abort 1. Tick moves the world on until delayed
 * children fall due. The tests with an EventManager cover what happens to events that leave it,
 * and the last ones how hits find their targets and apply damage.
 */
#include <gtest/gtest.h>

#include "kernel/rules/timed_event.h"
#include "rules_fixture.h"

namespace {

using namespace GameEngine;
using hrx::test::RulesTest;

// An event kind that records its action, and ends at once when told to.
class Step : public Event {
 public:
  Step(std::int32_t id, std::string* trace, float delay = 0, bool endsAtOnce = false)
      : Event(id, EVE_ACTION, delay), mTrace(trace), mEndsAtOnce(endsAtOnce) {}

 protected:
  void abortImpl() override { *mTrace += "!" + std::to_string(mId); }
  void executeImpl() override {
    *mTrace += std::to_string(mId);
    // Ends after writing the id, so the parent's digit comes before those of its end children.
    if (mEndsAtOnce) onPlayEnd();
  }

 private:
  std::string* mTrace;
  bool mEndsAtOnce;
};

class TimedEventTest : public RulesTest {
 protected:
  std::shared_ptr<Step> Make(std::int32_t id, float delay = 0, bool endsAtOnce = false) {
    return std::make_shared<Step>(id, &trace, delay, endsAtOnce);
  }
  std::string trace;
};

TEST_F(TimedEventTest, StartChildrenRunAtOnceOrAfterTheirDelayWithTheParentsData) {
  auto parent = Make(1);
  auto a = Make(2);
  auto later = Make(3, 0.5f);
  auto b = Make(4);
  for (const auto& child : {a, later, b}) parent->addStartEvent(child);
  parent->execute(std::string("payload"));
  // Children without a delay run in the order they were added and before the parent's own action,
  // hence 2 and 4 ahead of 1. Child 3 waits for 0.5 s and runs in the second tick, at 0.6 s.
  EXPECT_EQ(trace, "241");
  Tick(0.3);
  EXPECT_EQ(trace, "241");
  Tick(0.3);
  EXPECT_EQ(trace, "2413");
  EXPECT_EQ(std::any_cast<std::string>(later->getData()), "payload");
}

TEST_F(TimedEventTest, AbortCancelsChildrenThatWait) {
  auto parent = Make(1);
  auto later = Make(2, 0.5f);
  parent->addStartEvent(later);
  parent->execute({});
  parent->abort();
  EXPECT_TRUE(parent->isAbort());
  Tick(1);
  EXPECT_EQ(trace, "1!2!1");  // the child is aborted too but never runs
}

TEST_F(TimedEventTest, RunningAgainCancelsTheChildrenStillWaitingFromTheLastRun) {
  auto parent = Make(1);
  auto later = Make(2, 0.5f);
  parent->addStartEvent(later);
  parent->execute({});
  Tick(0.3);
  // Restarts the child's delay at 0.3 s, so it is now due at 0.8 s: not yet at 0.6 s, but run by
  // 0.9 s. The dropped wait leaves no !2 in the trace, so it is cancelled without aborting the
  // child.
  parent->execute({});
  EXPECT_EQ(parent->getTimerEvents().size(), 1u);
  Tick(0.3);  // the first run's child would be due now
  EXPECT_EQ(trace, "11");
  Tick(0.3);
  EXPECT_EQ(trace, "112");
  // Every child that waits stays in reach of abort, however often the parent ran.
  parent->execute({});
  parent->execute({});
  parent->abort();
  Tick(1);
  // Two more runs add 11, and the abort adds !2 once, because only the last run's child was still
  // waiting.
  EXPECT_EQ(trace, "11211!2!1");
}

TEST_F(TimedEventTest, TurnModeCountsDownTheChain) {
  auto root = Make(1);
  root->setInTurn(true);
  root->execute({});
  // An event in turn mode without a parent starts at 0; a child takes its parent's index plus one,
  // so 2 gives 3 below.
  EXPECT_EQ(root->getTurnIndex(), 0);

  auto parent = Make(2);
  auto child = Make(3);
  child->setInTurn(true);
  parent->addStartEvent(child);
  parent->setTurnIndex(2);
  parent->execute({});
  EXPECT_EQ(child->getTurnIndex(), 3);
}

TEST_F(TimedEventTest, EndingRunsTheEndChildrenAndLeavesTheManager) {
  EventManager events;
  auto parent = Make(1, 0, true);
  auto withParent = Make(2);
  // Ends together with the parent instead of running: its end callback is called, but no 2 appears
  // in the trace.
  withParent->setEndWithParent(true);
  int withParentEnds = 0;
  withParent->setOnEndFunc([&withParentEnds](Event&) { ++withParentEnds; });
  auto next = Make(3);
  auto later = Make(4, 0.5f);
  parent->addEndEvent(withParent);
  parent->addEndEvent(next);
  parent->addEndEvent(later);
  int ends = 0;
  parent->setOnEndFunc([&ends](Event&) { ++ends; });
  events.registerEvent(parent);
  EXPECT_THROW(events.registerEvent(Make(1)), platform::DuplicateKey);

  parent->execute(42);
  EXPECT_EQ(trace, "13!1");  // leaving the manager destroys it, which aborts it
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(withParentEnds, 1);
  EXPECT_EQ(events.getEvent(1), nullptr);
  EXPECT_TRUE(parent->isDestroy());
  // The delayed end child outlives its parent, which left the manager when it ended.
  Tick(0.6);
  EXPECT_EQ(trace, "13!14");
  EXPECT_EQ(std::any_cast<int>(later->getData()), 42);
  events.destroy();
}

TEST_F(TimedEventTest, AnEndChildThatStartsAfterItsParentLeftHasNoParent) {
  // Whether or not someone still holds the parent, it dropped its children when it left the manager.
  for (const bool released : {true, false}) {
    trace.clear();
    EventManager events;
    auto parent = Make(1, 0, true);
    // Chosen so that a child still tied to its parent would get turn index 5 rather than the
    // expected 0.
    parent->setTurnIndex(4);
    auto child = Make(2, 0.5f);
    child->setInTurn(true);
    parent->addEndEvent(child);
    EXPECT_EQ(child->getParent(), parent.get());
    events.registerEvent(parent);
    parent->execute({});
    // Drops the test's own reference, which is the last one if nothing else holds the parent after
    // it left the manager.
    if (released) parent.reset();
    EXPECT_EQ(child->getParent(), nullptr) << released;
    Tick(0.6);
    EXPECT_EQ(trace, "1!12") << released;
    EXPECT_EQ(child->getTurnIndex(), 0) << released;  // as for a root event
    EXPECT_EQ(events.getLeftBehindCount(1), 0u) << released;
    events.destroy();
  }
}

TEST_F(TimedEventTest, DestroyingAnIdCancelsTheEndChildrenItLeftWaiting) {
  EventManager events;
  auto parent = Make(1, 0, true);
  auto later = Make(2, 0.5f);
  auto latest = Make(3, 1);
  parent->addEndEvent(later);
  parent->addEndEvent(latest);
  events.registerEvent(parent);
  parent->execute({});
  EXPECT_EQ(events.getEvent(1), nullptr);
  EXPECT_EQ(events.getLeftBehindCount(1), 2u);
  Tick(0.6);
  EXPECT_EQ(trace, "1!12");
  // The child due at 0.5 s has run and is no longer counted; the one due at 1 s still waits.
  EXPECT_EQ(events.getLeftBehindCount(1), 1u);
  events.destroyEvent(1);  // no event of that id is registered now; what it left behind still goes
  EXPECT_EQ(events.getLeftBehindCount(1), 0u);
  Tick(1);
  EXPECT_EQ(trace, "1!12");

  // The manager's own end cancels every child still waiting.
  auto again = Make(4, 0, true);
  again->addEndEvent(Make(5, 0.5f));
  events.registerEvent(again);
  again->execute({});
  events.destroy();
  Tick(1);
  // Event 4 runs and is aborted on leaving the manager; its child 5 is cancelled by destroy and
  // adds nothing.
  EXPECT_EQ(trace, "1!124!4");
}

TEST_F(TimedEventTest, AnEventWhoseObjectIsGoneDoesNotEnd) {
  auto parent = Make(1);
  auto next = Make(2);
  parent->addEndEvent(next);
  int ends = 0;
  parent->setOnEndFunc([&ends](Event&) { ++ends; });
  auto object = world->createSceneObject("", "", {});
  parent->setObject(object);
  object->destroy();
  // Finds the object destroyed, so it lets go of it and returns without calling the end callback
  // or running the end child.
  parent->onPlayEnd();
  EXPECT_EQ(ends, 0);
  EXPECT_EQ(trace, "");
  EXPECT_EQ(parent->getObject(), nullptr);
  parent->onPlayEnd();  // no object now: it ends
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(trace, "2");
}

TEST_F(TimedEventTest, HitsReachTheAddressedTargets) {
  auto a = MakeFighter();
  auto b = MakeFighter();
  auto c = MakeFighter();
  std::string hits;
  for (const auto& [fighter, name] : {std::pair{a, 'a'}, std::pair{b, 'b'}, std::pair{c, 'c'}}) {
    // A plain copy, because a lambda cannot capture a structured binding before C++20.
    const char letter = name;
    fighter->setBeHitFunc([&hits, letter](const std::any&, EventHit*) { hits += letter; });
  }
  auto hit = std::make_shared<EventHit>(7);
  Event::Targets targets{a, b, c};
  hit->setTargets(targets);
  targets.clear();  // the event keeps its own copy
  // The turn index picks the target: 1 hits only the second, -1 hits all three in order, and 5
  // lies past the end and hits nobody.
  hit->setTurnIndex(1);
  hit->execute({});
  EXPECT_EQ(hits, "b");
  hit->setTurnIndex(-1);
  hit->execute({});
  EXPECT_EQ(hits, "babc");
  hit->setTurnIndex(5);
  hit->execute({});
  EXPECT_EQ(hits, "babc");

  auto own = std::make_shared<EventHit>(8);
  // Aims the hit at the event's own object, so no target list is needed.
  own->setMyself(true);
  own->setObject(a);
  own->execute({});
  EXPECT_EQ(hits, "babca");
  own->setObject(world->createSceneObject("", "", {}));  // not a player or NPC
  own->execute({});
  EXPECT_EQ(hits, "babca");
}

TEST_F(TimedEventTest, AHitWithoutObjectOrTargetsIsAnError) {
  auto hit = std::make_shared<EventHit>(7);
  int ends = 0;
  hit->setOnEndFunc([&ends](Event&) { ++ends; });
  // With nobody to hit, the event logs one error and does not reach its end callback.
  hit->execute({});
  EXPECT_EQ(log.Count("This Event is error."), 1);
  EXPECT_EQ(ends, 0);
}

TEST_F(TimedEventTest, AHitAppliesItsDamage) {
  auto hero = MakeFighter();
  auto foe = MakeFighter(100);
  Damage* d = damages->createDamage(hero.get());
  // Relies on a new damage already having a rule with an hp value. The negative amount takes hit
  // points away: 100 - 15 = 85.
  d->getRules()[0]->getProperty(CharacterAttribute::ID_HP)->valList[0]->vals = {-15};
  auto target = std::make_shared<Target>();
  target->mCharacterList.push_back(foe);
  hero->setTarget(target);
  auto hit = std::make_shared<EventHit>(7);
  hit->setDamage(d);
  hit->setTargets({foe});
  hit->execute({});
  EXPECT_EQ(Hp(*foe), 85u);  // the rule acts once, at once
}

}  // namespace
