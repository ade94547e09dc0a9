// The navigation's plane geometry, mesh build, file forms and route search, on meshes small enough to check by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "fake_resources.h"
#include "map/core/map_resource_mgr.h"
#include "map/core/nav/navi_mgr.h"
#include "nav_fixtures.h"
#include "platform/core/console.h"
#include "platform/core/error.h"
#include "support/client_test.h"

namespace {

using namespace HRX::Map;
using hrx::test::BinaryMesh;
using hrx::test::Cell;
using hrx::test::MakeCellMesh;

Coord W(double x, double z) { return {static_cast<std::int32_t>(x * 1000), static_cast<std::int32_t>(z * 1000)}; }

std::unique_ptr<NaviMgr> Build(MeshCfg cfg, std::int32_t size = 1'000'000) {
  return NaviMgr::Create(size, size, std::move(cfg));
}

// ---- Plane geometry ----

TEST(NavGeometry, CrossingPointLiesOnBothSegments) {
  struct Case {
    Coord p0, p1, u0, u1;
    bool exist;
    Coord at;
  };
  const Case cases[] = {
      {{0, 0}, {10, 10}, {0, 10}, {10, 0}, true, {5, 5}},             // u0 apart from p0: the sign of t matters
      {{0, 0}, {4000, 0}, {4000, -10}, {4000, 10}, true, {4000, 0}},  // touching at an end point
      {{0, 0}, {10, 0}, {5, 0}, {20, 0}, false, {0, 0}},              // collinear and overlapping: parallel
      {{0, 0}, {10, 0}, {0, 5}, {10, 5}, false, {0, 0}},              // parallel
      {{0, 0}, {10, 10}, {20, 0}, {30, -10}, false, {0, 0}},          // boxes apart
      // p0 lies on the line through u but beyond its end: the lines meet off the segment u.
      {{12000, 0}, {5000, 5000}, {0, 0}, {10000, 0}, false, {0, 0}},
      // p1 ends on u; in doubles t comes out a little above 1 and the touch would be lost.
      {{33376232, 95140312}, {11322233, -34751469}, {22891204, -24265059}, {-58091593, -97669929}, true,
       {11322233, -34751469}},
      // Products of these differences do not fit 32 bits.
      {{-1'000'000'000, -1'000'000'000},
       {1'000'000'000, 1'000'000'000},
       {-1'000'000'000, 1'000'000'000},
       {1'000'000'000, -1'000'000'000},
       true,
       {0, 0}},
  };
  for (const Case& c : cases) {
    bool exist = !c.exist;
    const Coord at = GeoUtils::GetCrossCoord(c.p0, c.p1, c.u0, c.u1, exist);
    EXPECT_EQ(exist, c.exist) << c.p0.X << "," << c.p0.Z << " -> " << c.u0.X << "," << c.u0.Z;
    EXPECT_EQ(at, c.at) << c.p0.X << "," << c.p0.Z << " -> " << c.u0.X << "," << c.u0.Z;
  }
}

TEST(NavGeometry, TurningPointsAndMidpoints) {
  EXPECT_EQ(GeoUtils::TruncEdge({0, 0}, {3000, 4000}), (Coord{600, 800}));
  EXPECT_EQ(GeoUtils::TruncEdge({0, 0}, {300, 400}), (Coord{600, 800}));  // beyond a short edge's end
  EXPECT_EQ(GeoUtils::TruncEdge({7, 7}, {7, 7}), (Coord{7, 7}));
  EXPECT_EQ(GeoUtils::CalMidCoord({-1, 0}, {0, 0}), (Coord{0, 0}));
  EXPECT_EQ(GeoUtils::Vector3ToCoord({1.9999f, 5, -2.5f}), (Coord{1999, -2500}));
}

TEST(NavGeometry, CoordInsideTriangleIncludesEdgesAndVertices) {
  const std::vector<Vertice> table{{0, {0, 0}}, {1, {0, 1000}}, {2, {1000, 0}}};
  const Triangle t(0, 0, 1, 2, 0, table.data());
  EXPECT_TRUE(t.IsCoordInside({0, 1000}));   // vertex
  EXPECT_TRUE(t.IsCoordInside({500, 500}));  // middle of an edge
  EXPECT_TRUE(t.IsCoordInside({100, 100}));
  EXPECT_FALSE(t.IsCoordInside({0, 1500}));  // on the extension of an edge beyond a vertex
  EXPECT_FALSE(t.IsCoordInside({600, 600}));
}

// ---- Mesh build ----

TEST(NavMesh, TwoTrianglesShareOneEdge) {
  const auto navi = Build(MakeCellMesh({{0, 0}}));
  const Mesh& mesh = navi->mesh();
  ASSERT_EQ(mesh.edges().size(), 3u);
  const Edge& shared = mesh.edges()[2];
  EXPECT_EQ(shared.GetAdjacentTriangleCount(), 2);
  // The diagonal (0, 0)-(10, 10): one world unit inside from each end.
  EXPECT_EQ(shared.Inflect0.coord, (Coord{707, 707}));
  EXPECT_EQ(shared.Inflect1.coord, (Coord{9293, 9293}));
  for (const Triangle& t : mesh.triangles()) {
    int borders = 0;
    for (int i = 0; i < 3; ++i) {
      if (t.GetEdgeID(i) == 2) continue;
      EXPECT_GE(t.GetEdgeID(i), 3);
      ++borders;
    }
    EXPECT_EQ(borders, 2);
  }
}

TEST(NavMesh, SingleTriangleKeepsTheVirtualPlaces) {
  MeshCfg cfg;
  cfg.Vertices = {{0, 0}, {0, 1000}, {1000, 0}};
  cfg.Triangles = {0, 1, 2};
  const auto navi = Build(std::move(cfg));
  EXPECT_EQ(navi->mesh().edges().size(), 2u);
  for (int i = 0; i < 3; ++i) EXPECT_GE(navi->mesh().triangles()[0].GetEdgeID(i), 2);
}

TEST(NavMesh, EachMeshReadsItsOwnVerticesWhileTheLatestIsPublishedProcessWide) {
  const auto first = Build(MakeCellMesh({{0, 0}, {1, 0}, {1, 1}}));
  EXPECT_EQ(Mesh::currentMeshVertices().get(), &first->mesh().vertices());
  // A later mesh with other vertices at the same indices.
  const auto second = Build(MakeCellMesh({{5, 5}, {6, 5}}));
  ASSERT_EQ(Mesh::currentMeshVertices().get(), &second->mesh().vertices());
  EXPECT_EQ(first->Route(W(2, 5), W(15, 18)), (std::vector<Coord>{W(2, 5), W(10, 9), W(11, 10), W(15, 18)}));
  EXPECT_EQ(first->GetPolygonIndex(W(55, 55), nullptr), Const::StubIndex);
  EXPECT_NE(second->GetPolygonIndex(W(55, 55), nullptr), Const::StubIndex);
}

TEST(NavMesh, PointLocationTakesTheFirstInsertedTriangle) {
  const auto navi = Build(MakeCellMesh({{0, 0}, {1, 0}}));
  // On the diagonal of cell 0, shared by triangles 0 and 1.
  EXPECT_EQ(navi->GetPolygonIndex(W(5, 5), nullptr), 0);
  // On the edge between the cells, shared by triangles 0 and 3.
  EXPECT_EQ(navi->GetPolygonIndex(W(10, 5), nullptr), 0);
  EXPECT_EQ(navi->GetPolygonIndex(W(15, 8), nullptr), 3);
  EXPECT_EQ(navi->GetPolygonIndex({-1, 5000}, nullptr), Const::StubIndex);
  EXPECT_EQ(navi->GetPolygonIndex(W(25, 5), nullptr), Const::StubIndex);
  EXPECT_EQ(navi->mesh().polygonGrid().RetrieveByCoord(W(10, 5), navi->mesh().triangles()),
            (std::vector<std::int32_t>{0, 3}));
}

// ---- File forms ----

class NavMeshFileTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    MapModuleResourceMgr::SetResourceManagerImpl(&resources);
    listener = platform::Console::Subscribe([this](const platform::ConsoleEntry& e) {
      if (e.type == platform::LogType::kError) errors.push_back(e.message);
    });
  }
  void TearDown() override {
    platform::Console::Unsubscribe(listener);
    MapModuleResourceMgr::SetResourceManagerImpl(nullptr);
    ClientTest::TearDown();
  }

  hrx::test::FakeMapResources resources;
  std::vector<std::string> errors;
  std::uint64_t listener = 0;
};

