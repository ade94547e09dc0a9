// The ink dot's promise, as a ratio of two measurements in one run: one dot's decal built on the 45-ring stack (the
// scene's renderers scanned and tested, the candidates' triangles carried into the box, faced, clipped, welded and
// written into the dot's mesh) against a plain loop that clips and welds the same candidate triangles (at most 1.5).
// Each is measured in short repetitions taken in turns with the other's, and the ratio is of the fastest of each:
// on a busy machine two long runs one after the other meet different loads, and their ratio says more of the
// machine than of the code.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "minigames/arcade/ridodevod/decal.h"
#include "platform/core/clock.h"
#include "platform/core/run_local.h"
#include "platform/render/texture.h"
#include "platform/scene/frame_loop.h"
#include "support/ratios.h"

namespace {

using mq::RidoDevod::Decal;
using mq::RidoDevod::DecalTriangle;
using platform::Vector3;

constexpr int kRings = 45;
constexpr int kSegments = 10;
constexpr float kSpacing = 0.28f;
constexpr float kTurn = 2;  // radians a ring

// One segment of a ring of ten as the sample content makes it: a wedge of the annulus from 0.22 to 0.8 round the
// pole, 0.1 thick, as flat faces (four steps along its arc), in the segment's own axes, whose z points down.
platform::Mesh& Wedge() {
  constexpr float kR0 = 0.22f, kR1 = 0.8f, kTop = -0.15f, kBottom = -0.25f;
  constexpr int kSteps = 4;
  const float half = 3.14159265f / kSegments * 0.94f;
  std::vector<Vector3> vertices;
  std::vector<std::uint32_t> triangles;
  const auto at = [](float r, float a, float y) { return Vector3(r * std::sin(a), r * std::cos(a), -y); };
  const auto face = [&](Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
    const auto first = static_cast<std::uint32_t>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c, d});
    triangles.insert(triangles.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
  };
  for (int k = 0; k < kSteps; ++k) {
    const float a0 = -half + 2 * half * static_cast<float>(k) / kSteps;
    const float a1 = -half + 2 * half * static_cast<float>(k + 1) / kSteps;
    face(at(kR0, a0, kTop), at(kR1, a0, kTop), at(kR1, a1, kTop), at(kR0, a1, kTop));
    face(at(kR0, a0, kBottom), at(kR1, a0, kBottom), at(kR1, a1, kBottom), at(kR0, a1, kBottom));
    face(at(kR1, a0, kBottom), at(kR1, a1, kBottom), at(kR1, a1, kTop), at(kR1, a0, kTop));
    face(at(kR0, a0, kBottom), at(kR0, a1, kBottom), at(kR0, a1, kTop), at(kR0, a0, kTop));
  }
  for (const float a : {-half, half})
    face(at(kR0, a, kBottom), at(kR1, a, kBottom), at(kR1, a, kTop), at(kR0, a, kTop));
  platform::Mesh& mesh = platform::Mesh::Create("Wedge");
  mesh.SetVertices(std::move(vertices));
  mesh.SetTriangles(std::move(triangles));
  return mesh;
}

// The stack as the game holds it: game root, turning tower, core, then ring i 0.28 × i down and turned 2 × i
// radians, its ten segments turned 36 degrees apart, each with its wedge.
void MakeStack() {
  platform::Mesh& wedge = Wedge();
  auto& game = platform::SceneObject::Create("Game");
  auto& tower = platform::SceneObject::Create("Tower", &game.Transform());
  tower.Transform().SetLocalPosition({0, 0, 0.5f});
  auto& core = platform::SceneObject::Create("Core", &tower.Transform());
  for (int i = 0; i < kRings; ++i) {
    auto& ring = platform::SceneObject::Create("Ring", &core.Transform());
    ring.Transform().SetLocalPosition({0, -kSpacing * static_cast<float>(i), 0});
    ring.Transform().SetLocalRotation(platform::AngleAxis(glm::degrees(kTurn * static_cast<float>(i)), {0, 1, 0}));
    for (int k = 0; k < kSegments; ++k) {
      auto& segment = platform::SceneObject::Create("Segment", &ring.Transform());
      const platform::Quaternion turn = platform::AngleAxis(36.0f * static_cast<float>(k), {0, 1, 0});
      segment.Transform().SetLocalRotation(turn * platform::Euler({90, 0, 0}));
      segment.AddComponent<platform::MeshRenderer>().mesh = &wedge;
    }
  }
}

