// The object layers' quad tree against a scan of every object, each a figure of one run: 100,000 model records
// of 2 to 20 m scattered over a 7,200 m layer, filed in a tree of depth 4 as the layers file them, and a 500 m square
// query moved over the layer. Both test each object's bounds with the layers' closed overlap test and list the hits.
// - BM_QuadTreeIntersection: QuadTree::GetIntersection; time per query.
// - BM_LinearScan: the same test on every object in turn; time per query.
// The printed ratio is tree / scan, promised at most 0.1.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "map/core/model/model_template.h"
#include "map/core/runtime/map_data.h"
#include "map/layers/object/map_object_data.h"
#include "map/layers/object/quad_tree.h"
#include "platform/core/run_local.h"
#include "support/ratios.h"

namespace {

using HRX::Map::CheckQuadTreeObjectVisibility;
using HRX::Map::ModelData;
using HRX::Map::ModelTemplate;
using HRX::Map::QuadTree;
using HRX::Map::QuadTreeIntersectionTest;

constexpr int kObjects = 100000;
constexpr float kLayerSize = 7200;
constexpr float kQuerySize = 500;
constexpr int kQueries = 64;

struct Scene {
  std::vector<std::shared_ptr<ModelTemplate>> templates;
  std::vector<std::unique_ptr<ModelData>> objects;
  std::vector<platform::Rect> queries;
};

// Without a current map nothing registers: the records and templates stand alone.
Scene MakeScene() {
  Scene scene;
  std::uint32_t seed = 2024;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  for (int t = 0; t < 10; ++t) {
    const float size = 2 + 2 * static_cast<float>(t);
    scene.templates.push_back(
        std::make_shared<ModelTemplate>(t + 1, "bench/box", platform::Rect{-size / 2, -size / 2, size, size}, false,
                                        ModelTemplate::Children{}, ModelTemplate::ChildTransforms{}, nullptr, false));
  }
  scene.objects.reserve(kObjects);
  for (int i = 0; i < kObjects; ++i) {
    ModelTemplate* shape = scene.templates[static_cast<std::size_t>(i % 10)].get();
    const platform::Vector3 position{next() * kLayerSize, 0, next() * kLayerSize};
    scene.objects.push_back(std::make_unique<ModelData>(i + 1, 0, position, platform::IdentityQuaternion(),
                                                        platform::Vector3{1, 1, 1}, shape, true));
  }
  for (int q = 0; q < kQueries; ++q) {
    scene.queries.push_back(
        {next() * (kLayerSize - kQuerySize), next() * (kLayerSize - kQuerySize), kQuerySize, kQuerySize});
  }
  return scene;
}

const CheckQuadTreeObjectVisibility kOverlap(&QuadTreeIntersectionTest::IntersectCondition);

void BM_QuadTreeIntersection(benchmark::State& state) {
  Scene scene = MakeScene();
  QuadTree<ModelData> tree(0, 0, kLayerSize, kLayerSize, 4);
  for (auto& object : scene.objects) tree.AddObject(object.get());
  std::vector<ModelData*> hits;
  std::size_t found = 0;
  int q = 0;
  for (auto _ : state) {
    hits.clear();
    tree.GetIntersection(scene.queries[static_cast<std::size_t>(q++ % kQueries)], kOverlap, hits, 1);
    found += hits.size();
    benchmark::DoNotOptimize(hits.data());
  }
  state.counters["hits_per_query"] = static_cast<double>(found) / static_cast<double>(state.iterations());
  scene.objects.clear();
  scene.templates.clear();
  platform::EndRun();
}

void BM_LinearScan(benchmark::State& state) {
  Scene scene = MakeScene();
  std::vector<ModelData*> hits;
  std::size_t found = 0;
  int q = 0;
  for (auto _ : state) {
    hits.clear();
    const platform::Rect& query = scene.queries[static_cast<std::size_t>(q++ % kQueries)];
    for (auto& object : scene.objects) {
      if (!kOverlap.Check(object->GetBounds(), query)) continue;
      hits.push_back(object.get());
      object->visibilityValue += 1;
    }
    found += hits.size();
    benchmark::DoNotOptimize(hits.data());
  }
  state.counters["hits_per_query"] = static_cast<double>(found) / static_cast<double>(state.iterations());
  scene.objects.clear();
  scene.templates.clear();
  platform::EndRun();
}

BENCHMARK(BM_QuadTreeIntersection)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LinearScan)->Unit(benchmark::kMicrosecond);

// The promises, printed after the runs by the shared main.
[[maybe_unused]] const bool g_ratios = [] {
  hrx::bench::TimeRatio("quad tree query of a 500 m square among 100,000 objects", "BM_QuadTreeIntersection",
                        "BM_LinearScan", hrx::bench::AtMost(0.1));
  return true;
}();

}  // namespace
