// The fog of war's viewport move against the least a move must do, each a figure of one run: a fog of 1,000 x 1,000
// tiles of 10 m with 5,000 clearings scattered over it (so its rectangles are many and small), and a viewport of
// 300 m sliding one tile at a time to and fro along x.
// - BM_FogViewportMove: SplitFogLayerData::UpdateViewport; time per move.
// - BM_EdgeTilesOnly: for the same moves, a loop over only the tiles that enter and leave the viewport's tile range,
//   reading each tile's value and telling a listener, as the view would be told; time per move.
// The printed ratio is move / edge loop, promised at most 2.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "map/layers/fog/split_fog_layer_data.h"
#include "platform/core/run_local.h"
#include "support/ratios.h"

namespace {

using HRX::Map::FogRect;
using HRX::Map::Rect2D;
using HRX::Map::SplitFogLayerData;

constexpr int kTiles = 1000;
constexpr float kTile = 10;
constexpr int kClearings = 5000;
constexpr float kView = 300;
constexpr int kSteps = 300;  // tiles one way before turning back

// Without a current map nothing registers: the fog stands alone.
std::unique_ptr<SplitFogLayerData> MakeFog(std::size_t& told) {
  const HRX::Map::MapLayerDataHeader header(1, "fog", kTiles, kTiles, kTile, kTile, HRX::Map::GridType::Rectangle,
                                            {0, 0, 0});
  auto fog = std::make_unique<SplitFogLayerData>(header, nullptr, nullptr, std::vector<std::string>{}, 5, "", "",
                                                 "_FogMaskTex");
  std::uint32_t seed = 2029;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>(seed >> 8) % (kTiles - 2) + 1;
  };
  for (int i = 0; i < kClearings; ++i) fog->PopTiles({kTile * next(), 0, kTile * next()});
  fog->SetCallbacks([&told](int, int, bool) { ++told; }, [&told](const std::shared_ptr<FogRect>&, bool) { ++told; }, {},
                    {}, {}, {}, {}, {}, {}, {});
  return fog;
}

// The viewport of move i: a triangle wave along x from the middle of the fog.
platform::Rect ViewOf(std::int64_t i) {
  const std::int64_t phase = i % (2 * kSteps);
  const std::int64_t step = phase < kSteps ? phase : 2 * kSteps - phase;
  return {3000 + kTile * static_cast<float>(step) + 1, 4000 + 1, kView, kView};
}

void BM_FogViewportMove(benchmark::State& state) {
  std::size_t told = 0;
  auto fog = MakeFog(told);
  fog->UpdateViewport(ViewOf(0), 0.5f);
  std::int64_t i = 1;
  for (auto _ : state) {
    fog->UpdateViewport(ViewOf(i++), 0.5f);
    benchmark::DoNotOptimize(told);
  }
  state.counters["told_per_move"] = static_cast<double>(told) / static_cast<double>(state.iterations());
  state.counters["shown_rects"] = static_cast<double>(fog->visibleRectFogs().size());
  state.counters["rects"] = static_cast<double>(fog->rectFogs().size());
  fog.reset();
  platform::EndRun();
}

void BM_EdgeTilesOnly(benchmark::State& state) {
  std::size_t told = 0;
  auto fog = MakeFog(told);
  const auto tell = [&told](int, int, bool) { ++told; };
  Rect2D last = fog->GetViewRect(ViewOf(0));
  std::int64_t i = 1;
  for (auto _ : state) {
    const Rect2D now = fog->GetViewRect(ViewOf(i++));
    // One column enters and one leaves: the columns of either range that the other lacks.
    for (int x = now.minX; x <= now.maxX; ++x) {
      const bool entered = x < last.minX || x > last.maxX;
      for (int y = now.minY; entered && y <= now.maxY; ++y) {
        if (fog->GetTileType(x, y) > 0) tell(x, y, true);
      }
    }
    for (int x = last.minX; x <= last.maxX; ++x) {
      const bool left = x < now.minX || x > now.maxX;
      for (int y = last.minY; left && y <= last.maxY; ++y) {
        if (fog->GetTileType(x, y) > 0) tell(x, y, false);
      }
    }
    last = now;
    benchmark::DoNotOptimize(told);
  }
  state.counters["told_per_move"] = static_cast<double>(told) / static_cast<double>(state.iterations());
  fog.reset();
  platform::EndRun();
}

BENCHMARK(BM_FogViewportMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EdgeTilesOnly)->Unit(benchmark::kMicrosecond);

// The promises, printed after the runs by the shared main.
[[maybe_unused]] const bool g_ratios = [] {
  hrx::bench::TimeRatio("fog viewport move over 1,000 x 1,000 tiles", "BM_FogViewportMove", "BM_EdgeTilesOnly",
                        hrx::bench::AtMost(2));
  return true;
}();

}  // namespace
