// March lines on the sample world: the ribbon of a route written out by hand, the marched share, rebuilding at
// another width or with new points, and the line's object going with it.
#include "map/game/march_line.h"

#include <gtest/gtest.h>

#include "map/core/runtime/map_view.h"
#include "map_mgr_fixture.h"
#include "platform/render/shader.h"

namespace HRX::Map {
namespace {

constexpr const char* kTemplatePath = "march/line.prefab";

// Each test starts the sample world itself and then builds a line through Make, so the template
// and shared material are set up before any line needs them. Results are read back from the
// renderer on the line's own object, which checks what would be drawn and not only the line's
// accessors.
class MarchLineTest : public MapMgrTest {
 protected:
  void SetUp() override {
    MapMgrTest::SetUp();
    auto& line = platform::AssetStore::Make<platform::Template>("line.prefab");
    // The renderer on this node is what MeshOf and MaterialOf look up; without it both would
    // dereference null.
    line.SetNodes({Node("Line", -1, {{"platform::MeshRenderer", {}}})});
    layer->Add(kTemplatePath, line);
    material = &platform::Material::Create(*platform::Shader::Find("Unlit/Transparent"), "march");
  }

  // The fixed id 7 shows up in the object name, 0.25 and -1.5 are the U and V speeds, and the
  // default width of 2 puts the ribbon's edges 1 unit either side of the route.
  std::unique_ptr<MarchLine> Make(std::vector<platform::Vector3> points, float width = 2) {
    return std::make_unique<MarchLine>(7, kTemplatePath, material, platform::Color{1, 0.5f, 0, 1}, std::move(points),
                                       0.25f, -1.5f, width);
  }
  // Looked up afresh on each call, so a test that rebuilds the line reads the mesh in use at that
  // moment.
  static platform::Mesh& MeshOf(const MarchLine& line) {
    return *line.gameObject()->GetComponent<platform::MeshRenderer>()->mesh;
  }
  static platform::Material& MaterialOf(const MarchLine& line) {
    return *line.gameObject()->GetComponent<platform::MeshRenderer>()->material;
  }

