// The ring-tower level entry on bare scene objects with a stepped clock: the level file it reads, its guides holding
// the game clock, its one result per level, and the fire gauge that consults it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "minigames/arcade/ridodevod/event_mgr.h"
#include "minigames/arcade/ridodevod/fire_ball.h"
#include "minigames/arcade/ridodevod/level_enter.h"
#include "platform/assets/asset.h"
#include "platform/scene/frame_loop.h"
#include "support/client_test.h"

namespace mq::RidoDevod {
namespace {

class LevelEnterTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    platform::FrameLoop::SetTargetFrameRate(30);
    auto& root = platform::SceneObject::Create("Game");
    auto& tip = platform::SceneObject::Create("StartTip", &root.Transform());
    auto& guide = platform::SceneObject::Create("Guide", &root.Transform());
    tip.SetActive(false);
    guide.SetActive(false);
    for (int page = 0; page < 4; ++page) {
      platform::SceneObject::Create("Page" + std::to_string(page), &guide.Transform()).SetActive(false);
    }
    entry_ = &root.AddComponent<RidoDevodLevelEnter>();
    entry_->startTip = &tip.Transform();
    entry_->guideTrans = &guide.Transform();
    fire_ = &root.AddComponent<FireBallProc>();
    // The tests step the clock themselves: no wait for the entry's frame rate. The first frame catches the clock up
    // with the run's start; the tests count from after it.
    platform::FrameLoop::SetTargetFrameRate(0);
    StepFrame();
  }

  // The entry's controls, each noting its name.
  MiniGameCommon::ActionTable Controls() {
    MiniGameCommon::ActionTable table;
    for (const char* name : {"Fail", "Finish"}) table.Add(name, [this, name] { calls_.push_back(name); });
    return table;
  }
  void Init(int level, const std::string& text = "") {
    platform::TextAsset asset;
    asset.bytes.assign(text.begin(), text.end());
    entry_->Init(level, Controls(), text.empty() ? nullptr : &asset);
  }
  bool PageShown(std::size_t page) const { return entry_->guideTrans->GetChild(page).Owner().ActiveSelf(); }

  RidoDevodLevelEnter* entry_ = nullptr;
  FireBallProc* fire_ = nullptr;
  std::vector<std::string> calls_;
};

TEST_F(LevelEnterTest, InitReadsTheLevelShowsTheTipAndRunsTheGamesInit) {
  EXPECT_EQ(RidoDevodLevelEnter::Ins(), entry_);
  EXPECT_EQ(entry_->originFrameRate, 30);
  int inits = 0;
  EventMgr::RegisterEvent("Init", [&inits](const std::vector<platform::Value>*) {
    ++inits;
    return platform::Value();
  });
  Init(3, "id,shape,mask\n1,ring8,\"1,1,1\"\n2,ring12,\"0,1\"\n");
  EXPECT_EQ(entry_->GetShape(), "ring8");
  EXPECT_EQ(entry_->GetBrickList(), (std::vector<std::vector<std::int32_t>>{{1, 1, 1}, {0, 1}}));
  EXPECT_TRUE(entry_->startTip->Owner().ActiveSelf());
  EXPECT_FALSE(entry_->guideTrans->Owner().ActiveSelf());
  EXPECT_EQ(inits, 1);
  entry_->HideTip();
  EXPECT_FALSE(entry_->startTip->Owner().ActiveSelf());

  // A second level entry does not take the place of a live one; going restores the frame rate and the clock.
  auto& other = platform::SceneObject::Create("Other").AddComponent<RidoDevodLevelEnter>();
  EXPECT_EQ(RidoDevodLevelEnter::Ins(), entry_);
  platform::SceneObject::Destroy(&other.Owner());
  platform::Time::SetScale(0);
  platform::SceneObject::Destroy(&entry_->Owner());
  StepFrame();
  EXPECT_EQ(platform::Time::Scale(), 1);
  EXPECT_EQ(platform::FrameLoop::TargetFrameRate(), 30);
  EXPECT_FALSE(EventMgr::Has("Init"));
  EXPECT_EQ(RidoDevodLevelEnter::Ins(), nullptr);
  auto& again = platform::SceneObject::Create("Again").AddComponent<RidoDevodLevelEnter>();
  EXPECT_EQ(RidoDevodLevelEnter::Ins(), &again);
  EXPECT_EQ(platform::FrameLoop::TargetFrameRate(), 60);
}

TEST_F(LevelEnterTest, AMissingLevelFileLeavesTheStackEmpty) {
  Init(4);
  EXPECT_TRUE(entry_->GetBrickList().empty());
  EXPECT_TRUE(entry_->GetShape().empty());
}

