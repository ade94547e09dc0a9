// Territory line objects and frames: smoothing, the ribbon mesh, the level-of-detail registry's spread-out update,
// and the rounded frame mesh, against values worked out by hand.
#include "map/game/territory/territory_line.h"

#include <gtest/gtest.h>

#include "framework/routines/coroutine_mgr.h"
#include "framework/timing/performance_mgr.h"
#include "map/game/territory/territory_frames.h"
#include "support/client_test.h"

namespace {

using platform::Vector2;
using platform::Vector3;

void ExpectNear(Vector3 a, Vector3 b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST(TerritoryLineTest, SmoothingCutsLongCornersOnce) {
  const std::vector<Vector2> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  const auto once = LodTerritoryLine::SmoothLine(square, 1, 1);
  const std::vector<Vector2> expected{{0, 0}, {9, 0}, {10, 1}, {10, 9}, {9, 10}, {1, 10}, {0, 9}, {0, 0}};
  EXPECT_EQ(once, expected);
  // Later passes halve the distance; segments of 2d or less keep their corners.
  const auto three = LodTerritoryLine::SmoothLine(square, 1, 3);
  EXPECT_GT(three.size(), once.size());
  EXPECT_EQ(three.front(), Vector2(0, 0));
  EXPECT_EQ(LodTerritoryLine::SmoothLine({{0, 0}, {10, 0}}, 1, 3).size(), 2u);
  const std::vector<Vector2> tight{{0, 0}, {2, 0}, {2, 2}};
  EXPECT_EQ(LodTerritoryLine::SmoothLine(tight, 1, 1), tight) << "segments not longer than 2d";
}

TEST(TerritoryLineTest, TheRibbonLiesOnTheLeftWithCornersOnTheBisector) {
  // A closed square of side 10, counter-clockwise, starting in the middle of its closing edge.
  const std::vector<Vector2> line{{0, 5}, {0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}};
  std::vector<Vector2> uvs;
  const auto v = LinePolygonEx::CreateVertexes(line, 0.5f, 0, uvs);
  ASSERT_EQ(v.size(), 12u);
  ExpectNear(v[0], {0, 0, 5}, "start on the line");
  ExpectNear(v[1], {1, 0, 5}, "two widths to the left of a downward segment: +x");
  ExpectNear(v[2], {0, 0, 0}, "corner");
  ExpectNear(v[3], {0.70710678f, 0, 0.70710678f}, "inner edge on the bisector, two widths from the corner");
  ExpectNear(v[10], v[0], "the last pair repeats the first");
  ExpectNear(v[11], v[1], "the last pair repeats the first");
  EXPECT_EQ(uvs[0], Vector2(0.1f, 0));
  EXPECT_EQ(uvs[1], Vector2(0.1f, 1));
  const auto t = LinePolygonEx::CreateTriangles(6);
  ASSERT_EQ(t.size(), 30u);
  EXPECT_EQ(std::vector<std::uint32_t>(t.begin(), t.begin() + 6), (std::vector<std::uint32_t>{0, 1, 2, 2, 1, 3}));

  // Dotted: u anchored to the world and growing by the Manhattan length of each segment. The first segment is
  // vertical, so the start value is its y: 5 mod 4 = 1.
  LinePolygonEx::CreateVertexes(line, 0.5f, 4, uvs);
  EXPECT_FLOAT_EQ(uvs[0].x, 1.0f / 4);
  EXPECT_FLOAT_EQ(uvs[2].x, (1.0f + 5) / 4);
  EXPECT_FLOAT_EQ(uvs[4].x, (1.0f + 15) / 4);
  EXPECT_FLOAT_EQ(uvs[11].x, (1.0f + 40) / 4);
  EXPECT_TRUE(LinePolygonEx::CreateVertexes({{1, 1}}, 0.5f, 0, uvs).empty());
}

class LodMgrTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    platform::SceneObject& managers = platform::SceneObject::Create("Managers");
    managers.AddComponent<HRX::PerformanceMgr>();
    managers.AddComponent<HRX::CoroutineMgr>();
    StepFrame();
  }
};

// Counts its updates and may unregister another handler during its own.
class CountingHandler : public LodBase {
  HRX_OBJECT(CountingHandler, LodBase, "Tests::CountingHandler")

 public:
  static void Describe(platform::Type<CountingHandler>&) {}
  void UpdateLod() override {
    ++calls;
    ++*total;
    if (LodBase* other = victim.Get()) LodMgr::GetInstance().UnRegisterLodHandler(*other);
  }
  int calls = 0;
  int* total = nullptr;
  platform::Handle<LodBase> victim;
};
HRX_REGISTER(CountingHandler);