  platform::Material* material = nullptr;
};

void ExpectNear(const platform::Vector3& got, const platform::Vector3& want) {
  EXPECT_NEAR(got.x, want.x, 1e-5f);
  EXPECT_NEAR(got.y, want.y, 1e-5f);
  EXPECT_NEAR(got.z, want.z, 1e-5f);
}

TEST_F(MarchLineTest, AStraightRouteIsTrimmedAndBuiltAsTwoTriangles) {
  StartSampleWorld();
  auto line = Make({{0, 0, 0}, {10, 0, 0}});
  ASSERT_NE(line->gameObject(), nullptr);
  EXPECT_EQ(line->gameObject()->Name(), "MarchLine-7");
  EXPECT_EQ(line->gameObject()->Transform().Parent(), &Map::currentMap()->view()->root()->Transform());
  ASSERT_EQ(line->Points().size(), 2u);
  ExpectNear(line->Points()[0], {0.5f, 0, 0});
  ExpectNear(line->Points()[1], {9.5f, 0, 0});
  EXPECT_FLOAT_EQ(line->Length(), 9);
  // V advances by one for each width of length: 9 / 2 = 4.5.
  EXPECT_FLOAT_EQ(line->m_MaxV(), 4.5f);

  const platform::Mesh& mesh = MeshOf(*line);
  ASSERT_EQ(mesh.Vertices().size(), 4u);
  // Each point yields two vertices, the first to the right of the direction of travel: -z when
  // heading along +x.
  ExpectNear(mesh.Vertices()[0], {0.5f, 0, -1});
  ExpectNear(mesh.Vertices()[1], {0.5f, 0, 1});
  ExpectNear(mesh.Vertices()[2], {9.5f, 0, -1});
  ExpectNear(mesh.Vertices()[3], {9.5f, 0, 1});
  const std::vector<platform::Vector2> uvs{{0, 0}, {1, 0}, {0, 4.5f}, {1, 4.5f}};
  EXPECT_EQ(mesh.Uvs(), uvs);
  // Both triangles share the edge 1-2 and wind the same way, so the quad faces one side.
  EXPECT_EQ(mesh.Triangles(), (std::vector<std::uint32_t>{0, 1, 2, 1, 3, 2}));
  EXPECT_EQ(mesh.Colors(), std::vector<platform::Color32>(4, platform::ToColor32({1, 0.5f, 0, 1})));

  // The line draws with its own copy of the material, which carries the speeds; the shared one keeps them too.
  platform::Material& own = MaterialOf(*line);
  EXPECT_NE(&own, material);
  EXPECT_FLOAT_EQ(own.GetFloat("_SpeedU"), 0.25f);
  EXPECT_FLOAT_EQ(own.GetFloat("_SpeedV"), -1.5f);
  EXPECT_FLOAT_EQ(material->GetFloat("_SpeedU"), 0.25f);
  EXPECT_FLOAT_EQ(own.GetFloat("_Split"), 0);
  line->SetMarchedPercent(0.5f);
  // The split is in V units, not a fraction: 0.5 * 4.5 = 2.25.
  EXPECT_FLOAT_EQ(own.GetFloat("_Split"), 2.25f);
  EXPECT_FALSE(material->HasProperty("_Split"));
}

TEST_F(MarchLineTest, ABendKeepsHalfTheWidthAlongTheBisector) {
  StartSampleWorld();
  // The ends are trimmed; the middle point stays where it was.
  auto line = Make({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}});
  const platform::Mesh& mesh = MeshOf(*line);
  ASSERT_EQ(mesh.Vertices().size(), 6u);
  const float h = 1 / std::sqrt(2.0f);  // half the width along the diagonal
  // An offset of h on both axes is exactly 1 unit long, so the edge is not lengthened to a mitre
  // at the corner.
  ExpectNear(mesh.Vertices()[2], {10 + h, 0, -h});
  ExpectNear(mesh.Vertices()[3], {10 - h, 0, h});
  EXPECT_EQ(mesh.Triangles().size(), 12u);
  // Two legs of 10, each losing 0.5 at its outer end: 9.5 + 9.5.
  EXPECT_FLOAT_EQ(line->Length(), 19);
  EXPECT_FLOAT_EQ(mesh.Uvs()[2].y, 9.5f / 19 * line->m_MaxV());
}

TEST_F(MarchLineTest, RebuildsKeepTheCreationWidthAndDoNotTrim) {
  StartSampleWorld();
  auto line = Make({{0, 0, 0}, {10, 0, 0}});
  line->RereshWidth(4);
  EXPECT_FLOAT_EQ(line->m_Width(), 2);
  // The new width does shape the mesh, 9 / 4 = 2.25, though the stored width stays 2.
  EXPECT_FLOAT_EQ(line->m_MaxV(), 2.25f);
  ExpectNear(MeshOf(*line).Vertices()[0], {0.5f, 0, -2});

  line->RebuildMesh({{0, 0, 0}, {0, 0, 6}}, platform::Color{0, 0, 1, 1});
  ExpectNear(line->Points()[0], {0, 0, 0});
  EXPECT_FLOAT_EQ(line->Length(), 6);
  // 6 / 2 = 3: this rebuild goes back to the creation width, not the 4 passed before.
  EXPECT_FLOAT_EQ(line->m_MaxV(), 3);
  ExpectNear(MeshOf(*line).Vertices()[0], {1, 0, 0});
  EXPECT_EQ(MeshOf(*line).Colors()[0], platform::ToColor32({0, 0, 1, 1}));
  line->RebuildMesh({{0, 0, 0}, {0, 0, 2}});
  EXPECT_EQ(MeshOf(*line).Colors()[0], platform::ToColor32({0, 0, 1, 1})) << "the stored colour";
}

TEST_F(MarchLineTest, ActiveStateAndDestroy) {
  StartSampleWorld();
  auto line = Make({{0, 0, 0}, {10, 0, 0}});
  // Both handles are taken before Destroy, since afterwards the line no longer leads to either
  // object.
  platform::Handle<platform::SceneObject> object = line->gameObject();
  platform::Handle<platform::Material> own = &MaterialOf(*line);
  // The line acts only on a change of its own last state.
  object->SetActive(false);
  // The object was switched off behind the line's back; the line still counts itself active, so
  // this call does nothing.
  line->SetActive(true);
  EXPECT_FALSE(object->ActiveSelf());
  line->SetActive(false);
  line->SetActive(true);
  EXPECT_TRUE(object->ActiveSelf());
  line->Destroy();
  EXPECT_FALSE(object);
  EXPECT_FALSE(own);
  EXPECT_EQ(line->gameObject(), nullptr);
}

TEST_F(MarchLineTest, ARouteOfNoLengthBuildsWithoutDividingByZero) {
  StartSampleWorld();
  auto line = Make({{3, 0, 3}, {3, 0, 3}});
  EXPECT_FLOAT_EQ(line->Length(), 0);
  // A NaN from 0 / 0 would fail this comparison, as NaN equals nothing.
  for (const platform::Vector2& uv : MeshOf(*line).Uvs()) EXPECT_EQ(uv.y, 0);
  EXPECT_THROW(MarchLine(1, "march/missing.prefab", material, {}, {}, 0, 0, 1), platform::MissingObject);
}

}  // namespace
}  // namespace HRX::Map
