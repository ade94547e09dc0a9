// The 2D world with real bodies on the stepped clock: falling, resting and leaving contacts with their moments on
// both objects, triggers, polygon paths, the layer matrix, ray and point queries, and joints that give way.
#include "platform/physics/physics_2d.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/scene/frame_loop.h"
#include "support/client_test.h"

namespace platform {
namespace {

// Writes down every contact moment its object hears.
class ContactLog : public Behaviour {
  HRX_OBJECT(ContactLog, Behaviour, "test::ContactLog2D")

 public:
  std::vector<std::string> moments;
  std::vector<Collision> collisions;
  std::vector<std::string> collisionMoments;  // beside `collisions`
  std::vector<std::string> joints;

  int Count(const std::string& moment) const {
    return static_cast<int>(std::count(moments.begin(), moments.end(), moment));
  }

  void OnCollisionEnter2D(const Collision& c) override { Note("CollisionEnter2D", c); }
  void OnCollisionStay2D(const Collision& c) override { Note("CollisionStay2D", c); }
  void OnCollisionExit2D(const Collision& c) override { Note("CollisionExit2D", c); }
  void OnTriggerEnter2D(Component& other) override { moments.push_back("TriggerEnter2D:" + other.Owner().Name()); }
  void OnTriggerStay2D(Component& other) override { moments.push_back("TriggerStay2D"); }
  void OnTriggerExit2D(Component& other) override { moments.push_back("TriggerExit2D:" + other.Owner().Name()); }
  void OnJointBreak2D(Component& joint) override { joints.push_back(joint.Owner().Name()); }

 private:
  void Note(const char* moment, const Collision& c) {
    moments.push_back(moment);
    collisions.push_back(c);
    collisionMoments.push_back(moment);
  }
};

class Physics2DTest : public hrx::test::ClientTest {
 protected:
  template <typename C = BoxCollider2D>
  C& Static(const std::string& name, Vector2 position) {
    auto& object = SceneObject::Create(name);
    object.Transform().SetPosition({position.x, position.y, 0});
    return object.AddComponent<C>();
  }
  Rigidbody2D& Body(const std::string& name, Vector2 position) {
    auto& object = SceneObject::Create(name);
    object.Transform().SetPosition({position.x, position.y, 0});
    object.AddComponent<BoxCollider2D>();
    return object.AddComponent<Rigidbody2D>();
  }
};

TEST_F(Physics2DTest, ABodyFallsComesToRestAndLeavesWithEveryMomentOnBothObjects) {
  auto& ground = Static("ground", {0, 0});
  ground.Owner().Transform().SetLocalScale({20, 1, 1});
  auto& groundLog = ground.Owner().AddComponent<ContactLog>();
  auto& body = Body("box", {0, 3});
  auto& log = body.Owner().AddComponent<ContactLog>();

  StepFrames(100);  // two seconds of fixed steps
  const Vector3 rest = body.Transform().Position();
  EXPECT_NEAR(rest.y, 1.0f, 0.05f);  // half the ground and half the box
  EXPECT_NEAR(rest.x, 0, 1e-3f);
  EXPECT_EQ(log.Count("CollisionEnter2D"), 1);
  EXPECT_EQ(groundLog.Count("CollisionEnter2D"), 1);
  EXPECT_GT(log.Count("CollisionStay2D"), 40);
  EXPECT_EQ(log.Count("CollisionStay2D"), groundLog.Count("CollisionStay2D"));
  ASSERT_FALSE(log.collisions.empty());
  EXPECT_EQ(log.collisions.front().collider.Get(), &ground);
  EXPECT_NEAR(log.collisions.front().normal.y, 1, 1e-3f);  // from the ground up towards the box
  EXPECT_NEAR(groundLog.collisions.front().normal.y, -1, 1e-3f);
  EXPECT_LT(log.collisions.front().relativeVelocity.y, -1);  // it was falling

  // Lifted away by code, it leaves the contact at the next step.
  body.Transform().SetPosition({0, 10, 0});
  body.SetVelocity({0, 0});
  StepFrame();
  EXPECT_EQ(log.Count("CollisionExit2D"), 1);
  EXPECT_EQ(groundLog.Count("CollisionExit2D"), 1);
  EXPECT_EQ(Physics2D::ContactCount(), 0u);
}

// An exit reports the pair as it last touched; a pair that changes kind while it touches ends as the old kind and
// begins as the new one, each record its own (the trigger's record before it says nothing of the solid one after).
TEST_F(Physics2DTest, ExitsCarryTheLastContactAndAPairThatChangesKindEndsAndBeginsAgain) {
  auto& ground = Static("ground", {0, 0});
  ground.Owner().Transform().SetLocalScale({20, 1, 1});
  auto& body = Body("box", {0, 1});
  auto& box = *body.Owner().GetComponent<BoxCollider2D>();
  auto& log = body.Owner().AddComponent<ContactLog>();
  StepFrames(5);
  ASSERT_EQ(log.Count("CollisionEnter2D"), 1);

  const auto last = [&](const char* moment) {
    for (std::size_t i = log.collisionMoments.size(); i-- > 0;) {
      if (log.collisionMoments[i] == moment) return log.collisions[i];
    }
    ADD_FAILURE() << "no " << moment;
    return Collision{};
  };
  const auto expectResting = [&](const Collision& c, bool withPoints) {
    EXPECT_EQ(c.collider.Get(), &ground);
    EXPECT_EQ(c.ownCollider.Get(), &box);
    EXPECT_NEAR(c.normal.y, 1, 1e-3f);  // from the ground up towards the box
    EXPECT_EQ(c.contacts.empty(), !withPoints);
    EXPECT_LE(c.contacts.size(), 2u);
  };

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    log.moments.clear();
    log.collisions.clear();
    log.collisionMoments.clear();
    box.isTrigger = true;
    StepFrame();
    ASSERT_GE(log.moments.size(), 2u);
    EXPECT_EQ(log.moments[0], "CollisionExit2D");
    EXPECT_EQ(log.moments[1], "TriggerEnter2D:ground");
    expectResting(last("CollisionExit2D"), false);

    body.Transform().SetPosition({0, 1, 0});
    body.SetVelocity({0, 0});
    box.isTrigger = false;
    StepFrame();
    ASSERT_GE(log.moments.size(), 4u);
    EXPECT_EQ(log.moments[2], "TriggerExit2D:ground");
    EXPECT_EQ(log.moments[3], "CollisionEnter2D");
    expectResting(last("CollisionEnter2D"), true);
  }