TEST_F(LodMgrTest, AChangeOfLevelUpdatesAtMost201HandlersAFrame) {
  int total = 0;
  std::vector<CountingHandler*> handlers;
  for (int i = 0; i < 450; ++i) {
    auto& handler = platform::SceneObject::Create("Handler").AddComponent<CountingHandler>();
    handler.total = &total;
    handlers.push_back(&handler);
  }
  StepFrame();  // they start and register
  LodMgr& lod = LodMgr::GetInstance();
  ASSERT_EQ(lod.m_Handlers.size(), 450u);
  // Handler 300 (walked early: from the last to the first) unregisters handler 299, the next in the walk, and
  // handler 100, walked later; neither is skipped for another nor does anyone run twice.
  handlers[300]->victim = handlers[299];
  handlers[302]->victim = handlers[100];
  lod.m_OldLod = 7;  // a level other than the map's
  lod.CheckUpdateLod();
  std::vector<int> perFrame{total};
  for (int frame = 0; frame < 3; ++frame) {
    const int before = total;
    StepFrame();
    perFrame.push_back(total - before);
  }
  EXPECT_EQ(perFrame, (std::vector<int>{201, 201, 46, 0}));
  for (int i = 0; i < 450; ++i) {
    const int expected = (i == 299 || i == 100) ? 0 : 1;
    EXPECT_EQ(handlers[static_cast<std::size_t>(i)]->calls, expected) << i;
  }
  EXPECT_EQ(lod.index, -1);

  // The same level again starts nothing.
  lod.ReSetOldLodWidth();
  lod.CheckUpdateLod();
  StepFrame();
  EXPECT_EQ(total, 448);
}

TEST_F(LodMgrTest, ALineKeepsItsCornersOnlyWhenSolidAndTwoUnitsWide) {
  using HRX::Map::LineType;
  auto& solid = platform::Material::Create(*platform::Shader::Find("Unlit/Texture"), "solid");
  auto& dotted = platform::Material::Create(*platform::Shader::Find("Unlit/Texture"), "dotted");
  // A square of side 30 starting in the middle of its closing edge.
  const std::vector<Vector2> outline{{0, 15}, {0, 0}, {30, 0}, {30, 30}, {0, 30}, {0, 15}};
  struct Case {
    const char* name;
    LineType type;
    float steps;  // at every level
    bool corners;
  };
  const Case cases[] = {
      {"solid, 2 units wide", LineType::SolidLine, 4, true},
      {"solid, 1 unit wide", LineType::SolidLine, 2, false},
      {"dotted, 2 units wide", LineType::DottedLine, 8, false},
  };
  for (const Case& c : cases) {
    auto& object = platform::SceneObject::Create(c.name);
    object.AddComponent<platform::MeshRenderer>();
    auto& line = object.AddComponent<LodTerritoryLine>();
    line.m_LodSolidCurve = platform::KeyframeCurve({{0, c.steps, 0, 0}, {9, c.steps, 0, 0}});
    line.m_LodDottedCurve = line.m_LodSolidCurve;
    line.m_ActiveMaterial = &solid;
    line.m_InActiveMaterial = &dotted;
    line.Init(outline, platform::Color::Red(), c.type, 3);
    const auto* renderer = object.GetComponent<platform::MeshRenderer>();
    EXPECT_EQ(line.LineMesh()->Vertices().size() == 2 * outline.size(), c.corners) << c.name;
    EXPECT_EQ(renderer->material.Get(), c.type == LineType::SolidLine ? &solid : &dotted) << c.name;
    EXPECT_EQ(renderer->PropertyBlock().GetColor("_Color"), platform::Color::Red()) << c.name;
    EXPECT_EQ(line.Rebuilds(), 1) << c.name;
    // The same width steps at the next update: the mesh stays.
    line.UpdateLod();
    EXPECT_EQ(line.Rebuilds(), 1) << c.name;
  }
}

TEST_F(LodMgrTest, TheFrameMeshFollowsTheRectangle) {
  platform::Mesh& mesh = platform::Mesh::Create();
  TerritoryFrameMesh::Build(mesh, {0, 0, 60, 30}, 4, 3);
  const auto& v = mesh.Vertices();
  const auto& uv = mesh.Uvs();
  ASSERT_EQ(v.size(), TerritoryFrameMesh::kVertexCount);
  ASSERT_EQ(uv.size(), 100u);
  ASSERT_EQ(mesh.Triangles().size(), 108u);
  // The bottom quad: x 4 to 56 between y 0 and 4; its texture runs (60 - 8) * 3 / 10 = 15.6 along.
  ExpectNear(v[0], {4, 0, 0}, "bottom p0");
  ExpectNear(v[1], {56, 0, 4}, "bottom p1");
  ExpectNear(v[2], {56, 0, 0}, "bottom p2");
  ExpectNear(v[3], {4, 0, 4}, "bottom p3");
  EXPECT_NEAR(uv[1].x, 0.24f + 15.6f, 1e-4f);
  EXPECT_EQ(uv[1].y, 1);
  // The top-right corner (the first) from (56, 30) to (60, 26).
  ExpectNear(v[16], {56, 0, 26}, "corner centre");
  ExpectNear(v[17], {56, 0, 30}, "first arc point");
  ExpectNear(v[16 + 3 * 6 + 2], {60, 0, 26}, "last arc point");
  EXPECT_NEAR(uv[17].x, 0.11f, 1e-6f);
  const float q = 4 * 2 * 3.14159265f * 0.25f * 0.3f / 7;
  EXPECT_NEAR(uv[16].x, q / 2 + 0.11f, 1e-5f);
}

}  // namespace
