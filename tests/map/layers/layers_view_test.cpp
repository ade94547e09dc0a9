// The object layers drawn with the sample content's models: the sample world's river, railway and road from a fixed
// camera near the ground and from high up at a far level, and a circular map's border while it passes from one level
// to the next. The ground layer and the day light come with the game's presentation later; the pictures lay a plain
// ground and a sun of their own under the layers.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "content_resources.h"
#include "gfx_test.h"
#include "layers/layer_test_map.h"
#include "map/core/model/model.h"
#include "map/core/model/model_loading.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_manager.h"
#include "map/layers/circle_border/circle_border_layer.h"
#include "map/layers/model/model_layer.h"
#include "map/layers/railway/railway_layer.h"
#include "map/layers/river/river_layer.h"
#include "map/layers/spline/spline_layer.h"
#include "map/view/camera/map_camera_mgr.h"
#include "map/view/camera/map_cameras.h"
#include "map_runtime_fixture.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "platform/render/shader.h"
#include "sample_map.h"
#include "splines_writer.h"

namespace {

using namespace HRX::Map;
using platform::Color32;
using platform::Rect;
using platform::Vector3;

constexpr float kPitch = 50;  // the sample camera setting's

// Water is clearly blue; grass clearly green; ballast, steel and stone are greys.
bool IsWater(Color32 c) { return c.b > c.r + 50 && c.b > c.g + 15; }
bool IsGrass(Color32 c) { return c.g > c.r + 25 && c.g > c.b + 25; }
bool IsGrey(Color32 c) {
  return std::abs(c.r - c.g) < 28 && std::abs(c.g - c.b) < 28 && std::abs(c.r - c.b) < 36 && c.r < 235;
}
// Ballast and steel are greys, sleepers a dark brown; the sand of the banks is far brighter.
bool IsRailPart(Color32 c) { return (IsGrey(c) || (c.r >= c.g && c.g >= c.b && c.r - c.b < 80)) && c.r < 200; }

class LayersViewTest : public hrx::test::MapRuntimeFixture<hrx::test::GfxTest> {
 protected:
  void SetUp() override {
    MapRuntimeFixture::SetUp();
    content = std::make_unique<hrx::test::ContentResources>(std::vector<std::string>{"common.ab", "map_models.ab"});
    ASSERT_EQ(content->openArchives(), 2u);
  }

  void TearDown() override {
    MapManager::UnloadMap(mapName);
    content->Close();
    MapRuntimeFixture::TearDown();
  }

  static void Light() {
    platform::RenderSettings::SetAmbientLight(platform::Color::FromBytes(92, 98, 112));
    auto& sun = platform::SceneObject::Create("Sun");
    sun.Transform().SetLocalEulerAngles({55, 35, 0});
    sun.AddComponent<platform::Light>().color = platform::Color::FromBytes(255, 246, 228);
  }

  // A plain grass ground under the map.
  static void Ground(const Vector3& centre, float size) {
    auto& ground = platform::SceneObject::Create("Ground");
    ground.Transform().SetPosition({centre.x, -0.06f, centre.z});
    ground.Transform().SetLocalScale({size, 0.1f, size});
    auto& renderer = ground.AddComponent<platform::MeshRenderer>();
    renderer.mesh = &platform::Mesh::Cube();
    auto& grass = platform::Material::Create(*platform::Shader::Find("Lit/Diffuse"), "grass");
    grass.SetColor(platform::Color::FromBytes(118, 170, 84));
    renderer.material = &grass;
  }

  // The sample world, with its road's spline file and its scattered scenery in a model layer of its own.
  Map& LoadSampleWorld() {
    mapName = "sample_world";
    PutSampleWorld();
    const std::string description = hrx::test::ReadSample("sample_world/map.json");
    resources.files["maps/sample_world/Splines.bytes"] = tools::WriteSplines(*tools::BuildSampleSplines(description));
    content->files = resources.files;
    MapModuleResourceMgr::SetResourceManagerImpl(content.get());
    InitCameras(60);
    Map& map = *MapManager::LoadMap(mapName);
    auto data = tools::BuildSampleMap(description);
    for (const auto& record : data->map.mapLayers) {
      if (!dynamic_cast<const config::ModelLayerData*>(record.get()) || record->name != "LayerScenery") continue;
      std::make_shared<ModelLayer>()->Load(*record, MapManager::GetSetting(mapName));
    }
    data->OnDestroy();
    return map;
  }