  // Lifted away, the pair ends with what it said at its last step.
  StepFrames(3);
  const Collision stay = last("CollisionStay2D");
  body.Transform().SetPosition({0, 10, 0});
  StepFrame();
  const Collision exit = last("CollisionExit2D");
  expectResting(exit, false);
  EXPECT_EQ(exit.point, stay.point);
  EXPECT_EQ(exit.relativeVelocity, stay.relativeVelocity);
}

// Work that waits for the step: a kinematic body moved to a point gets there over one step and goes on at its own
// velocity; any other body is placed there; a mass set between steps weighs on the next impulse.
TEST_F(Physics2DTest, MovesToAPointAndMassesSetBetweenStepsTakeEffectAtTheNextStep) {
  Physics2D::SetGravity({0, 0});
  auto& kinematic = Body("kinematic", {0, 0});
  kinematic.bodyType = RigidbodyType2D::kKinematic;
  kinematic.SetVelocity({1, 0});
  auto& placed = Body("placed", {0, 10});
  auto& weighed = Body("weighed", {0, -10});
  StepFrame();
  EXPECT_NEAR(kinematic.Position().x, 0.02f, 1e-4f);

  kinematic.MovePosition({2, 0});
  placed.MovePosition({5, 10});
  weighed.AddForce({2, 0}, ForceMode2D::kImpulse);
  StepFrame();
  EXPECT_NEAR(kinematic.Position().x, 2, 1e-4f);
  EXPECT_NEAR(kinematic.Velocity().x, 1, 1e-4f);
  EXPECT_NEAR(placed.Position().x, 5, 1e-4f);
  EXPECT_NEAR(weighed.Velocity().x, 2, 1e-4f);

  weighed.mass = 4;
  weighed.AddForce({2, 0}, ForceMode2D::kImpulse);
  StepFrame();
  EXPECT_NEAR(kinematic.Position().x, 2.02f, 1e-4f);
  EXPECT_NEAR(placed.Position().x, 5, 1e-4f);
  EXPECT_NEAR(weighed.Velocity().x, 2.5f, 1e-4f);  // 2 as it was, and 2 N s on 4 kg
}

TEST_F(Physics2DTest, APolygonTriggerSensesWhatPassesThroughIt) {
  // An L of six points: not convex, so it is cut into triangles.
  auto& zone = Static<PolygonCollider2D>("zone", {0, 0});
  zone.SetPoints({{-2, -2}, {2, -2}, {2, 0}, {0, 0}, {0, 2}, {-2, 2}});
  zone.isTrigger = true;
  auto& zoneLog = zone.Owner().AddComponent<ContactLog>();
  auto& body = Body("ball", {-1, 6});
  StepFrames(150);  // falls through the trigger and on
  EXPECT_EQ(zoneLog.Count("TriggerEnter2D:ball"), 1);
  EXPECT_EQ(zoneLog.Count("TriggerExit2D:ball"), 1);
  EXPECT_GT(zoneLog.Count("TriggerStay2D"), 0);
  EXPECT_LT(body.Transform().Position().y, -3);  // a trigger holds nothing up

  // The notch of the L is empty: a point there is in no collider, a point in the arm is.
  EXPECT_EQ(Physics2D::OverlapPoint({1, 1}), nullptr);
  EXPECT_EQ(Physics2D::OverlapPoint({-1, 1}), &zone);
  EXPECT_TRUE(zone.OverlapPoint({1, -1}));
  EXPECT_FALSE(zone.OverlapPoint({1, 1}));
}

TEST_F(Physics2DTest, RaysAndPointTests) {
  auto& wall = Static("wall", {5, 0});
  auto& circle = Static<CircleCollider2D>("circle", {-5, 0});
  circle.radius = 1;
  auto hit = Physics2D::Raycast({0, 0}, {1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider.Get(), &wall);
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit->normal.x, -1, 1e-3f);
  hit = Physics2D::Raycast({0, 0}, {-2, 0}, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider.Get(), &circle);
  EXPECT_NEAR(hit->distance, 4, 1e-3f);
  EXPECT_NEAR(hit->fraction, 0.4f, 1e-3f);
  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {-1, 0}, 3.9f));  // too short
  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {0, 1}));

  // A zero direction tests the point; a ray from inside hits at once.
  hit = Physics2D::Raycast({5.2f, 0.1f}, {0, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider.Get(), &wall);
  EXPECT_EQ(hit->distance, 0);
  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {0, 0}));

  // Layers outside the mask and disabled colliders are not met.
  wall.Owner().SetLayer(8);
  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, Physics2D::kInfinity, ~(1u << 8)));
  wall.enabled = false;
  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}));
}

