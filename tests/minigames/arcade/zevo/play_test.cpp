// The game played on the stepped clock: shots hole the ball part by part to the win, failed attempts use up the
// hearts to the fail, the host's reset replays the level, and test mode replays instead of finishing.
#include <map>
#include <utility>

#include "zevo_fixture.h"

namespace hrx::test::zevo {
namespace {

constexpr platform::Vector2 kTowardHole{0, -0.2f};    // pulled back toward the player: the ball goes ahead (+Z)
constexpr platform::Vector2 kWeakBackward{0, 0.03f};  // a short shot away from the hole that comes to rest

// Counts the flow's events on the game's bus by key.
struct BusCounts {
  std::map<std::string, int> counts;
  void Listen(platform::SceneObject& at, Z::ProgressMgr& progress, std::initializer_list<const char*> keys) {
    auto& listener = at.AddComponent<Z::ZelG::ZelBehaviour>();
    for (const char* key : keys) {
      const std::string k = key;
      Z::ZelG::ZelGame::SubAcion(listener, zel::Action([this, k] { ++counts[k]; }), k, &progress);
    }
  }
};

TEST_F(ZevoGameTest, ShotsHoleEachPartAndWinTheLevel) {
  managers_->AddComponent<Z::ZelG::DelegateMgr>();
  BusCounts bus;
  StartGame(2, false);
  ASSERT_TRUE(StepUntil([&] { return Z::ZelG::ZelGame::IsAllAysncInited(); }));
  bus.Listen(*managers_, *progress_, {"GenLevel", "BeginRun", "NWin", "NFail"});
  ASSERT_TRUE(StepUntilState("running"));
  EXPECT_EQ(bus.counts["GenLevel"], 1);
  EXPECT_EQ(bus.counts["BeginRun"], 1);
  ASSERT_NE(Level(), nullptr);
  ASSERT_EQ(Level()->PartCount(), 2);
  EXPECT_EQ(Level()->partIndex, 0);
  EXPECT_EQ(thisText_->text, "2");
  EXPECT_EQ(nextText_->text, "3");
  EXPECT_TRUE(slots_[1]->Owner().ActiveSelf());
  EXPECT_FALSE(slots_[2]->Owner().ActiveSelf());
  EXPECT_EQ(popText_->text, "tut2");

  Shoot(kTowardHole);
  ASSERT_TRUE(StepUntil([&] { return Level()->partIndex == 1; }));
  EXPECT_TRUE(slots_[0]->img->Enabled());
  EXPECT_FALSE(slots_[1]->img->Enabled());
  ASSERT_TRUE(StepUntil([&] { return !Ball()->fired && Ball()->Owner().ActiveInHierarchy(); }, 200));
  StepFrames(60);  // the camera settles on the new part
  EXPECT_EQ(Ball()->lifeCount, 3);
  const platform::Vector3 start = Ball()->Transform().Position();
  EXPECT_LT(start.y, -9);  // one part height below

  Shoot({0, -0.18f});
  ASSERT_TRUE(StepUntilState("win"));
  EXPECT_EQ(wins_, 1);
  EXPECT_EQ(fails_, 0);
  EXPECT_EQ(bus.counts["NWin"], 1);
  EXPECT_EQ(bus.counts["NFail"], 0);
  EXPECT_TRUE(log_.Has("win"));
  EXPECT_FALSE(Ball()->Owner().ActiveSelf());
}

// A host closes the game at once from its win, as it does on the game's "Finish": the machine's transition, the fire
// queue and the progress manager that told it go with the game, and nothing of them is read afterwards.
TEST_F(ZevoGameTest, TheHostMayCloseTheGameFromItsWin) {
  StartGame(1);
  Root().onWin = [this] {
    ++wins_;
    platform::SceneObject::DestroyImmediate(std::exchange(root_, nullptr));
  };
  const platform::Handle<Z::ProgressMgr> progress(progress_);
  progress_->FireWinRun();
  EXPECT_EQ(wins_, 1);
  EXPECT_EQ(root_, nullptr);
  EXPECT_FALSE(progress);
  StepFrames(3);
}

TEST_F(ZevoGameTest, RestingShotsUseUpTheHeartsAndFailUntilTheHostResets) {
  StartGame(1);
  for (int heart = 3; heart >= 1; --heart) {
    ASSERT_EQ(Ball()->lifeCount, heart);
    Shoot(kWeakBackward);
    ASSERT_TRUE(Ball()->fired);
    ASSERT_TRUE(StepUntil([&] { return Ball()->lifeCount == heart - 1; }, 300)) << "heart " << heart;
  }
  ASSERT_TRUE(StepUntilState("fail", 5));
  EXPECT_EQ(fails_, 1);
  EXPECT_FALSE(Ball()->meshRenderer);  // the fixture's ball has no visible mesh; the body is frozen instead
  EXPECT_EQ(Ball()->rb->constraints, platform::RigidbodyConstraints::kFreezeAll);

  Z::ZevoZelLevel* failedLevel = Level();
  progress_->ResetLua();
  ASSERT_TRUE(StepUntilState("running"));
  EXPECT_NE(Level(), failedLevel);
  EXPECT_EQ(Ball()->lifeCount, 3);
  EXPECT_FALSE(Ball()->fired);
}

TEST_F(ZevoGameTest, ADeathWallCostsOneHeartAndResetsTheBall) {
  StartGame(3);
  auto* death = Level()->curPart()->Transform().Find("Death")->Owner().GetComponent<Z::ZevoLevel_Wall>();
  ASSERT_TRUE(death->setUp);
  ASSERT_NE(death->flicker(), nullptr);
  EXPECT_EQ(death->flicker()->flickerColor, platform::Color(0.61f, 0, 0.76f, 1));
  EXPECT_EQ(death->flicker()->propertyName, "_Color");
  ASSERT_NE(death->scaleFeedback(), nullptr);
  EXPECT_FALSE(death->scaleFeedback()->animateX);
  Shoot(kTowardHole);
  ASSERT_TRUE(StepUntil([&] { return Ball()->lifeCount == 2; }, 200));
  EXPECT_FALSE(Ball()->fired);
  EXPECT_NEAR(Ball()->Transform().Position().z, 0, 0.05f);
}

TEST_F(ZevoGameTest, AGapInTheWallsCountsAsOutsideAfterASecondOnTheGround) {
  StartGame(1);
  Level()->curPart()->Transform().Find("WallLeft")->Owner().SetActive(false);
  StepFrames(20);
  EXPECT_FALSE(Ball()->isInside);
  EXPECT_EQ(Ball()->lifeCount, 3);
  ASSERT_TRUE(StepUntil([&] { return Ball()->lifeCount == 2; }, 100));
}

TEST_F(ZevoGameTest, TestModeReplaysInsteadOfFinishingAndCostsNoHearts) {
  progress_->isTesting = true;
  StartGame(1);
  Shoot(kWeakBackward);
  ASSERT_TRUE(StepUntil([&] { return !Ball()->fired; }, 300));
  EXPECT_EQ(Ball()->lifeCount, 3);

  Shoot(kTowardHole);
  ASSERT_TRUE(StepUntil([&] { return progress_->testState == 1; }, 400));
  ASSERT_TRUE(StepUntilState("gamePre"));
  ASSERT_TRUE(StepUntilState("running"));
  EXPECT_EQ(wins_, 0);
}

TEST_F(ZevoGameTest, AnEndedRunReturnsToPreparationOnlyAfterASecondOfRun) {
  StartGame(1);
  StepFrames(10);  // 0.2 s into the run
  progress_->FireEndRun();
  ASSERT_EQ(progress_->state(), "transition");
  int frames = 0;
  while (progress_->state() == "transition" && frames < 200) {
    StepFrame();
    ++frames;
  }
  EXPECT_EQ(progress_->state(), "gamePre");
  EXPECT_GE(frames, 38);  // about 0.8 s more
  EXPECT_LE(frames, 42);

  ASSERT_TRUE(StepUntilState("running"));
  StepFrames(150);  // 3 s
  progress_->FireEndRun();
  StepFrames(3);
  EXPECT_EQ(progress_->state(), "gamePre");
}

TEST_F(ZevoGameTest, AResetOutsideTheRunChangesNothingButIsPublished) {
  managers_->AddComponent<Z::ZelG::DelegateMgr>();
  BusCounts bus;
  StartGame(1, false);
  ASSERT_TRUE(StepUntilState("gamePre"));
  bus.Listen(*managers_, *progress_, {"ResetLua"});
  progress_->ResetLua();
  EXPECT_EQ(progress_->state(), "gamePre");
  EXPECT_EQ(bus.counts["ResetLua"], 1);
  ASSERT_TRUE(StepUntilState("running"));
}

TEST_F(ZevoGameTest, ALevelOutsideTheTableIsRefusedAndNothingIsBuilt) {
  StartGame(9, false);
  StepFrames(30);
  EXPECT_EQ(log_.Count("not such level : 9", platform::LogType::kError), 2);
  EXPECT_EQ(Level(), nullptr);
  EXPECT_EQ(popText_->text, "");
}

}  // namespace
}  // namespace hrx::test::zevo
