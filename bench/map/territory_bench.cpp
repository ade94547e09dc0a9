// The territory outline calculation for 2,000 rectangles of 20 groups on a 7200-unit map with 15-unit cells, against
// a plain breadth-first labelling of the same covered cells that also collects their border edges.
// - BM_TerritoryCalculation: the whole calculation (ownership, effect, classification, outlines) of the table.
// - BM_PlainLabelling: the covered cells marked in a dense grid by group, labelled into 8-connected components of
//   one group breadth-first, and every cell edge whose neighbour lies outside the cell's component collected.
// Each group holds its ground round a home of its own, most rectangles touching others of the group, a few apart;
// neighbouring groups overlap at their edges. A tenth of the rectangles are sources, a twentieth not established
// and a tenth of kind 2. The printed ratio is calculation / labelling, promised at most 3.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <vector>

#include "map/game/territory/territory_calculation.h"
#include "support/ratios.h"

namespace {

using HRX::Map::Territory;
using HRX::Map::TerritoryCalculation;
using HRX::Map::TerritoryTable;

constexpr std::int32_t kMap = 7200;
constexpr std::int32_t kCell = 15;
constexpr int kGroups = 20;
constexpr int kPerGroup = 100;

struct Random {
  std::uint32_t seed = 20261229;
  std::uint32_t Next() {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  }
  std::int32_t In(std::int32_t lo, std::int32_t hi) { return lo + static_cast<std::int32_t>(Next() % (hi - lo + 1)); }
};

TerritoryTable MakeTable() {
  TerritoryCalculation calc(kCell, kCell, 0, kMap);
  TerritoryTable table;
  Random random;
  for (int g = 0; g < kGroups; ++g) {
    // Homes on a 5 x 4 grid over the map; each group spreads up to about 900 units round its home.
    const std::int32_t homeX = 720 + (g % 5) * 1440;
    const std::int32_t homeY = 900 + (g / 5) * 1800;
    const std::int64_t id = 1000 + g;
    std::int32_t x = homeX;
    std::int32_t y = homeY;
    for (int k = 0; k < kPerGroup; ++k) {
      // A walk from rectangle to rectangle keeps most of them touching; every twentieth jumps off on its own.
      if (k % 20 == 19) {
        x = homeX + random.In(-900, 900);
        y = homeY + random.In(-900, 900);
      } else {
        x = std::clamp(x + random.In(-90, 90), homeX - 900, homeX + 900);
        y = std::clamp(y + random.In(-90, 90), homeY - 900, homeY + 900);
      }
      Territory t;
      t.ID = id;
      t.CenterPos = {(x / kCell) * kCell, (y / kCell) * kCell};
      t.Index = t.CenterPos.x + (kMap / kCell) * t.CenterPos.y;
      const std::int32_t size = random.In(3, 10) * kCell * 1000;
      t.Rect = calc.Pos2Rect(t.CenterPos, size, size);
      t.CreateTime = k % 20 == 7 ? 0 : random.In(1, 1000000);
      t.IsSrc = k % 10 == 0;
      t.type = k % 10 == 3 ? 2 : 0;
      table[id][t.Index] = t;
    }
  }
  return table;
}

const TerritoryTable& Table() {
  static const TerritoryTable table = MakeTable();
  return table;
}

// The plain pass: the same covered cells (the clamped regions of every rectangle), labelled and bordered.
std::size_t PlainLabelling(const TerritoryTable& table) {
  constexpr std::int32_t side = kMap / kCell;
  std::vector<std::int64_t> owner(static_cast<std::size_t>(side * side), -1);
  for (const auto& [id, group] : table) {
    for (const auto& [index, t] : group) {
      const std::int32_t x0 = std::max(0, std::min(t.Rect.x, t.Rect.x + t.Rect.width)) / kCell;
      const std::int32_t y0 = std::max(0, std::min(t.Rect.y, t.Rect.y + t.Rect.height)) / kCell;
      const std::int32_t x1 = std::min(kMap, std::max(t.Rect.x, t.Rect.x + t.Rect.width));
      const std::int32_t y1 = std::min(kMap, std::max(t.Rect.y, t.Rect.y + t.Rect.height));
      for (std::int32_t j = y0; j * kCell < y1; ++j) {
        for (std::int32_t i = x0; i * kCell < x1; ++i) owner[static_cast<std::size_t>(j * side + i)] = id;
      }
    }
  }
  std::vector<std::int32_t> label(owner.size(), -1);
  struct Edge {
    std::int32_t cell;
    std::int8_t side;
  };
  std::vector<Edge> edges;
  std::deque<std::int32_t> open;
  std::int32_t labels = 0;
  for (std::int32_t start = 0; start < side * side; ++start) {
    if (owner[static_cast<std::size_t>(start)] < 0 || label[static_cast<std::size_t>(start)] >= 0) continue;
    const std::int64_t id = owner[static_cast<std::size_t>(start)];
    label[static_cast<std::size_t>(start)] = labels;
    open.push_back(start);
    while (!open.empty()) {
      const std::int32_t c = open.front();
      open.pop_front();
      const std::int32_t i = c % side;
      const std::int32_t j = c / side;
      for (int dj = -1; dj <= 1; ++dj) {
        for (int di = -1; di <= 1; ++di) {
          const std::int32_t ni = i + di;
          const std::int32_t nj = j + dj;
          if ((di == 0 && dj == 0) || ni < 0 || nj < 0 || ni >= side || nj >= side) continue;
          const auto n = static_cast<std::size_t>(nj * side + ni);
          if (owner[n] != id || label[n] >= 0) continue;
          label[n] = labels;
          open.push_back(static_cast<std::int32_t>(n));
        }
      }
      const std::int32_t across[4][2] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};
      for (std::int8_t e = 0; e < 4; ++e) {
        const std::int32_t ni = i + across[e][0];
        const std::int32_t nj = j + across[e][1];
        const bool inside = ni >= 0 && nj >= 0 && ni < side && nj < side &&
                            label[static_cast<std::size_t>(nj * side + ni)] == labels &&
                            owner[static_cast<std::size_t>(nj * side + ni)] == id;
        if (!inside) edges.push_back({c, e});
      }
    }
    ++labels;
  }
  return edges.size() + static_cast<std::size_t>(labels);
}

void BM_TerritoryCalculation(benchmark::State& state) {
  const TerritoryTable& table = Table();
  std::size_t loops = 0;
  for (auto _ : state) {
    TerritoryCalculation calc(kCell, kCell, 0, kMap);
    const auto result = calc.Calculate(table);
    loops = 0;
    for (const auto& [type, keys] : result.lines) {
      for (const auto& [key, list] : keys) loops += list.size();
    }
    benchmark::DoNotOptimize(result.cells.size());
    state.counters["cells"] = static_cast<double>(result.cells.size());
    state.counters["effect_pops"] = static_cast<double>(calc.Counts().effectPops);
  }
  state.counters["loops"] = static_cast<double>(loops);
}

void BM_PlainLabelling(benchmark::State& state) {
  const TerritoryTable& table = Table();
  for (auto _ : state) benchmark::DoNotOptimize(PlainLabelling(table));
}

BENCHMARK(BM_TerritoryCalculation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLabelling)->Unit(benchmark::kMillisecond);

// The promises, printed after the runs by the shared main.
[[maybe_unused]] const bool g_ratios = [] {
  hrx::bench::TimeRatio("territory calculation / plain labelling, 2,000 rectangles of 20 groups",
                        "BM_TerritoryCalculation", "BM_PlainLabelling", hrx::bench::AtMost(3));
  return true;
}();

}  // namespace
