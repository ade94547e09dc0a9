// The sample content's map models: every path the sample world's layers name has a template in the packed content,
// and the models, drawn level by level, keep their low-poly look and shrink in detail from level to level.
#include <gtest/gtest.h>

#include <set>

#include "content_resources.h"
#include "gfx_test.h"
#include "map_runtime_fixture.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "sample_map.h"

namespace {

using platform::Vector3;

class SampleModelsTest : public hrx::test::GfxTest {
 protected:
  void TearDown() override {
    content.Close();
    GfxTest::TearDown();
  }

  // A sun from behind the camera's left shoulder and a soft ambient light.
  static void Light() {
    platform::RenderSettings::SetAmbientLight(platform::Color::FromBytes(96, 100, 110));
    auto& sun = platform::SceneObject::Create("Sun");
    sun.Transform().SetLocalEulerAngles({50, 30, 0});
    sun.AddComponent<platform::Light>().color = platform::Color::FromBytes(255, 246, 230);
  }

  static platform::Camera& Camera(Vector3 at, Vector3 lookAt) {
    auto& object = platform::SceneObject::Create("Camera");
    object.Transform().SetPosition(at);
    object.Transform().LookAt(lookAt);
    auto& camera = object.AddComponent<platform::Camera>();
    camera.backgroundColor = platform::Color::FromBytes(168, 204, 232);
    camera.farClipPlane = 2000;
    return camera;
  }

  platform::SceneObject& Place(const std::string& path, Vector3 at, float turn = 0) {
    platform::SceneObject* made = content.LoadGameObject(path);
    EXPECT_NE(made, nullptr) << path;
    if (!made) return platform::SceneObject::Create("missing");
    made->Transform().SetPosition(at);
    made->Transform().SetRotation(platform::Euler(0, turn, 0));
    return *made;
  }

  static int Renderers(const platform::SceneObject& object) {
    return static_cast<int>(object.GetComponentsInChildren<platform::MeshRenderer>(true).size());
  }

  hrx::test::ContentResources content{{"common.ab", "map_models.ab"}};
};

TEST_F(SampleModelsTest, EveryPathTheSampleWorldNamesHasATemplate) {
  ASSERT_EQ(content.openArchives(), 2u);
  const std::string description = hrx::test::ReadSample("sample_world/map.json");
  auto data = HRX::Map::tools::BuildSampleMap(description);
  std::set<std::string> paths;
  for (const auto& made : data->modelTemplates.modelTemplates) paths.insert(made->prefabPath);
  paths.insert(data->modelTemplates.stringTables.begin(), data->modelTemplates.stringTables.end());
  data->OnDestroy();
  const auto splines = HRX::Map::tools::BuildSampleSplines(description);
  ASSERT_TRUE(splines);
  for (const auto& piece : splines->pieces) paths.insert(piece.prefabPath);
  // Scenery with its levels, rail pieces, tunnels, and the river's and the road's generated pieces.
  EXPECT_GT(paths.size(), 150u);
  for (const std::string& path : paths) {
    platform::SceneObject* prefab = content.LoadPrefab(path);
    ASSERT_NE(prefab, nullptr) << path;
    EXPECT_GT(Renderers(*prefab), 0) << path;
  }
  for (const char* path :
       {"models/border_wall_lod0.prefab", "models/border_wall_lod1.prefab", "models/border_wall_lod2.prefab",
        "models/border_ring_lod0.prefab", "models/border_ring_lod1.prefab", "models/border_ring_lod2.prefab"}) {
    EXPECT_NE(content.LoadPrefab(path), nullptr) << path;
  }
}

// Scenery in rows by level, nearest row level 0: each level has fewer parts than the one before.
TEST_F(SampleModelsTest, SceneryLevelsOfDetail) {
  Light();
  const char* kinds[] = {"pine", "oak", "house", "rock"};
  const int levels[] = {3, 3, 2, 2};
  for (int k = 0; k < 4; ++k) {
    int previous = 1 << 20;
    for (int lod = 0; lod < levels[k]; ++lod) {
      const std::string path = "models/" + std::string(kinds[k]) + "_lod" + std::to_string(lod) + ".prefab";
      platform::SceneObject& model = Place(path, {k * 17.0f - 25.5f, 0, lod * 22.0f}, -20);
      EXPECT_LE(Renderers(model), previous) << path;
      previous = Renderers(model);
    }
  }
  Camera({0, 62, -82}, {0, 2, 20});
  Draw();
  Keep("sample_models_scenery");
  // The sky above, and the models drawn in the middle of the picture.
  EXPECT_TRUE(hrx::test::Near(Pixel(kWidth / 2, kHeight - 4), {168, 204, 232, 255}));
  int drawn = 0;
  for (int y = kHeight / 4; y < kHeight * 3 / 4; y += 4) {
    for (int x = 0; x < kWidth; x += 4) drawn += hrx::test::Near(Pixel(x, y), {168, 204, 232, 255}) ? 0 : 1;
  }
  EXPECT_GT(drawn, 600);
}

// Rail pieces of the two near levels running into a tunnel, and the border wall's two levels beside them.
TEST_F(SampleModelsTest, RailwayAndBorderPieces) {
  Light();
  // Turned by -90 degrees, a piece's x axis runs along +z.
  Place("models/rail_piece_lod0.prefab", {-14, 0, 0}, -90);
  Place("models/tunnel_lod0.prefab", {-14, 0, 40}, -90);
  Place("models/rail_piece_lod1.prefab", {-4, 0, 0}, -90);
  Place("models/border_wall_lod0.prefab", {10, 0, 20}, -90);
  Place("models/border_wall_lod1.prefab", {22, 0, 20}, -90);
  platform::Camera& camera = Camera({6, 52, -38}, {8, 0, 26});
  Draw();
  Keep("sample_models_railway_border");
  const Vector3 rail = camera.WorldToScreenPoint({-14, 0.7f, 20});
  EXPECT_FALSE(hrx::test::Near(Pixel(int(rail.x), int(rail.y)), {168, 204, 232, 255}));
  const Vector3 wall = camera.WorldToScreenPoint({10, 6, 10});
  EXPECT_FALSE(hrx::test::Near(Pixel(int(wall.x), int(wall.y)), {168, 204, 232, 255}));
}

}  // namespace
