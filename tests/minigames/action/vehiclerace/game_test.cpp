// The vehicle race played over the packed sample content on a stepped clock: races won at the finish line and lost
// to the AI rival and to an obstacle, steered by scripted drags; the host's calls and the settings they keep; the
// HUD's speed count and hint; a level that does not exist.
#include <gtest/gtest.h>

#include "log_capture.h"
#include "minigames/action/vehiclerace/hud.h"
#include "minigames/action/vehiclerace/race_camera.h"
#include "minigames/action/vehiclerace/race_physics.h"
#include "platform/anim/animator.h"
#include "platform/core/random.h"
#include "platform/render/camera.h"
#include "race_fixture.h"
#include "support/client_test.h"

namespace {

using mq::GAME_STATE;
using mq::VuvozIvarIrezovo::GameState;
using platform::SceneObject;

class RaceGameTest : public hrx::test::RaceFixture<hrx::test::ClientTest> {
 protected:
  void SetUp() override {
    RaceFixture::SetUp();
    platform::Random::Shared().Seed(5);
  }
  SceneObject* Find(const char* name) const {
    platform::Transform* found = Game::Instance()->CurLevel()->Transform().Find(name);
    return found ? &found->Owner() : nullptr;
  }
};

TEST_F(RaceGameTest, AnOpenLoadsTheRunnersAndTheLevelAndATapStartsTheRun) {
  Open(1);
  const std::string base = "raruzadevi/vuvozivarirezovo/prefab/";
  ASSERT_GE(requests.size(), 4u);
  EXPECT_EQ(requests[0], base + "elements/airunner.prefab");
  EXPECT_EQ(requests[1], base + "elements/runner.prefab");
  EXPECT_EQ(requests[2], base + "levels/level1.prefab");
  EXPECT_EQ(requests[3], base + "elements/game.prefab");
  Step(2);
  EXPECT_EQ(Enter::Instance().State(), GAME_STATE::PLAYING);
  Game& game = *Game::Instance();
  EXPECT_EQ(game.State(), GameState::Idle);
  EXPECT_EQ(game.AiRunner(), nullptr) << "level 1 has no rival";
  EXPECT_EQ(platform::ToColor32(platform::RenderSettings::FogColor()), (platform::Color32{0xD8, 0xEE, 0xF6, 0xFF}))
      << "the fog takes the level's colour";
  const float startZ = Runner().Transform().Position().z;
  Step(20);
  EXPECT_EQ(Runner().Transform().Position().z, startZ) << "nothing runs before the tap";
  const platform::Transform& camera = mq::VuvozIvarIrezovo::FollowCamera::Instance()->Transform();
  const float restHeight = camera.LocalPosition().y;
  Tap();
  // The single-player intro runs 1.2 s; its closing event starts the run.
  auto* intro = mq::VuvozIvarIrezovo::FollowCamera::Instance()->GetComponent<platform::Animator>();
  ASSERT_NE(intro, nullptr);
  Step(10);
  EXPECT_GT(camera.LocalPosition().y, restHeight + 3) << "the intro swoops down from above";
  Step(40);
  EXPECT_EQ(game.State(), GameState::Idle) << "the intro is still playing";
  EXPECT_EQ(Runner().Transform().Position().z, startZ);
  EXPECT_TRUE(intro->Enabled());
  Step(12);
  EXPECT_EQ(game.State(), GameState::Playing);
  EXPECT_FALSE(intro->Enabled()) << "the animator rests once the intro has ended";
  Step(60);
  EXPECT_GT(Runner().Transform().Position().z, startZ + 5);
  EXPECT_FALSE(game.UiRoot()->Find("guide")->Owner().ActiveSelf());
}

TEST_F(RaceGameTest, ARaceEndedDuringTheIntroIsNotStartedByItsEnd) {
  Open(2);
  Step(2);
  Game& game = *Game::Instance();
  Tap();
  Step(20);
  game.SetState(GameState::End);
  Step(100);
  EXPECT_EQ(game.State(), GameState::End);
}

TEST_F(RaceGameTest, ARaceSteeredToItsPartsIsWonAtTheFinishLine) {
  OpenAndStart(1);
  // Left to the frame, back through the middle, right for a wheel.
  Drag(-90, 40);
  Step(10);
  Drag(150, 30);
  EXPECT_FALSE(Runner().Collectables()->CheckIsEmpty()) << "the drags picked parts up";
  StepUntilMessage(3000);
  EXPECT_EQ(Finishes(true), 1);
  EXPECT_EQ(Enter::Instance().State(), GAME_STATE::FINISH);
  EXPECT_EQ(Game::Instance()->State(), GameState::End);
  EXPECT_TRUE(Game::Instance()->UiRoot()->Find("Win")->Owner().ActiveSelf());
  EXPECT_FALSE(Game::Instance()->UiRoot()->Find("Defeat")->Owner().ActiveSelf());
}

TEST_F(RaceGameTest, TheRivalReachingTheFinishFirstLosesTheRace) {
  OpenAndStart(2);
  ASSERT_NE(Game::Instance()->AiRunner(), nullptr);
  Runner().moveSpeed = 3;  // a runner that dawdles
  StepUntilMessage(6000);
  EXPECT_EQ(Finishes(false), 1);
  EXPECT_EQ(Finishes(true), 0);
  EXPECT_TRUE(Game::Instance()->UiRoot()->Find("Defeat")->Owner().ActiveSelf());
  const float z = Runner().Transform().Position().z;
  Step(30);
  EXPECT_EQ(Runner().Transform().Position().z, z) << "nobody runs once the race is over";
}

TEST_F(RaceGameTest, AnObstacleHitWithNoPartLeftLosesTheRace) {
  OpenAndStart(1);
  ASSERT_TRUE(Runner().Collectables()->CheckIsEmpty());
  SceneObject* barrier = Find("Barrier");
  ASSERT_NE(barrier, nullptr);
  barrier->Transform().SetPosition(Runner().Transform().Position() + platform::Vector3(0, 0, 8));
  StepUntilMessage(200);
  EXPECT_EQ(Finishes(false), 1);
  EXPECT_EQ(Game::Instance()->State(), GameState::End);
}

TEST_F(RaceGameTest, TheHostsCallsLeaveTheTimeScaleAndTheContactOffsetAsTheyWere) {
  namespace physics = mq::VuvozIvarIrezovo::RacePhysics;
  physics::SetDefaultContactOffset(0.02f);
  platform::Time::SetScale(1.5f);
  Open(1);
  Open(1);  // twice without Close: the host's value stays the one saved
  Step(2);
  EXPECT_FLOAT_EQ(physics::DefaultContactOffset(), 0.001f);
  Enter::Instance().Pause();
  EXPECT_EQ(platform::Time::Scale(), 0);
  Enter::Instance().Pause();  // the remembered value stays
  Enter::Instance().Reset();
  EXPECT_FLOAT_EQ(platform::Time::Scale(), 1.5f) << "a reset race is not left frozen";
  EXPECT_EQ(Enter::Instance().State(), GAME_STATE::PLAYING);
  Enter::Instance().Pause();
  Enter::Instance().Resume();
  platform::Time::SetScale(0.5f);
  Enter::Instance().Resume();  // a second Resume restores the remembered value again
  EXPECT_FLOAT_EQ(platform::Time::Scale(), 1.5f);
  Enter::Instance().Pause();
  Enter::Instance().Close();
  EXPECT_FLOAT_EQ(platform::Time::Scale(), 1.5f) << "closing a paused race gives the host its time back";
  EXPECT_FLOAT_EQ(physics::DefaultContactOffset(), 0.02f);
  EXPECT_EQ(Enter::Instance().State(), GAME_STATE::NONE);
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back().name, "Close");
  Step();
  EXPECT_EQ(Game::Instance(), nullptr);
  platform::Time::SetScale(1);
}