TEST_F(Physics2DTest, IgnoredLayersPassThroughEachOther) {
  auto& ground = Static("ground", {0, 0});
  ground.Owner().Transform().SetLocalScale({20, 1, 1});
  ground.Owner().SetLayer(9);
  auto& body = Body("ghost", {0, 3});
  body.Owner().SetLayer(10);
  Physics2D::IgnoreLayerCollision(9, 10);
  EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(10, 9));
  StepFrames(100);
  EXPECT_LT(body.Transform().Position().y, -5);
  EXPECT_THROW(Physics2D::IgnoreLayerCollision(32, 0), IndexError);
}

TEST_F(Physics2DTest, AJointGivesWayPastItsBreakForceAndIsDestroyed) {
  // A kilogram hangs from the world by a weld; the weld holds 9.81 N of weight.
  auto& strong = Body("strong", {0, 0});
  auto& strongJoint = strong.Owner().AddComponent<FixedJoint2D>();
  strongJoint.breakForce = 50;
  auto& weak = Body("weak", {5, 0});
  auto& weakJoint = weak.Owner().AddComponent<FixedJoint2D>();
  weakJoint.breakForce = 5;
  auto& weakLog = weak.Owner().AddComponent<ContactLog>();
  StepFrames(10);
  EXPECT_EQ(weakLog.joints, std::vector<std::string>{"weak"});
  EXPECT_EQ(weak.Owner().GetComponent<FixedJoint2D>(), nullptr);
  EXPECT_NE(strong.Owner().GetComponent<FixedJoint2D>(), nullptr);
  EXPECT_NEAR(strongJoint.ReactionForce(), 9.81f, 0.5f);
  StepFrames(50);
  EXPECT_NEAR(strong.Transform().Position().y, 0, 0.05f);
  EXPECT_LT(weak.Transform().Position().y, -1);
}

TEST_F(Physics2DTest, KinematicBodiesMoveByVelocityAndPushDynamicOnes) {
  auto& pusher = Body("pusher", {-3, 0});
  pusher.bodyType = RigidbodyType2D::kKinematic;
  pusher.SetVelocity({2, 0});
  auto& crate = Body("crate", {0, 0});
  crate.gravityScale = 0;
  auto& log = crate.Owner().AddComponent<ContactLog>();
  StepFrames(100);  // two seconds at 2 units a second
  EXPECT_NEAR(pusher.Transform().Position().x, 1, 0.05f);
  EXPECT_GT(crate.Transform().Position().x, 1.5f);
  EXPECT_EQ(log.Count("CollisionEnter2D"), 1);
}

TEST_F(Physics2DTest, DestroyingAColliderInsideItsOwnMomentIsSafe) {
  class DestroyOnEnter : public Behaviour {
   public:
    void OnCollisionEnter2D(const Collision& c) override {
      SceneObject::Destroy(&Owner());
      if (Component* other = c.collider.Get()) SceneObject::Destroy(&other->Owner());
    }
  };
  auto& ground = Static("ground", {0, 0});
  ground.Owner().AddComponent<DestroyOnEnter>();
  auto& body = Body("box", {0, 2});
  body.Owner().AddComponent<DestroyOnEnter>();
  StepFrames(60);
  EXPECT_EQ(SceneObject::Find("ground"), nullptr);
  EXPECT_EQ(SceneObject::Find("box"), nullptr);
  EXPECT_EQ(FrameLoop::ErrorCount(), 0u);
}

