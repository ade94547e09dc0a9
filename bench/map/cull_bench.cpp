// The map's cull grid moving its viewport over n registered objects (10,000, 100,000 and 1,000,000 at one density,
// on 80-unit cells, with a viewport of 800 x 480), against a plain pass doing the same work: the same callbacks in the
// same order for the same viewport moves, computed by walking plain per-cell arrays of the cells that left the
// range, the interior cells that became fully visible and the border cells, with every object of a border cell
// tested. Before timing, both run the same frames and must report the same sequence of (id, visible) callbacks.
// - BM_CullGrid/<n>/<step> and BM_PlainCells/<n>/<step>: the viewport moves <step> units a frame along a closed
//   diagonal path; time per pass of 400 frames.
// The printed ratios are grid / plain cells for each size and step, promised at most 1.5; the time per frame must
// not grow with n, since the work of a frame lies in the cells at the viewport's edges.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <any>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "map/core/cull_manager.h"
#include "platform/core/run_local.h"
#include "platform/math/math.h"
#include "support/ratios.h"

namespace {

using HRX::Map::CullManager;

constexpr int kCell = 80;
constexpr int kDensityObjects = 100000;  // objects on a map of kDensitySide x kDensitySide
constexpr float kDensitySide = 8000;
constexpr float kViewWidth = 800;
constexpr float kViewHeight = 480;
constexpr int kFramesPerPass = 400;
constexpr int kSizes[] = {10000, 100000, 1000000};
constexpr int kSteps[] = {8, 80};

struct Placed {
  float x, z, radius;
};

// The side of the map that holds `count` objects at the density of every size, in whole cells.
float MapSide(int count) {
  const double side = kDensitySide * std::sqrt(static_cast<double>(count) / kDensityObjects);
  return static_cast<float>(std::max(1.0, std::round(side / kCell)) * kCell);
}

std::vector<Placed> MakeObjects(int count, float side) {
  std::vector<Placed> objects;
  objects.reserve(static_cast<std::size_t>(count));
  std::uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  for (int i = 0; i < count; ++i) objects.push_back({next() * side, next() * side, 1 + next() * 4});
  return objects;
}

// The viewport of frame f: along a diagonal and back, so every frame crosses cells the same way on both sides.
platform::Rect ViewportAt(int frame, float step, float side) {
  const float span = side - 2 * kViewWidth;
  float travel = std::fmod(static_cast<float>(frame) * step, 2 * span);
  if (travel > span) travel = 2 * span - travel;
  return {kViewWidth / 2 + travel, kViewWidth / 2 + travel * 0.6f, kViewWidth, kViewHeight};
}

// What both sides call back: counts the calls and folds (id, visible) into a hash of their order.
struct Calls {
  long count = 0;
  std::uint64_t hash = 0;
  void Add(std::int64_t id, bool visible) {
    ++count;
    hash = hash * 1099511628211ULL + static_cast<std::uint64_t>(id) * 2 + (visible ? 1 : 0);
  }
};

// The grid update of the map's cull manager (threshold 0), written as a plain pass over per-cell arrays.
class PlainCells {
 public:
  struct Object {
    std::int64_t id;
    float x, z, radius;
    bool visible;
    CullManager::VisibilityChangeCallback callback;
    std::any customParam;
  };

  explicit PlainCells(float side) : columns_(static_cast<int>(side) / kCell), cells_(Count(columns_)) {}

  void Add(std::int64_t id, const Placed& p, bool visible, CullManager::VisibilityChangeCallback callback) {
    cells_[Index(CellOf(p.x), CellOf(p.z))].objects.push_back(
        {id, p.x, p.z, p.radius, visible, std::move(callback), {}});
  }

  void Update(const platform::Rect& view) {
    const platform::Rect extended{view.x - kCell, view.y - kCell, view.width + 2 * kCell, view.height + 2 * kCell};
    const Range e = RangeOf(extended);
    const Range v = RangeOf(view);
    const Range l = RangeOf(last_);
    for (int r = std::max(l.r0, 0); r <= std::min(l.r1, columns_ - 1); ++r) {
      for (int c = std::max(l.c0, 0); c <= std::min(l.c1, columns_ - 1); ++c) {
        if (e.Has(c, r)) continue;
        Cell& cell = cells_[Index(c, r)];
        cell.fullyVisible = false;
        for (Object& o : cell.objects) Report(o, false);
      }
    }
    for (int r = std::max(e.r0, 0); r <= std::min(e.r1, columns_ - 1); ++r) {
      for (int c = std::max(e.c0, 0); c <= std::min(e.c1, columns_ - 1); ++c) {
        Cell& cell = cells_[Index(c, r)];
        if (c > v.c0 && c < v.c1 && r > v.r0 && r < v.r1) {
          if (cell.fullyVisible) continue;
          cell.fullyVisible = true;
          for (Object& o : cell.objects) Report(o, true);
          continue;
        }
        cell.fullyVisible = false;
        for (Object& o : cell.objects) {
          const bool visible = Touches(o, view);
          if (visible != o.visible) Report(o, visible);
        }
      }
    }
    last_ = extended;
  }

