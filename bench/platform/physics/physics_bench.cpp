// The physics world's promise, as a ratio of two measurements in one run: a fixed step of 1,000 boxes resting on a
// ground, each with a behaviour that hears its contacts (the whole step: syncing the bodies with their transforms,
// Bullet's step, the write-back and the contact moments), against Bullet's own step of the same world built
// directly (at most 1.3).
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/run_local.h"
#include "platform/physics/physics.h"
#include "platform/scene/frame_loop.h"
#include "support/ratios.h"

namespace {

constexpr int kSide = 32;  // 32 x 32 = 1,024 boxes, a little above the thousand promised
constexpr float kStep = 0.02f;
constexpr float kSpacing = 1.5f;
// Steps before measuring: past the library's two seconds of rest, after which resting bodies sleep, in both worlds.
constexpr int kSettle = 150;

struct ContactCounter : platform::Behaviour {
  HRX_OBJECT(ContactCounter, platform::Behaviour, "bench::ContactCounter")
 public:
  static void Describe(platform::Type<ContactCounter>&) {}
  void OnCollisionEnter(const platform::Collision&) override { ++heard; }
  void OnCollisionStay(const platform::Collision&) override { ++heard; }
  static inline std::int64_t heard = 0;
};
HRX_REGISTER(ContactCounter);

platform::Vector3 Place(int i) {
  return {(i % kSide - kSide / 2) * kSpacing, 0.5f, (i / kSide - kSide / 2) * kSpacing};
}

void BM_PlatformStep(benchmark::State& state) {
  auto clock = std::make_shared<platform::ManualClock>();
  platform::SetClock(clock);
  auto& ground = platform::SceneObject::Create("ground");
  ground.Transform().SetPosition({0, -0.5f, 0});
  ground.AddComponent<platform::BoxCollider>().size = {200, 1, 200};
  std::vector<platform::Rigidbody*> bodies;
  for (int i = 0; i < kSide * kSide; ++i) {
    auto& box = platform::SceneObject::Create("box");
    box.Transform().SetPosition(Place(i));
    box.AddComponent<platform::BoxCollider>();
    bodies.push_back(&box.AddComponent<platform::Rigidbody>());
    box.AddComponent<ContactCounter>();
  }
  for (int i = 0; i < kSettle; ++i) platform::Physics::Simulate(kStep);  // settled and asleep
  ContactCounter::heard = 0;
  for (auto _ : state) platform::Physics::Simulate(kStep);
  int resting = 0;
  for (auto* body : bodies) resting += body->Velocity() == platform::Vector3{0, 0, 0};
  state.counters["asleep"] = resting;
  if (ContactCounter::heard < static_cast<std::int64_t>(state.iterations()) * kSide * kSide) {
    state.SkipWithError("the contacts were not heard");
  }
  platform::EndRun();
  platform::SetClock(nullptr);
}
BENCHMARK(BM_PlatformStep)->Unit(benchmark::kMicrosecond);

void BM_BulletStep(benchmark::State& state) {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher(&configuration);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
  world.setGravity(btVector3(0, -9.81f, 0));
  btBoxShape groundShape(btVector3(100, 0.5f, 100));
  groundShape.setMargin(0);
  btCollisionObject groundObject;
  groundObject.setCollisionShape(&groundShape);
  groundObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
  world.addCollisionObject(&groundObject);
  // The same bodies as the platform makes: a compound of one box each.
  std::vector<std::unique_ptr<btBoxShape>> boxes;
  std::vector<std::unique_ptr<btCompoundShape>> compounds;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  for (int i = 0; i < kSide * kSide; ++i) {
    boxes.push_back(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)));
    boxes.back()->setMargin(0);
    compounds.push_back(std::make_unique<btCompoundShape>());
    compounds.back()->addChildShape(btTransform::getIdentity(), boxes.back().get());
    btVector3 inertia;
    compounds.back()->calculateLocalInertia(1, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, compounds.back().get(), inertia);
    const platform::Vector3 p = Place(i);
    info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
    bodies.push_back(std::make_unique<btRigidBody>(info));
    world.addRigidBody(bodies.back().get());
  }
  for (int i = 0; i < kSettle; ++i) world.stepSimulation(kStep, 0, kStep);
  for (auto _ : state) world.stepSimulation(kStep, 0, kStep);
  int awake = 0;
  for (auto& body : bodies) awake += body->isActive();
  state.counters["awake"] = awake;
  for (auto& body : bodies) world.removeRigidBody(body.get());
  world.removeCollisionObject(&groundObject);
}
BENCHMARK(BM_BulletStep)->Unit(benchmark::kMicrosecond);

// The promises, printed after the runs by the shared main.
[[maybe_unused]] const bool g_ratios = [] {
  hrx::bench::TimeRatio("1,000 bodies stepping with contact callbacks", "BM_PlatformStep", "BM_BulletStep",
                        hrx::bench::AtMost(1.3));
  return true;
}();

}  // namespace