TEST_F(NavMeshFileTest, ReadsTheBinaryFormWrittenOutByHand) {
  const platform::Bytes bytes{
      0,    0, 0, 0,                                          // ignored
      3,    0, 0, 0,                                          // version
      3,    0, 0, 0, 0,    0, 0, 0, 1,  0, 0, 0, 2, 0, 0, 0,  // three indices
      3,    0, 0, 0,                                          // three vertices
      0,    0, 0, 0, 0,    0, 0, 0,                           // (0, 0)
      0,    0, 0, 0, 0xE8, 3, 0, 0,                           // (0, 1000)
      0xE8, 3, 0, 0, 0,    0, 0, 0,                           // (1000, 0)
      7,    0,                                                // type of triangle 0
      2,    0, 0, 0, 0,    1, 7, 0, 0,                        // settings: absent, (7, not walkable)
      1,    0, 0, 0, 0,    0, 0, 0, 42, 0, 0, 0,              // one region: last triangle 0, id 42
  };
  resources.files["m/NavMesh1.bytes"] = bytes;
  const auto cfg = MeshCfg::CreateMeshCfg("m/NavMesh1.bytes", {10, 10});
  ASSERT_TRUE(cfg);
  EXPECT_EQ(cfg->ID, 1);
  EXPECT_EQ(cfg->Vertices, (std::vector<Coord>{{0, 0}, {0, 1000}, {1000, 0}}));
  EXPECT_EQ(cfg->Triangles, (std::vector<std::int32_t>{0, 1, 2}));
  EXPECT_EQ(cfg->TriangleTypes, (std::vector<std::uint16_t>{7}));
  ASSERT_TRUE(cfg->DefaultTypeSettings);
  ASSERT_EQ(cfg->DefaultTypeSettings->size(), 2u);
  EXPECT_FALSE((*cfg->DefaultTypeSettings)[0]);
  EXPECT_EQ((*cfg->DefaultTypeSettings)[1]->typeID, 7);
  EXPECT_FALSE((*cfg->DefaultTypeSettings)[1]->walkable);
  ASSERT_EQ(cfg->NavMeshRegions.size(), 1u);
  EXPECT_EQ(cfg->NavMeshRegions[0]->regionID, 42);
  EXPECT_TRUE(cfg->NavMeshRegions[0]->quadTree.IsTriangleIntersectedWithPoint(0.2f, 0.2f));
  EXPECT_EQ(resources.unloads, (std::vector<std::string>{"m/NavMesh1.bytes"}));
  EXPECT_TRUE(errors.empty());
}