  // The map camera at that height, looking north at the sample pitch towards the ground point; then the layers'
  // updates with the map's viewport, and the map's frames until every queued model has loaded.
  platform::Camera& Frame(Map& map, const std::vector<MapLayerBase*>& layers, const Vector3& lookAt, float height) {
    const Vector3 position{lookAt.x, height, lookAt.z - height / std::tan(glm::radians(kPitch))};
    MapCameraMgr::MapCameraRoot()->Transform().SetPosition(position);
    MapCameraMgr::MoveCamera(position, true);
    StepFrame();
    map.Update();
    const float zoom = map.CalculateCameraZoom(height);
    for (MapLayerBase* layer : layers) layer->UpdateViewport(map.viewport, zoom);
    for (int frame = 0; frame < 400 && map.loadingTaskManager()->taskCount() > 0; ++frame) {
      StepFrame();
      map.Update();
    }
    EXPECT_EQ(map.loadingTaskManager()->taskCount(), 0u);
    platform::Camera& camera = *MapCameraMgr::MapCamera()->firstCamera();
    camera.backgroundColor = platform::Color::FromBytes(168, 204, 232);
    camera.farClipPlane = 5000;
    return camera;
  }

  // How many pixels in the square of `radius` around the screen point pass the test.
  int CountAround(const Vector3& screen, int radius, bool (*test)(Color32)) const {
    int count = 0;
    for (int y = int(screen.y) - radius; y <= int(screen.y) + radius; ++y) {
      for (int x = int(screen.x) - radius; x <= int(screen.x) + radius; ++x) {
        if (x >= 0 && y >= 0 && x < kWidth && y < kHeight && test(Pixel(x, y))) ++count;
      }
    }
    return count;
  }

  int CountAll(bool (*test)(Color32)) const {
    return CountAround({kWidth / 2.0f, kHeight / 2.0f, 0}, std::max(kWidth, kHeight), test);
  }

  std::vector<MapLayerBase*> SampleLayers(Map& map) {
    return {map.riverLayer(), map.splineLayer(), map.GetMapLayer("LayerRailway"), map.GetMapLayer("LayerScenery")};
  }

