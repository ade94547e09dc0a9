// The black hole's promise, as a ratio of two measurements in one run: placing the hole's rim each frame (the ring's
// vertices written with the captured rim moved, the mesh handed to renderer and collider, and the ground's shape
// rebuilt by the next physics query, a ray down through the ground) against writing the same vertices into a mesh
// and building the same triangle-mesh shape by hand for the same ray (at most 1.3).
#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>

#include <memory>
#include <vector>

#include "minigames/arcade/zizizurozo/black_hole.h"
#include "minigames/arcade/zizizurozo/level_data.h"
#include "platform/core/clock.h"
#include "platform/core/run_local.h"
#include "platform/physics/physics.h"
#include "platform/scene/frame_loop.h"
#include "support/ratios.h"

namespace {

using mq::ZizizuRozo::BlackHole;
using mq::ZizizuRozo::Ring;

constexpr float kStep = 0.00288f;  // one frame's move at full deflection

// The ground and the hole as the game template has them; the first frame captures the rim.
BlackHole& MakeGround() {
  auto& ground = platform::SceneObject::Create("Ground");
  ground.AddComponent<platform::MeshRenderer>();
  ground.AddComponent<platform::MeshCollider>();
  auto& ring = ground.AddComponent<Ring>();
  auto& holeObject = platform::SceneObject::Create("Hole");
  auto& hole = holeObject.AddComponent<BlackHole>();
  hole.ring = &ring;
  // The ring was made before the hole's creation read it: take the parts again as creation would.
  hole.meshCollider = ground.GetComponent<platform::MeshCollider>();
  hole.filter = ground.GetComponent<platform::MeshRenderer>();
  hole.detectRadius = ring.innerRadius;
  platform::FrameLoop::RunFrame();
  return hole;
}

platform::Ray Down(const platform::Vector3& at) { return {{at.x + 0.5f, 1, at.z}, {0, -1, 0}}; }

void BM_CreateMeshWithCollider(benchmark::State& state) {
  auto clock = std::make_shared<platform::ManualClock>();
  platform::SetClock(clock);
  BlackHole& hole = MakeGround();
  float x = 0;
  for (auto _ : state) {
    x += kStep;
    hole.Transform().SetPosition({x, 0, 0});
    hole.CreateMesh();
    benchmark::DoNotOptimize(platform::Physics::Raycast(Down(hole.Transform().Position())));
  }
  if (hole.nListIndexes.empty()) state.SkipWithError("no rim was captured");
  platform::EndRun();
  platform::SetClock(nullptr);
}
BENCHMARK(BM_CreateMeshWithCollider)->Unit(benchmark::kMicrosecond);

struct RayHit : btTriangleCallback {
  int hits = 0;
  void processTriangle(btVector3*, int, int) override { ++hits; }
};

void BM_SameVerticesAndShapeByHand(benchmark::State& state) {
  auto clock = std::make_shared<platform::ManualClock>();
  platform::SetClock(clock);
  BlackHole& made = MakeGround();
  platform::Mesh& mesh = *made.mesh;
  const std::vector<platform::Vector3> base = mesh.Vertices();
  const std::vector<std::uint32_t> triangles = mesh.Triangles();
  const std::vector<std::int32_t> rim = made.nListIndexes;
  const std::vector<platform::Vector3> offsets = made.offsets;
  std::vector<platform::Vector3> vertices;
  float x = 0;
  for (auto _ : state) {
    x += kStep;
    vertices = base;
    for (std::size_t k = 0; k < rim.size(); ++k) {
      vertices[static_cast<std::size_t>(rim[k])] = platform::Vector3(x, 0, 0) + offsets[k];
    }
    mesh.SetVertices(vertices);
    btTriangleMesh shapeTriangles;
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
      const auto& a = vertices[triangles[i]];
      const auto& b = vertices[triangles[i + 1]];
      const auto& c = vertices[triangles[i + 2]];
      shapeTriangles.addTriangle({a.x, a.y, a.z}, {b.x, b.y, b.z}, {c.x, c.y, c.z}, true);
    }
    btBvhTriangleMeshShape shape(&shapeTriangles, true);
    RayHit hit;
    shape.performRaycast(&hit, {x + 0.5f, 1, 0}, {x + 0.5f, -1000, 0});
    benchmark::DoNotOptimize(hit.hits);
  }
  platform::EndRun();
  platform::SetClock(nullptr);
}
BENCHMARK(BM_SameVerticesAndShapeByHand)->Unit(benchmark::kMicrosecond);

// The promises, printed after the runs by the shared main.
[[maybe_unused]] const bool g_ratios = [] {
  hrx::bench::TimeRatio("the hole's rim and collider placed a frame", "BM_CreateMeshWithCollider",
                        "BM_SameVerticesAndShapeByHand", hrx::bench::AtMost(1.3));
  return true;
}();

}  // namespace
