// Route search plus smoothing on a 10,000-triangle mesh against Detour's findPath and findStraightPath on the same
// triangles and the same 1,000 queries. The mesh is a grid of 10-unit cells with walls of removed cells, so routes
// bend around obstacles; every query starts and ends inside a cell. Detour is given its start and end polygons
// beforehand, while the navigation's Route locates its own: the comparison leans against the navigation.
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "map/core/nav/navi_mgr.h"
#include "platform/core/console.h"
#include "support/ratios.h"

namespace {

using namespace HRX::Map;

// Detour's input below holds vertex and triangle numbers in 16 bits with 0xffff as "none". At most
// 81 * 71 = 5,751 corners and 10,000 triangles fit; a much larger grid would not.
constexpr int kColumns = 80;
constexpr int kRows = 70;
constexpr int kRemoved = 600;  // leaves 5,000 cells, 10,000 triangles
constexpr int kCellSize = 10;  // world units
constexpr int kQueries = 1000;

struct Scene {
  std::vector<Coord> vertices;  // coordinate units
  std::vector<std::int32_t> triangles;
  std::vector<std::pair<Coord, Coord>> queries;
  std::unique_ptr<NaviMgr> navi;
  dtNavMesh* detour = nullptr;
  dtNavMeshQuery* query = nullptr;
  // Runs parallel to queries: entry q holds the start and end polygons of query q.
  std::vector<std::pair<dtPolyRef, dtPolyRef>> detourEnds;
};

// The scene is built on the first call and shared by both benchmarks, which fetch it before their
// loops, so the build is not timed.
Scene& GetScene() {
  static Scene scene = [] {
    Scene s;
    // The fixed seed gives the same walls on every run, because the standard fixes this
    // generator's output.
    std::mt19937 random(20261228);
    std::vector<bool> open(kColumns * kRows, true);
    int removed = 0;
    // Walls are 4 to 15 cells long and may cross. Only a cell that was still open counts, and the
    // last wall is cut short, so exactly kRemoved cells go. A horizontal wall from column 78 takes
    // 78 and 79, then stops at the edge.
    while (removed < kRemoved) {
      int x = static_cast<int>(random() % kColumns);
      int z = static_cast<int>(random() % kRows);
      const bool horizontal = random() % 2 == 0;
      const int length = 4 + static_cast<int>(random() % 12);
      for (int i = 0; i < length && removed < kRemoved; ++i) {
        if (x >= kColumns || z >= kRows) break;
        if (open[static_cast<std::size_t>(z * kColumns + x)]) {
          open[static_cast<std::size_t>(z * kColumns + x)] = false;
          ++removed;
        }
        (horizontal ? x : z) += 1;
      }
    }
    // A corner gets its index on first use and neighbouring cells reuse it. The edge matching for
    // Detour relies on this, since it compares indices, not positions.
    std::map<std::pair<int, int>, std::int32_t> ids;
    auto vertex = [&](int x, int z) {
      const auto [it, added] = ids.try_emplace({x, z}, static_cast<std::int32_t>(s.vertices.size()));
      if (added) s.vertices.push_back({x * kCellSize * 1000, z * kCellSize * 1000});
      return it->second;
    };
    std::vector<std::pair<int, int>> cells;
    for (int z = 0; z < kRows; ++z) {
      for (int x = 0; x < kColumns; ++x) {
        if (!open[static_cast<std::size_t>(z * kColumns + x)]) continue;
        cells.emplace_back(x, z);
        // Both triangles share the diagonal a-d and wind the same way. The first open cell numbers
        // its corners 0, 1, 2, 3, which gives triangles 0 2 1 and 0 3 2.
        const std::int32_t a = vertex(x, z), b = vertex(x + 1, z), d = vertex(x + 1, z + 1), e = vertex(x, z + 1);
        s.triangles.insert(s.triangles.end(), {a, d, b, a, e, d});
      }
    }
    // The margin keeps points a tenth of a cell from its sides: in column 3, x lies between 31,000
    // and 39,000 coordinate units.
    std::uniform_real_distribution<double> inside(0.1, 0.9);
    for (int q = 0; q < kQueries; ++q) {
      auto point = [&] {
        const auto [x, z] = cells[random() % cells.size()];
        return Coord{static_cast<std::int32_t>((x + inside(random)) * kCellSize * 1000),
                     static_cast<std::int32_t>((z + inside(random)) * kCellSize * 1000)};
      };
      const Coord a = point();
      s.queries.emplace_back(a, point());
    }

    MeshCfg cfg;
    // Copies, because the configuration is moved into the navigation while the Detour part below
    // still reads the scene's own arrays.
    cfg.Vertices = s.vertices;
    cfg.Triangles = s.triangles;
    cfg.Validate();
    s.navi = NaviMgr::Create(kColumns * kCellSize * 1000, kRows * kCellSize * 1000, std::move(cfg));

    // The same triangles for Detour: one tile, vertices quantised to whole world units, y up.
    const int triangleCount = static_cast<int>(s.triangles.size() / 3);
    std::vector<unsigned short> verts;
    for (const Coord& v : s.vertices) {
      verts.insert(verts.end(), {static_cast<unsigned short>(v.X / 1000), 0, static_cast<unsigned short>(v.Z / 1000)});
    }
    // The key puts the smaller index first, so both directions of an edge meet. The first triangle
    // is remembered and the second links both: for triangles 0 2 1 and 0 3 2, edge 0-2 is side 0
    // of triangle 0 and side 2 of triangle 1, so polys[11] = 0 and polys[3] = 1.
    std::map<std::pair<int, int>, std::pair<int, int>> edgeOwners;  // edge to (triangle, side)
    // Six entries per triangle: three vertices, then the neighbour across each side. A side left
    // at 0xffff is a border, which is how removed cells become walls.
    std::vector<unsigned short> polys(static_cast<std::size_t>(triangleCount) * 6, 0xffff);
    for (int t = 0; t < triangleCount; ++t) {
      for (int j = 0; j < 3; ++j) {
        const int v0 = s.triangles[static_cast<std::size_t>(t * 3 + j)];
        const int v1 = s.triangles[static_cast<std::size_t>(t * 3 + (j + 1) % 3)];
        polys[static_cast<std::size_t>(t * 6 + j)] = static_cast<unsigned short>(v0);
        const std::pair<int, int> key{std::min(v0, v1), std::max(v0, v1)};
        if (const auto it = edgeOwners.find(key); it != edgeOwners.end()) {
          const auto [other, side] = it->second;
          polys[static_cast<std::size_t>(t * 6 + 3 + j)] = static_cast<unsigned short>(other);
          polys[static_cast<std::size_t>(other * 6 + 3 + side)] = static_cast<unsigned short>(t);
        } else {
          edgeOwners[key] = {t, j};
        }
      }
    }
    // The default query filter passes only polygons with some flag bit set, so zero here would
    // close the whole mesh.
    std::vector<unsigned short> flags(static_cast<std::size_t>(triangleCount), 1);
    std::vector<unsigned char> areas(static_cast<std::size_t>(triangleCount), 0);
    dtNavMeshCreateParams params{};
    params.verts = verts.data();
    params.vertCount = static_cast<int>(s.vertices.size());
    params.polys = polys.data();
    params.polyFlags = flags.data();
    params.polyAreas = areas.data();
    params.polyCount = triangleCount;
    params.nvp = 3;
    params.walkableHeight = 2;
    params.walkableRadius = 0;
    params.walkableClimb = 1;
    params.bmin[0] = 0, params.bmin[1] = 0, params.bmin[2] = 0;
    params.bmax[0] = kColumns * kCellSize, params.bmax[1] = 1, params.bmax[2] = kRows * kCellSize;
    params.cs = 1;
    params.ch = 1;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) std::abort();
    s.detour = dtAllocNavMesh();
    // DT_TILE_FREE_DATA hands the data block to the mesh, so it is not freed here.
    if (dtStatusFailed(s.detour->init(data, dataSize, DT_TILE_FREE_DATA))) std::abort();
    s.query = dtAllocNavMeshQuery();
    if (dtStatusFailed(s.query->init(s.detour, 65535))) std::abort();
    dtQueryFilter filter;
    // Half sizes of the search box. Query points keep one unit from their cell's sides, so this
    // small box cannot reach another cell.
    const float extents[3] = {0.01f, 1, 0.01f};
    for (const auto& [a, b] : s.queries) {
      const float pa[3] = {a.X / 1000.0f, 0, a.Z / 1000.0f};
      const float pb[3] = {b.X / 1000.0f, 0, b.Z / 1000.0f};
      dtPolyRef ra = 0, rb = 0;
      s.query->findNearestPoly(pa, extents, &filter, &ra, nullptr);
      s.query->findNearestPoly(pb, extents, &filter, &rb, nullptr);
      s.detourEnds.emplace_back(ra, rb);
    }
    return s;
  }();
  return scene;
}