  std::unique_ptr<hrx::test::ContentResources> content;
  std::string mapName;
};

// Near the ground where rail 1 crosses the river north of the centre: water with its banks, the rail pieces with their
// sleepers running north over it, scenery beside them.
TEST_F(LayersViewTest, TheSampleWorldNearTheGround) {
  Map& map = LoadSampleWorld();
  Light();
  Ground({1800, 0, 2000}, 2400);
  for (MapLayerBase* layer : SampleLayers(map)) ASSERT_NE(layer, nullptr);
  const Vector3 crossing{1800, 0, 2014};
  platform::Camera& camera = Frame(map, SampleLayers(map), crossing, 75);
  ASSERT_EQ(map.riverLayer()->GetCurrentLOD(), 0);
  Draw();
  Keep("layers_sample_world_near");

  // Rail 1 runs north over the river, in the middle of the picture; west of it, water; around them, ground.
  EXPECT_GT(CountAround(camera.WorldToScreenPoint({1800, 0.5f, 2014}), 3, IsRailPart), 40) << "rail pieces";
  EXPECT_GT(CountAround(camera.WorldToScreenPoint({1780, 0.2f, 2028}), 3, IsWater), 30) << "river water";
  EXPECT_GT(CountAll(IsGrass), kWidth * kHeight / 20) << "ground";
  auto& railway = dynamic_cast<RailwayLayer&>(*map.GetMapLayer("LayerRailway"));
  EXPECT_EQ(map.GetMapObjectGameObject(railway.railLayerData()->railwayObjects()[1][5]->GetEntityID())->Name(),
            "models/rail_piece_lod0.prefab");
}

// From 600 m the railway's far level shows each group as one strip, the river keeps showing and the road is hidden.
TEST_F(LayersViewTest, TheSampleWorldAtAFarLevel) {
  Map& map = LoadSampleWorld();
  Light();
  Ground({1800, 0, 1800}, 6000);
  const Vector3 centre{1800, 0, 1900};
  platform::Camera& camera = Frame(map, SampleLayers(map), centre, 600);
  auto& railway = dynamic_cast<RailwayLayer&>(*map.GetMapLayer("LayerRailway"));
  ASSERT_EQ(railway.GetCurrentLOD(), 2);
  ASSERT_TRUE(map.splineLayer()->layerData()->lodConfig()->GetLOD(map.splineLayer()->GetCurrentLOD())->hideObject);
  Draw();
  Keep("layers_sample_world_far");

  const auto& rail1 = railway.railLayerData()->railwayObjects()[1];
  EXPECT_EQ(map.GetMapObjectGameObject(rail1[0]->GetEntityID())->Name(), "models/rail_piece_lod2.prefab");
  EXPECT_EQ(map.GetMapObjectGameObject(rail1[1]->GetEntityID()), nullptr) << "shown by its group's leader";
  // The strip of rail 1 north of the centre, and the river east of it.
  EXPECT_GT(CountAround(camera.WorldToScreenPoint({1800, 0.5f, 1960}), 1, IsRailPart), 3);
  EXPECT_GT(CountAround(camera.WorldToScreenPoint({2000, 0.3f, 1871}), 3, IsWater), 20);
  EXPECT_GT(CountAll(IsWater), 800);
}

// A circular map's border of 24 stretches of wall, one of which stays visible at the higher levels and then shows the
// whole ring. Below the combine level every stretch shows its wall; between the combine level and the next the walls
// are gone and the ring fades in.
TEST_F(LayersViewTest, ACircleBorderBetweenTwoLevels) {
  mapName = "ring";
  auto data = hrx::test::SmallMap(1000, 1000);
  data->setting.dataFolder = "maps/ring";
  data->map.lodConfig.lods = {{"", 30, false, {}}, {"", 80, false, {}}, {"", 200, false, {}}, {"", 500, false, {}}};
  data->map.isCircle = true;
  auto& templates = data->modelTemplates;
  const auto addTemplate = [&](std::int32_t id, const std::string& base, int levels) {
    auto made = std::make_unique<config::ModelTemplate>();
    made->SetID(id);
    made->prefabPath = base + "_lod0.prefab";
    made->bounds = platform::Bounds{{0, 5, 0}, {21, 5, 4}};
    for (int lod = 0; lod < levels; ++lod) {
      made->lodInfo.existedLODs.push_back(lod);
      made->lodInfo.lodPrefabPathIndices.push_back(static_cast<std::int32_t>(templates.stringTables.size()));
      templates.stringTables.push_back(base + "_lod" + std::to_string(lod) + ".prefab");
    }
    templates.modelTemplates.push_back(std::move(made));
  };
  addTemplate(7, "models/border_wall", 3);
  addTemplate(8, "models/border_ring", 3);
  auto ring = std::make_unique<config::CircleBorderLayerData>();
  ring->SetID(900);
  ring->name = "LayerCircleBorder";
  ring->width = 1000;
  ring->height = 1000;
  ring->combineBorderLOD = 2;
  hrx::test::SetLevels(*ring, {0, 1, 2, 3});
  constexpr int kStretches = 24;
  const float radius = 40.0f * kStretches / (2 * std::numbers::pi_v<float>);
  for (int i = 0; i < kStretches; ++i) {
    const float angle = 360.0f / kStretches * static_cast<float>(i);
    const Vector3 at = Vector3{500, 0, 500} + platform::Euler(0, angle, 0) * Vector3{0, 0, radius};
    auto& piece = hrx::test::AddModelRecord<config::CircleBorderData>(*ring, 10 + i, i == 0 ? 8 : 7, at.x, at.z);
    // The wall runs along its x axis: turned with the angle, it runs along the circle.
    piece.rotation = platform::Euler(0, angle, 0);
    piece.isAlwaysVisibleAtHigherLODs = i == 0;
  }
  data->map.mapLayers.push_back(std::move(ring));
  resources.Put("maps/maplist.bytes", R"({"maps": [{"name": "ring", "file_folder": "maps/ring"}]})");
  PutMap("ring", *data);
  content->files = resources.files;
  MapModuleResourceMgr::SetResourceManagerImpl(content.get());
  InitCameras(120);
  Map& map = *MapManager::LoadMap("ring");
  Light();
  Ground({500, 0, 500}, 3000);
  CircleBorderLayer* border = map.circleBorderLayer();
  ASSERT_NE(border, nullptr);
  auto& view = dynamic_cast<CircleBorderLayerView&>(*border->layerView());
  ASSERT_FLOAT_EQ(view.crossFadeLowerHeight(), 200);

  // Below the combine level: every stretch a wall with its tower.
  platform::Camera& camera = Frame(map, {border}, {500, 0, 660}, 190);
  ASSERT_EQ(border->GetCurrentLOD(), 1);
  Draw();
  Keep("layers_circle_border_walls");
  const Vector3 north = camera.WorldToScreenPoint({500, 4, 500 + radius});
  EXPECT_GT(CountAround(north, 3, IsGrey), 20) << "the northern wall";

  // Seven tenths of the way through the band above the combine level, from 200 m to 600 m.
  Frame(map, {border}, {500, 0, 500}, 480);
  ASSERT_EQ(border->GetCurrentLOD(), 2);
  Draw();
  Keep("layers_circle_border_fading");
  const auto* staying = dynamic_cast<CrossfadeModel*>(border->layerView()->GetObjectView(10)->model());
  ASSERT_NE(staying, nullptr);
  ASSERT_NE(staying->mNewLODGameObject.Get(), nullptr);
  const auto* fading = staying->mNewLODGameObject->GetComponentInChildren<platform::MeshRenderer>();
  ASSERT_NE(fading, nullptr);
  EXPECT_NEAR(fading->material->GetFloat("_Alpha"), 0.7f, 1e-4);
  EXPECT_EQ(border->layerView()->GetObjectView(11)->model()->gameObject(), nullptr) << "a placeholder";
  // The ring's band over the northern stretch is no plain ground, and lets the green ground show through.
  const Vector3 band = camera.WorldToScreenPoint({500, 6, 500 + radius});
  const Vector3 inside = camera.WorldToScreenPoint({500, 0, 520});
  const Color32 blend = Pixel(int(band.x), int(band.y));
  EXPECT_FALSE(hrx::test::Near(blend, Pixel(int(inside.x), int(inside.y)), 12));
  EXPECT_GT(blend.g, blend.r) << "a wall's grey has no more green than red";
}

}  // namespace