TEST(TriangulatePathTest, PathsOfEveryShape) {
  struct Case {
    const char* name;
    std::vector<Vector2> path;
    std::size_t triangles;
  };
  const std::vector<Case> cases = {
      {"square, clockwise", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 2},
      {"L of six points", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 4},
      {"repeated and closing points", {{0, 0}, {0, 0}, {1, 0}, {1, 1}, {0, 0}}, 1},
      {"a point on a straight edge", {{0, 0}, {1, 0}, {2, 0}, {2, 1}}, 2},
      {"too few points", {{0, 0}, {1, 0}}, 0},
      {"no area", {{0, 0}, {1, 0}, {2, 0}}, 0},
      {"not finite", {{0, 0}, {1, 0}, {0, std::numeric_limits<float>::quiet_NaN()}}, 0},
  };
  for (const Case& c : cases) {
    const auto triangles = TriangulatePath(c.path);
    EXPECT_EQ(triangles.size(), c.triangles) << c.name;
    for (const auto& t : triangles) {
      EXPECT_GT((t[1].x - t[0].x) * (t[2].y - t[0].y) - (t[1].y - t[0].y) * (t[2].x - t[0].x), 0) << c.name;
    }
  }
  // A bow tie crosses itself: what cannot be cut has no shape, and the cut never loops.
  EXPECT_LE(TriangulatePath({{0, 0}, {2, 2}, {2, 0}, {0, 2}}).size(), 2u);
}

// Whether a listener is on and whether a collider takes part are kept from step to step while nothing changes; each
// way of turning them (the listener's flag, its object's or a parent's active flag, from between steps or from
// another listener's call within the step) must be seen at once, and turning them back must be seen too.
TEST_F(Physics2DTest, ListenersAndCollidersTurnedOffAndBackOnAreHeardAndMetExactlyWhileOn) {
  class Counter : public Behaviour {
   public:
    int stays = 0;
    void OnTriggerStay2D(Component&) override { ++stays; }
  };
  class Switcher : public Behaviour {
   public:
    Handle<Behaviour> target;
    bool enable = false;
    void OnTriggerStay2D(Component&) override {
      if (Behaviour* b = target.Get()) b->SetEnabled(enable);
    }
  };
  Physics2D::SetSimulationMode(SimulationMode2D::kScript);
  Physics2D::SetGravity({0, 0});
  const auto circle = [](const std::string& name, float x, Transform* parent = nullptr) -> SceneObject& {
    auto& object = SceneObject::Create(name, parent);
    object.Transform().SetPosition({x, 0, 0});
    auto& shape = object.AddComponent<CircleCollider2D>();
    shape.radius = 0.5f;
    shape.isTrigger = true;
    object.AddComponent<Rigidbody2D>();
    return object;
  };
  SceneObject& first = circle("first", 0);  // made first, so its side of the pair hears first
  SceneObject& holder = SceneObject::Create("holder");
  SceneObject& second = circle("second", 0.8f, &holder.Transform());
  auto& switcher = first.AddComponent<Switcher>();
  auto& heard = second.AddComponent<Counter>();
  auto& steady = first.AddComponent<Counter>();
  constexpr float kStep = 0.02f;
  const auto stays = [&](int steps) {
    heard.stays = 0;
    steady.stays = 0;
    for (int i = 0; i < steps; ++i) Physics2D::Simulate(kStep);
    return heard.stays;
  };
  Physics2D::Simulate(kStep);
  ASSERT_EQ(stays(3), 3);

  struct Case {
    const char* what;
    std::function<void()> off;
    std::function<void()> on;
    bool pairEnds;  // the collider leaves the world with its object
  };
  const std::vector<Case> cases = {
      {"the listener's own flag", [&] { heard.SetEnabled(false); }, [&] { heard.SetEnabled(true); }, false},
      {"its object's active flag", [&] { second.SetActive(false); }, [&] { second.SetActive(true); }, true},
      {"a parent's active flag", [&] { holder.SetActive(false); }, [&] { holder.SetActive(true); }, true},
  };
  for (const Case& c : cases) {
    c.off();
    EXPECT_EQ(stays(3), 0) << c.what;
    EXPECT_EQ(Physics2D::ContactCount(), c.pairEnds ? 0u : 1u) << c.what;
    EXPECT_EQ(Physics2D::OverlapPoint({0.8f, 0}) != nullptr, !c.pairEnds) << c.what;
    c.on();
    // A pair that ended begins again with an enter, and its stays follow from the step after.
    EXPECT_EQ(stays(3), c.pairEnds ? 2 : 3) << c.what;
    EXPECT_EQ(Physics2D::ContactCount(), 1u) << c.what;
  }

  // Turned off and back on from another listener's call, earlier in the same step's walk.
  switcher.target = Handle<Behaviour>(&heard);
  switcher.enable = false;
  EXPECT_EQ(stays(3), 0) << "off from within the step";
  switcher.enable = true;
  EXPECT_EQ(stays(3), 3) << "on again from within the step";
  EXPECT_EQ(steady.stays, 3);
  EXPECT_EQ(FrameLoop::ErrorCount(), 0u);
}

