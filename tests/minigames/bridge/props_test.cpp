// A level's props on real bodies: a balloon that holds up the level point at its marker once the run starts, and the
// airplane whose 3D trigger cuts the members and the car it meets, but only in a run; the water's drawing cube.
#include <gtest/gtest.h>

#include "bridge_fixture.h"
#include "minigames/bridge/mirror/mirror_world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/rigidbody_2d.h"

namespace hrx::test::bridge {
namespace {

// Props are hung on the level prototype before StartGame, so the level the game makes from it
// carries live copies, and the tests check those copies through Levels().curLevel rather than the
// objects they built. Run then takes the game from drawing to running, where balloons, the
// airplane and the water's cube have to behave differently. Bridge members are drawn only after
// StartGame, between live points. The airplane is no part of the level: it is created for one pass
// and destroyed after it, so a test can fly it once in each state and compare.
class PropsTest : public BridgeGameTest {
 protected:
  Q::PolyLevel& LevelProto() { return *levelProto_->GetComponent<Q::PolyLevel>(); }

  // A balloon on a hinge, its marker at `cell`: a template point that never goes live itself.
  Q::PolyLevel_Balloon& AddBalloon(platform::Vector2 cell) {
    // Balloon and hinge are offset against each other so that the joint lands on the marker: for
    // the cell (6, 3) the body sits at y = 5 and the anchor, 2 below it, at y = 3.
    auto& balloon = platform::SceneObject::Create("Balloon", &levelProto_->Transform());
    balloon.Transform().SetPosition({cell.x, cell.y + 2, 0});
    auto& body = balloon.AddComponent<platform::Rigidbody2D>();
    body.mass = 1;
    body.gravityScale = -12;  // lifts more than the point weighs
    auto& hinge = balloon.AddComponent<platform::HingeJoint2D>();
    hinge.anchor = {0, -2};
    // The marker hangs on the level, not on the balloon, so it does not move with the balloon. It
    // is switched off before it gets its GridPoint.
    auto& marker = platform::SceneObject::Create("Marker", &levelProto_->Transform());
    marker.SetActive(false);
    marker.Transform().SetPosition({cell.x, cell.y, 0});
    auto& part = balloon.AddComponent<Q::PolyLevel_Balloon>();
    part.rb2d = platform::Handle<platform::Rigidbody2D>(&body);
    part.joint = platform::Handle<platform::HingeJoint2D>(&hinge);
    part.grid = platform::Handle<Q::GridPoint>(&marker.AddComponent<Q::GridPoint>());
    return part;
  }
  // The index follows the order of the AddBalloon calls; at() throws on a missing balloon instead
  // of reading past the end.
  Q::PolyLevel_Balloon& LiveBalloon(int i) { return *Levels().curLevel->ballons.at(i); }
  // A failed ASSERT leaves only this helper: the calling test goes on, with the failure recorded.
  void Run() {
    Progress().BeginRun();
    ASSERT_TRUE(StepUntilState("running"));
  }
};

TEST_F(PropsTest, ABalloonHoldsItsPointOnlyInARunAndOneWithNoPointSaysSo) {
  // The level needs a point of its own at (6, 3), as the marker is only a place to look one up.
  // The second balloon gets none, which makes it the failing case.
  LevelProto().gridPointPos.push_back({6, 3});
  AddBalloon({6, 3});
  AddBalloon({3, 5});  // no level point there
  LogCapture log;
  StartGame();
  Q::GridPoint& point = Point(6, 3);
  EXPECT_EQ(LiveBalloon(0).rb2d->bodyType, platform::RigidbodyType2D::kStatic) << "parked while drawing";
  EXPECT_EQ(point.rb->bodyType, platform::RigidbodyType2D::kStatic);
  Run();
  // The balloon may become ready some frames after the state changes, so the wait is bounded at 60
  // frames and the ASSERT below reports a balloon that never does.
  for (int i = 0; i < 60 && !LiveBalloon(0).canUpdate; ++i) StepFrame();
  ASSERT_TRUE(LiveBalloon(0).canUpdate);
  EXPECT_EQ(LiveBalloon(0).rb2d->bodyType, platform::RigidbodyType2D::kDynamic);
  EXPECT_EQ(point.rb->bodyType, platform::RigidbodyType2D::kDynamic);
  EXPECT_EQ(point.rb->mass, Q::PolyLevel_Balloon::kPointMass);
  EXPECT_EQ(LiveBalloon(0).joint->connectedBody.Get(), point.rb.Get());
  EXPECT_EQ(LiveBalloon(0).gridRb2d.Get(), point.rb.Get());
  // The point starts at y = 3, so the check asks for a rise of more than half a metre within 30
  // frames.
  StepFrames(30);
  EXPECT_GT(point.Transform().Position().y, 3.5f) << "the balloon lifts the point it is tied to";
  EXPECT_GT(log.Count("no (3, 5)", platform::LogType::kError), 0);
  EXPECT_FALSE(LiveBalloon(1).gridRb2d) << "left unattached";
  EXPECT_FALSE(LiveBalloon(1).joint->connectedBody);
}

class AirplaneTest : public PropsTest {
 protected:
  void SetUp() override {
    PropsTest::SetUp();
    root_->Transform().Find("Managers")->Owner().AddComponent<Q::Physic3DWorldMgr>();
    // Far above any load in this test, so that a road piece missing from the graph was cut by the
    // airplane and did not break under its weight.
    road_->breakForce = 1e6f;
  }
  // A car body on the left cliff with its 3D mirror below it, as a level places one.
  void AddCar() {
    // Added to the prototype, so this must run before StartGame. The body is 2 wide around x = -5
    // and so covers -6 to -4.
    auto& body = platform::SceneObject::Create("Car", &levelProto_->Transform());
    body.SetTag("Player");
    body.SetLayer(18);
    body.Transform().SetPosition({-5, 0.95f, 0});
    body.AddComponent<platform::BoxCollider2D>().size = {2, 0.6f};
    auto& rb = body.AddComponent<platform::Rigidbody2D>();
    body.AddComponent<Q::PolyLevel_Car>().carRb = platform::Handle<platform::Rigidbody2D>(&rb);
    auto& mirror = platform::SceneObject::Create("Mirror", &body.Transform());
    mirror.SetTag("Player");
    mirror.AddComponent<platform::BoxCollider>().isTrigger = true;
    // The car's p3d is not set here; the test later requires the live car to have it.
    mirror.AddComponent<Q::PhysicObject3D>();
  }
  // An airplane wide enough to meet the car and the first road piece, flown through the bridge's depth.
  void Fly() {
    auto& plane = platform::SceneObject::Create("Plane");
    plane.AddComponent<platform::Rigidbody>().SetIsKinematic(true);
    auto& box = plane.AddComponent<platform::BoxCollider>();
    box.isTrigger = true;
    box.size = {12, 2, 1};
    plane.AddComponent<Q::PolyLevel_AirPlaner>();
    // The box is 1 deep and moves 0.5 a frame, so successive positions overlap and no mirror is
    // jumped over. Across, it spans x from -7 to 5, over the car and the first piece at 0 to 4.
    for (float z = 12; z >= -12; z -= 0.5f) {
      plane.Transform().SetPosition({-1, 0.5f, z});
      StepFrame();
    }
    platform::SceneObject::Destroy(&plane);
    StepFrame();
  }
  Q::PolyLevel_Car& LiveCar() { return *Levels().curLevel->cars.front(); }
};

TEST_F(AirplaneTest, ItsTriggerCutsTheMembersAndCrashesTheCarItMeetsOnlyOnceTheRunHasStarted) {
  AddCar();
  StartGame();
  auto& d1 = Point(4, 0);
  Q::Supports* first = Member("Road", Point(0, 0), d1);
  Q::Supports* second = Member("Road", d1, Point(8, 0));
  StepFrames(2);
  ASSERT_EQ(Graph().connections.size(), 2u);
  // The mirror is taken while its bar still exists: once the bar is cut, first may only be
  // compared as a pointer, not followed.
  const platform::Handle<platform::Component> cutMirror = dynamic_cast<Q::Bar*>(first)->p3d;
  ASSERT_TRUE(cutMirror);
  // The same flight as below, made while drawing, shows that the run state makes the difference
  // and not the plane's path.
  Fly();
  EXPECT_EQ(Graph().connections.size(), 2u) << "the mirrors sense nothing while the bridge is drawn";
  EXPECT_TRUE(LiveCar().Owner().ActiveSelf());

  Run();
  Fly();
  ASSERT_EQ(Graph().connections.size(), 1u) << "the piece it met is gone";
  EXPECT_EQ(Graph().connections.begin()->second.Get(), second);
  EXPECT_NE(second, first);
  EXPECT_FALSE(cutMirror->Owner().ActiveInHierarchy()) << "the mirror it met is back in its pool";
  EXPECT_TRUE(LiveCar().isLevelDestroyed) << "a Player mirror crashes its car";
  ASSERT_TRUE(LiveCar().p3d);
  // Unlike a member's mirror, which is pooled, the car's mirror is the car's own child and must
  // stay there after the crash.
  EXPECT_EQ(LiveCar().p3d->Transform().Parent(), &LiveCar().Transform()) << "the car keeps its mirror";
  StepFrames(10);
  EXPECT_FALSE(LiveCar().Owner().ActiveSelf()) << "gone after its explosion";
}

TEST_F(PropsTest, TheWatersCubeShowsWhileDrawingAndHidesForTheRun) {
  // The true also finds the water on an inactive object. The cube has to be in place before
  // StartGame for the live level to get its copy.
  auto* water = levelProto_->GetComponentInChildren<Q::PolyLevel_Water>(true);
  auto& cube = platform::SceneObject::Create("Cube", &water->Transform()).AddComponent<platform::MeshRenderer>();
  water->cube = platform::Handle<platform::MeshRenderer>(&cube);
  StartGame();
  auto& live = *Levels().curLevel->water;
  ASSERT_TRUE(live.cube);
  EXPECT_NE(live.cube.Get(), &cube) << "the live level's own";
  EXPECT_TRUE(live.cube->enabled);
  Run();
  EXPECT_FALSE(live.cube->enabled);
  Progress().EndRun();
  ASSERT_TRUE(StepUntilState("drawing"));
  // Read through curLevel again and not through live, so that the check holds even if the return
  // to drawing made a new level.
  EXPECT_TRUE(Levels().curLevel->water->cube->enabled);
}

}  // namespace
}  // namespace hrx::test::bridge
