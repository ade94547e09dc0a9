// The vehicle race played over the packed sample content on a stepped clock: races won at the finish line and lost
// to the AI rival and to an obstacle, steered by scripted drags; the host's calls and the settings they keep; the
// HUD's speed count and hint; a level that does not exist.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "log_capture.h"
#include "minigames/action/vehiclerace/ai_player.h"
#include "minigames/action/vehiclerace/hud.h"
#include "minigames/action/vehiclerace/race_camera.h"
#include "minigames/action/vehiclerace/race_physics.h"
#include "minigames/action/vehiclerace/track.h"
#include "minigames/action/vehiclerace/vehicle.h"
#include "platform/anim/animator.h"
#include "platform/core/random.h"
#include "platform/render/camera.h"
#include "race_fixture.h"
#include "support/client_test.h"

namespace {

using mq::GAME_STATE;
using mq::VuvozIvarIrezovo::GameState;
using mq::VuvozIvarIrezovo::Player;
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

// Level 2 against the rival: the left lane's parts and nitro, then a drag across to the right lane before the crate,
// held only until the runner is there, as a player steers by eye.
TEST_F(RaceGameTest, TheRivalIsBeatenToTheFinishByARunnerThatCollectsAndSteersClearOfTheCrate) {
  OpenAndStart(2);
  const Player& rival = *Game::Instance()->AiPlayerRunner();
  constexpr float kLaneChangeZ = 126;  // past the left lane's last part, short of the crate at 140
  bool pressed = false;
  bool overtook = false;
  for (int i = 0; i < 3000 && messages.empty(); ++i) {
    const platform::Vector3 at = Runner().Transform().Position();
    const float error = (at.z < kLaneChangeZ ? -3.0f : 3.0f) - at.x;
    if (std::abs(error) > 0.4f) {
      if (!pressed) {
        platform::TouchScript::Down(0, {360, 400});
        Step();
        pressed = true;
      }
      platform::TouchScript::Move(0, {360 + std::clamp(error * 40, -120.0f, 120.0f), 400});
    } else if (pressed) {
      platform::TouchScript::Up(0);
      pressed = false;
    }
    Step();
    overtook = overtook || Runner().Transform().Position().z > rival.Transform().Position().z + 20;
  }
  EXPECT_TRUE(overtook) << "the collected parts took the runner well ahead of the rival";
  EXPECT_GT(Runner().Transform().Position().x, 2) << "it changed lanes";
  EXPECT_EQ(Finishes(true), 1);
  EXPECT_TRUE(Game::Instance()->UiRoot()->Find("Win")->Owner().ActiveSelf());
  Step(150);
  EXPECT_EQ(Finishes(false), 0) << "the race is over: the rival never reaches the line";
  EXPECT_EQ(messages.size(), 1u);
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

  // The stopped runner is then met by a barrier and a crate: the race is over, so neither reports anything more.
  for (const char* name : {"Barrier2", "Crate"}) {
    SceneObject* obstacle = Find(name);
    ASSERT_NE(obstacle, nullptr) << name;
    obstacle->Transform().SetPosition(Runner().Transform().Position() + platform::Vector3(0, -0.2f, 0));
    Step(10);
    EXPECT_TRUE(obstacle->ActiveSelf()) << name << " was never hit";
    EXPECT_TRUE(obstacle->GetComponent<platform::Collider>()->enabled) << name;
  }
  EXPECT_EQ(messages.size(), 1u);
}

// A crate knocks parts off like any obstacle, then bursts: it stops meeting runners and shrinks away.
TEST_F(RaceGameTest, ACrateHitKnocksPartsOffAndBurstsAway) {
  OpenAndStart(2);
  Step(60);  // the left lane's first parts
  ASSERT_FALSE(Runner().Collectables()->CheckIsEmpty());
  SceneObject* crate = Find("Crate");
  ASSERT_NE(crate, nullptr);
  crate->Transform().SetPosition(Runner().Transform().Position() + platform::Vector3(0, -0.2f, 6));
  hrx::test::LogCapture log;
  Step(40);
  EXPECT_EQ(log.Count("掉落个数:", platform::LogType::kInfo), 1) << "one hit knocked parts off";
  EXPECT_TRUE(Runner().IsInInvincible());
  EXPECT_FALSE(crate->GetComponent<platform::Collider>()->enabled);
  EXPECT_LT(crate->Transform().Find("Body")->LocalScale().x, 0.1f) << "the crate shrank away";
  EXPECT_EQ(Finishes(false), 0) << "a runner with parts survives the hit";
}

// Level 3's corner: the runner's eased turn to the right carries it from the road north onto the middle of the road
// east, at both the default physics step and the host's coarser one.
TEST_F(RaceGameTest, ATurnAroundCarriesTheRunnerOntoTheMiddleOfTheRoadBeyond) {
  for (const float step : {0.02f, 0.1f}) {
    platform::Time::SetFixedDelta(step);
    OpenAndStart(3);
    mq::VuvozIvarIrezovo::PlayerMove& move = *Runner().Move();
    int frames = 0;
    while (frames < 1500 && !move.IsTurnAround()) frames += (Step(), 1);
    ASSERT_TRUE(move.IsTurnAround()) << step;
    while (frames < 1600 && move.IsTurnAround()) frames += (Step(), 1);
    ASSERT_FALSE(move.IsTurnAround()) << step;
    Step(10);
    const platform::Vector3 at = Runner().Transform().Position();
    EXPECT_NEAR(move.ForwardAngle().y, 90, 1e-3f) << step;
    EXPECT_NEAR(at.z - Game::Instance()->CurLevel()->Transform().Position().z, 170, 1.5f)
        << step << ": across the road";
    const platform::Transform* road = Game::Instance()->CurLevel()->GetNearestTerrain(Runner().Transform());
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(road->Owner().Name().rfind("East", 0), 0u) << step << ": on " << road->Owner().Name();
    Enter::Instance().Close();
    Step(2);
  }
  platform::Time::SetFixedDelta(0.02f);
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

// A second win after a reset pops the win view from the start again instead of flashing its finished end.
TEST_F(RaceGameTest, TheWinViewPopsAgainOnASecondWinAfterAReset) {
  OpenAndStart(1);
  SceneObject& win = Game::Instance()->UiRoot()->Find("Win")->Owner();
  Game::Instance()->Success();
  Step();
  ASSERT_TRUE(win.ActiveSelf());
  for (int i = 0; i < 600 && win.ActiveSelf(); ++i) Step();
  ASSERT_FALSE(win.ActiveSelf()) << "the first pop has run out";
  Enter::Instance().Reset();
  Step(2);
  EXPECT_FALSE(win.ActiveSelf());
  Tap();
  for (int i = 0; i < 200 && Game::Instance()->State() == GameState::Idle; ++i) Step();
  ASSERT_EQ(Game::Instance()->State(), GameState::Playing);
  Game::Instance()->Success();
  Step(3);
  EXPECT_TRUE(win.ActiveSelf()) << "still popping a few frames on";
  auto* pop = win.GetComponentInChildren<mq::VuvozIvarIrezovo::ViewTweenAnimation>(true);
  ASSERT_NE(pop, nullptr);
  EXPECT_LT(pop->Progress(), 1);
}

// The wheels turn with the runner: not before the run, not while paused, and not once the race is over.
TEST_F(RaceGameTest, WheelsTurnOnlyWhileTheRunnerRuns) {
  Open(1);
  Step(2);
  mq::VuvozIvarIrezovo::Collectable* wheel = nullptr;
  for (auto* pickup :
       Game::Instance()->CurLevel()->Owner().GetComponentsInChildren<mq::VuvozIvarIrezovo::Collectable>()) {
    if (pickup->StaticItem() && pickup->StaticItem()->Kind() == mq::VuvozIvarIrezovo::CollectableType::Wheels) {
      wheel = pickup;
      break;
    }
  }
  ASSERT_NE(wheel, nullptr) << "level 1 has a wheel to pick";
  Runner().OnTriggerCollectable(*wheel);
  SceneObject* front = Runner().Vehicle()->Shown("WheelFront");
  ASSERT_NE(front, nullptr);
  const auto turned = [&](int frames) {
    const platform::Quaternion before = front->Transform().LocalRotation();
    Step(frames);
    return !platform::ApproximatelyEqual(before, front->Transform().LocalRotation());
  };
  EXPECT_FALSE(turned(10)) << "before the tap";
  Tap();
  for (int i = 0; i < 200 && Game::Instance()->State() == GameState::Idle; ++i) Step();
  EXPECT_TRUE(turned(5)) << "running";
  Enter::Instance().Pause();
  EXPECT_FALSE(turned(10)) << "paused";
  Enter::Instance().Resume();
  EXPECT_TRUE(turned(5)) << "resumed";
  Game::Instance()->Fail();
  EXPECT_FALSE(turned(10)) << "the race is over";
}

// A bottle taken during nitro restarts its time without applying the factor twice.
TEST_F(RaceGameTest, ASecondNitroBottleRestartsTheNitroTime) {
  OpenAndStart(1);
  Player& runner = Runner();
  runner.nosCoefficient = 2;
  runner.nosTime = 1;
  const float normal = runner.CalSpeed();
  runner.OnTriggerNox();
  EXPECT_FLOAT_EQ(runner.CalSpeed(), normal * 2);
  Step(30);  // 0.6 s
  runner.OnTriggerNox();
  EXPECT_EQ(runner.NosClock(), 0);
  EXPECT_FLOAT_EQ(runner.CalSpeed(), normal * 2) << "not applied twice";
  Step(30);  // past the first bottle's end
  EXPECT_TRUE(runner.IsInNos());
  Step(25);
  EXPECT_FALSE(runner.IsInNos());
  EXPECT_FLOAT_EQ(runner.CalSpeed(), normal);
}

// A hit with parts held spins the runner for 0.35 s in which it does not move forward, then it runs on.
TEST_F(RaceGameTest, AHitSpinHoldsTheRunnerInPlace) {
  OpenAndStart(1);
  Player& runner = Runner();
  runner.Collectables()->UpdateData(mq::VuvozIvarIrezovo::StaticPool::Part(301));
  runner.Collectables()->UpdateData(mq::VuvozIvarIrezovo::StaticPool::Part(101));
  runner.OnTriggerObstacle();
  const float z = runner.Transform().Position().z;
  EXPECT_FALSE(runner.CanMove());
  Step(15);  // 0.3 s
  EXPECT_NEAR(runner.Transform().Position().z, z, 1e-3f) << "held through the spin";
  Step(10);
  EXPECT_TRUE(runner.CanMove());
  Step(10);
  EXPECT_GT(runner.Transform().Position().z, z + 1);
  EXPECT_TRUE(runner.IsInInvincible());
}

// The rival that falls far behind with few parts and no body is given one of level 1 or 2, shown as its model.
TEST_F(RaceGameTest, TheRivalFallingBehindWithFewPartsGetsAFreeBody) {
  OpenAndStart(2);
  Player& rival = *Game::Instance()->AiPlayerRunner();
  mq::VuvozIvarIrezovo::AIPlayer& ai = *rival.Ai();
  ASSERT_FALSE(rival.Collectables()->CheckIsHaveBody());
  ai.UpdateState(60);
  EXPECT_EQ(ai.CurState(), mq::VuvozIvarIrezovo::AiState::RunAfter);
  ASSERT_TRUE(rival.Collectables()->CheckIsHaveBody());
  const auto body = rival.Collectables()->GetByType(mq::VuvozIvarIrezovo::CollectableType::Body);
  ASSERT_EQ(body.size(), 1u);
  const std::int32_t level = body[0]->m_lv;
  ASSERT_TRUE(level == 1 || level == 2) << level;
  SceneObject* shown = rival.Vehicle()->Shown("Body");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->Name(), level == 1 ? "BodyPart3" : "BodyPart5");

  // With four land parts and wheels held, no body comes.
  mq::VuvozIvarIrezovo::PlayerCollectable& parts = *rival.Collectables();
  parts.OnReset();
  for (std::int32_t id : {101, 301, 201, 202}) parts.UpdateData(mq::VuvozIvarIrezovo::StaticPool::Part(id));
  ai.CheckAiVehicle();
  EXPECT_FALSE(parts.CheckIsHaveBody());
}

// In the step in which the rival dodges an obstacle it still looks for parts, and steers for one it spots.
TEST_F(RaceGameTest, TheRivalLooksForPartsInTheStepItDodges) {
  OpenAndStart(2);
  Player& rival = *Game::Instance()->AiPlayerRunner();
  mq::VuvozIvarIrezovo::AIPlayer& ai = *rival.Ai();
  ai.SetCurState(mq::VuvozIvarIrezovo::AiState::RunAfter);  // dodges without a draw
  mq::VuvozIvarIrezovo::Collectable* part = nullptr;
  for (auto* pickup :
       Game::Instance()->CurLevel()->Owner().GetComponentsInChildren<mq::VuvozIvarIrezovo::Collectable>()) {
    if (pickup->StaticItem()) part = pickup;
  }
  ASSERT_NE(part, nullptr);
  SceneObject* crate = Find("Crate");
  ASSERT_NE(crate, nullptr);
  for (int i = 0; i < 300 && (ai.Manoeuvre() || ai.Target()); ++i) Step();  // between manoeuvres
  ASSERT_FALSE(ai.Manoeuvre());
  ASSERT_EQ(ai.IgnoredObstacle(), nullptr);
  const platform::Vector3 at = rival.Transform().Position();
  const platform::Vector3 forward = rival.Transform().Forward();
  crate->Transform().SetPosition(at + forward * 6.0f + platform::Vector3(0, -0.2f, 0));
  part->Transform().SetPosition(at + forward * (ai.warmingDistance * 0.7f) + platform::Vector3(0, 0.7f, 0));
  for (int i = 0; i < 5 && ai.IgnoredObstacle() == nullptr; ++i) Step();
  ASSERT_EQ(ai.IgnoredObstacle(), crate) << "the crate was swept";
  EXPECT_TRUE(ai.Manoeuvre()) << "and dodged";
  ASSERT_NE(ai.Target(), nullptr);
  EXPECT_NE(ai.Target()->GetComponent<mq::VuvozIvarIrezovo::Collectable>(), nullptr)
      << ai.Target()->Name() << ": a part spotted in the same step became the target";
}

// Steering follows the drag up to its limit; at a side wall a drag toward it is ignored and one away steers and
// clears the contact.
TEST_F(RaceGameTest, SteeringFollowsTheDragAndAWallHoldsItBack) {
  OpenAndStart(1);
  Player& runner = Runner();
  mq::VuvozIvarIrezovo::PlayerMove& move = *runner.Move();
  const float limit = runner.MAXMouseDistance();
  const float most = runner.MAXRotate();
  const platform::Vector2 from{360, 400};
  platform::TouchScript::Down(0, from);
  Step();
  struct Case {
    float dx, yaw;
  };
  for (const Case& c : {Case{limit * 0.5f, most * 0.5f}, Case{-limit * 0.25f, -most * 0.25f}, Case{limit * 3, most},
                        Case{-limit * 3, -most}, Case{limit * 0.5f, most * 0.5f}}) {
    platform::TouchScript::Move(0, {from.x + c.dx, from.y});
    Step(2);  // the move is read in the frame after
    EXPECT_NEAR(move.EulerAngles().y, c.yaw, 1e-3f) << c.dx;
  }
  SceneObject& wall = SceneObject::Create("Left Wall");
  runner.SetWallTran(&wall.Transform());
  move.SetColliderWall(true);
  platform::TouchScript::Move(0, {from.x - limit * 0.5f, from.y});
  Step();
  move.SetColliderWall(true);  // held at the wall through the frame that reads the move
  Step();
  EXPECT_NEAR(move.EulerAngles().y, most * 0.5f, 1e-3f) << "a drag toward the wall is ignored";
  move.SetColliderWall(true);
  platform::TouchScript::Move(0, {from.x + limit * 0.25f, from.y});
  Step();
  move.SetColliderWall(true);
  Step();
  EXPECT_NEAR(move.EulerAngles().y, most * 0.25f, 1e-3f) << "a drag away from it steers";
  platform::TouchScript::Up(0);
  Step();
}

// Touches of the road and of a ramp's slope surface, one after another, on a runner that stands still before the run:
// a slope tilts it 15 degrees up or down over 0.5 s, another slope touched while tilted changes nothing, the flat road
// and the top of an uphill level it over 0.5 s.
TEST_F(RaceGameTest, SlopesTiltTheRunnerAndTheFlatRoadLevelsIt) {
  Open(1);
  Step(2);
  Player& runner = Runner();
  mq::VuvozIvarIrezovo::PlayerMove& move = *runner.Move();
  ASSERT_EQ(runner.Transform().Forward().z, 1.0f);
  SceneObject* slope = Find("RampUp/Slope");
  SceneObject* road = Find("Roads/Road0");
  ASSERT_NE(slope, nullptr);
  ASSERT_NE(road, nullptr);
  const float k = std::sin(14 * 3.14159265f / 180);
  const platform::Vector3 uphill{0, std::sqrt(1 - k * k), -k}, downhill{0, std::sqrt(1 - k * k), k};
  const platform::Vector3 gentle{0, std::cos(0.09f), -std::sin(0.09f)}, flat{0, 1, 0};
  struct Case {
    const char* what;
    SceneObject* touched;  // null: the slope trigger at the top of the uphill
    platform::Vector3 normal;
    float pitch;
    bool upSlope;
  };
  // The climb mark stays on over flat road until the top of the uphill is passed.
  for (const Case& c :
       {Case{"a gentle slope", slope, gentle, 0, false}, Case{"uphill", slope, uphill, -15, true},
        Case{"downhill while tilted", slope, downhill, -15, true}, Case{"the top", nullptr, flat, 0, false},
        Case{"downhill", slope, downhill, 15, false}, Case{"the top when not climbing", nullptr, flat, 15, false},
        Case{"uphill while tilted", slope, uphill, 15, false}, Case{"the road", road, flat, 0, false},
        Case{"uphill", slope, uphill, -15, true}, Case{"the road", road, flat, 0, true},
        Case{"the top", nullptr, flat, 0, false}}) {
    const float before = runner.Transform().Forward().y;
    if (c.touched) {
      platform::ControllerColliderHit hit;
      hit.collider = c.touched->GetComponent<platform::Collider>();
      hit.normal = c.normal;
      ASSERT_NE(hit.collider.Get(), nullptr);
      static_cast<platform::Behaviour&>(move).OnControllerColliderHit(hit);
    } else {
      runner.OnTriggerSlope();
    }
    EXPECT_EQ(move.EulerAngles().x, c.pitch) << c.what;
    EXPECT_EQ(move.IsUpSlope(), c.upSlope) << c.what;
    const float target = -std::sin(c.pitch * 3.14159265f / 180);  // a nose tilted up looks upward
    Step(12);
    if (std::abs(target - before) > 0.01f) {
      const float mid = runner.Transform().Forward().y;
      EXPECT_TRUE(std::min(before, target) + 0.01f < mid && mid < std::max(before, target) - 0.01f)
          << c.what << ": " << before << " -> " << mid << " -> " << target << " is eased, not at once";
    }
    Step(14);
    EXPECT_NEAR(runner.Transform().Forward().y, target, 1e-3f) << c.what;
  }
}

// The runner's box (1.5 m to each side) meeting a road's side wall holds it there: a steered runner turns back to the
// lane and remembers the wall; the road itself and a wall out of reach do not count, and a runner with no parts is
// never held.
TEST_F(RaceGameTest, ARunnerWithPartsIsHeldOffTheSideWallItsBoxMeets) {
  OpenAndStart(1);
  Player& runner = Runner();
  mq::VuvozIvarIrezovo::PlayerMove& move = *runner.Move();
  mq::VuvozIvarIrezovo::PlayerCollectable& parts = *runner.Collectables();
  const auto placeAt = [&](float x) {
    platform::Vector3 at = runner.Transform().Position();
    at.x = x;
    runner.Transform().SetPosition(at);
  };
  struct Case {
    float x;
    bool withParts, contactBefore, contact;
    const char* wall;  // the wall remembered after the step
  };
  // The walls' inner faces stand 6 m off the middle of the road.
  for (const Case& c : {Case{0, true, false, false, nullptr}, Case{-4.3f, true, false, false, nullptr},
                        Case{-4.7f, true, false, true, "Left Wall"}, Case{4.7f, true, false, true, "Right Wall"},
                        Case{-4.7f, true, true, true, "Right Wall"}, Case{-4.7f, false, true, false, "Right Wall"},
                        Case{-4.7f, false, false, false, "Right Wall"}}) {
    parts.OnReset();
    if (c.withParts) parts.UpdateData(mq::VuvozIvarIrezovo::StaticPool::Part(301));
    move.SetColliderWall(c.contactBefore);
    placeAt(c.x);
    Step();
    EXPECT_EQ(move.IsColliderWall(), c.contact) << c.x << (c.withParts ? " with parts" : " with none");
    const platform::Transform* wall = runner.WallTran();
    EXPECT_EQ(wall ? wall->Owner().Name() : "", c.wall ? c.wall : "") << c.x;
  }

  // Steered toward the wall when it meets it: turned back to the lane heading.
  parts.UpdateData(mq::VuvozIvarIrezovo::StaticPool::Part(301));
  placeAt(-3.5f);
  move.SetColliderWall(false);
  platform::TouchScript::Down(0, {360, 400});
  Step();
  platform::TouchScript::Move(0, {360 - runner.MAXMouseDistance() * 0.5f, 400});
  Step(2);
  ASSERT_NEAR(move.EulerAngles().y, -runner.MAXRotate() * 0.5f, 1e-3f);
  ASSERT_FALSE(move.IsColliderWall());
  placeAt(-4.7f);
  Step();
  EXPECT_TRUE(move.IsColliderWall());
  EXPECT_EQ(runner.WallTran()->Owner().Name(), "Left Wall");
  EXPECT_EQ(move.EulerAngles().y, 0) << "turned back to the lane";
  platform::TouchScript::Up(0);
  Step();
}

// A push box stays where it was placed until a runner or the rival comes within 5 m, then moves freely for the rest
// of the race; a race won or lost stops it.
TEST_F(RaceGameTest, APushBoxWakesForARunnerOrTheRivalNearbyAndStopsWhenTheRaceEnds) {
  for (const bool won : {true, false}) {
    OpenAndStart(2);
    SceneObject* object = Find("PushBox");
    ASSERT_NE(object, nullptr);
    auto& box = *object->GetComponent<mq::VuvozIvarIrezovo::PushBox>();
    platform::Rigidbody& body = *object->GetComponent<platform::Rigidbody>();
    const platform::Vector3 home = object->Transform().Position();
    Player& rival = *Game::Instance()->AiPlayerRunner();
    // Each runner set beside the box, `d` to its side at the box's height.
    const auto beside = [&](Player& runner, float d) {
      runner.Transform().SetPosition(home + platform::Vector3(-d, 0, 0));
    };

    object->Transform().SetPosition(home + platform::Vector3(0, 0, 3));
    Step();
    EXPECT_TRUE(platform::ApproximatelyEqual(object->Transform().Position(), home)) << "held in place";
    beside(Runner(), 5.5f);
    beside(rival, 5.5f);
    Step();
    EXPECT_FALSE(box.Movable()) << "nobody within 5 m";
    beside(Runner(), 30);
    beside(won ? Runner() : rival, 4.5f);
    Step();
    EXPECT_TRUE(box.Movable()) << (won ? "the runner" : "the rival") << " came near";
    beside(Runner(), 30);
    beside(rival, 30);
    object->Transform().SetPosition(home + platform::Vector3(0, 0, 3));
    Step();
    EXPECT_GT(object->Transform().Position().z, home.z + 2) << "free to move once woken, with nobody near";

    body.SetVelocity({0, 0, 4});
    won ? Enter::Instance().Success() : Enter::Instance().Fail();
    EXPECT_EQ(body.Velocity(), platform::Vector3(0, 0, 0)) << (won ? "won" : "lost");
    Enter::Instance().Close();
    Step(2);
  }
}

// Level 3's water and snow gear: the zones are ridden with the gear shown, and leaving them takes the gear away.
TEST_F(RaceGameTest, WaterAndSnowGearIsRiddenAndGivenUpAtTheZonesEnd) {
  OpenAndStart(3);
  Player& runner = Runner();
  runner.EnterWater();
  EXPECT_FALSE(runner.IsUpWater()) << "no skis: the ordinary rules hold on water";
  for (auto* pickup :
       Game::Instance()->CurLevel()->Owner().GetComponentsInChildren<mq::VuvozIvarIrezovo::Collectable>()) {
    const auto* row = pickup->StaticItem();
    if (row && row->m_type >= 5) runner.OnTriggerCollectable(*pickup);
  }
  mq::VuvozIvarIrezovo::VehicleController& vehicle = *runner.Vehicle();
  ASSERT_NE(vehicle.Shown("Skis"), nullptr);
  ASSERT_NE(vehicle.Shown("Tracks"), nullptr);
  const float geared = runner.CalSpeed();
  runner.EnterWater();
  EXPECT_TRUE(runner.IsUpWater());
  runner.EnterSnow();
  EXPECT_TRUE(runner.IsUpSnow());
  runner.DelWater();
  EXPECT_FALSE(runner.IsUpWater());
  EXPECT_EQ(vehicle.Shown("Skis"), nullptr);
  EXPECT_EQ(vehicle.Shown("Propeller"), nullptr);
  EXPECT_LT(runner.CalSpeed(), geared) << "the gear's speed goes with it";
  runner.DelSnow();
  EXPECT_FALSE(runner.IsUpSnow());
  EXPECT_EQ(vehicle.Shown("Tracks"), nullptr);
  EXPECT_EQ(vehicle.Shown("Plough"), nullptr);
  EXPECT_TRUE(runner.Collectables()->CheckIsEmpty());
}

}  // namespace