TEST_F(RaceGameTest, AResetBeforeTheRunOnlyShowsTheGuideAndAfterItLoadsTheLevelAnew) {
  Open(1);
  Step(2);
  SceneObject* level = &Game::Instance()->CurLevel()->Owner();
  Enter::Instance().Reset();
  EXPECT_EQ(&Game::Instance()->CurLevel()->Owner(), level) << "no run started: the level stays";
  OpenAndStart(1);
  Step(40);
  level = &Game::Instance()->CurLevel()->Owner();
  Enter::Instance().Reset();
  Step(2);
  EXPECT_EQ(Game::Instance()->State(), GameState::Idle);
  EXPECT_NE(&Game::Instance()->CurLevel()->Owner(), level);
  EXPECT_TRUE(Game::Instance()->UiRoot()->Find("guide")->Owner().ActiveSelf());
  EXPECT_EQ(Enter::Instance().State(), GAME_STATE::PLAYING);
  // The intro went back to its resting state, so the next tap plays it again and its end starts the run.
  Tap();
  Step(30);
  EXPECT_EQ(Game::Instance()->State(), GameState::Idle);
  Step(40);
  EXPECT_EQ(Game::Instance()->State(), GameState::Playing);
}

TEST_F(RaceGameTest, TwoSpeedChangesWithinTheCountFinishTheFirstAtOnce) {
  Open(1);
  Step(2);
  mq::VuvozIvarIrezovo::LevelView& hud = *Game::Instance()->Hud();
  hud.OnUpdateSpeed(0, 60, true);
  Step(5);
  EXPECT_NE(hud.speedText->text, "60");
  hud.OnUpdateSpeed(60, 40, false);
  EXPECT_EQ(hud.speedText->text, "60") << "the first count jumps to its end";
  EXPECT_TRUE(platform::ApproximatelyEqual(hud.speedText->color, platform::Color(1, 1, 1, 1)))
      << "and turns white, so the second runs in white";
  Step(30);
  EXPECT_EQ(hud.speedText->text, "40");
}

TEST_F(RaceGameTest, TheHintShowsInTheFirstThreeLevelsAndAnUnknownLevelStaysLoading) {
  Open(3);
  Step(2);
  EXPECT_TRUE(Game::Instance()->UiRoot()->Find("Tips")->Owner().ActiveSelf());
  hrx::test::LogCapture log;
  Open(4);
  Step(5);
  EXPECT_FALSE(Game::Instance()->UiRoot()->Find("Tips")->Owner().ActiveSelf());
  EXPECT_EQ(Enter::Instance().State(), GAME_STATE::LOADING);
  EXPECT_EQ(log.Count("level 4", platform::LogType::kError), 1);
}

}  // namespace