TEST_F(NavMeshFileTest, VersionOneHasNoTypesSettingsOrRegions) {
  BinaryMesh file{.version = 1, .indices = {0, 1, 2}, .vertices = {{0, 0}, {0, 1000}, {1000, 0}}};
  const MeshCfg cfg = MeshCfg::ParseBinary(file.Write(), {10, 10});
  EXPECT_FALSE(cfg.TriangleTypes);
  EXPECT_FALSE(cfg.DefaultTypeSettings);
  ASSERT_EQ(cfg.NavMeshRegions.size(), 1u);  // the one absent entry of a new config
  EXPECT_FALSE(cfg.NavMeshRegions[0]);
  const auto navi = Build(MeshCfg::ParseBinary(file.Write(), {10, 10}));
  EXPECT_EQ(navi->mesh().triangles()[0].GetCustomType(), 0);
  EXPECT_EQ(navi->GetIntersectedRegionID(0.2f, 0.2f), 0);
  EXPECT_FALSE(navi->GetIntersectedRegionIDs(0.2f, 0.2f, 1));
}

TEST_F(NavMeshFileTest, RefusesDamagedFilesWithTheReason) {
  const std::vector<Coord> square{{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}};
  struct Case {
    const char* name;
    BinaryMesh file;
    const char* reason;
  };
  const Case cases[] = {
      {"index beyond the vertices", {.indices = {0, 1, 9}, .vertices = square, .types = {0}}, "names vertex 9"},
      {"negative index", {.indices = {0, -1, 2}, .vertices = square, .types = {0}}, "names vertex -1"},
      {"count not three per triangle", {.indices = {0, 1, 2, 3}, .vertices = square}, "not three per triangle"},
      {"repeated vertex", {.indices = {0, 1, 1}, .vertices = square, .types = {0}}, "degenerate"},
      {"collinear corners", {.indices = {0, 1, 2}, .vertices = {{0, 0}, {1, 1}, {2, 2}}, .types = {0}}, "degenerate"},
      {"edge of three triangles",
       {.indices = {0, 1, 2, 0, 2, 3, 2, 0, 4},
        .vertices = {{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}, {2000, 500}},
        .types = {0, 0, 0}},
       "more than two triangles"},
      {"triangle repeated", {.indices = {0, 1, 2, 2, 1, 0}, .vertices = square, .types = {0, 0}}, "repeats"},
      {"coordinate out of range",
       {.indices = {0, 1, 2}, .vertices = {{0, 0}, {0, 1000}, {2'000'000'000, 0}}, .types = {0}},
       "out of range"},
      {"region beyond the triangles",
       {.indices = {0, 1, 2}, .vertices = square, .types = {0}, .regions = {{1, 5}}},
       "region 0 ends at triangle 1"},
      {"regions out of order",
       {.indices = {0, 1, 2, 0, 2, 3}, .vertices = square, .types = {0, 0}, .regions = {{1, 5}, {0, 6}}},
       "region 1 ends at triangle 0"},
  };
  for (const Case& c : cases) {
    errors.clear();
    resources.files["m/NavMesh1.bytes"] = c.file.Write();
    EXPECT_FALSE(MeshCfg::CreateMeshCfg("m/NavMesh1.bytes", {10, 10})) << c.name;
    ASSERT_EQ(errors.size(), 1u) << c.name;
    EXPECT_NE(errors[0].find("m/NavMesh1.bytes refused"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.reason), std::string::npos) << c.name << ": " << errors[0];
  }

  // Counts that claim more than the file holds, and a file that ends early.
  BinaryMesh good{.indices = {0, 1, 2}, .vertices = square, .types = {0}};
  platform::Bytes huge = good.Write();
  huge[8] = 0xFF, huge[9] = 0xFF, huge[10] = 0xFF, huge[11] = 0x7F;
  platform::Bytes negative = good.Write();
  negative[11] = 0x80;
  platform::Bytes cut = good.Write();
  cut.resize(cut.size() - 3);
  for (const platform::Bytes& bytes : {huge, negative, cut}) {
    resources.files["m/NavMesh1.bytes"] = bytes;
    EXPECT_FALSE(MeshCfg::CreateMeshCfg("m/NavMesh1.bytes", {10, 10}));
  }
  EXPECT_TRUE(resources.loads.size() == resources.unloads.size());
}

TEST_F(NavMeshFileTest, MissingBinaryIsReported) {
  EXPECT_FALSE(MeshCfg::CreateMeshCfg("m/NavMesh1.bytes", {10, 10}));
  EXPECT_EQ(errors, (std::vector<std::string>{"CreateFromBinary m/NavMesh1.bytes failed!"}));
  EXPECT_EQ(resources.unloads, (std::vector<std::string>{"m/NavMesh1.bytes"}));
}

TEST_F(NavMeshFileTest, ReadsTheJsonFormFromAFile) {
  const auto path = (DataFolder() / "mesh.json").string();
  std::ofstream(path) << R"([{"id": 9, "vertices": [{"x": 0, "z": 0}, {"x": 0, "z": 1000}, {"x": 1000, "z": 0}],
                             "triangles": [[0, 1, 2]], "triangletypes": [4]}, {"id": 10}])";
  const auto cfg = MeshCfg::CreateMeshCfg(path, {10, 10});
  ASSERT_TRUE(cfg);
  EXPECT_EQ(cfg->ID, 9);
  EXPECT_EQ(cfg->Vertices.size(), 3u);
  EXPECT_EQ(cfg->TriangleTypes, (std::vector<std::uint16_t>{4}));
  EXPECT_FALSE(cfg->DefaultTypeSettings);
  EXPECT_TRUE(resources.loads.empty());  // from the file system, not the resource facade

  struct Case {
    const char* text;
    const char* reason;
  };
  const Case bad[] = {
      {"{}", "not a non-empty list"},
      {"[]", "not a non-empty list"},
      {"[1", "not JSON"},
      {R"([{"id": 1, "vertices": [{"x": 0, "z": 0}], "triangles": [[0, 0]]}])", "not a list of three"},
      {R"([{"id": 1, "vertices": [{"x": 0, "z": 0}], "triangles": [[0, 1, 2]]}])", "names vertex 1"},
      {R"([{"id": 1, "vertices": [{"x": 0, "z": 0}, {"x": 0, "z": 1}, {"x": 1, "z": 0}], "triangles": [[0, 1, 2]],
           "triangletypes": [1, 2]}])",
       "2 triangle types for 1 triangles"},
      {R"([{"id": 1, "vertices": [{"x": 0.5, "z": 0}], "triangles": []}])", "not an integer"},
  };
  for (const Case& c : bad) {
    errors.clear();
    std::ofstream(path) << c.text;
    EXPECT_FALSE(MeshCfg::CreateMeshCfg(path, {10, 10})) << c.text;
    ASSERT_EQ(errors.size(), 1u) << c.text;
    EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
  }
  errors.clear();
  EXPECT_FALSE(MeshCfg::CreateMeshCfg((DataFolder() / "none.json").string(), {10, 10}));
}

