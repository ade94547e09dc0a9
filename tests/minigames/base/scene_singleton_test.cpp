/*
 * Follows a scene singleton from first use to application quit. Instance() returns the live
 * component, adopts one already in the scene or makes a new one, and the init hook runs when one
 * is taken on. Dispose runs its hook at once but leaves the destruction to the end of the frame,
 * so the tests step a frame before they expect a new instance. Small component types count the
 * calls they receive. The last test turns to the object pool, which reuses released items.
 */
#include "minigames/base/scene_singleton.h"

#include <gtest/gtest.h>

#include "minigames/base/object_pool.h"
#include "platform/scene/scene.h"
#include "support/client_test.h"

namespace {

using mq::MiniGameBase::SceneSingleton;

class Timer : public SceneSingleton<Timer> {
  HRX_OBJECT(Timer, SceneSingleton<Timer>, "test::Timer")

 public:
  Timer() = default;
  int inits = 0;
  int disposes = 0;

 protected:
  void OnSingletonInit() override { ++inits; }
  void OnDispose() override { ++disposes; }
};
HRX_REGISTER(Timer);

class Panel : public SceneSingleton<Panel> {
  HRX_OBJECT(Panel, SceneSingleton<Panel>, "test::Panel")

 public:
  // Makes Instance() place the object at this path, where a type without it gets an object named
  // after itself.
  static constexpr mq::MiniGameBase::SceneSingletonPathAttribute kSingletonPath{"A/B/C"};
  Panel() = default;
};
HRX_REGISTER(Panel);

// Counts the quits it hears.
class Watch : public SceneSingleton<Watch> {
  HRX_OBJECT(Watch, SceneSingleton<Watch>, "test::Watch")

 public:
  Watch() = default;
  int quits = 0;

 protected:
  void OnApplicationQuit() override {
    // The override has to pass the quit on, or the singleton's own handling of it would be
    // skipped.
    SceneSingleton::OnApplicationQuit();
    ++quits;
  }
};
HRX_REGISTER(Watch);

// Switches an object off when the application quits, as a game's own clean-up may.
class HideOnQuit : public platform::Behaviour {
  HRX_OBJECT(HideOnQuit, platform::Behaviour, "test::HideOnQuit")

 public:
  // A handle, not a pointer: the target may be gone before the quit, and Get() then gives null.
  platform::Handle<platform::SceneObject> target;

 protected:
  void OnApplicationQuit() override {
    if (auto* object = target.Get()) object->SetActive(false);
  }
};
HRX_REGISTER(HideOnQuit);

class SceneSingletonTest : public hrx::test::ClientTest {};

TEST_F(SceneSingletonTest, FirstUseMakesAPersistentObjectNamedAfterTheType) {
  Timer* timer = Timer::Instance();
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->Owner().Name(), "Timer");
  EXPECT_TRUE(timer->Owner().IsPersistent());
  EXPECT_EQ(timer->inits, 1);
  EXPECT_EQ(Timer::Instance(), timer);
  EXPECT_EQ(timer->inits, 1) << "init runs once per instance";
}

TEST_F(SceneSingletonTest, AnInstanceInTheSceneIsAdoptedWhereItIs) {
  auto& holder = platform::SceneObject::Create("Services");
  auto& placed = holder.AddComponent<Timer>();
  Timer* timer = Timer::Instance();
  EXPECT_EQ(timer, &placed);
  EXPECT_EQ(timer->inits, 1);
  EXPECT_EQ(timer->Owner().Name(), "Services");
  EXPECT_FALSE(timer->Owner().IsPersistent());
}

TEST_F(SceneSingletonTest, APathAttributeBuildsOnlyTheMissingObjects) {
  Panel* first = Panel::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Transform().Path(), "A/B/C");
  EXPECT_TRUE(platform::SceneObject::Find("A")->IsPersistent());

  Panel::Dispose();
  // Destruction waits for the end of the frame; after it C is gone, while A, made only to lead to
  // it, stays.
  StepFrame();
  auto* a = platform::SceneObject::Find("A");
  ASSERT_NE(a, nullptr) << "only C's own object went";
  // An A that exists already gets only what is missing, and is not made persistent by this.
  platform::SceneObject::DestroyImmediate(a);
  auto& existing = platform::SceneObject::Create("A");
  Panel* second = Panel::Instance();
  EXPECT_EQ(&second->Transform().Root().Owner(), &existing);
  EXPECT_FALSE(existing.IsPersistent());
}