struct Totals {
  int found = 0;
  double length = 0;  // world units
};

// An empty route counts as not found. Lengths add up in coordinate units and are turned into world
// units once, at the end.
Totals RunNavigation(Scene& s) {
  Totals totals;
  for (const auto& [a, b] : s.queries) {
    const auto& route = s.navi->Route(a, b);
    benchmark::DoNotOptimize(route.data());
    if (route.empty()) continue;
    ++totals.found;
    for (std::size_t i = 1; i < route.size(); ++i)
      totals.length += GeoUtils::CalDstCoordToCoord(route[i - 1], route[i]);
  }
  totals.length /= 1000;
  return totals;
}

Totals RunDetour(Scene& s) {
  static dtQueryFilter filter;
  // The buffers are static so that repeated runs do not pay for allocating them. A route of more
  // than 4,096 polygons would be cut before its goal and then skipped as partial.
  static std::vector<dtPolyRef> path(4096);
  static std::vector<float> straight(3 * 512);
  Totals totals;
  for (std::size_t q = 0; q < s.queries.size(); ++q) {
    const auto [a, b] = s.queries[q];
    const auto [ra, rb] = s.detourEnds[q];
    const float pa[3] = {a.X / 1000.0f, 0, a.Z / 1000.0f};
    const float pb[3] = {b.X / 1000.0f, 0, b.Z / 1000.0f};
    int pathCount = 0;
    s.query->findPath(ra, rb, pa, pb, &filter, path.data(), &pathCount, static_cast<int>(path.size()));
    // A partial path ends short of the goal: it is no route.
    if (pathCount == 0 || path[static_cast<std::size_t>(pathCount - 1)] != rb) continue;
    int straightCount = 0;
    s.query->findStraightPath(pa, pb, path.data(), pathCount, straight.data(), nullptr, nullptr, &straightCount, 512);
    benchmark::DoNotOptimize(straight.data());
    ++totals.found;
    // Height is left out of the length because the mesh is flat.
    for (int i = 1; i < straightCount; ++i) {
      const float* p = &straight[static_cast<std::size_t>(i - 1) * 3];
      const float* n = &straight[static_cast<std::size_t>(i) * 3];
      totals.length += std::hypot(n[0] - p[0], n[2] - p[2]);
    }
  }
  return totals;
}

