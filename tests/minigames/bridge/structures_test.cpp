// Members on real 2D bodies: a truss laid in the callers' order and crossed by a "Player" truck, its loads and
// breaks, the stronger anchor joints, the cascade at a loose point, rope links, and the break by stretching.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "bridge_fixture.h"
#include "minigames/bridge/editor/snapshot_mgr.h"

namespace hrx::test::bridge {
namespace {

// Members are drawn between live points after StartGame and then stepped as real 2D bodies, so the
// expected numbers follow from geometry and from the break forces set here. BuildTruss keeps its
// members in roads_ and beams_, and All joins them for checks on every member. Tests that need
// moving bodies call StartRun after building; the others look at members while the game is still
// drawing. Loads are compared as a share of a joint's break force. The graph is checked beside the
// objects, since a member can leave it and still exist for a while.
class StructuresTest : public BridgeGameTest {
 protected:
  void SetUp() override {
    BridgeGameTest::SetUp();
    road_->breakForce = 2000;
    wood_->breakForce = 1500;
  }
  // A truss over the gap: a road deck on four points and a wooden frame above it.
  void BuildTruss() {
    // Needs a started game. The deck points are 4 apart and the top ones 3 up, so the outer
    // diagonals are 5 long; the truss has 3 roads and 6 beams.
    auto& a0 = Point(0, 0);
    auto& a1 = Point(12, 0);
    auto& d1 = Point(4, 0);
    auto& d2 = Point(8, 0);
    auto& t1 = Point(4, 3);
    auto& t2 = Point(8, 3);
    // The first element names std::pair so that the type of the list can be deduced; the others
    // may then be bare braces. Addresses are stored because a pair of the points themselves would
    // copy them.
    for (auto [x, y] : {std::pair{&a0, &d1}, {&d1, &d2}, {&d2, &a1}}) roads_.push_back(Member("Road", *x, *y));
    // The last beam, t1 to d2, splits the middle rectangle into two triangles. With hinged corners
    // alone it could shear.
    for (auto [x, y] : {std::pair{&a0, &t1}, {&t1, &t2}, {&t2, &a1}, {&t1, &d1}, {&t2, &d2}, {&t1, &d2}}) {
      beams_.push_back(Member("Wood", *x, *y));
    }
  }
  // Roads come first, then beams. These are plain pointers from the time of building, so they may
  // be followed only while those members exist, not after a rebuild for drawing.
  std::vector<Q::Supports*> All() const {
    std::vector<Q::Supports*> all = roads_;
    all.insert(all.end(), beams_.begin(), beams_.end());
    return all;
  }
  void StartRun() {
    Progress().BeginRun();
    ASSERT_TRUE(StepUntilState("running"));
  }
  std::vector<Q::Supports*> roads_, beams_;
};

// 1 means the joint is at its limit. The joint must still exist and have a break force above zero.
float Ratio(const platform::HingeJoint2D& j) { return std::abs(j.ReactionForce()) / j.breakForce; }

TEST_F(StructuresTest, AMemberIsPlacedBetweenItsPointsAndJointedToThem) {
  StartGame();
  auto& left = Point(0, 0);
  auto& p = Point(-3, 4);
  // A 3-4-5 triangle gives round numbers: the length is 5 and the middle lies at (-1.5, 2).
  auto* bar = dynamic_cast<Q::Bar*>(Member("Wood", left, p));  // drawn right to left
  ASSERT_NE(bar, nullptr);
  EXPECT_FLOAT_EQ(bar->curLength, 5);
  EXPECT_FLOAT_EQ(bar->Transform().LocalScale().x, 5);
  EXPECT_NEAR(bar->Transform().Position().x, -1.5f, 1e-5f);
  EXPECT_NEAR(bar->Transform().Position().y, 2, 1e-5f);
  EXPECT_GT(bar->Transform().Up().y, 0) << "a bar drawn right to left keeps its top side up";
  // The collider's size is in the bar's scaled space: 5 - 0.6 = 4.4 metres in the world, divided
  // by the x scale of 5, is 0.88.
  EXPECT_NEAR(bar->boxCollider->size.x, (5 - 0.6f) / 5, 1e-6f);
  EXPECT_FLOAT_EQ(bar->rb->mass, 5);
  EXPECT_EQ(bar->rb->bodyType, platform::RigidbodyType2D::kStatic);
  EXPECT_FLOAT_EQ(bar->moneyCost(), 50);
  EXPECT_FLOAT_EQ(Graph().curMoney, 50);
  // The start joint sits on the anchor and is stronger there; both anchors are the ends in the bar's space.
  EXPECT_FLOAT_EQ(bar->startJoint->breakForce, 1500 * 1.2f);
  EXPECT_FLOAT_EQ(bar->endJoint->breakForce, 1500);
  const platform::Vector3 startWorld =
      bar->Transform().TransformPoint({bar->startJoint->anchor.x, bar->startJoint->anchor.y, 0});
  const platform::Vector3 endWorld =
      bar->Transform().TransformPoint({bar->endJoint->anchor.x, bar->endJoint->anchor.y, 0});
  EXPECT_NEAR(startWorld.x, 0, 1e-4f);
  EXPECT_NEAR(startWorld.y, 0, 1e-4f);
  EXPECT_NEAR(endWorld.x, -3, 1e-4f);
  EXPECT_NEAR(endWorld.y, 4, 1e-4f);
}

// The outline of the drawing phase: a member's renderer takes no shadows while drawing and takes them in the run.
TEST_F(StructuresTest, MembersTakeShadowsOnlyInTheRun) {
  StartGame();
  BuildTruss();
  Z::ZelGame::GetMgr<Q::UI::SnapshotMgr>()->Snapshot();
  StepFrame();
  // Reads the graph anew on each call, since the members after the run are not those from before.
  // The cast holds because the truss has only bars; a rope here would make it invalid.
  const auto receives = [this] {
    std::vector<bool> out;
    for (const auto& [connection, member] : Graph().connections) {
      out.push_back(static_cast<Q::Bar*>(member.Get())->meshRenderer->receiveShadows);
    }
    return out;
  };
  const std::size_t count = All().size();
  Progress().BeginRun();
  // Checked before any frame is stepped, so the switch must happen within BeginRun itself.
  EXPECT_EQ(receives(), std::vector<bool>(count, true)) << "the run starts with the outline off";
  ASSERT_TRUE(StepUntilState("running"));
  Progress().EndRun();
  ASSERT_TRUE(StepUntilState("drawing"));
  EXPECT_EQ(receives(), std::vector<bool>(count, false)) << "the members rebuilt for drawing";
}

TEST_F(StructuresTest, ATrussCarriesALightTruckAndShadesByItsLoad) {
  StartGame();
  BuildTruss();
  StartRun();
  // Placed at x = 6, the middle of the centre road piece, which spans 4 to 8.
  auto& truck = Player({6, 0.56f}, 60);
  StepFrames(150);
  for (Q::Supports* member : All()) {
    ASSERT_FALSE(member->isBroken) << member->Owner().Name() << " " << member->startPoint->Owner().Name() << "-"
                                   << member->endPoint->Owner().Name() << " joints " << (bool)member->startJoint
                                   << (bool)member->endJoint << " load " << member->maxLoadPercent;
    const float load = std::max(Ratio(*member->startJoint), Ratio(*member->endJoint));
    // The first fifth of the load shows as nothing and the rest is spread over 0 to 1: a load of
    // 0.1 gives 0, and 0.6 gives 0.5. The stronger loaded of the two joints counts.
    const float shown = std::clamp((load - 0.2f) / 0.8f, 0.0f, 1.0f);
    EXPECT_NEAR(member->maxLoadPercent, shown, 0.05f) << "the last late step's reading";
  }
  const auto all = All();
  const float most = (*std::max_element(all.begin(), all.end(), [](auto* a, auto* b) {
                       return a->maxLoadPercent < b->maxLoadPercent;
                     }))->maxLoadPercent;
  EXPECT_GT(most, 0) << "the diagonals near the anchors carry more than a fifth of their break force";
  EXPECT_LT(most, 1);
  // roads_[1] is the piece under the truck.
  const float pressure = static_cast<Q::Bar*>(roads_[1])->matBlcok.GetFloat("_Pressure");
  EXPECT_FLOAT_EQ(pressure, roads_[1]->maxLoadPercent) << "a road writes its load to its block";
  EXPECT_GT(truck.Transform().Position().y, 0) << "the deck holds the truck";
}

TEST_F(StructuresTest, AHeavyTruckBreaksTheBridgeAndRoadsLeaveTheGraph) {
  LogCapture log;
  StartGame();
  BuildTruss();
  StartRun();
  // Fifteen times the mass of the truck that the same truss carries in the test above.
  auto& truck = Player({6, 0.56f}, 900);
  StepFrames(150);
  const auto all = All();
  const auto broken = std::count_if(all.begin(), all.end(), [](Q::Supports* m) { return m->isBroken; });
  EXPECT_GT(broken, 0);
  EXPECT_TRUE(log.Has("broken ->"));
  // The pointers are still good here: a broken road is out of the graph but only queued in
  // toDelete, not yet destroyed.
  for (Q::Supports* member : all) {
    if (!member->isBroken) continue;
    EXPECT_EQ(member->Owner().Layer(), Q::kBrokenSupportLayer);
    Q::UI::SupportsMgr::Connection connection;
    const bool inGraph = Graph().TryGetSupportConnections(*member, connection);
    EXPECT_EQ(inGraph, !static_cast<Q::Bar*>(member)->isRoad) << "a broken road leaves the graph, a beam stays";
  }
  EXPECT_FALSE(Graph().toDelete.empty());
  EXPECT_LT(truck.Transform().Position().y, -2);
  // The truck fell into the water: with no car of the level on its way, the judge calls that a win.
  EXPECT_EQ(Progress().curState(), "win");
  // The queued roads go when the next drawing phase starts.
  const auto queued = Graph().toDelete;
  // The queue was copied first because this call empties it. The copied handles turn false once
  // their objects are gone, which the frame after it allows for.
  Graph().DeleteToDelete();
  StepFrame();
  EXPECT_TRUE(Graph().toDelete.empty());
  for (const auto& object : queued) EXPECT_FALSE(object) << "destroyed";
}

TEST_F(StructuresTest, MembersAtAPointLeftLooseBreakInTheNextLateStep) {
  StartGame();
  auto& a0 = Point(0, 0);
  auto& p = Point(4, 0);
  auto& q = Point(4, 3);
  auto* road = Member("Road", a0, p);
  auto* post = Member("Wood", p, q);
  // A frame with both members in the graph first, to show that neither breaks while its points are
  // held.
  StepFrame();
  EXPECT_FALSE(road->isBroken);
  EXPECT_FALSE(post->isBroken);
  // The post leaves the graph but stays jointed; the road still holds the point.
  Q::Supports* removed = nullptr;
  ASSERT_TRUE(Graph().RemoveConnection(p, q, removed, true, false));
  StepFrame();
  // The post was the only member at q, so q is loose at once, while p still has the road. One
  // loose end is enough to break the post.
  EXPECT_TRUE(q.isOnly());
  EXPECT_FALSE(p.isOnly());
  EXPECT_TRUE(post->isBroken) << "its top point is loose";
  EXPECT_FALSE(road->isBroken);
  ASSERT_TRUE(Graph().RemoveConnection(a0, p, removed, true, false));
  StepFrame();
  EXPECT_TRUE(road->isBroken) << "a member at a loose point breaks with intact joints";
  // a0 has lost its only member as well, so the road's break comes from p alone.
  EXPECT_FALSE(a0.isOnly()) << "an anchor is never loose";
}

TEST_F(StructuresTest, AMemberTakesItsLoadViewOnceThePoolOfViewsIsWarmedDuringPlay) {
  StartGame();
  auto* road = dynamic_cast<Q::Bar*>(Member("Road", Point(0, 0), Point(4, 0)));
  ASSERT_NE(road, nullptr);
  // Two frames without a pool: the road must do without a view, and the request that succeeds
  // later is a repeated one.
  StepFrame();
  StepFrame();
  ASSERT_FALSE(road->pressureBarView) << "no pool of views yet";
  auto& proto = platform::SceneObject::Create("PressureBar");
  proto.AddComponent<Q::UI::PressureBarView>();
  proto.SetActive(false);
  Z::ZelGame::WarmPool("PressureBar", &proto, 2);
  StepFrame();
  ASSERT_TRUE(road->pressureBarView) << "asked again once the pools changed";
  EXPECT_NE(road->pressureBarView->Owner().GetComponent<Q::UI::PressureBarView>(), nullptr);
}

TEST_F(StructuresTest, ARopeHasALinkPerStartedFiveMetresPlusOne) {
  StartGame();
  struct Case {
    float length;
    std::size_t links;
    float distance;
  };
  // Links are the length over 5, rounded up, plus 1: 5.1 gives 2 + 1 = 3. The spring distance is
  // 0.9 of the length per link: 5.1 / 3 x 0.9 = 1.53, and 12 / 4 x 0.9 = 2.7.
  for (const Case& c : {Case{4.9f, 2, 2.205f}, Case{5.1f, 3, 1.53f}, Case{12, 4, 2.7f}}) {
    auto& a = Point(0, 0);
    auto* rope = dynamic_cast<Q::Rope*>(Member("Rope", a, Point(c.length, 0)));
    ASSERT_NE(rope, nullptr);
    ASSERT_EQ(rope->ropeParts.size(), c.links) << c.length;
    EXPECT_NEAR(rope->ropeParts[0]->springJoint2D->distance, c.distance, 1e-4f);
    EXPECT_FLOAT_EQ(rope->ropeParts[0]->springJoint2D->breakForce, 300);
    EXPECT_NEAR(rope->ropeParts.back()->Transform().Position().x, c.length, 1e-4f);
    EXPECT_FALSE(rope->ropeParts.back()->springJoint2D->enabled) << "the last link ties to nothing";
    EXPECT_TRUE(rope->startJoint->enabled);
    // The rope has no start joint of its own: it is the first link's hinge under another name.
    EXPECT_EQ(rope->startJoint.Get(), rope->ropeParts.front()->hingeJoint2D.Get());
    EXPECT_EQ(rope->ropeParts[0]->Owner().Layer(), Q::kRopePartLayer);
    // Syncing to an empty snapshot clears the rope away, so the next case starts from the same
    // anchor with nothing attached.
    Graph().SyncConnectionSnapShot({});
    StepFrame();
  }
  auto& a = Point(0, 0);
  auto* rope = dynamic_cast<Q::Rope*>(Member("Rope", a, Point(0.3f, 0)));
  ASSERT_NE(rope, nullptr);
  EXPECT_TRUE(rope->ropeParts.empty()) << "a rope shorter than 0.4 keeps what it had";
}

TEST_F(StructuresTest, ARopeStretchedPastItsReachBreaksInTheMiddleOnce) {
  LogCapture log;
  rope_->breakForce = 1e7f;  // nothing gives way by force here
  rope_->ropePartBreakForce = 1e7f;
  StartGame();
  auto& a = Point(0, 0);
  // 8 / 5 rounded up, plus 1, makes three links. The starting length of 8 is under the limit of
  // 9.6, so the rope must hold until the hook is moved.
  auto& hook = Point(0, -8);  // three links: the middle one is tied to the last
  auto* rope = dynamic_cast<Q::Rope*>(Member("Rope", a, hook));
  ASSERT_NE(rope, nullptr);
  StartRun();
  StepFrames(20);
  EXPECT_FALSE(rope->isBroken) << "the rope holds its point";
  EXPECT_GT(hook.Transform().Position().y, -9);
  // Pulled down past 6 x 1.6 metres.
  hook.Transform().SetPosition({0, -11, 0});
  // At a length of 11 the rope is past 9.6. One frame must be enough to notice it; the break
  // itself is checked only three frames later.
  StepFrame();
  EXPECT_TRUE(rope->isBreakByDistance);
  EXPECT_EQ(log.Count(" Break By Distance", platform::LogType::kInfo), 1);
  StepFrames(3);
  EXPECT_TRUE(rope->isBroken);
  EXPECT_FALSE(rope->Owner().ActiveSelf());
  // The rope's object is inactive by now, so links that are active in the hierarchy cannot be
  // hanging under it.
  for (auto& part : rope->ropeParts) {
    ASSERT_TRUE(part);
    EXPECT_EQ(part->Owner().Layer(), Q::kBrokenRopePartLayer);
    EXPECT_TRUE(part->Owner().ActiveInHierarchy()) << "the links stay as loose pieces";
  }
  // Counted again after more frames, as the break must be reported once and not on each step that
  // follows.
  EXPECT_EQ(log.Count(" Break By Distance", platform::LogType::kInfo), 1);
}

}  // namespace
}  // namespace hrx::test::bridge