// A dot where the ball lands on the top ring (its centre at the bottom of a bounce), looking down.
Decal& MakeDot() {
  auto& obj = platform::SceneObject::Create("InkDot");
  obj.Transform().SetPosition({0, 0, 0});
  obj.Transform().SetLocalEulerAngles({90, 0, 30});
  obj.Transform().SetLocalScale({0.5f, 0.5f, 0.5f});
  auto& decal = obj.AddComponent<Decal>();
  platform::Texture& texture = platform::Texture::Create(64, 64);
  decal.Material = &platform::Material::Create(*platform::Shader::Find("Unlit/Texture"), "Ink");
  decal.Sprite = &platform::Sprite::Create(texture, {0, 0, 64, 64});
  return decal;
}

struct Run {
  Run() {
    clock = std::make_shared<platform::ManualClock>();
    platform::SetClock(clock);
    MakeStack();
  }
  ~Run() {
    platform::EndRun();
    platform::SetClock(nullptr);
  }
  std::shared_ptr<platform::ManualClock> clock;
};

void BM_InkDotDecalOnTheStack(benchmark::State& state) {
  Run run;
  Decal& decal = MakeDot();
  for (auto _ : state) {
    decal.BuildAndSetDirty();
    benchmark::DoNotOptimize(decal.MeshRenderer().mesh->Vertices().data());
  }
  if (decal.MeshRenderer().mesh->Triangles().empty()) state.SkipWithError("the dot covered nothing");
}
constexpr int kRepetitions = 15;

// Interference only ever adds time, so the fastest repetition is the steadiest figure.
double Fastest(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }

void Repeated(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions)->ComputeStatistics("min", Fastest);
}

BENCHMARK(BM_InkDotDecalOnTheStack)->Apply(Repeated);

// The same candidates' triangles, gathered once, clipped and welded by hand.
void BM_ClipAndWeldTheSameTriangles(benchmark::State& state) {
  Run run;
  Decal& decal = MakeDot();
  std::vector<DecalTriangle> candidates;
  const platform::Matrix4 toDecal = decal.Transform().WorldToLocal();
  mq::RidoDevod::MeshUtils::GetTriangles(mq::RidoDevod::DecalUtils::GetAffectedObjects(decal), toDecal,
                                         [&](const DecalTriangle& t) { candidates.push_back(t); });
  std::vector<Vector3> vertices;
  std::vector<int> indices;
  for (auto _ : state) {
    vertices.clear();
    indices.clear();
    for (const DecalTriangle& t : candidates) {
      if (!mq::RidoDevod::FacesDecal(t, decal.MaxAngle)) continue;
      const std::vector<Vector3> poly = mq::RidoDevod::PolygonUtils::Clip({t.V1, t.V2, t.V3});
      std::vector<int> at;
      for (const Vector3& p : poly) {
        int found = -1;
        for (std::size_t i = 0; i < vertices.size() && found < 0; ++i) {
          if (glm::distance(vertices[i], p) < 0.01f) found = static_cast<int>(i);
        }
        if (found < 0) {
          vertices.push_back(p);
          found = static_cast<int>(vertices.size()) - 1;
        }
        at.push_back(found);
      }
      for (std::size_t i = 1; i + 1 < at.size(); ++i) indices.insert(indices.end(), {at[0], at[i], at[i + 1]});
    }
    benchmark::DoNotOptimize(indices.data());
  }
  if (indices.empty()) state.SkipWithError("the dot covered nothing");
}
BENCHMARK(BM_ClipAndWeldTheSameTriangles)->Apply(Repeated);

[[maybe_unused]] const bool g_ratios = [] {
  // The two benchmarks' repetitions run in turns unless the command line says otherwise.
  hrx::bench::DefaultFlag("--benchmark_enable_random_interleaving=true");
  const std::string fastest = "/repeats:" + std::to_string(kRepetitions) + "_min";
  hrx::bench::TimeRatio("one ink dot's decal on the 45-ring stack (fastest of each)",
                        "BM_InkDotDecalOnTheStack" + fastest, "BM_ClipAndWeldTheSameTriangles" + fastest,
                        hrx::bench::AtMost(1.5));
  return true;
}();

}  // namespace
