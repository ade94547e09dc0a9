// The map's cull grid moving its viewport over 100,000 registered objects, against the least work a move needs:
// visiting only the objects of the cells that entered or left the viewport and calling their callbacks, with no
// per-object test at all. Both run the same path of frames over the same objects on 80-unit cells of an
// 8,000 x 8,000 map, with a viewport of 800 x 480:
// - BM_CullGrid/<step> and BM_ChangedCellsOnly/<step>: the viewport moves <step> units a frame along a closed
//   diagonal path; time per frame.
// The printed ratios are grid / changed cells for each step, promised at most 2.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "map/core/cull_manager.h"
#include "platform/core/run_local.h"
#include "platform/math/math.h"
#include "support/ratio_reporter.h"

namespace {

using HRX::Map::CullManager;

constexpr int kObjects = 100000;
constexpr int kCell = 80;
constexpr float kMapSize = 8000;
constexpr float kViewWidth = 800;
constexpr float kViewHeight = 480;
constexpr int kFramesPerPass = 400;

struct Placed {
  float x, z, radius;
};

std::vector<Placed> MakeObjects() {
  std::vector<Placed> objects;
  objects.reserve(kObjects);
  std::uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  for (int i = 0; i < kObjects; ++i) objects.push_back({next() * kMapSize, next() * kMapSize, 1 + next() * 4});
  return objects;
}

// The viewport of frame f: along a diagonal and back, so every frame crosses cells the same way on both sides.
platform::Rect ViewportAt(int frame, float step) {
  const float span = kMapSize - 2 * kViewWidth;
  float travel = std::fmod(static_cast<float>(frame) * step, 2 * span);
  if (travel > span) travel = 2 * span - travel;
  return {kViewWidth / 2 + travel, kViewWidth / 2 + travel * 0.6f, kViewWidth, kViewHeight};
}

void BM_CullGrid(benchmark::State& state) {
  const float step = static_cast<float>(state.range(0));
  const std::vector<Placed> objects = MakeObjects();
  long calls = 0;
  {
    CullManager cull;
    cull.Init({0, 0, 0}, "bench", kCell, kMapSize, kMapSize, 0, false, false);
    const auto callback = [&calls](std::int64_t, const std::any&, bool) { ++calls; };
    bool visible = false;
    for (const Placed& p : objects) cull.RegisterCircle(p.radius, p.x, p.z, callback, {}, visible);
    int frame = 0;
    cull.UpdateViewport(ViewportAt(frame, step));
    for (auto _ : state) {
      for (int i = 0; i < kFramesPerPass; ++i) cull.UpdateViewport(ViewportAt(++frame, step));
    }
    cull.OnDestroy();
  }
  benchmark::DoNotOptimize(calls);
  state.counters["callbacks_per_frame"] =
      static_cast<double>(calls) / static_cast<double>(state.iterations() * kFramesPerPass);
  platform::EndRun();
}

// Objects filed per cell as plain values; a move switches exactly the cells that entered or left the viewport.
void BM_ChangedCellsOnly(benchmark::State& state) {
  const float step = static_cast<float>(state.range(0));
  const std::vector<Placed> objects = MakeObjects();
  struct Object {
    std::int64_t id;
    bool visible;
  };
  constexpr int columns = static_cast<int>(kMapSize) / kCell;
  std::vector<std::vector<Object>> cells(static_cast<std::size_t>(columns * columns));
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const int c = static_cast<int>(objects[i].x) / kCell;
    const int r = static_cast<int>(objects[i].z) / kCell;
    cells[static_cast<std::size_t>(c + r * columns)].push_back({static_cast<std::int64_t>(i + 1), false});
  }
  long calls = 0;
  const auto callback = [&calls](std::int64_t, bool) { ++calls; };
  struct Range {
    int c0, r0, c1, r1;
    bool Has(int c, int r) const { return c >= c0 && c <= c1 && r >= r0 && r <= r1; }
  };
  const auto rangeOf = [](const platform::Rect& v) {
    const auto cell = [](float at) { return std::clamp(static_cast<int>(at) / kCell, 0, columns - 1); };
    return Range{cell(v.x), cell(v.y), cell(v.xMax()), cell(v.yMax())};
  };
  const auto switchCells = [&](const Range& from, const Range& without, bool visible) {
    for (int r = from.r0; r <= from.r1; ++r) {
      for (int c = from.c0; c <= from.c1; ++c) {
        if (without.Has(c, r)) continue;
        for (Object& o : cells[static_cast<std::size_t>(c + r * columns)]) {
          o.visible = visible;
          callback(o.id, visible);
        }
      }
    }
  };
  int frame = 0;
  Range last{0, 0, -1, -1};
  const Range first = rangeOf(ViewportAt(frame, step));
  switchCells(first, last, true);
  last = first;
  for (auto _ : state) {
    for (int i = 0; i < kFramesPerPass; ++i) {
      const Range now = rangeOf(ViewportAt(++frame, step));
      switchCells(last, now, false);
      switchCells(now, last, true);
      last = now;
    }
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(calls);
  state.counters["callbacks_per_frame"] =
      static_cast<double>(calls) / static_cast<double>(state.iterations() * kFramesPerPass);
}

BENCHMARK(BM_CullGrid)->Arg(8)->Arg(80)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChangedCellsOnly)->Arg(8)->Arg(80)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  hrx::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("cull grid, 8 units a frame", "BM_CullGrid/8", "BM_ChangedCellsOnly/8", "at most 2");
  reporter.PrintRatio("cull grid, one cell a frame", "BM_CullGrid/80", "BM_ChangedCellsOnly/80", "at most 2");
  benchmark::Shutdown();
  return 0;
}