// ---- Routes ----

// Every point along the route lies on the walkable mesh.
void ExpectOnMesh(const NaviMgr& navi, const std::vector<Coord>& route) {
  const auto* settings = navi.triangleSettings() ? &*navi.triangleSettings() : nullptr;
  for (std::size_t i = 1; i < route.size(); ++i) {
    for (int s = 0; s <= 50; ++s) {
      const double f = s / 50.0;
      const Coord p{static_cast<std::int32_t>(route[i - 1].X + (route[i].X - route[i - 1].X) * f),
                    static_cast<std::int32_t>(route[i - 1].Z + (route[i].Z - route[i - 1].Z) * f)};
      ASSERT_NE(navi.GetPolygonIndex(p, settings), Const::StubIndex) << "segment " << i << " at " << p.X << "," << p.Z;
    }
  }
}

TEST(NavRoute, CornerAndStraightRoutesThroughThreeSquares) {
  const auto navi = Build(MakeCellMesh({{0, 0}, {1, 0}, {1, 1}}));
  EXPECT_EQ(navi->Route(W(2, 5), W(15, 18)), (std::vector<Coord>{W(2, 5), W(10, 9), W(11, 10), W(15, 18)}));
  EXPECT_EQ(navi->Route(W(2, 5), W(18, 5)), (std::vector<Coord>{W(2, 5), W(18, 5)}));
  // In one triangle the route is the two points alone.
  EXPECT_EQ(navi->Route(W(1, 5), W(2, 8)), (std::vector<Coord>{W(1, 5), W(2, 8)}));
  // The same queries again give the same routes, though crossing points moved.
  EXPECT_EQ(navi->Route(W(2, 5), W(15, 18)), (std::vector<Coord>{W(2, 5), W(10, 9), W(11, 10), W(15, 18)}));
}

