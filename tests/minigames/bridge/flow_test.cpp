// The level-progress machine: the first pass from loading to drawing, the windows of the run transitions, the
// host's reset in every state, the outcome hooks, the pre-placed level, and the host's settings given back.
#include <gtest/gtest.h>

#include <utility>

#include "bridge_fixture.h"
#include "minigames/bridge/game/host_settings.h"
#include "platform/io/preferences.h"

namespace hrx::test::bridge {
namespace {

// Fires the triggers of the progress machine directly, steps frames until the wanted state comes,
// then reads the effects in the camera, the HUD, the 2D physics settings, the stored snapshot and
// the host's hooks. A start passes through enter and setConfig into drawing; BeginRun leads
// through transition into running, and from there a run goes back to drawing or ends in fail or
// win. A permitted trigger changes the state within the call, but transition needs frames to
// finish, so a test has to step between starting a run and acting on it.
class FlowTest : public BridgeGameTest {
 protected:
  void Win() { Progress().WinRun(); }
  // From drawing into running, the camera's move included.
  void Run() {
    // Expects the machine in drawing. BeginRun reaches transition before it returns, and the
    // frames stepped below carry it into running. A failed ASSERT leaves this helper alone, not
    // the test that called it.
    Progress().BeginRun();
    EXPECT_EQ(Progress().curState(), "transition");
    ASSERT_TRUE(StepUntilState("running"));
  }
};

TEST_F(FlowTest, TheFirstPassRunsFromEnterThroughSetConfigToDrawing) {
  // The capture has to exist before StartGame, as the transition lines it looks for are written
  // during the start.
  LogCapture log;
  StartGame();
  EXPECT_TRUE(log.Has("setConfig->enter tLoaded"));
  EXPECT_TRUE(log.Has("drawing->setConfig tConfigSet"));
  EXPECT_EQ(Progress().curState(), "drawing");
  ASSERT_TRUE(Levels().curLevel);
  EXPECT_TRUE(Levels().curLevel->isRunning);
  EXPECT_EQ(Grid().allPoints.size(), 2u) << "the level's anchors";
  EXPECT_TRUE(Grid().isDefault());
  EXPECT_FALSE(levelProto_->ActiveSelf()) << "the template object is never live";
  // In script mode the 2D world does not advance by itself, so the construction stands still while
  // the player draws; running switches to kFixedUpdate.
  EXPECT_EQ(platform::Physics2D::SimulationMode(), platform::SimulationMode2D::kScript);
  // Layer pairs are checked both ways: 13 with 13 and 10 with 15 must ignore each other, while 12
  // with 13 must still collide, so a mask that ignored everything would fail here.
  EXPECT_TRUE(platform::Physics2D::GetIgnoreLayerCollision(13, 13));
  EXPECT_TRUE(platform::Physics2D::GetIgnoreLayerCollision(10, 15));
  EXPECT_FALSE(platform::Physics2D::GetIgnoreLayerCollision(12, 13));
  EXPECT_EQ(Q::HostSettings::ShadowDistance(), 50);
  EXPECT_EQ(hud_->levelText->text, "") << "the loading clears the level caption";
  EXPECT_EQ(hud_->curState(), "Draw") << "the HUD's machine made and moved on by the drawing phase";
}

// One level number and whether each of the two buttons is shown at it.
struct ButtonCase {
  int level;
  bool rope, steel;
};

class ButtonsTest : public FlowTest, public testing::WithParamInterface<ButtonCase> {};

// The drawing phase only hides the material buttons a level does not offer yet.
TEST_P(ButtonsTest, TheRopeAndSteelButtonsAppearWithTheLevelNumber) {
  const ButtonCase c = GetParam();
  // The template and the start are given the same level number, so the loaded level and the one
  // asked for agree.
  levelProto_->GetComponent<Q::PolyLevel>()->levelIndex = c.level;
  StartGame(c.level);
  EXPECT_EQ(hud_->ropeBtn->Owner().ActiveSelf(), c.rope);
  EXPECT_EQ(hud_->steelBtn->Owner().ActiveSelf(), c.steel);
  // A whole run brings the machine into drawing a second time, which shows that entering it again
  // neither reveals nor loses a button.
  Run();
  Progress().EndRun();
  ASSERT_TRUE(StepUntilState("drawing"));
  EXPECT_EQ(hud_->ropeBtn->Owner().ActiveSelf(), c.rope) << "after a run";
  EXPECT_EQ(hud_->steelBtn->Owner().ActiveSelf(), c.steel) << "after a run";
}

// The values sit on both sides of each threshold: 5 and 6 for rope, 8 and 9 for steel. Level 8
// therefore shows rope without steel.
INSTANTIATE_TEST_SUITE_P(Levels, ButtonsTest,
                         testing::Values(ButtonCase{1, false, false}, ButtonCase{5, false, false},
                                         ButtonCase{6, true, false}, ButtonCase{8, true, false},
                                         ButtonCase{9, true, true}));

TEST_F(FlowTest, StoppingAtOnceKeepsTheRunViewForHalfASecondOfRunTime) {
  StartGame();
  Run();
  EXPECT_EQ(platform::Physics2D::SimulationMode(), platform::SimulationMode2D::kFixedUpdate);
  EXPECT_EQ(camera_->moves, std::vector<std::string>{"TranFrom2DTo3D"});
  Progress().EndRun();
  EXPECT_EQ(Progress().curState(), "transition");
  int frames = 0;
  // Run() has already recorded the move to 3D, so a second entry means the way back has begun. The
  // limit of 100 frames ends the loop if that move never comes.
  while (camera_->moves.size() < 2 && frames < 100) {
    StepFrame();
    ++frames;
  }
  EXPECT_GE(Progress().inGameTiemr, 0.5f);
  // 0.5 / 0.02 is 25 frames; the bound of 24 leaves one frame of slack.
  EXPECT_GE(frames, 24) << "0.5 s at 0.02 s a frame";
  EXPECT_EQ(camera_->moves.back(), "TranFrom3DTo2D");
  ASSERT_TRUE(StepUntilState("drawing"));
  EXPECT_EQ(platform::Physics2D::SimulationMode(), platform::SimulationMode2D::kScript);
}

TEST_F(FlowTest, AResetDuringARunWaitsAQuarterSecondAndRestoresTheStartingConstruction) {
  StartGame();
  // A stored snapshot is planted before the run, so that its absence at the end shows the reset
  // removed it.
  platform::Preferences::SetString("v0.0.1:1:poly_snapshot_map", "{}");
  Run();
  Progress().ResetLua();
  int frames = 0;
  while (camera_->moves.size() < 2 && frames < 100) {
    StepFrame();
    ++frames;
  }
  EXPECT_EQ(camera_->moves.back(), "TranFrom3DTo2DFast");
  // 0.25 / 0.02 is 12.5 frames. The lower bound shows that the reset does wait, and the upper one
  // keeps it clearly below the 25 frames of an ordinary stop.
  EXPECT_GE(frames, 11);
  EXPECT_LT(frames, 20);
  ASSERT_TRUE(StepUntilState("drawing"));
  EXPECT_FALSE(platform::Preferences::HasKey("v0.0.1:1:poly_snapshot_map"));
}

TEST_F(FlowTest, TheHostsResetInEveryState) {
  StartGame();
  platform::Preferences::SetString("v0.0.1:1:poly_snapshot_map", "{}");
  // No frame is stepped before the checks: in drawing the reset does its work within the call and
  // needs no transition.
  Progress().ResetLua();
  EXPECT_EQ(Progress().curState(), "drawing") << "a reset in drawing restores and stays";
  EXPECT_FALSE(platform::Preferences::HasKey("v0.0.1:1:poly_snapshot_map"));

  Run();
  Progress().FailRun();
  EXPECT_EQ(Progress().curState(), "fail");
  Progress().ResetLua();
  EXPECT_EQ(Progress().curState(), "transition");
  ASSERT_TRUE(StepUntilState("drawing"));

  // The win comes last because neither ResetLua nor EndRun leads out of it; any case placed after
  // it would need a fresh game.
  Run();
  Win();
  EXPECT_EQ(Progress().curState(), "win");
  Progress().ResetLua();
  Progress().EndRun();
  EXPECT_EQ(Progress().curState(), "win") << "a won level stays won";
}

TEST_F(FlowTest, TheHostHearsOfAWinOnceAndOfEachFail) {
  int wins = 0;
  int fails = 0;
  StartGame();
  auto* root = Z::ZelGame::Instance();
  root->onWin = [&wins] { ++wins; };
  root->onFail = [&fails] { ++fails; };
  Run();
  Progress().FailRun();
  // The second call finds the machine already in fail, so the hook must not fire again and the
  // count stays at 1.
  Progress().FailRun();
  EXPECT_EQ(fails, 1);
  Progress().ResetLua();
  ASSERT_TRUE(StepUntilState("drawing"));
  Run();
  // Opened after the run has started, so that the count covers just what the two Win() calls
  // write.
  LogCapture log;
  Win();
  Win();
  EXPECT_EQ(wins, 1);
  EXPECT_EQ(log.Count("win", platform::LogType::kInfo), 1 + 1) << "the transition line and the outcome line";
}

// A host closes the game at once from its win, as it does on the game's "Finish": the machine's transition, the fire
// queue and the progress manager that told it go with the game, and nothing of them is read afterwards.
TEST_F(FlowTest, TheHostMayCloseTheGameFromItsWin) {
  int wins = 0;
  StartGame();
  Z::ZelGame::Instance()->onWin = [this, &wins] {
    ++wins;
    // std::exchange clears root_ before the destruction starts, so the fixture's pointer is
    // already null while the game is being taken down inside its own callback.
    platform::SceneObject::DestroyImmediate(std::exchange(root_, nullptr));
  };
  Run();
  // Taken while the manager is alive. After the win it is tested as a handle, without going
  // through the destroyed game to ask for the manager.
  const platform::Handle<Q::ProgressMgr> progress(&Progress());
  Win();
  EXPECT_EQ(wins, 1);
  EXPECT_EQ(root_, nullptr);
  EXPECT_FALSE(progress);
  StepFrames(3);
}

TEST_F(FlowTest, WithoutALevelTemplateTheGameWaitsInEnter) {
  // The start is done by hand here, leaving out the level template, so the machine has nothing to
  // load and stays in enter until SetCurLevelPrefab supplies it.
  root_->GetComponent<Z::ZelGame>()->levelIndex = 1;
  root_->SetActive(true);
  root_->GetComponent<Z::PolyGameEntryGenFromPrefab>()->StartFromLua();
  StepFrames(30);
  EXPECT_EQ(Progress().curState(), "enter");
  Levels().SetCurLevelPrefab(levelProto_->GetComponent<Q::PolyLevel>());
  EXPECT_TRUE(StepUntilState("drawing", 5));
}

TEST_F(FlowTest, AGameTornDownBeforeItsLevelCameLeavesTheMasksAndIgnoresResets) {
  // Sets the pair to colliding by hand, the opposite of what a loaded level does. Finding it
  // unchanged at the end shows that neither the start nor the teardown wrote the masks.
  platform::Physics2D::IgnoreLayerCollision(13, 13, false);
  root_->SetActive(true);
  root_->GetComponent<Z::PolyGameEntryGenFromPrefab>()->StartFromLua();
  StepFrames(10);
  ASSERT_EQ(Progress().curState(), "enter");
  Progress().ResetLua();
  Progress().WinRun();
  EXPECT_EQ(Progress().curState(), "enter") << "no trigger is permitted before the level has loaded";
  EXPECT_FALSE(Progress().collistionMaskArr.has_value());
  platform::SceneObject::Destroy(root_);
  StepFrame();
  EXPECT_FALSE(platform::Physics2D::GetIgnoreLayerCollision(13, 13));
  EXPECT_EQ(platform::Physics2D::SimulationMode(), platform::SimulationMode2D::kFixedUpdate);
}

TEST_F(FlowTest, OfSeveralPlacedLevelsOnlyTheFirstStays) {
  // Three candidates, the last one inactive, so the choice is made among active and inactive
  // objects together.
  for (int i = 0; i < 3; ++i) {
    auto& placed = platform::SceneObject::Create("Placed" + std::to_string(i));
    placed.AddComponent<Q::PolyLevel>();
    if (i == 2) placed.SetActive(false);
  }
  root_->SetActive(true);
  // Checked straight after activation, with no frame stepped and no StartFromLua: the choice
  // belongs to the activation itself.
  ASSERT_TRUE(Progress().testLevel);
  EXPECT_EQ(Progress().testLevel->Owner().Name(), "Placed0");
  EXPECT_EQ(platform::SceneObject::Find("Placed1"), nullptr);
  EXPECT_EQ(platform::SceneObject::Find("Placed2"), nullptr);
}

TEST_F(FlowTest, TearingTheGameDownGivesBackTheHostsSettings) {
  // Gives layer 12 a mask of the host's own, so that putting back a default mask would not pass
  // for restoring it.
  platform::Physics2D::IgnoreLayerCollision(12, 18);
  const std::uint32_t mask12 = platform::Physics2D::GetLayerCollisionMask(12);
  const std::uint32_t mask13 = platform::Physics2D::GetLayerCollisionMask(13);
  Q::HostSettings::SetShadowDistance(120);
  Q::HostSettings::SetAutoSimulation3D(true);
  StartGame();
  Run();
  // Proves that the game did change the mask; without this the equality after the teardown would
  // say nothing.
  EXPECT_NE(platform::Physics2D::GetLayerCollisionMask(12), mask12);
  // Flipped in the middle of the run, so the true expected at the end has to come from the
  // teardown putting back the value held before the start.
  Q::HostSettings::SetAutoSimulation3D(false);
  platform::SceneObject::Destroy(root_);
  StepFrame();
  EXPECT_EQ(platform::Physics2D::GetLayerCollisionMask(12), mask12);
  EXPECT_EQ(platform::Physics2D::GetLayerCollisionMask(13), mask13);
  EXPECT_EQ(platform::Physics2D::SimulationMode(), platform::SimulationMode2D::kFixedUpdate);
  EXPECT_EQ(Q::HostSettings::ShadowDistance(), 120);
  EXPECT_TRUE(Q::HostSettings::AutoSimulation3D());
}

TEST_F(FlowTest, ALevelNumberBeyondTheTableIsReportedAndLeavesTheConfigurationZero) {
  LogCapture log;
  StartGame(11);
  // The missing table entry does not stop the load: the level exists, its configuration stays at
  // zero, and the error is written once.
  ASSERT_TRUE(Levels().curLevel);
  EXPECT_EQ(Levels().curLevel->config.money, 0);
  EXPECT_EQ(log.Count("not such level : 11", platform::LogType::kError), 1);
}

}  // namespace
}  // namespace hrx::test::bridge
