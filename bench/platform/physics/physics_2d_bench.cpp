// The 2D world's promise, as a ratio of two measurements in one run: a fixed step of 1,024 bodies drifting together,
// each with a circle trigger that overlaps its four neighbours and a behaviour that hears each trigger stay (the
// whole step: syncing the bodies with their transforms, Box2D's step, the write-back, the contact book and the stay
// moments on both sides), against Box2D's own step of the same world built directly, with a walk of its touching
// contacts (at most 1.2).
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <memory>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/run_local.h"
#include "platform/physics/physics_2d.h"
#include "platform/scene/scene.h"
#include "support/ratios.h"

namespace {

constexpr int kSide = 32;  // 32 x 32 = 1,024 bodies, a little above the thousand promised
constexpr float kStep = 0.02f;
constexpr float kSpacing = 0.8f;  // circles of radius 0.5 overlap the neighbours across and up, not the diagonal ones
constexpr float kRadius = 0.5f;
const b2Vec2 kDrift(0.5f, 0.25f);  // the same for every body, so the overlaps last and nobody sleeps
constexpr int kSettle = 10;
constexpr std::int64_t kPairs = 2 * kSide * (kSide - 1);

struct StayCounter : platform::Behaviour {
  HRX_OBJECT(StayCounter, platform::Behaviour, "bench::StayCounter")
 public:
  static void Describe(platform::Type<StayCounter>&) {}
  void OnTriggerStay2D(platform::Component&) override { ++heard; }
  static inline std::int64_t heard = 0;
};
HRX_REGISTER(StayCounter);

b2Vec2 Place(int i) { return {(i % kSide) * kSpacing, (i / kSide) * kSpacing}; }

void BM_PlatformStep2D(benchmark::State& state) {
  auto clock = std::make_shared<platform::ManualClock>();
  platform::SetClock(clock);
  platform::Physics2D::SetGravity({0, 0});
  for (int i = 0; i < kSide * kSide; ++i) {
    auto& object = platform::SceneObject::Create("body");
    const b2Vec2 p = Place(i);
    object.Transform().SetPosition({p.x, p.y, 0});
    auto& circle = object.AddComponent<platform::CircleCollider2D>();
    circle.radius = kRadius;
    circle.isTrigger = true;
    auto& body = object.AddComponent<platform::Rigidbody2D>();
    body.SetVelocity({kDrift.x, kDrift.y});
    object.AddComponent<StayCounter>();
  }
  for (int i = 0; i < kSettle; ++i) platform::Physics2D::Simulate(kStep);
  StayCounter::heard = 0;
  for (auto _ : state) platform::Physics2D::Simulate(kStep);
  // Both sides of every pair hear each step.
  if (StayCounter::heard != static_cast<std::int64_t>(state.iterations()) * kPairs * 2) {
    state.SkipWithError("the stays were not all heard");
  }
  state.counters["pairs"] = static_cast<double>(platform::Physics2D::ContactCount());
  platform::Scene::DestroyAll();
  platform::EndRun();
  platform::SetClock(nullptr);
}
BENCHMARK(BM_PlatformStep2D)->Unit(benchmark::kMicrosecond);

void BM_Box2DStep(benchmark::State& state) {
  b2World world(b2Vec2(0, 0));
  b2CircleShape shape;
  shape.m_radius = kRadius;
  b2FixtureDef fixture;
  fixture.shape = &shape;
  fixture.density = 1;
  fixture.isSensor = true;
  for (int i = 0; i < kSide * kSide; ++i) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = Place(i);
    def.linearVelocity = kDrift;
    world.CreateBody(&def)->CreateFixture(&fixture);
  }
  for (int i = 0; i < kSettle; ++i) world.Step(kStep, 8, 3);
  std::int64_t touching = 0;
  for (auto _ : state) {
    world.Step(kStep, 8, 3);
    for (b2Contact* contact = world.GetContactList(); contact; contact = contact->GetNext()) {
      touching += contact->IsTouching();
    }
  }
  if (touching != static_cast<std::int64_t>(state.iterations()) * kPairs) state.SkipWithError("pairs were missed");
  state.counters["pairs"] = static_cast<double>(world.GetContactCount());
}
BENCHMARK(BM_Box2DStep)->Unit(benchmark::kMicrosecond);

// The promises, printed after the runs by the shared main.
[[maybe_unused]] const bool g_ratios = [] {
  hrx::bench::TimeRatio("1,000 2D bodies stepping with trigger stays", "BM_PlatformStep2D", "BM_Box2DStep",
                        hrx::bench::AtMost(1.2));
  return true;
}();

}  // namespace