TEST(NavRoute, CorridorIsStraightAndUTurnKeepsToTheMesh) {
  std::vector<Cell> corridor;
  for (int x = 0; x < 8; ++x) corridor.push_back({x, 0});
  const auto straight = Build(MakeCellMesh(corridor));
  EXPECT_EQ(straight->Route(W(1, 2), W(79, 8)), (std::vector<Coord>{W(1, 2), W(79, 8)}));

  // A U of cells around the hole (0..20, 10..20): from the top arm to the bottom arm.
  const auto u = Build(MakeCellMesh({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}}));
  const auto route = u->Route(W(5, 25), W(5, 5));
  ASSERT_GE(route.size(), 4u);
  EXPECT_EQ(route.front(), W(5, 25));
  EXPECT_EQ(route.back(), W(5, 5));
  // It turns around the two inner corners (20, 20) and (20, 10), at the turning points one world unit off them.
  for (std::size_t i = 1; i + 1 < route.size(); ++i) {
    const Coord corner = route[i];
    const double toUpper = GeoUtils::CalDstCoordToCoord(corner, W(20, 20));
    const double toLower = GeoUtils::CalDstCoordToCoord(corner, W(20, 10));
    EXPECT_NEAR(std::min(toUpper, toLower), 1000, 1) << corner.X << "," << corner.Z;
  }
  EXPECT_NEAR(GeoUtils::CalDstCoordToCoord(route[1], W(20, 20)), 1000, 1);
  EXPECT_NEAR(GeoUtils::CalDstCoordToCoord(route[route.size() - 2], W(20, 10)), 1000, 1);
  ExpectOnMesh(*u, route);
}

