// The bridge game's promise, as a ratio of two measurements in one run: a physics step of a 60-member truss bridge
// under a frame of the game (the 2D world brought up to date and stepped, then each member's late-step load check:
// its joints' reaction forces against their break forces, its loose-point test through the support graph, and its
// shading) against the same library step and the same reaction-force reads in a plain loop (at most 1.5).
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "minigames/bridge/editor/supports_mgr.h"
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

constexpr int kBays = 20;  // 20 deck pieces, 20 top pieces, 20 diagonals
constexpr float kBay = 2;
constexpr float kHeight = 2;
constexpr float kStep = 0.02f;
constexpr float kPointMass = 2;
constexpr float kMassPerMeter = 1;

struct Layout {
  std::vector<b2Vec2> points;                // deck points 0..kBays, then top points
  std::vector<std::pair<int, int>> members;  // start, end
  bool Anchor(int i) const { return i == 0 || i == kBays; }
};

Layout MakeLayout() {
  Layout l;
  for (int i = 0; i <= kBays; ++i) l.points.push_back({i * kBay, 0});
  for (int i = 0; i < kBays; ++i) l.points.push_back({i * kBay + kBay / 2, kHeight});
  for (int i = 0; i < kBays; ++i) {
    const int top = kBays + 1 + i;
    l.members.push_back({i, i + 1});
    l.members.push_back({i, top});
    l.members.push_back({top, i + 1});
  }
  return l;
}

// The game's way: grid points, bars built in the callers' order into the support graph, all dynamic.
struct GameBridge {
  std::vector<Q::Supports*> members;
};

GameBridge BuildGame(const Layout& l) {
  platform::Console::SetEnabled(false);
  auto& root = platform::SceneObject::Create("Game");
  auto& game = root.AddComponent<Q::ZelG::ZelGame>();
  game.SetAsInstance();
  // Registered as the entry registers the scene's managers.
  auto& graphMgr = root.AddComponent<Q::UI::SupportsMgr>();
  Q::ZelG::ZelGame::AddMgr(graphMgr.GetType(), graphMgr);
  auto& config = platform::AssetStore::Make<Q::SupportConfig>("bench/wood.asset");
  config.breakForce = 1e9f;
  config.massPerMeter = kMassPerMeter;
  std::vector<Q::GridPoint*> points;
  for (std::size_t i = 0; i < l.points.size(); ++i) {
    auto& object = platform::SceneObject::Create("p");
    object.Transform().SetPosition({l.points[i].x, l.points[i].y, 0});
    auto& body = object.AddComponent<platform::Rigidbody2D>();
    body.mass = kPointMass;
    object.AddComponent<platform::CircleCollider2D>().radius = 0.2f;
    object.SetLayer(10);
    auto& point = object.AddComponent<Q::GridPoint>();
    point.rb = platform::Handle<platform::Rigidbody2D>(&body);
    point.notStatic = !l.Anchor(static_cast<int>(i));
    body.bodyType = point.notStatic ? platform::RigidbodyType2D::kDynamic : platform::RigidbodyType2D::kStatic;
    points.push_back(&point);
  }
  auto& graph = *root.GetComponent<Q::UI::SupportsMgr>();
  GameBridge bridge;
  for (const auto& [s, e] : l.members) {
    auto& object = platform::SceneObject::Create("bar");
    object.SetLayer(14);
    auto& body = object.AddComponent<platform::Rigidbody2D>();
    object.AddComponent<platform::BoxCollider2D>().size = {1, 0.3f};
    auto& bar = object.AddComponent<Q::Bar>();
    bar.rb = platform::Handle<platform::Rigidbody2D>(&body);
    bar.boxCollider = platform::Handle<platform::BoxCollider2D>(object.GetComponent<platform::BoxCollider2D>());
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
    bridge.members.push_back(&bar);
  }
  // As a run starts: the points' own behaviour stops (their handles and snapping are for drawing).
  for (Q::GridPoint* point : points) point->SetEnabled(false);
  platform::Physics2D::IgnoreLayerCollision(10, 14);
  platform::Physics2D::IgnoreLayerCollision(14, 14);
  return bridge;
}

