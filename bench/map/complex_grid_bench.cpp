// The complex grid decoration layer moving its viewport over 40,000 objects (100 x 100 cells of 50 m, objects of 20
// to 120 m, so most cover several cells), against a plain loop over only the objects of the cells that enter and
// leave: per-cell arrays of object indices and a count per object, raised for entering cells before it is lowered
// for leaving ones, with the same calls when a count leaves or reaches zero. Before timing both run the same frames
// and must report the same (id, shown) calls.
// - BM_ComplexGridMove and BM_PlainEnterLeave: the viewport (800 x 500) moves 25 m a frame along a closed diagonal
//   path; time per pass of 400 frames.
// The printed ratio is complex grid / plain loop, promised at most 2.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "map/core/model/model_template.h"
#include "map/core/runtime/base_object.h"
#include "map/layers/complex_grid/complex_grid_layer_data.h"
#include "platform/core/run_local.h"
#include "support/ratios.h"

namespace {

using namespace HRX::Map;

constexpr int kCells = 100;
constexpr float kCell = 50;
constexpr float kSide = kCells * kCell;
constexpr int kObjects = 40000;
constexpr float kViewWidth = 800;
constexpr float kViewHeight = 500;
constexpr float kStep = 25;
constexpr int kFramesPerPass = 400;
constexpr int kSizes = 6;  // template sizes 20, 40, ..., 120

platform::Rect ViewportAt(int frame) {
  const float span = kSide - 2 * kViewWidth;
  float travel = std::fmod(static_cast<float>(frame) * kStep, 2 * span);
  if (travel > span) travel = 2 * span - travel;
  return {kViewWidth / 2 + travel, kViewWidth / 2 + travel * 0.6f, kViewWidth, kViewHeight};
}

struct Calls {
  long count = 0;
  std::uint64_t hash = 0;
  // The order of the calls within a move may differ between the two (the grid visits the pieces of the rectangle
  // difference), so the calls are folded in without their order.
  void Add(std::int32_t id, bool shown) {
    ++count;
    std::uint64_t h = static_cast<std::uint64_t>(id) * 2 + (shown ? 1 : 0);
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    hash += h;
  }
};

// The layer's rules written as a plain pass: cells by floor, both corners included; entering cells first.
class PlainEnterLeave {
 public:
  struct Object {
    std::int32_t id;
    int minX, minY, maxX, maxY;
    std::uint16_t count = 0;
  };

  explicit PlainEnterLeave(Calls& calls) : calls_(calls), cells_(kCells * kCells) {}

  void Add(Object object) {
    const int index = static_cast<int>(objects_.size());
    for (int y = std::max(object.minY, 0); y <= std::min(object.maxY, kCells - 1); ++y) {
      for (int x = std::max(object.minX, 0); x <= std::min(object.maxX, kCells - 1); ++x) {
        cells_[static_cast<std::size_t>(x + y * kCells)].push_back(index);
      }
    }
    objects_.push_back(object);
  }

  void Update(const platform::Rect& view) {
    const Range next = RangeOf(view);
    for (int y = next.y0; y <= next.y1; ++y) {
      for (int x = next.x0; x <= next.x1; ++x) {
        if (!last_.Contains(x, y)) Visit(x, y, true);
      }
    }
    for (int y = last_.y0; y <= last_.y1; ++y) {
      for (int x = last_.x0; x <= last_.x1; ++x) {
        if (!next.Contains(x, y)) Visit(x, y, false);
      }
    }
    last_ = next;
  }

 private:
  struct Range {
    int x0 = 1, y0 = 1, x1 = 0, y1 = 0;
    bool Contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
  };
  static Range RangeOf(const platform::Rect& view) {
    const auto cell = [](float v) { return static_cast<int>(std::floor(v / kCell)); };
    return {std::max(cell(view.x), 0), std::max(cell(view.y), 0), std::min(cell(view.xMax()), kCells - 1),
            std::min(cell(view.yMax()), kCells - 1)};
  }
  void Visit(int x, int y, bool enter) {
    for (int index : cells_[static_cast<std::size_t>(x + y * kCells)]) {
      Object& o = objects_[static_cast<std::size_t>(index)];
      const std::uint16_t before = o.count;
      o.count = enter ? before + 1 : before - 1;
      if (before == 0 && o.count != 0) calls_.Add(o.id, true);
      if (before != 0 && o.count == 0) calls_.Add(o.id, false);
    }
  }

