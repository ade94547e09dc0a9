// The managers' singleton bases: one live instance per type, the count of scene behaviours and the registration of a
// new root after the old one was destroyed.
#include "minigames/puzzle/sawcutting/singletons.h"
#include "minigames/puzzle/sawcutting/sawcutting_enter.h"

#include <gtest/gtest.h>

#include "support/client_test.h"

namespace {

using mq::VezevAziririve::SingletonSceneBehavior;
using mq::VezevAziririve::SingletonSceneBehaviorNoDestroy;

class Counted : public SingletonSceneBehavior<Counted> {
  HRX_OBJECT(Counted, platform::Behaviour, "test::Counted")

 public:
  static void Describe(platform::Type<Counted>&) {}
  int inits = 0;

 private:
  void Init() override { ++inits; }
};

class Root : public SingletonSceneBehaviorNoDestroy<Root> {
  HRX_OBJECT(Root, platform::Behaviour, "test::Root")

 public:
  static void Describe(platform::Type<Root>&) {}
};

HRX_REGISTER(Counted);
HRX_REGISTER(Root);

class SawSingletonTest : public hrx::test::ClientTest {};

TEST_F(SawSingletonTest, ASecondSceneInstanceDestroysItselfAndTheCountFollows) {
  auto& first = platform::SceneObject::Create("a").AddComponent<Counted>();
  auto& second = platform::SceneObject::Create("b").AddComponent<Counted>();
  EXPECT_EQ(Counted::Instance(), &first);
  EXPECT_EQ(first.inits, 1);
  EXPECT_EQ(second.inits, 0);
  // The second went up and, destroyed at once, down again.
  EXPECT_EQ(Counted::InstanceCount(), 1);
  EXPECT_FALSE(platform::Handle<Counted>(&second));
  platform::SceneObject::Destroy(&first.Owner());
  StepFrames(1);
  EXPECT_EQ(Counted::InstanceCount(), 0);
  EXPECT_EQ(Counted::Instance(), nullptr);
}

TEST_F(SawSingletonTest, ARootMadeAfterTheOldOneWentRegisters) {
  auto& old = platform::SceneObject::Create("GameMgr").AddComponent<Root>();
  platform::SceneObject::Create("copy").AddComponent<Root>();
  EXPECT_EQ(Root::Instance(), &old);
  Root::ReleaseInstance();
  EXPECT_EQ(Root::Instance(), nullptr);
  auto& fresh = platform::SceneObject::Create("GameMgr").AddComponent<Root>();
  EXPECT_EQ(Root::Instance(), &fresh);
  platform::SceneObject::Destroy(&fresh.Owner());
  StepFrames(1);
  auto& again = platform::SceneObject::Create("GameMgr").AddComponent<Root>();
  EXPECT_EQ(Root::Instance(), &again);  // a destroyed instance counts as none
}

}  // namespace

namespace {

// The panel's debug strip is found under the game's own name, as the game's templates name it.
TEST_F(SawSingletonTest, TheDebugStripGoesByTheGamesName) {
  const platform::TypeInfo* strip = platform::TypeRegistry::Find("mq::VezevAziririve::LevelEnter");
  ASSERT_NE(strip, nullptr);
  const platform::TypeInfo* shared = platform::TypeRegistry::Find("mq::MiniGameCommon::LevelEnter");
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(strip->base, shared) << "the shared strip under the game's name";
}

}  // namespace