void BM_GameBridgeStep(benchmark::State& state) {
  auto clock = std::make_shared<platform::ManualClock>();
  platform::SetClock(clock);
  const Layout layout = MakeLayout();
  GameBridge bridge = BuildGame(layout);
  for (int i = 0; i < 100; ++i) {  // settle
    clock->AdvanceSeconds(kStep);
    platform::FrameLoop::RunFrame();
  }
  for (auto _ : state) {
    clock->AdvanceSeconds(kStep);
    platform::FrameLoop::RunFrame();
  }
  const bool intact = std::none_of(bridge.members.begin(), bridge.members.end(), [](auto* m) { return m->isBroken; });
  if (!intact) state.SkipWithError("the bridge broke");
  platform::Scene::DestroyAll();
  platform::EndRun();
  platform::SetClock(nullptr);
}
BENCHMARK(BM_GameBridgeStep)->Unit(benchmark::kMicrosecond);

void BM_PlainBox2DStep(benchmark::State& state) {
  const Layout l = MakeLayout();
  b2World world(b2Vec2(0, -9.81f));
  std::vector<b2Body*> points;
  for (std::size_t i = 0; i < l.points.size(); ++i) {
    b2BodyDef def;
    def.type = l.Anchor(static_cast<int>(i)) ? b2_staticBody : b2_dynamicBody;
    def.position = l.points[i];
    b2Body* body = world.CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = 0.2f;
    body->CreateFixture(&circle, 1)->SetSensor(false);
    b2MassData mass;
    body->GetMassData(&mass);
    mass.mass = kPointMass;
    body->SetMassData(&mass);
    points.push_back(body);
  }
  struct Member {
    b2RevoluteJoint* start;
    b2RevoluteJoint* end;
    float load = 0;
  };
  std::vector<Member> members;
  b2Filter none;
  none.maskBits = 0;  // the points and bars meet nothing, as the layer rules above say
  for (auto& body : points) body->GetFixtureList()->SetFilterData(none);
  for (const auto& [s, e] : l.members) {
    const b2Vec2 a = l.points[s];
    const b2Vec2 b = l.points[e];
    const b2Vec2 d = b - a;
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = 0.5f * (a + b);
    def.angle = std::atan2(d.y, d.x);
    b2Body* bar = world.CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(0.5f * d.Length() * 1.0f, 0.15f);
    bar->CreateFixture(&box, 1)->SetFilterData(none);
    b2MassData mass;
    bar->GetMassData(&mass);
    const float m = d.Length() * kMassPerMeter;
    mass.I *= m / mass.mass;
    mass.mass = m;
    bar->SetMassData(&mass);
    b2RevoluteJointDef jd;
    jd.Initialize(bar, points[s], a);
    auto* start = static_cast<b2RevoluteJoint*>(world.CreateJoint(&jd));
    jd.Initialize(bar, points[e], b);
    auto* end = static_cast<b2RevoluteJoint*>(world.CreateJoint(&jd));
    members.push_back({start, end});
  }
  const float breakForce = 1e9f;
  for (int i = 0; i < 100; ++i) world.Step(kStep, 8, 3);
  for (auto _ : state) {
    world.Step(kStep, 8, 3);
    for (Member& m : members) {
      const float load = std::max(m.start->GetReactionForce(1 / kStep).Length() / breakForce,
                                  m.end->GetReactionForce(1 / kStep).Length() / breakForce);
      m.load = std::clamp(std::max(load - 0.2f, 0.0f) / 0.8f, 0.0f, 1.0f);
    }
    benchmark::DoNotOptimize(members.data());
  }
}
BENCHMARK(BM_PlainBox2DStep)->Unit(benchmark::kMicrosecond);

// The promises, printed after the runs by the shared main.
[[maybe_unused]] const bool g_ratios = [] {
  hrx::bench::TimeRatio("a 60-member bridge's physics step with its load checks", "BM_GameBridgeStep",
                        "BM_PlainBox2DStep", hrx::bench::AtMost(1.5));
  return true;
}();

}  // namespace