// A game may end the run from a contact callback ("level over"); the run frees every object, and the rest of the
// step's moments, whose listeners were kept from step to step, must reach none of them.
struct HeardAroundTheEnd {
  static inline bool ended = false;
  static inline int afterEnd = 0;
};

TEST_F(Physics2DTest, ARunEndedFromATriggerStayReachesNoListenerAfterIt) {
  using Heard = HeardAroundTheEnd;
  class EndsTheRun : public Behaviour {
   public:
    bool armed = false;
    void OnTriggerStay2D(Component&) override {
      if (!armed || Heard::ended) return;
      Heard::ended = true;
      EndRun();
    }
  };
  class Listener : public Behaviour {
   public:
    void OnTriggerStay2D(Component&) override { Heard::afterEnd += Heard::ended ? 1 : 0; }
  };
  Physics2D::SetSimulationMode(SimulationMode2D::kScript);
  Physics2D::SetGravity({0, 0});
  constexpr int kCount = 8;  // a row of circles, each overlapping the next
  EndsTheRun* ender = nullptr;
  for (int i = 0; i < kCount; ++i) {
    auto& object = SceneObject::Create("c" + std::to_string(i));
    object.Transform().SetPosition({i * 0.8f, 0, 0});
    auto& circle = object.AddComponent<CircleCollider2D>();
    circle.radius = 0.5f;
    circle.isTrigger = true;
    object.AddComponent<Rigidbody2D>();
    if (i == 0) ender = &object.AddComponent<EndsTheRun>();
    object.AddComponent<Listener>();
  }
  constexpr float kStep = 0.02f;
  for (int i = 0; i < 3; ++i) Physics2D::Simulate(kStep);  // the listeners are kept and known to be on
  Heard::ended = false;
  Heard::afterEnd = 0;
  ender->armed = true;
  Physics2D::Simulate(kStep);
  EXPECT_TRUE(Heard::ended);
  EXPECT_EQ(Heard::afterEnd, 0);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

TEST_F(Physics2DTest, AHingeHoldsAPendulumAtItsScaledAnchorAndBreaksPastItsForce) {
  // A stretched bar (scale 4) hinged to the world at its right end (local x 0.5): the pivot stands at x = 2.
  auto& bar = Body("bar", {0, 0});
  bar.Transform().SetLocalScale({4, 0.2f, 1});
  bar.mass = 2;
  auto& hinge = bar.Owner().AddComponent<HingeJoint2D>();
  hinge.anchor = {0.5f, 0};
  hinge.connectedAnchor = {2, 0};
  float lowest = 0;
  for (int i = 0; i < 100; ++i) {
    StepFrame();
    lowest = std::min(lowest, bar.Transform().Position().y);
    const Vector3 end = bar.Transform().TransformPoint({0.5f, 0, 0});
    ASSERT_NEAR(end.x, 2, 0.05f) << "frame " << i;
    ASSERT_NEAR(end.y, 0, 0.05f) << "frame " << i;
  }
  EXPECT_LT(lowest, -1.9f) << "the bar swings down about its pivot";
  EXPECT_GT(hinge.ReactionForce(), 0);

  auto& log = bar.Owner().AddComponent<ContactLog>();
  hinge.breakForce = hinge.ReactionForce() * 0.5f;
  StepFrame();
  EXPECT_EQ(log.joints, std::vector<std::string>{"bar"});
  EXPECT_EQ(bar.Owner().GetComponent<HingeJoint2D>(), nullptr);
}

TEST_F(Physics2DTest, LayerMasksReadSetAndGiveBackBothSidesOfEachPair) {
  EXPECT_EQ(Physics2D::GetLayerCollisionMask(12), 0xffffffffu);
  Physics2D::IgnoreLayerCollision(12, 14);
  Physics2D::IgnoreLayerCollision(13, 13);
  const std::uint32_t saved12 = Physics2D::GetLayerCollisionMask(12);
  EXPECT_EQ(saved12, ~(1u << 14));
  EXPECT_EQ(Physics2D::GetLayerCollisionMask(13), ~(1u << 13));
  Physics2D::SetLayerCollisionMask(12, 0);
  EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(3, 12));
  Physics2D::SetLayerCollisionMask(12, saved12);
  EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(3, 12));
  EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(14, 12));
  EXPECT_THROW(Physics2D::GetLayerCollisionMask(32), IndexError);
}

TEST_F(Physics2DTest, AScriptDrivenWorldStepsOnlyWhenTheGameSimulates) {
  auto& body = Body("box", {0, 0});
  Physics2D::SetSimulationMode(SimulationMode2D::kScript);
  StepFrames(20);
  EXPECT_EQ(body.Transform().Position().y, 0);
  Physics2D::Simulate(0.5f);
  EXPECT_LT(body.Transform().Position().y, -0.5f);
  Physics2D::SetSimulationMode(SimulationMode2D::kFixedUpdate);
  const float before = body.Transform().Position().y;
  StepFrames(5);
  EXPECT_LT(body.Transform().Position().y, before);
}