TEST_F(LevelEnterTest, OnlyTheFirstResultReachesTheHostAndTheWinWaitsOneSecondOfGameTime) {
  Init(3);
  entry_->DelaySuccess();
  entry_->GameFail();
  StepFrames(10, 0.05);
  EXPECT_TRUE(calls_.empty());
  platform::Time::SetScale(0);
  StepFrames(40, 0.05);
  EXPECT_TRUE(calls_.empty());
  platform::Time::SetScale(1);
  StepFrames(12, 0.05);
  EXPECT_EQ(calls_, (std::vector<std::string>{"Finish"}));
}

TEST_F(LevelEnterTest, ADeathReportsAFailAtOnce) {
  Init(3);
  entry_->GameFail();
  entry_->DelaySuccess();
  StepFrames(30, 0.05);
  EXPECT_EQ(calls_, (std::vector<std::string>{"Fail"}));
}

TEST_F(LevelEnterTest, TheFirstLevelsGuideHoldsTheClockAtItsSecondStep) {
  Init(1);
  EXPECT_TRUE(entry_->guideTrans->Owner().ActiveSelf());
  EXPECT_TRUE(PageShown(0));
  entry_->SetGuide();
  EXPECT_FALSE(PageShown(0));
  EXPECT_EQ(platform::Time::Scale(), 1);
  entry_->SetGuide();
  EXPECT_TRUE(PageShown(1));
  EXPECT_EQ(platform::Time::Scale(), 0);
  entry_->SetGuide();
  EXPECT_EQ(platform::Time::Scale(), 1);
  EXPECT_FALSE(entry_->guideTrans->Owner().ActiveSelf());
  EXPECT_EQ(entry_->guideIndex, 4);
  // A hidden guide takes no more steps.
  entry_->SetGuide();
  EXPECT_EQ(entry_->guideIndex, 4);
}

TEST_F(LevelEnterTest, TheSecondLevelsReleaseHoldsTheGameUntilTheNextPress) {
  Init(2);
  entry_->ShowGuideStop(true);
  EXPECT_TRUE(PageShown(2));
  EXPECT_EQ(platform::Time::Scale(), 0);
  entry_->ShowGuideStop(false);
  EXPECT_FALSE(PageShown(2));
  EXPECT_EQ(platform::Time::Scale(), 1);
  // Fire mode's page, then the press that lets it go.
  entry_->SetGuide();
  EXPECT_TRUE(PageShown(3));
  EXPECT_EQ(platform::Time::Scale(), 0);
  entry_->SetGuide();
  EXPECT_FALSE(PageShown(3));
  EXPECT_EQ(platform::Time::Scale(), 1);
  // After a result a release no longer holds the game.
  entry_->GameFail();
  entry_->ShowGuideStop(true);
  EXPECT_FALSE(PageShown(2));
}

TEST_F(LevelEnterTest, TheFireGaugeFillsFromTheSixthBurstAndDrains) {
  Init(3);
  struct Burst {
    float fill;
    bool acc;
  };
  const Burst expected[] = {{0, false}, {0, false},   {0, false},    {0, false},
                            {0, false}, {0.1f, true}, {0.15f, true}, {0.2f, true}};
  for (const Burst& b : expected) {
    fire_->onKillBrick();
    EXPECT_NEAR(fire_->GetFill(), b.fill, 1e-6f) << fire_->m_numKills;
    EXPECT_EQ(fire_->IsAccFire(), b.acc) << fire_->m_numKills;
  }
  StepFrames(10, 0.02);  // 0.2 s at 0.3 a second
  EXPECT_NEAR(fire_->GetFill(), 0.2f - 0.06f, 1e-4f);
  entry_->pauseFlag = true;
  StepFrames(10, 0.02);
  EXPECT_NEAR(fire_->GetFill(), 0.14f, 1e-4f);
  entry_->pauseFlag = false;
  StepFrames(30, 0.02);
  EXPECT_EQ(fire_->GetFill(), 0);
  EXPECT_FALSE(fire_->IsAccFire());
  EXPECT_EQ(fire_->m_numKills, 0);
}

TEST_F(LevelEnterTest, AFullGaugeGivesTwoSecondsOfFireAndStepsTheFirstLevelsGuide) {
  Init(1);
  entry_->SetGuide();  // the first press
  for (int i = 0; i < 7; ++i) fire_->onKillBrick();
  // 0.15 so far; the burst that passes 0.2 shows the guide's second page.
  EXPECT_EQ(entry_->guideIndex, 2);
  fire_->onKillBrick();
  EXPECT_EQ(entry_->guideIndex, 3);
  EXPECT_EQ(platform::Time::Scale(), 0);
  platform::Time::SetScale(1);
  while (!fire_->IsFire()) fire_->onKillBrick();
  EXPECT_EQ(fire_->GetFill(), 1);
  EXPECT_FALSE(fire_->IsAccFire());
  StepFrames(95, 0.02);
  EXPECT_TRUE(fire_->IsFire());
  StepFrames(10, 0.02);
  EXPECT_FALSE(fire_->IsFire());
}

}  // namespace
}  // namespace mq::RidoDevod