TEST(NavRoute, UnreachableTargetsGiveNoRoute) {
  // Two islands.
  const auto islands = Build(MakeCellMesh({{0, 0}, {1, 0}, {4, 0}}));
  EXPECT_TRUE(islands->Route(W(2, 5), W(45, 5)).empty());

  // A corridor whose middle cell has a type that is switched off.
  MeshCfg cfg = MakeCellMesh({{0, 0}, {1, 0, 1}, {2, 0}});
  cfg.DefaultTypeSettings = TriangleTypeSettings{TriangleTypeSetting{0, true}, TriangleTypeSetting{1, false}};
  const auto gated = Build(std::move(cfg));
  EXPECT_TRUE(gated->Route(W(2, 5), W(28, 5)).empty());
  EXPECT_TRUE(gated->Route(W(15, 5), W(28, 5)).empty());  // starting on it
  gated->SetRegionState(1, true);
  EXPECT_EQ(gated->Route(W(2, 5), W(28, 5)), (std::vector<Coord>{W(2, 5), W(28, 5)}));
  EXPECT_TRUE(gated->GetRegionState(1));
  EXPECT_TRUE(gated->GetRegionState(-5));
  gated->SetRegionState(9, false);  // beyond the settings: nothing
  EXPECT_TRUE(gated->GetRegionState(9));
}

TEST(NavRoute, SwitchedOffCellIsWalkedAround) {
  // Two rows of three cells; the middle cell of the lower row has a type that is not walkable.
  MeshCfg cfg = MakeCellMesh({{0, 0}, {1, 0, 1}, {2, 0}, {0, 1}, {1, 1}, {2, 1}});
  cfg.DefaultTypeSettings = TriangleTypeSettings{TriangleTypeSetting{0, true}, TriangleTypeSetting{1, false}};
  const auto navi = Build(std::move(cfg));
  const auto route = navi->Route(W(5, 5), W(25, 5));
  ASSERT_GE(route.size(), 4u);
  EXPECT_EQ(route.front(), W(5, 5));
  EXPECT_EQ(route.back(), W(25, 5));
  // No stretch of the route passes through the cell (10..20, 0..10).
  for (std::size_t i = 1; i < route.size(); ++i) {
    for (int k = 0; k <= 100; ++k) {
      const double x = route[i - 1].X + (route[i].X - route[i - 1].X) * (k / 100.0);
      const double z = route[i - 1].Z + (route[i].Z - route[i - 1].Z) * (k / 100.0);
      EXPECT_FALSE(x > 10000 && x < 20000 && z > 0 && z < 10000) << "segment " << i << " at " << x << "," << z;
    }
  }
  navi->SetRegionState(1, true);
  EXPECT_EQ(navi->Route(W(5, 5), W(25, 5)), (std::vector<Coord>{W(5, 5), W(25, 5)}));
}