TEST_F(Physics2DTest, ALineCastMeetsTheFirstColliderOnTheSegmentOfTheMaskedLayers) {
  auto& wall = Static("wall", {3, 0});
  wall.Owner().SetLayer(15);
  auto& near = Static("near", {1, 0});
  near.Owner().SetLayer(4);
  const auto hit = Physics2D::Linecast({0, 0}, {5, 0}, 1u << 15);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider.Get(), &wall);
  EXPECT_NEAR(hit->point.x, 2.5f, 1e-4f);
  EXPECT_FALSE(Physics2D::Linecast({0, 0}, {2, 0}, 1u << 15).has_value()) << "the segment stops short of the wall";
  EXPECT_EQ(Physics2D::Linecast({0, 0}, {5, 0})->collider.Get(), &near);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

TEST_F(Physics2DTest, AnEdgeChainHoldsUpWhatFallsOnItAndIsThickenedByItsRadius) {
  auto& edge = Static<EdgeCollider2D>("chain", {0, 0});
  edge.SetPoints({{-3, 0}, {0, -0.5f}, {3, 0}});
  edge.SetEdgeRadius(0.25f);
  EXPECT_TRUE(edge.OverlapPoint({0, -0.3f}));
  EXPECT_TRUE(edge.OverlapPoint({-3, 0.2f}));
  EXPECT_FALSE(edge.OverlapPoint({0, 0}));
  EXPECT_FALSE(edge.OverlapPoint({3.3f, 0}));

  auto& ball = SceneObject::Create("ball");
  ball.Transform().SetPosition({0, 3, 0});
  ball.AddComponent<CircleCollider2D>().radius = 0.5f;
  ball.AddComponent<Rigidbody2D>();
  StepFrames(200);
  // At the bottom of the V: the lowest point, its radius and the edge's.
  EXPECT_NEAR(ball.Transform().Position().x, 0, 0.05f);
  EXPECT_NEAR(ball.Transform().Position().y, -0.5f + 0.25f + 0.5f, 0.1f);
  const auto hit = Physics2D::Linecast({-1, 2}, {-1, -2});
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider.Get(), &edge);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

TEST_F(Physics2DTest, ABodyHeldOutOfTheSimulationNeitherFallsNorIsFoundUntilLetIn) {
  auto& body = Body("held", {0, 2});
  body.simulated = false;
  StepFrames(30);
  EXPECT_EQ(body.Transform().Position().y, 2);
  EXPECT_FALSE(Physics2D::Linecast({-3, 2}, {3, 2}).has_value());
  body.simulated = true;
  StepFrames(30);
  EXPECT_LT(body.Transform().Position().y, 1);
  EXPECT_TRUE(Physics2D::Linecast({-3, body.Transform().Position().y}, {3, body.Transform().Position().y}).has_value());
}

