// Levels and their judge: parts collected from the level, cars reaching the goal one after the other, a car in the
// water, a test level that never wins, a "Player" without a car, and the timed start animations.
#include <gtest/gtest.h>

#include "bridge_fixture.h"
#include "minigames/bridge/editor/snapshot_mgr.h"

namespace hrx::test::bridge {
namespace {

// Tests add cars and parts to the level prototype before StartGame and read them afterwards from
// the live level. Wins and fails are counted through the game's callbacks, so a result reported
// twice shows as 2.
class LevelTest : public BridgeGameTest {
 protected:
  // A car of the level prototype, on the left cliff.
  void AddCar(const std::string& name, float x) {
    auto& car = platform::SceneObject::Create(name, &levelProto_->Transform());
    // The goal counts only colliders with this tag.
    car.SetTag("Player");
    car.SetLayer(18);
    car.Transform().SetPosition({x, 0.6f, 0});
    car.AddComponent<platform::BoxCollider2D>().size = {1.2f, 0.6f};
    auto& body = car.AddComponent<platform::Rigidbody2D>();
    body.mass = 5;
    auto& driver = car.AddComponent<Q::PolyLevel_Car>();
    driver.endSfx = "car_stop";
    driver.carRb = platform::Handle<platform::Rigidbody2D>(&body);
  }
  // Returns once the state is "running"; the cars may still be waiting for the start animations
  // and the pause after them.
  void Run() {
    Progress().BeginRun();
    ASSERT_TRUE(StepUntilState("running"));
  }
  // Valid only after StartGame, when there is a current level to refer to.
  Q::PolyLevel& Level() { return *Levels().curLevel; }
  // Cars are numbered in the order they were added: 0 is the first AddCar.
  platform::Collider2D& ColliderOf(int car) { return *Level().cars[car]->GetComponent<platform::BoxCollider2D>(); }
  // Called after StartGame and before Run, so that no result of the run is missed.
  void Hooks() {
    auto* root = Z::ZelGame::Instance();
    root->onWin = [this] { ++wins_; };
    root->onFail = [this] { ++fails_; };
  }
  int wins_ = 0;
  int fails_ = 0;
};

TEST_F(LevelTest, ALevelCollectsItsPartsAndBeginsOnce) {
  AddCar("Car1", -3);
  AddCar("Car2", -1.5f);
  auto& mid = platform::SceneObject::Create("Mid", &levelProto_->Transform());
  mid.AddComponent<Q::PolyLevel_Mid>();
  auto& cam = platform::SceneObject::Create("Cam2D", &levelProto_->Transform());
  // Only a 2D camera is added, so the level must fill cam2D and leave cam3D empty.
  cam.AddComponent<Q::PolyLevel_Cam>().is2d = true;
  StartGame();
  EXPECT_EQ(Level().cars.size(), 2u);
  EXPECT_EQ(Level().winColliders.size(), 1u);
  EXPECT_EQ(Level().loseColliders.size(), 1u);
  EXPECT_TRUE(Level().water);
  EXPECT_TRUE(Level().cam2D);
  EXPECT_FALSE(Level().cam3D);
  ASSERT_TRUE(Level().mid);
  EXPECT_FALSE(Level().mid->Owner().ActiveSelf()) << "the middle piece shows only during runs";
  EXPECT_FALSE(Level().cars[0]->canUpdate) << "cars wait while the bridge is drawn";
  // Beginning the level here makes sure it has begun before the handlers are counted, whatever the
  // start has already done.
  Level().BeginLevel();
  const auto before = Level().cars[0]->onSetNotMoving.Count();
  Level().BeginLevel();
  EXPECT_EQ(Level().cars[0]->onSetNotMoving.Count(), before) << "a second begin installs nothing";
  Run();
  EXPECT_TRUE(Level().mid->Owner().ActiveSelf());
  StepFrames(30);  // the start animations (none) and the half-second pause
  EXPECT_TRUE(Level().cars[0]->canUpdate);
}

TEST_F(LevelTest, TheSecondCarAtTheGoalWinsTheLevel) {
  AddCar("Car1", -3);
  AddCar("Car2", -1.5f);
  StartGame();
  Hooks();
  Run();
  // The goal is reported by a direct call, not by driving there, so the delay before the judgement
  // can be counted in frames.
  Level().OnWinColliderEnter(ColliderOf(0));
  StepFrames(55);
  EXPECT_EQ(Progress().curState(), "running") << "a car is still on its way";
  Level().OnWinColliderEnter(ColliderOf(1));
  // With a 0.02 s step, 40 frames are 0.8 s, short of the one second delay, and the next 15 bring
  // it to 1.1 s.
  StepFrames(40);
  EXPECT_EQ(wins_, 0) << "judged a second after the car";
  StepFrames(15);
  EXPECT_EQ(wins_, 1);
  EXPECT_EQ(Progress().curState(), "win");
  EXPECT_TRUE(Level().win);
  Level().OnWinColliderEnter(ColliderOf(1));
  StepFrames(60);
  EXPECT_EQ(wins_, 1) << "a win is reported once";
}

TEST_F(LevelTest, ACarThatFallsInTheWaterLosesTheLevelByItsOwnWeight) {
  AddCar("Car1", 2);  // over the gap, with no bridge under it
  AddCar("Car2", -1.5f);
  StartGame();
  Hooks();
  Run();
  // The other car reaches the goal, so the loss can only come from the one that fell.
  Level().OnWinColliderEnter(ColliderOf(1));
  StepFrames(150);
  EXPECT_TRUE(Level().cars[0]->isLevelDestroyed) << "the car dropped into the water area";
  EXPECT_EQ(fails_, 1);
  EXPECT_EQ(Progress().curState(), "fail");
}

// A deck too weak for its car breaks into the water and fails the level; the host's reset brings back the
// construction as it was drawn, whole, with the deck's pieces in the graph again.
TEST_F(LevelTest, ABridgeBrokenIntoTheWaterFailsAndTheResetRebuildsItWhole) {
  AddCar("Car1", 6);
  StartGame();
  Hooks();
  // The weight is raised from 5 to 900 on the live car, as the prototype has already been used by
  // now.
  Level().cars[0]->carRb->mass = 900;
  auto& d1 = Point(4, 0);
  auto& d2 = Point(8, 0);
  for (auto [a, b] : {std::pair{&Point(0, 0), &d1}, {&d1, &d2}, {&d2, &Point(12, 0)}}) Member("Road", *a, *b);
  // Taken before the run, while the deck is whole: this is the construction the reset brings back.
  Z::ZelGame::GetMgr<Q::UI::SnapshotMgr>()->Snapshot();
  Run();
  StepFrames(150);
  EXPECT_EQ(fails_, 1);
  ASSERT_EQ(Progress().curState(), "fail");
  // How many pieces break is left open; at least one of the three must go.
  EXPECT_LT(Graph().connections.size(), 3u) << "broken roads leave the graph";

  Progress().ResetLua();
  ASSERT_TRUE(StepUntilState("drawing"));
  StepFrame();
  ASSERT_EQ(Graph().connections.size(), 3u);
  for (const auto& [connection, member] : Graph().connections) {
    ASSERT_TRUE(member);
    EXPECT_FALSE(member->isBroken);
    EXPECT_NE(member->Owner().Layer(), Q::kBrokenSupportLayer);
    EXPECT_EQ(member->rb->bodyType, platform::RigidbodyType2D::kStatic) << "members stand still while drawing";
  }
  EXPECT_NE(Grid().allPoints.Get({4, 0}), nullptr);
  EXPECT_NE(Grid().allPoints.Get({8, 0}), nullptr);
  // Neither the reset nor the rebuilding may report the failure again.
  EXPECT_EQ(fails_, 1);
}

TEST_F(LevelTest, APlayerWithoutACarStillJudgesAndACarThatStopsLoses) {
  StartGame();
  Hooks();
  Run();
  auto& box = platform::SceneObject::Create("Crate");
  box.SetTag("Player");
  auto& collider = box.AddComponent<platform::BoxCollider2D>();
  auto& untagged = platform::SceneObject::Create("Stone").AddComponent<platform::BoxCollider2D>();
  // The untagged collider goes first, while no win has been counted, so a win from it could not be
  // mistaken for the crate's.
  Level().OnWinColliderEnter(untagged);
  StepFrames(60);
  EXPECT_EQ(wins_, 0) << "only Player-tagged colliders count";
  Level().OnWinColliderEnter(collider);
  StepFrames(60);
  EXPECT_EQ(wins_, 1) << "with no car on its way the judgement is a win";
}

TEST_F(LevelTest, ACarThatStopsOnTheWayLoses) {
  AddCar("Car1", -3);
  StartGame();
  Hooks();
  Run();
  auto& car = *Level().cars[0];
  // The event is raised by hand in place of waiting for the car to come to rest.
  car.onSetNotMoving.Invoke(car);
  StepFrames(60);
  EXPECT_TRUE(car.isLevelDestroyed);
  EXPECT_EQ(fails_, 1);
}

TEST_F(LevelTest, ATestLevelNeverWinsAndEndsTheRunAfterTheCelebration) {
  levelProto_->SetActive(true);  // placed in the scene: the flow takes it as its test level
  StartGame();
  ASSERT_TRUE(Progress().testLevel);
  Hooks();
  Run();
  auto& box = platform::SceneObject::Create("Crate");
  box.SetTag("Player");
  Level().OnWinColliderEnter(box.AddComponent<platform::BoxCollider2D>());
  // An ordinary level would be won after this many frames, as the two-car test shows; here the run
  // must still be going.
  StepFrames(55);
  EXPECT_EQ(Progress().curState(), "running");
  StepFrames(150);
  EXPECT_EQ(wins_, 0);
  // Only "win" is ruled out, since the run may already have ended by this frame.
  EXPECT_NE(Progress().curState(), "win");
  EXPECT_TRUE(StepUntilState("drawing", 60)) << "the run ends 3 s after the celebration";
}

TEST_F(LevelTest, StartAnimationsMoveTheirObjectsAndTheRunWaitsForTheLongest) {
  auto& plane = platform::SceneObject::Create("Plane", &levelProto_->Transform());
  auto& flight = plane.AddComponent<Q::PolyLevel_Animation>();
  // The move is over after 0.1 + 0.2 = 0.3 s, before the animation's doneTime of 0.4 s.
  flight.doneTime = 0.4f;
  flight.wait = 0.1f;
  flight.duration = 0.2f;
  flight.move = 3;
  auto& banner = platform::SceneObject::Create("Banner", &levelProto_->Transform());
  banner.SetActive(false);
  // This is the longest animation, so it sets the cars' start: 0.8 s plus the half-second pause
  // makes 1.3 s.
  banner.AddComponent<Q::PolyLevel_Animation>().doneTime = 0.8f;
  AddCar("Car1", -3);
  StartGame();
  Run();
  // `banner` is the prototype's object, so the live one is looked up by name.
  auto* liveBanner = platform::SceneObject::Find("Banner");
  ASSERT_NE(liveBanner, nullptr);
  EXPECT_TRUE(liveBanner->ActiveSelf()) << "an animation without a move is only shown";
  StepFrames(20);
  auto* livePlane = Level().animations[0].Get();
  EXPECT_FALSE(livePlane->Owner().ActiveSelf()) << "hidden once its move ends";
  // A move of 3 carries the plane towards negative z.
  EXPECT_NEAR(livePlane->Transform().Position().z, -3, 1e-4f);
  EXPECT_FALSE(Level().cars[0]->canUpdate) << "the cars wait for the longest animation and half a second";
  // With a 0.02 s step the first check falls at 0.4 s and this wait ends at 1.5 s, on either side
  // of the 1.3 s start.
  StepFrames(55);
  EXPECT_TRUE(Level().cars[0]->canUpdate);
}

}  // namespace
}  // namespace hrx::test::bridge