// Dispose tells the instance at once but destroys it only at the end of the frame: until then Instance gives the
// same, live instance without a second init; in the next frame a new one is made.
TEST_F(SceneSingletonTest, DisposeKeepsTheInstanceUntilTheEndOfTheFrame) {
  Timer* timer = Timer::Instance();
  // The raw pointer must not be read once the frame has ended, so a handle tells that the instance
  // is gone.
  const platform::Handle<Timer> disposed(timer);
  Timer::Dispose();
  EXPECT_EQ(timer->disposes, 1);
  EXPECT_FALSE(timer->IsDestroyed());
  EXPECT_TRUE(Timer::HasInstance());
  EXPECT_EQ(Timer::Instance(), timer);
  EXPECT_EQ(timer->inits, 1);
  StepFrame();
  EXPECT_FALSE(disposed);
  EXPECT_FALSE(Timer::HasInstance());
  Timer* next = Timer::Instance();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->inits, 1);
  EXPECT_EQ(next->disposes, 0);
  Timer::Dispose();
  StepFrame();
  Timer::Dispose();  // nothing to dispose
  EXPECT_FALSE(Timer::HasInstance());
}

TEST_F(SceneSingletonTest, DestroyingAnyComponentOfTheTypeClearsTheSingleton) {
  Timer* timer = Timer::Instance();
  auto& other = platform::SceneObject::Create("Other").AddComponent<Timer>();
  // The destroyed component was not the instance, yet its going clears the reference the type
  // shares. The instance lives on and, adopted a second time, gets init again, so an init hook has
  // to bear more than one run on the same component.
  platform::SceneObject::Destroy(&other.Owner());
  StepFrame();
  EXPECT_FALSE(Timer::HasInstance());
  EXPECT_EQ(Timer::Instance(), timer) << "the survivor is adopted again";
  EXPECT_EQ(timer->inits, 2);
}

TEST_F(SceneSingletonTest, AfterQuitNothingIsMade) {
  // A live timer is needed to hear the quit and set the flag for its type, which is why Panel,
  // with none, still reads false. From then on callers must be ready for null from Instance().
  Timer* timer = Timer::Instance();
  EXPECT_FALSE(Panel::IsApplicationQuit());
  platform::Application::Quit();
  EXPECT_TRUE(Timer::IsApplicationQuit());
  EXPECT_EQ(timer->disposes, 1);
  EXPECT_EQ(Timer::Instance(), nullptr);
  EXPECT_FALSE(Panel::IsApplicationQuit()) << "no live panel heard the quit";
}

TEST_F(SceneSingletonTest, EveryComponentHearsTheQuitOnceWhateverTheOtherQuitHooksSwitchOff) {
  Watch* instance = Watch::Instance();
  auto& spare = platform::SceneObject::Create("Spare").AddComponent<Watch>();
  auto& off = platform::SceneObject::Create("Off").AddComponent<Watch>();
  off.SetEnabled(false);
  platform::SceneObject::Create("Cleaner").AddComponent<HideOnQuit>().target = &spare.Owner();
  const platform::Handle<Watch> first(instance);
  platform::Application::Quit();
  EXPECT_FALSE(first) << "the instance goes with the quit";
  // One, not two: a component reached by the hook is not told again through the event.
  EXPECT_EQ(spare.quits, 1) << "heard the moment, then was switched off by a later hook";
  EXPECT_EQ(off.quits, 1) << "switched off before: hears it through the event";
}

struct Item : mq::MiniGameBase::IPoolable {
  int inits = 0;
  int resets = 0;
  void Init() override { ++inits; }
  void Reset() override { ++resets; }
};

TEST_F(SceneSingletonTest, PoolsHandOutTheItemReleasedLast) {
  using mq::MiniGameBase::ObjectPool;
  auto first = ObjectPool::Acquire<Item>();
  EXPECT_EQ(first->inits, 1);
  auto second = ObjectPool::Acquire<Item>();
  ObjectPool::Release(first);
  ObjectPool::Release(second);
  EXPECT_EQ(second->resets, 1);
  // Both items are free and the one released last comes back. Init runs on a reused item as on a
  // new one, hence 2 for this item, while Reset ran at its Release.
  auto again = ObjectPool::Acquire<Item>();
  EXPECT_EQ(again, second);
  EXPECT_EQ(again->inits, 2);
  // Only first is left. The pool belongs to the type, not to the test, so this count relies on no
  // other test leaving an Item in it.
  EXPECT_EQ(mq::MiniGameBase::ObjectPoolOf<Item>::Pool().Items().size(), 1u);
}

}  // namespace