// The world keeps what it last gave a body of its settings: each one changed while the body is in the world still
// reaches it at the next step, and one changed back as well.
TEST_F(Physics2DTest, SettingsChangedWhileABodyMovesTakeEffectAtTheNextStep) {
  auto& body = Body("faller", {0, 50});
  StepFrames(5);
  const float falling = body.Velocity().y;
  ASSERT_LT(falling, 0);

  body.gravityScale = 0;
  StepFrames(5);
  EXPECT_EQ(body.Velocity().y, falling);  // nothing pulls it and nothing slows it

  body.gravityScale = 1;
  StepFrame();
  EXPECT_LT(body.Velocity().y, falling);

  body.SetAngularVelocity(180);
  StepFrames(2);
  body.freezeRotation = true;
  StepFrame();
  const Quaternion turned = body.Transform().Rotation();
  StepFrames(3);
  EXPECT_EQ(body.Transform().Rotation(), turned);
  body.freezeRotation = false;
  body.SetAngularVelocity(180);
  StepFrame();
  EXPECT_NE(body.Transform().Rotation(), turned);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// A car body on two wheels: wheel joints hold the wheels under it on their springs, torque turns the wheels and the
// ground's friction drives the car; the wheels know their current contacts; drag set while it runs slows it.
TEST_F(Physics2DTest, ACarOnWheelJointsDrivesByTorqueKnowsItsContactsAndCoastsToAStopUnderDrag) {
  auto& ground = Static("ground", {0, -0.5f});
  ground.size = {200, 1};
  auto& car = Body("car", {0, 1.2f});
  car.Transform().SetLocalScale({2, 0.5f, 1});
  car.mass = 4;
  std::vector<Rigidbody2D*> wheels;
  for (float x : {-0.8f, 0.8f}) {
    auto& object = SceneObject::Create("wheel");
    object.Transform().SetPosition({x, 0.5f, 0});
    object.AddComponent<CircleCollider2D>().radius = 0.5f;
    auto& wheel = object.AddComponent<Rigidbody2D>();
    auto& joint = car.Owner().AddComponent<WheelJoint2D>();
    joint.connectedBody = Handle<Rigidbody2D>(&wheel);
    joint.anchor = {x / 2, -1.4f};  // in the scaled car's space: (x, -0.7)
    joint.suspensionFrequency = 6;
    wheels.push_back(&wheel);
  }
  std::vector<ContactPoint2D> contacts;
  StepFrames(30);
  for (Rigidbody2D* wheel : wheels) {
    ASSERT_GT(wheel->GetContacts(contacts), 0) << "each wheel rests on the ground";
    EXPECT_EQ(contacts.front().otherCollider.Get(), &ground);
    EXPECT_GT(contacts.front().normal.y, 0.9f) << "away from the ground";
    EXPECT_NEAR(wheel->Transform().Position().y - car.Transform().Position().y, -0.7f, 0.2f) << "held on its spring";
  }
  EXPECT_EQ(car.GetContacts(contacts), 0) << "the body itself floats over the ground";

  for (int i = 0; i < 60; ++i) {
    for (Rigidbody2D* wheel : wheels) wheel->AddTorque(-8);  // clockwise: rolls to +x
    StepFrame();
  }
  const float speed = car.Velocity().x;
  EXPECT_GT(car.Transform().Position().x, 0.5f);
  EXPECT_GT(speed, 0.5f);

  for (Rigidbody2D* body : {&car, wheels[0], wheels[1]}) body->drag = 1, body->angularDrag = 1;
  StepFrames(60);
  EXPECT_LT(std::abs(car.Velocity().x), speed * 0.5f) << "drag set at run time slows the car";
}

TEST_F(Physics2DTest, CircleOverlapsMeetShapesTheCircleTouchesOnTheMaskedLayers) {
  Static("box", {0, 0});  // 1 x 1 around the origin
  auto& far = Static<CircleCollider2D>("far", {5, 0});
  far.Owner().SetLayer(3);
  struct Case {
    Vector2 at;
    float radius;
    std::uint32_t mask;
    const char* found;
  };
  for (const Case& c :
       {Case{{0.8f, 0}, 0.35f, ~0u, "box"}, Case{{0.8f, 0}, 0.25f, ~0u, ""}, Case{{0, 0}, 0.01f, ~0u, "box"},
        Case{{0, 0}, 0.5f, 1u << 3, ""}, Case{{4, 0}, 0.6f, 1u << 3, "far"}, Case{{4, 0}, 0.6f, 1u, ""}}) {
    Collider2D* hit = Physics2D::OverlapCircle(c.at, c.radius, c.mask);
    EXPECT_EQ(hit ? hit->Owner().Name() : "", c.found) << c.at.x << " r " << c.radius;
  }
  EXPECT_EQ(Physics2D::OverlapCircleAll({2.5f, 0}, 2.1f).size(), 2u);
}

TEST_F(Physics2DTest, AVanishingStepBringsTheWorldUpToDateButMovesAndBreaksNothing) {
  Physics2D::SetSimulationMode(SimulationMode2D::kScript);
  auto& body = Body("body", {0, 5});
  auto& hinge = body.Owner().AddComponent<HingeJoint2D>();
  hinge.connectedAnchor = {0, 5};
  hinge.breakForce = 0.001f;
  Physics2D::Simulate(Time::FixedDelta() * 1e-17f);
  EXPECT_EQ(body.Transform().Position().y, 5);
  EXPECT_NE(body.Owner().GetComponent<HingeJoint2D>(), nullptr);
  EXPECT_NE(Physics2D::OverlapPoint({0, 5}), nullptr) << "the new body is in the world";
  Physics2D::Simulate(Time::FixedDelta());
  EXPECT_EQ(body.Owner().GetComponent<HingeJoint2D>(), nullptr) << "a real step still breaks it";
}

// A grid of overlapping triggers, far more pairs than a handful: the book keeps each pair's moments while pairs end
// in the middle of its list, and a listener added to a touching object hears from the next step on.
TEST_F(Physics2DTest, ManyPairsKeepTheirMomentsAsSomeEndAndANewListenerHearsFromTheNextStep) {
  class StayCount : public Behaviour {
   public:
    int enters = 0;
    int stays = 0;
    int exits = 0;
    void OnTriggerEnter2D(Component&) override { ++enters; }
    void OnTriggerStay2D(Component&) override { ++stays; }
    void OnTriggerExit2D(Component&) override { ++exits; }
  };
  constexpr int kSide = 8;
  Physics2D::SetSimulationMode(SimulationMode2D::kScript);
  Physics2D::SetGravity({0, 0});
  std::vector<StayCount*> counts;
  std::vector<Transform*> transforms;
  for (int i = 0; i < kSide * kSide; ++i) {
    auto& object = SceneObject::Create("c" + std::to_string(i));
    object.Transform().SetPosition({(i % kSide) * 0.8f, (i / kSide) * 0.8f, 0});
    auto& circle = object.AddComponent<CircleCollider2D>();
    circle.radius = 0.5f;  // meets the neighbours across and up, not the diagonal ones
    circle.isTrigger = true;
    object.AddComponent<Rigidbody2D>();  // dynamic: two kinematic bodies never meet
    counts.push_back(&object.AddComponent<StayCount>());
    transforms.push_back(&object.Transform());
  }
  const auto neighbours = [](int i, int columns) {
    const int x = i % kSide;
    const int y = i / kSide;
    return (x > 0) + (x + 1 < columns) + (y > 0) + (y + 1 < kSide);
  };
  constexpr float kStep = 0.02f;
  Physics2D::Simulate(kStep);
  Physics2D::Simulate(kStep);
  ASSERT_EQ(Physics2D::ContactCount(), 2u * kSide * (kSide - 1));
  for (int i = 0; i < kSide * kSide; ++i) {
    EXPECT_EQ(counts[i]->enters, neighbours(i, kSide)) << i;
    EXPECT_EQ(counts[i]->stays, neighbours(i, kSide)) << i;
  }

  // The right half moves away: the pairs across the cut end, the rest stay, on both sides.
  for (int i = 0; i < kSide * kSide; ++i) {
    if (i % kSide >= kSide / 2) transforms[i]->SetPosition(transforms[i]->Position() + Vector3{10, 0, 0});
  }
  for (StayCount* count : counts) count->stays = 0;
  Physics2D::Simulate(kStep);
  Physics2D::Simulate(kStep);
  EXPECT_EQ(Physics2D::ContactCount(), 2u * kSide * (kSide - 1) - kSide);
  for (int i = 0; i < kSide * kSide; ++i) {
    const int x = i % kSide;
    const bool atCut = x == kSide / 2 - 1 || x == kSide / 2;
    const int left = x < kSide / 2 ? neighbours(i, kSide / 2) : neighbours(i - kSide / 2, kSide / 2);
    EXPECT_EQ(counts[i]->exits, atCut ? 1 : 0) << i;
    EXPECT_EQ(counts[i]->stays, 2 * left) << i;
  }

  // A listener added between steps hears every stay of its object from the next step.
  auto& late = counts[0]->Owner().AddComponent<StayCount>();
  Physics2D::Simulate(kStep);
  EXPECT_EQ(late.stays, 2);
  EXPECT_EQ(late.enters, 0);
  late.SetEnabled(false);
  Physics2D::Simulate(kStep);
  EXPECT_EQ(late.stays, 2) << "a disabled listener hears nothing";
}

// A listener freed by a callback earlier in the same step (destroyed at once, not at the frame's end) is passed over
// while the other listeners of its object hear on; kept lists of listeners must not reach into freed memory.
TEST_F(Physics2DTest, AListenerFreedByAnEarlierCallbackOfTheStepIsPassedOver) {
  class Counter : public Behaviour {
   public:
    int stays = 0;
    void OnTriggerStay2D(Component&) override { ++stays; }
  };
  class FreesOther : public Behaviour {
   public:
    Handle<Behaviour> victim;
    void OnTriggerStay2D(Component&) override {
      if (Behaviour* b = victim.Get()) SceneObject::DestroyImmediate(b);
    }
  };
  Physics2D::SetSimulationMode(SimulationMode2D::kScript);
  Physics2D::SetGravity({0, 0});
  const auto circle = [](const std::string& name, float x) -> SceneObject& {
    auto& object = SceneObject::Create(name);
    object.Transform().SetPosition({x, 0, 0});
    auto& shape = object.AddComponent<CircleCollider2D>();
    shape.radius = 0.5f;
    shape.isTrigger = true;
    object.AddComponent<Rigidbody2D>();
    return object;
  };
  SceneObject& first = circle("first", 0);  // made first, so its side of the pair hears first
  SceneObject& second = circle("second", 0.8f);
  auto& frees = first.AddComponent<FreesOther>();
  auto& doomed = second.AddComponent<Counter>();
  auto& survivor = second.AddComponent<Counter>();
  constexpr float kStep = 0.02f;
  Physics2D::Simulate(kStep);
  Physics2D::Simulate(kStep);
  EXPECT_EQ(doomed.stays, 1) << "heard the stay before it was a victim";
  EXPECT_EQ(survivor.stays, 1);
  frees.victim = Handle<Behaviour>(&doomed);
  Physics2D::Simulate(kStep);
  Physics2D::Simulate(kStep);
  EXPECT_EQ(survivor.stays, 3) << "the other listener hears on";
  EXPECT_EQ(second.GetComponents<Counter>().size(), 1u);
  EXPECT_EQ(FrameLoop::ErrorCount(), 0u);
}

}  // namespace
}  // namespace platform
