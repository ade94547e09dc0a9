// The bridge game's run frame, as a ratio of two measurements in one run: two cars on wheel joints driving onto a
// 60-member truss bridge with every member's visual copy and 3D mirror following it (the 2D world stepped, the
// members' load checks, the cars' drive, the mirrors placed on their kinematic Bullet bodies each physics step and
// the copies placed each frame) against the same Box2D and Bullet steps and transform copies in a plain loop (at
// most 1.3).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "minigames/bridge/editor/supports_mgr.h"
#include "minigames/bridge/level/level_parts.h"
#include "minigames/bridge/mirror/mirror_world.h"
#include "minigames/bridge/structures/bar.h"
#include "platform/assets/asset.h"
#include "platform/core/clock.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/physics_2d.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/scene.h"
#include "support/ratios.h"

namespace {

namespace Q = RaruzaDevi::QoVedeRedodu;

constexpr int kBays = 20;
constexpr float kBay = 2;
constexpr float kHeight = 2;
// Seconds in a frame. The game side's clock advances by it, and the plain side uses it for the
// Box2D step, the Bullet step and the scaling of the cars' drive, so changing it moves both sides
// together.
constexpr float kStep = 0.02f;
// Depth at which the plain loop places a beam's transform; a road's stays at 0.
constexpr float kCopyZ = 3;
constexpr float kCarX[] = {-6, -10};

// The truss that both sides build from, so that they solve the same bodies and joints. Anchor and
// Road go purely by an index's place in the two vectors, so they hold just for the order in which
// MakeLayout fills them: deck points first, and three members a bay with the road in front.
struct Layout {
  std::vector<b2Vec2> points;
  std::vector<std::pair<int, int>> members;
  bool Anchor(int i) const { return i == 0 || i == kBays; }
  bool Road(std::size_t m) const { return m % 3 == 0; }
};

// Points 0 to 20 are the deck, 2 apart at height 0; points 21 to 40 hang 2 below, each midway
// between two deck points. Bay 0 has low = 21, at (1, -2), and gives the members 0-1, 0-21 and
// 21-1; twenty such bays make the 60 members.
Layout MakeLayout() {
  Layout l;
  for (int i = 0; i <= kBays; ++i) l.points.push_back({i * kBay, 0});
  for (int i = 0; i < kBays; ++i) l.points.push_back({i * kBay + kBay / 2, -kHeight});
  for (int i = 0; i < kBays; ++i) {
    const int low = kBays + 1 + i;
    l.members.push_back({i, i + 1});
    l.members.push_back({i, low});
    l.members.push_back({low, i + 1});
  }
  return l;
}

// The box is 10 high and centred at -5, so its top lies at 0, level with the deck. Centred at x =
// -10 it covers -20 to 0 and ends at the first anchor; at x = 50 it covers 40 to 60 and begins at
// the last.
platform::SceneObject& Ground(float x) {
  auto& g = platform::SceneObject::Create("Ground");
  g.Transform().SetPosition({x, -5, 0});
  g.SetLayer(15);
  g.AddComponent<platform::BoxCollider2D>().size = {20, 10};
  return g;
}

void BuildGame(const Layout& l) {
  platform::Console::SetEnabled(false);
  auto& root = platform::SceneObject::Create("Game");
  auto& game = root.AddComponent<Q::ZelG::ZelGame>();
  // The root becomes the instance before the managers are added, since AddMgr is static and is
  // handed no root to work on.
  game.SetAsInstance();
  auto& graph = root.AddComponent<Q::UI::SupportsMgr>();
  Q::ZelG::ZelGame::AddMgr(graph.GetType(), graph);
  auto& pools = platform::SceneObject::Create("Pools", &root.Transform()).AddComponent<Q::ZelG::ZelPoolMgr>();
  Q::ZelG::ZelGame::AddMgr(pools.GetType(), pools);
  auto& copies = platform::SceneObject::Create("Copies", &root.Transform()).AddComponent<Q::CopyMgr>();
  Q::ZelG::ZelGame::AddMgr(copies.GetType(), copies);
  auto& world = platform::SceneObject::Create("World3D", &root.Transform()).AddComponent<Q::Physic3DWorldMgr>();
  Q::ZelG::ZelGame::AddMgr(world.GetType(), world);
  auto& config = platform::AssetStore::Make<Q::SupportConfig>("bench/wood.asset");
  // Far above any force this bridge carries, so the load checks run without a member coming near
  // its limit. The plain loop divides by the same 1e9.
  config.breakForce = 1e9f;
  // With this a member weighs its length, 2 for a road and about 2.24 for a diagonal, which is the
  // mass the plain side sets on its bars.
  config.massPerMeter = 1;
  std::vector<Q::GridPoint*> points;
  for (std::size_t i = 0; i < l.points.size(); ++i) {
    auto& object = platform::SceneObject::Create("p");
    object.Transform().SetPosition({l.points[i].x, l.points[i].y, 0});
    auto& body = object.AddComponent<platform::Rigidbody2D>();
    body.mass = 2;
    object.AddComponent<platform::CircleCollider2D>().radius = 0.2f;
    object.SetLayer(10);
    auto& point = object.AddComponent<Q::GridPoint>();
    point.rb = platform::Handle<platform::Rigidbody2D>(&body);
    // The two deck ends are static and hold the bridge up; the other 39 points are free to move.
    point.notStatic = !l.Anchor(static_cast<int>(i));
    body.bodyType = point.notStatic ? platform::RigidbodyType2D::kDynamic : platform::RigidbodyType2D::kStatic;
    points.push_back(&point);
  }
  for (std::size_t m = 0; m < l.members.size(); ++m) {
    const auto [s, e] = l.members[m];
    auto& object = platform::SceneObject::Create("bar");
    object.SetLayer(l.Road(m) ? 12 : 14);
    auto& body = object.AddComponent<platform::Rigidbody2D>();
    object.AddComponent<platform::BoxCollider2D>().size = {1, 0.3f};
    auto& render = object.AddComponent<platform::MeshRenderer>();
    auto& bar = object.AddComponent<Q::Bar>();
    bar.isRoad = l.Road(m);
    bar.rb = platform::Handle<platform::Rigidbody2D>(&body);
    bar.startJoint = platform::Handle<platform::HingeJoint2D>(&object.AddComponent<platform::HingeJoint2D>());
    bar.endJoint = platform::Handle<platform::HingeJoint2D>(&object.AddComponent<platform::HingeJoint2D>());
    bar.config = platform::Handle<Q::SupportConfig>(&config);
    bar.ConfigSet();
    Q::UI::SupportsMgr::Connection connection;
    graph.TryAddConnection(*points[s], *points[e], bar, connection);
    const platform::Vector3 from = points[s]->Transform().Position();
    const platform::Vector3 to = points[e]->Transform().Position();
    bar.startPosition = {from.x, from.y};
    bar.endPosition = {to.x, to.y};
    bar.UpdateCreatedBar(from, to);
    bar.SetPoint(points[s], points[e]);
    bar.SetRigidbodyDynamic(true);
    // A member makes its own mirror, and a copy when it is not road, on its first frame; a road member gets its copy
    // here, so that every member has one of each, as in the plain loop.
    if (bar.isRoad) {
      platform::Handle<Q::Copy2D> copy;
      copies.CreateCopy2("Bar-Copy", render, nullptr, copy);
    }
  }
  // Just the GridPoint component is switched off, once every member has been joined to its points.
  // The object keeps its body and collider, which the joints need.
  for (Q::GridPoint* point : points) point->SetEnabled(false);
  Ground(-10);
  Ground(kBays * kBay + 10);
  for (float x : kCarX) {
    auto& body = platform::SceneObject::Create("Car");
    body.SetLayer(18);
    body.SetTag("Player");
    // With a wheel radius of 0.4 and a wheel centre at 0.4, the car starts resting on the ground
    // at height 0. Both cars stand left of the bridge, whose first point is at x = 0.
    body.Transform().SetPosition({x, 0.95f, 0});
    body.Transform().SetLocalScale({2, 0.6f, 1});
    body.AddComponent<platform::BoxCollider2D>();
    auto& rb = body.AddComponent<platform::Rigidbody2D>();
    rb.mass = 4;
    auto& car = body.AddComponent<Q::PolyLevel_Car>();
    car.carRb = platform::Handle<platform::Rigidbody2D>(&rb);
    // Negative torque turns a wheel clockwise, which rolls the car to the right, towards the
    // bridge.
    car.torque = -300;
    car.force = 500;
    for (float dx : {-0.35f, 0.35f}) {
      auto& w = platform::SceneObject::Create("Wheel");
      w.SetLayer(18);
      w.Transform().SetPosition({x + 2 * dx, 0.4f, 0});
      w.AddComponent<platform::CircleCollider2D>().radius = 0.4f;
      auto& wrb = w.AddComponent<platform::Rigidbody2D>();
      auto& joint = body.AddComponent<platform::WheelJoint2D>();
      // The anchor is in the car's local space, which is scaled by 2 and 0.6: 0.35 becomes 0.7
      // sideways, and -0.92 becomes -0.552, so the joint sits at 0.95 - 0.552 = 0.398, practically
      // the wheel's centre.
      joint.anchor = {dx, -0.92f};
      joint.connectedBody = platform::Handle<platform::Rigidbody2D>(&wrb);
      (dx < 0 ? car.leftWheelRb : car.rightWheelRb) = platform::Handle<platform::Rigidbody2D>(&wrb);
    }
    car.waitTime = 0;
    car.canUpdate = true;
  }
  // These pairs must stay the same as kApart below, or the two sides would solve different
  // contacts. Road against car (12, 18) is absent, so the cars ride on the road members, while
  // wood against car (14, 18) is listed, so they pass through the beams.
  for (auto [a, b] : {std::pair{10, 12}, std::pair{10, 14}, std::pair{10, 18}, std::pair{14, 14}, std::pair{14, 18},
                      std::pair{12, 14}, std::pair{12, 12}}) {
    platform::Physics2D::IgnoreLayerCollision(a, b);
  }
  // The run begins once the members have made their mirrors, which take part from then on.
  platform::FrameLoop::RunFrame();
  world.OnBeginRun();
}

void BM_GameRunFrame(benchmark::State& state) {
  auto clock = std::make_shared<platform::ManualClock>();
  platform::SetClock(clock);
  BuildGame(MakeLayout());
  // Sixty untimed frames, 1.2 simulated seconds, let the bridge take up its weight before timing
  // begins. The plain side runs the same number, so both are timed from the same moment of the
  // run.
  for (int i = 0; i < 60; ++i) {
    clock->AdvanceSeconds(kStep);
    platform::FrameLoop::RunFrame();
  }
  for (auto _ : state) {
    // The clock is a manual one and moves only when told, so it has to be advanced before each
    // frame for any time to pass in it.
    clock->AdvanceSeconds(kStep);
    platform::FrameLoop::RunFrame();
  }
  platform::Scene::DestroyAll();
  platform::EndRun();
  platform::SetClock(nullptr);
}
BENCHMARK(BM_GameRunFrame)->Unit(benchmark::kMicrosecond);

// Plain pointers without ownership: the b2World creates these bodies and frees them when it is
// destroyed.
struct PlainCar {
  b2Body* body;
  b2Body* wheels[2];
};

// The layers of the game side and the pairs it keeps apart, as Box2D filter bits, so that both sides meet the same
// pairs: points 10, road 12, wood 14, ground 15, cars and wheels 18.
constexpr std::pair<int, int> kApart[] = {{10, 12}, {10, 14}, {10, 18}, {14, 14}, {14, 18}, {12, 14}, {12, 12}};
b2Filter LayerFilter(int layer) {
  b2Filter filter;
  // Box2D has 16 category bits, so the layer number is shifted down by 8 to fit: layer 10 becomes
  // bit 2 (4) and layer 18 becomes bit 10 (1024). Layers below 8 or above 23 would not fit.
  filter.categoryBits = static_cast<std::uint16_t>(1u << (layer - 8));
  filter.maskBits = 0;
  // Two fixtures meet when each one's mask holds the other's category, so a pair is tested in both
  // orders to keep the masks in agreement. Layer 10 is kept from 12, 14 and 18, which leaves 10
  // and 15: a mask of 4 + 128 = 132. A layer left out of this list would be in nobody's mask and
  // collide with nothing.
  for (int other : {10, 12, 14, 15, 18}) {
    const bool apart = std::any_of(std::begin(kApart), std::end(kApart), [&](std::pair<int, int> p) {
      return (p.first == layer && p.second == other) || (p.first == other && p.second == layer);
    });
    if (!apart) filter.maskBits |= static_cast<std::uint16_t>(1u << (other - 8));
  }
  return filter;
}

// A fixture as the game side makes one (density 1, friction 0.4) on its layer.
void AddShape(b2Body* body, const b2Shape& shape, int layer) {
  b2FixtureDef def;
  def.shape = &shape;
  def.density = 1;
  def.friction = 0.4f;
  def.filter = LayerFilter(layer);
  // Box2D clones the shape and copies the definition, so callers may pass a local shape. Creating
  // a fixture with density also recomputes the body's mass, which is why SetMass comes after
  // AddShape.
  body->CreateFixture(&def);
}

// The body's mass as the game side gives it: the shapes' spread kept, the total set.
void SetMass(b2Body* body, float mass) {
  b2MassData data;
  body->GetMassData(&data);
  // Box2D gives the inertia about the body's origin, so the offset of the centre of mass is taken
  // out, the rest scaled by the mass ratio, and the offset put back for the new mass. A road box
  // of 2 by 0.3 has mass 0.6; set to 2, its inertia grows from about 0.204 to 0.682.
  data.I = (data.I - data.mass * b2Dot(data.center, data.center)) * (mass / data.mass) +
           mass * b2Dot(data.center, data.center);
  data.mass = mass;
  body->SetMassData(&data);
}

void BM_PlainRunFrame(benchmark::State& state) {
  const Layout l = MakeLayout();
  b2World world(b2Vec2(0, -9.81f));
  std::vector<b2Body*> points;
  for (std::size_t i = 0; i < l.points.size(); ++i) {
    b2BodyDef def;
    def.type = l.Anchor(static_cast<int>(i)) ? b2_staticBody : b2_dynamicBody;
    def.angularDamping = 0.05f;
    def.position = l.points[i];
    b2Body* body = world.CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = 0.2f;
    AddShape(body, circle, 10);
    // Static bodies are left out: their mass is 0, and SetMass divides by the present mass.
    if (def.type == b2_dynamicBody) SetMass(body, 2);
    points.push_back(body);
  }
  struct Member {
    b2Body* bar;
    b2RevoluteJoint* start;
    b2RevoluteJoint* end;
    float load = 0;
    bool road;
  };
  std::vector<Member> members;
  for (std::size_t m = 0; m < l.members.size(); ++m) {
    const auto [s, e] = l.members[m];
    const b2Vec2 a = l.points[s];
    const b2Vec2 d = l.points[e] - a;
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.angularDamping = 0.05f;
    def.position = a + 0.5f * d;
    // Turns the bar's own x axis along the member, so the box below can be given as length by
    // depth. A diagonal going down by (1, -2) gets about -1.107 radians.
    def.angle = std::atan2(d.y, d.x);
    b2Body* bar = world.CreateBody(&def);
    // A road is its whole length by 0.3; a beam stops 0.3 short of each end and is a unit deep, as the members'
    // colliders are.
    b2PolygonShape box;
    if (l.Road(m))
      box.SetAsBox(0.5f * d.Length(), 0.15f);
    else
      box.SetAsBox(0.5f * (d.Length() - 0.6f), 0.5f);
    AddShape(bar, box, l.Road(m) ? 12 : 14);
    SetMass(bar, d.Length());
    b2RevoluteJointDef jd;
    // Initialize turns the world anchor into each body's local space from where the bodies stand
    // now, so the bar and the points must already be in place. It also overwrites the bodies,
    // anchors and reference angle, so one definition serves both ends.
    jd.Initialize(bar, points[s], a);
    auto* start = static_cast<b2RevoluteJoint*>(world.CreateJoint(&jd));
    jd.Initialize(bar, points[e], l.points[e]);
    auto* end = static_cast<b2RevoluteJoint*>(world.CreateJoint(&jd));
    members.push_back({bar, start, end, 0, l.Road(m)});
  }
  for (float x : {-10.0f, kBays * kBay + 10.0f}) {
    b2BodyDef def;
    def.position = {x, -5};
    b2PolygonShape box;
    // SetAsBox takes half sizes, so this is the same 20 by 10 block as Ground makes; a b2BodyDef
    // is static unless told otherwise.
    box.SetAsBox(10, 5);
    AddShape(world.CreateBody(&def), box, 15);
  }
  std::vector<PlainCar> cars;
  for (float x : kCarX) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.angularDamping = 0.05f;
    def.position = {x, 0.95f};
    PlainCar car{world.CreateBody(&def), {}};
    b2PolygonShape box;
    box.SetAsBox(1, 0.3f);
    AddShape(car.body, box, 18);
    SetMass(car.body, 4);
    for (int i = 0; i < 2; ++i) {
      // The car's definition is reused, so the wheels take over its dynamic type and damping and
      // differ in position alone.
      def.position = {x + (i ? 0.7f : -0.7f), 0.4f};
      car.wheels[i] = world.CreateBody(&def);
      b2CircleShape circle;
      circle.m_radius = 0.4f;
      AddShape(car.wheels[i], circle, 18);
      SetMass(car.wheels[i], 1);
      // The wheel joint's spring of 2 Hz, damped 0.7, on the car's up axis.
      b2WheelJointDef wd;
      wd.Initialize(car.body, car.wheels[i], car.wheels[i]->GetPosition(), b2Vec2(0, 1));
      // The stiffness depends on both bodies' masses, so this must follow the SetMass calls. With
      // 4 and 1 the effective mass is 0.8, and 2 Hz at ratio 0.7 gives a stiffness of about 126
      // and a damping of about 14.
      b2LinearStiffness(wd.stiffness, wd.damping, 2, 0.7f, car.body, car.wheels[i]);
      world.CreateJoint(&wd);
    }
    cars.push_back(car);
  }
  // The 3D side: one kinematic box a member, placed each step.
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher(&configuration);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld bullet(&dispatcher, &broadphase, &solver, &configuration);
  btBoxShape shape(btVector3(0.5f, 0.5f, 0.5f));
  std::vector<std::unique_ptr<btRigidBody>> mirrors;
  std::vector<std::unique_ptr<btDefaultMotionState>> states;
  for (std::size_t m = 0; m < members.size(); ++m) {
    states.push_back(std::make_unique<btDefaultMotionState>());
    btRigidBody::btRigidBodyConstructionInfo info(0, states.back().get(), &shape);
    auto body = std::make_unique<btRigidBody>(info);
    // The kinematic flag has Bullet take the body's place from its motion state instead of
    // simulating it. Deactivation is disabled before the body is added, because a sleeping body's
    // motion state would no longer be read.
    body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    body->setActivationState(DISABLE_DEACTIVATION);
    bullet.addRigidBody(body.get());
    mirrors.push_back(std::move(body));
  }
  std::vector<btTransform> copies(members.size());
  const auto frame = [&] {
    for (const PlainCar& car : cars) {
      const b2Vec2 right = car.body->GetWorldVector(b2Vec2(1, 0));
      for (b2Body* w : car.wheels) {
        // The drive goes in before the step, as Box2D clears forces once it has stepped. The
        // torque is -300 × 0.02 = -6 and the push 500 × 4 × 0.02 = 40 along the car's own right
        // axis, so it follows the slope. A wheel with no contacts from the previous step, as on
        // the first frame, gets no push.
        w->ApplyTorque(-300 * kStep, true);
        if (w->GetContactList()) w->ApplyForceToCenter(500 * 4 * kStep * right, true);
      }
    }
    world.Step(kStep, 8, 3);
    for (std::size_t m = 0; m < members.size(); ++m) {
      Member& member = members[m];
      // Joints store impulses, and the inverse step (50) turns them into forces. The worse end
      // counts, and the first fifth is ignored: a load of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5, and 1
      // or more gives 1.
      const float load = std::max(member.start->GetReactionForce(1 / kStep).Length() / 1e9f,
                                  member.end->GetReactionForce(1 / kStep).Length() / 1e9f);
      member.load = std::clamp(std::max(load - 0.2f, 0.0f) / 0.8f, 0.0f, 1.0f);
      const b2Transform& t = member.bar->GetTransform();
      btTransform placed(btQuaternion(btVector3(0, 0, 1), t.q.GetAngle()),
                         btVector3(t.p.x, t.p.y, member.road ? 0 : kCopyZ));
      mirrors[m]->getMotionState()->setWorldTransform(placed);
      copies[m] = placed;
    }
    // Elapsed time and fixed step are equal and one substep is allowed, so each call makes exactly
    // one Bullet step, with the mirrors already placed for it.
    bullet.stepSimulation(kStep, 1, kStep);
    benchmark::DoNotOptimize(copies.data());
  };
  for (int i = 0; i < 60; ++i) frame();
  for (auto _ : state) frame();
  // The mirrors are declared after the world and so destroyed before it; without this the world
  // would be left with pointers to freed bodies.
  for (auto& body : mirrors) bullet.removeRigidBody(body.get());
}
BENCHMARK(BM_PlainRunFrame)->Unit(benchmark::kMicrosecond);

// The promises, printed after the runs by the shared main.
[[maybe_unused]] const bool g_ratios = [] {
  // This runs during static initialisation, before main. The names are plain text equal to the two
  // benchmark functions' names, so renaming a function means changing them here too.
  hrx::bench::TimeRatio("a run frame of two cars on a 60-member bridge with its copies and mirrors", "BM_GameRunFrame",
                        "BM_PlainRunFrame", hrx::bench::AtMost(1.3));
  return true;
}();

}  // namespace
