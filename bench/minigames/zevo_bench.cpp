// The ball's inside-the-walls test, as a ratio of two measurements in one run: JudgeInsideOrOutside in a walled part
// (90 horizontal rays against the wall layer, every one of them hitting) against casting the same 90 rays at the
// same walls with the physics library's ray test in a plain loop (at most 1.2).
#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "minigames/arcade/zevo/ball.h"
#include "platform/core/clock.h"
#include "platform/core/run_local.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/scene/frame_loop.h"
#include "support/ratios.h"

namespace {

using RaruzaDevi::Zevo::ZevoLevel_Ball;

struct Wall {
  platform::Vector3 at, size;
};
// A part of 6 by 12 walled on four sides, the ball near one end.
const Wall kWalls[] = {{{-3, 0.5f, 4}, {0.2f, 1, 12}},
                       {{3, 0.5f, 4}, {0.2f, 1, 12}},
                       {{0, 0.5f, -2}, {6, 1, 0.2f}},
                       {{0, 0.5f, 10}, {6, 1, 0.2f}}};
const platform::Vector3 kBall{0.4f, 0.4f, 0.7f};

ZevoLevel_Ball& MakePart() {
  for (const Wall& w : kWalls) {
    auto& wall = platform::SceneObject::Create("Wall");
    wall.Transform().SetPosition(w.at);
    wall.SetLayer(ZevoLevel_Ball::kWallLayer);
    wall.AddComponent<platform::BoxCollider>().size = w.size;
  }
  auto& ball = platform::SceneObject::Create("Ball");
  ball.SetActive(false);  // only its test is measured: no body, no game around it
  ball.Transform().SetPosition(kBall);
  return ball.AddComponent<ZevoLevel_Ball>();
}

void BM_JudgeInsideOrOutside(benchmark::State& state) {
  auto clock = std::make_shared<platform::ManualClock>();
  platform::SetClock(clock);
  ZevoLevel_Ball& ball = MakePart();
  platform::FrameLoop::RunFrame();
  int inside = 0;
  for (auto _ : state) inside += ball.JudgeInsideOrOutside();
  if (inside != static_cast<int>(state.iterations())) state.SkipWithError("a ray missed the walls");
  platform::EndRun();
  platform::SetClock(nullptr);
}
BENCHMARK(BM_JudgeInsideOrOutside)->Unit(benchmark::kMicrosecond);

void BM_SameRaysByHand(benchmark::State& state) {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher(&configuration);
  btDbvtBroadphase broadphase;
  btCollisionWorld world(&dispatcher, &broadphase, &configuration);
  std::vector<std::unique_ptr<btBoxShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  for (const Wall& w : kWalls) {
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(w.size.x / 2, w.size.y / 2, w.size.z / 2)));
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(shapes.back().get());
    object->getWorldTransform().setOrigin({w.at.x, w.at.y, w.at.z});
    world.addCollisionObject(object.get());
    objects.push_back(std::move(object));
  }
  world.updateAabbs();
  const btVector3 from(kBall.x, kBall.y, kBall.z);
  int a = 0;
  int inside = 0;
  for (auto _ : state) {
    a = (a + 1) % 8 - 4;
    bool all = true;
    for (int i = 0; i < ZevoLevel_Ball::kInsideRays && all; ++i) {
      const float radians = static_cast<float>(a + 4 * i) * 3.14159265f / 180;
      const btVector3 to = from + btVector3(std::cos(radians), 0, -std::sin(radians)) * 100;
      btCollisionWorld::ClosestRayResultCallback hit(from, to);
      world.rayTest(from, to, hit);
      all = hit.hasHit();
    }
    inside += all;
  }
  if (inside != static_cast<int>(state.iterations())) state.SkipWithError("a ray missed the walls");
  for (auto& object : objects) world.removeCollisionObject(object.get());
}
BENCHMARK(BM_SameRaysByHand)->Unit(benchmark::kMicrosecond);

// The promises, printed after the runs by the shared main.
[[maybe_unused]] const bool g_ratios = [] {
  hrx::bench::TimeRatio("the ball's inside test in a walled part", "BM_JudgeInsideOrOutside", "BM_SameRaysByHand",
                        hrx::bench::AtMost(1.2));
  return true;
}();

}  // namespace