// One iteration answers all the queries, so milliseconds per iteration read as microseconds per
// route. The counters come from the last iteration and let the two searches' results be compared.
void BM_NavigationRoute1000(benchmark::State& state) {
  Scene& s = GetScene();
  Totals totals;
  for (auto _ : state) totals = RunNavigation(s);
  state.counters["found"] = totals.found;
  state.counters["mean_length"] = totals.found ? totals.length / totals.found : 0;
}

void BM_DetourPathAndStraightPath1000(benchmark::State& state) {
  Scene& s = GetScene();
  Totals totals;
  for (auto _ : state) totals = RunDetour(s);
  state.counters["found"] = totals.found;
  state.counters["mean_length"] = totals.found ? totals.length / totals.found : 0;
}

BENCHMARK(BM_NavigationRoute1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetourPathAndStraightPath1000)->Unit(benchmark::kMillisecond);

// The promises, printed after the runs by the shared main.
[[maybe_unused]] const bool g_ratios = [] {
  hrx::bench::BeforeRuns([] {
    platform::Console::SetEcho(false);
    return true;
  });
  // The two names must match the registered benchmarks. The bound is the first time over the
  // second: 15 ms against 10 ms just meets 1.5.
  hrx::bench::TimeRatio("route search and smoothing", "BM_NavigationRoute1000", "BM_DetourPathAndStraightPath1000",
                        hrx::bench::AtMost(1.5));
  return true;
}();

}  // namespace