  Calls& calls_;
  std::vector<std::vector<int>> cells_;
  std::vector<Object> objects_;
  Range last_;
};

struct Setup {
  Calls gridCalls;
  Calls plainCalls;
  std::vector<std::unique_ptr<ModelTemplate>> templates;
  std::shared_ptr<ComplexGridObjectLayerData> grid;
  PlainEnterLeave plain{plainCalls};

  Setup() {
    const bool adding = BaseObject::sAddObjects;
    BaseObject::sAddObjects = false;
    ModelTemplateLODInfo lodInfo;
    for (int s = 0; s < kSizes; ++s) {
      const float size = 20.0f * static_cast<float>(s + 1);
      templates.push_back(std::make_unique<ModelTemplate>(
          1 + s, "bench/object", platform::Rect{-size / 2, -size / 2, size, size}, false, ModelTemplate::Children{},
          ModelTemplate::ChildTransforms{}, &lodInfo, false));
    }
    const MapLayerDataHeader header(900, "LayerDecoration", kCells, kCells, kCell, kCell, GridType::Rectangle,
                                    {0, 0, 0});
    grid = std::make_shared<ComplexGridObjectLayerData>(
        header, std::make_unique<MapLayerLODConfig>(std::vector<MapLayerLODConfig::LOD>{{}}), false,
        std::vector<ObjectTagSetting>{}, DecorationObjectPlacementSetting{});
    grid->SetObjectActiveStateChangeCallback(
        [this](ComplexGridModelData* object, int) { gridCalls.Add(object->id(), object->IsObjActive()); });
    std::uint32_t seed = 4242;
    const auto next = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < kObjects; ++i) {
      const int s = static_cast<int>(next() * kSizes) % kSizes;
      const platform::Vector3 position{next() * (kSide - 1), 0, next() * (kSide - 1)};
      auto object = std::make_shared<ComplexGridModelData>(10000 + i, 0, position, platform::IdentityQuaternion(),
                                                           platform::Vector3{1, 1, 1}, templates[s].get(), 0, 0, "");
      if (!grid->AddObjectData(object, 0, false)) continue;
      const platform::Rect b = object->GetBounds();
      const platform::RectInt c = grid->GetCoordinateBounds(b);
      plain.Add({object->id(), c.xMin(), c.yMin(), c.xMax(), c.yMax()});
    }
    BaseObject::sAddObjects = adding;
  }
};

bool Agree(Setup& setup) {
  for (int frame = 0; frame < 3 * kFramesPerPass; ++frame) {
    setup.grid->UpdateViewport(ViewportAt(frame), 0);
    setup.plain.Update(ViewportAt(frame));
  }
  return setup.gridCalls.count > 0 && setup.gridCalls.count == setup.plainCalls.count &&
         setup.gridCalls.hash == setup.plainCalls.hash;
}

template <bool kGrid>
void BM_Move(benchmark::State& state) {
  {
    Setup setup;
    if (!Agree(setup)) {
      state.SkipWithError("the plain loop and the complex grid disagree");
    } else {
      Calls& calls = kGrid ? setup.gridCalls : setup.plainCalls;
      const long before = calls.count;
      int frame = 3 * kFramesPerPass;
      for (auto _ : state) {
        for (int i = 0; i < kFramesPerPass; ++i, ++frame) {
          if constexpr (kGrid) {
            setup.grid->UpdateViewport(ViewportAt(frame), 0);
          } else {
            setup.plain.Update(ViewportAt(frame));
          }
        }
        benchmark::ClobberMemory();
      }
      state.counters["calls_per_frame"] =
          static_cast<double>(calls.count - before) / static_cast<double>(state.iterations() * kFramesPerPass);
    }
  }
  platform::EndRun();
}

BENCHMARK(BM_Move<true>)->Name("BM_ComplexGridMove")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Move<false>)->Name("BM_PlainEnterLeave")->Unit(benchmark::kMicrosecond);

// The promises, printed after the runs by the shared main.
[[maybe_unused]] const bool g_ratios = [] {
  hrx::bench::TimeRatio("complex grid viewport move / plain loop over the cells that enter and leave",
                        "BM_ComplexGridMove", "BM_PlainEnterLeave", hrx::bench::AtMost(2));
  return true;
}();

}  // namespace