TEST(NavRoute, EndsOutsideTheMeshGiveNoRoute) {
  const auto navi = Build(MakeCellMesh({{0, 0}, {1, 0}}));
  EXPECT_TRUE(navi->Route(W(-1, 5), W(15, 5)).empty());
  EXPECT_TRUE(navi->Route(W(5, 5), W(15, 11)).empty());
  EXPECT_TRUE(navi->Route(W(5, 5), W(2000, 5)).empty());  // beyond the search grid
  // A point as far out as a coordinate goes, on a map whose grid reaches that far.
  const auto wide = NaviMgr::Create(2147483647, 2147483647, MakeCellMesh({{0, 0}}));
  EXPECT_TRUE(wide->Route(W(5, 5), {2147483647, 2147483647}).empty());
  // A mesh reaching below zero: its part there is kept out of the grid, so a negative point is in no triangle.
  const auto below = Build(MakeCellMesh({{-1, 0}, {0, 0}}));
  EXPECT_EQ(below->GetPolygonIndex(W(-1, 5), nullptr), Const::StubIndex);
  EXPECT_NE(below->GetPolygonIndex(W(1, 5), nullptr), Const::StubIndex);
}

TEST(NavRoute, PathEdgesEndOnAPredecessorChainThatLoops) {
  const auto navi = Build(MakeCellMesh({{0, 0}, {1, 0}, {2, 0}}));
  const auto places = navi->mesh().edges().size() + 2;
  std::vector<std::int32_t> prev(places, -1);
  prev[Const::EndEdgeID] = 2;
  prev[2] = 3;
  prev[3] = 2;  // damaged: 2 and 3 name each other
  const auto& edges = navi->GetPathEdges(prev, W(2, 5), W(28, 5));
  EXPECT_LE(edges.size(), places + 2);
  EXPECT_EQ(edges.back().WtCoord, W(28, 5));
}

TEST(NavRoute, SearchLeavesTheGraphAsBuilt) {
  const auto navi = Build(MakeCellMesh({{0, 0}, {1, 0}, {1, 1}, {2, 1}}));
  auto sorted = [](const EdgeGraph& graph) {
    auto lists = graph.nodes();
    for (auto& list : lists) {
      std::sort(list.begin(), list.end(), [](auto& a, auto& b) { return a.id < b.id; });
    }
    return lists;
  };
  const auto built = sorted(navi->graph());
  ASSERT_FALSE(navi->Route(W(2, 5), W(25, 15)).empty());
  // Start and end in neighbouring triangles, whose shared edge both searches relink.
  const Coord a = W(8, 2), b = W(12, 8);
  ASSERT_NE(navi->FindPath(a, b, navi->GetPolygonIndex(a, nullptr), navi->GetPolygonIndex(b, nullptr), nullptr),
            nullptr);
  EXPECT_EQ(sorted(navi->graph()), built);
  EXPECT_TRUE(navi->graph().nodes()[Const::StartEdgeID].empty());
  EXPECT_TRUE(navi->graph().nodes()[Const::EndEdgeID].empty());
}

TEST(NodeHeapTest, DecreaseKeyMovesAnEdgeAhead) {
  NodeHeap heap(8);
  heap.DecreaseKey(3, 30);
  heap.DecreaseKey(4, 20);
  heap.DecreaseKey(5, 10);
  heap.DecreaseKey(3, 15);  // now between 10 and 20
  std::vector<std::int32_t> order;
  while (heap.Len() > 0) order.push_back(HeapUtils::Pop(heap).ID);
  EXPECT_EQ(order, (std::vector<std::int32_t>{5, 3, 4}));
  EXPECT_FALSE(heap.Contains(3));
}

}  // namespace