 private:
  struct Cell {
    std::vector<Object> objects;
    bool fullyVisible = false;
  };
  struct Range {
    int c0, r0, c1, r1;
    bool Has(int c, int r) const { return c >= c0 && c <= c1 && r >= r0 && r <= r1; }
  };

  static std::size_t Count(int columns) {
    return static_cast<std::size_t>(columns) * static_cast<std::size_t>(columns);
  }
  static int CellOf(float at) { return static_cast<int>(std::floor(at / kCell)); }
  std::size_t Index(int c, int r) const {
    return static_cast<std::size_t>(c) + static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_);
  }
  static Range RangeOf(const platform::Rect& rect) {
    return {CellOf(rect.x), CellOf(rect.y), CellOf(rect.x + rect.width), CellOf(rect.y + rect.height)};
  }
  static bool Touches(const Object& o, const platform::Rect& view) {
    const float gx = o.x < view.x ? view.x - o.x : (o.x > view.xMax() ? o.x - view.xMax() : 0);
    const float gz = o.z < view.y ? view.y - o.z : (o.z > view.yMax() ? o.z - view.yMax() : 0);
    return gx * gx + gz * gz <= o.radius * o.radius;
  }
  static void Report(Object& o, bool visible) {
    o.visible = visible;
    o.callback(o.id, o.customParam, visible);
  }

  int columns_;
  std::vector<Cell> cells_;
  platform::Rect last_{};
};

// Both sides over the same objects, each with its own record of the calls.
struct Setup {
  float side;
  Calls gridCalls;
  Calls plainCalls;
  CullManager grid;
  PlainCells plain;

  explicit Setup(int count) : side(MapSide(count)), plain(side) {
    grid.Init({0, 0, 0}, "bench", kCell, side, side, 0, false, false);
    for (const Placed& p : MakeObjects(count, side)) {
      bool visible = false;
      const std::int64_t id = grid.RegisterCircle(
          p.radius, p.x, p.z, [this](std::int64_t id, const std::any&, bool v) { gridCalls.Add(id, v); }, {}, visible);
      plain.Add(id, p, visible, [this](std::int64_t id, const std::any&, bool v) { plainCalls.Add(id, v); });
    }
  }
  ~Setup() { grid.OnDestroy(); }
};

// Runs both over the frames of a few passes; false when their callbacks differ.
bool Agree(Setup& setup, float step) {
  for (int frame = 0; frame < 3 * kFramesPerPass; ++frame) {
    setup.grid.UpdateViewport(ViewportAt(frame, step, setup.side));
    setup.plain.Update(ViewportAt(frame, step, setup.side));
  }
  const bool same = setup.gridCalls.count == setup.plainCalls.count && setup.gridCalls.hash == setup.plainCalls.hash;
  return same && setup.gridCalls.count > 0;
}

template <bool kGrid>
void BM_Cull(benchmark::State& state) {
  const float step = static_cast<float>(state.range(1));
  {
    Setup setup(static_cast<int>(state.range(0)));
    if (!Agree(setup, step)) {
      state.SkipWithError("the plain pass and the cull grid disagree");
    } else {
      Calls& calls = kGrid ? setup.gridCalls : setup.plainCalls;
      const long before = calls.count;
      int frame = 3 * kFramesPerPass;
      for (auto _ : state) {
        for (int i = 0; i < kFramesPerPass; ++i, ++frame) {
          const platform::Rect view = ViewportAt(frame, step, setup.side);
          if constexpr (kGrid) {
            setup.grid.UpdateViewport(view);
          } else {
            setup.plain.Update(view);
          }
        }
        benchmark::ClobberMemory();
      }
      state.counters["callbacks_per_frame"] =
          static_cast<double>(calls.count - before) / static_cast<double>(state.iterations() * kFramesPerPass);
    }
  }
  platform::EndRun();
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"objects", "step"});
  for (int size : kSizes) {
    for (int step : kSteps) b->Args({size, step});
  }
}

BENCHMARK(BM_Cull<true>)->Name("BM_CullGrid")->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Cull<false>)->Name("BM_PlainCells")->Apply(Sizes)->Unit(benchmark::kMicrosecond);

[[maybe_unused]] const bool g_ratios = [] {
  for (int size : kSizes) {
    for (int step : kSteps) {
      const std::string args = "/objects:" + std::to_string(size) + "/step:" + std::to_string(step);
      const std::string what =
          "cull grid / plain cells, " + std::to_string(size) + " objects, " + std::to_string(step) + " units a frame";
      hrx::bench::TimeRatio(what, "BM_CullGrid" + args, "BM_PlainCells" + args, hrx::bench::AtMost(1.5));
    }
  }
  return true;
}();

}  // namespace
