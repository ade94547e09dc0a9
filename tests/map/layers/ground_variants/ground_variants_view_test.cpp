// The sample world drawn on its two lighter grounds (one full piece per tile, and blocks from the ground atlas), and
// its decoration layer where a decoration stands across a tile border.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "content_resources.h"
#include "gfx_test.h"
#include "ground_variants.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_manager.h"
#include "map/layers/decoration/decoration_tile_files.h"
#include "map/layers/decoration/grid_model_layer2.h"
#include "map/layers/ground/blend_terrain_layer.h"
#include "map/layers/ground_variants/simple_blend_terrain_layer.h"
#include "map/layers/ground_variants/tile_block_terrain_layer.h"
#include "map/view/camera/map_camera_mgr.h"
#include "map/view/camera/map_cameras.h"
#include "map_runtime_fixture.h"
#include "map_writer.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "sample_decoration.h"
#include "sample_ground.h"
#include "sample_map.h"

namespace {

using namespace HRX::Map;
using platform::Color32;
using platform::Vector3;

constexpr float kCameraPitch = 50;
constexpr float kTile = 180;  // the sample world's ground and front tile

// The ground types' colours: greens, sand and rock greys; the sky is the camera's light blue.
bool IsAnyGroundType(Color32 c) {
  const bool green = c.g > c.r + 10 && c.g > c.b + 10;
  const bool sand = c.r > 180 && c.g > 160 && c.b > 100 && c.b < c.g;
  const bool rock = std::abs(c.r - c.g) < 20 && std::abs(c.g - c.b) < 20 && c.r > 100 && c.r < 200;
  return green || sand || rock;
}

class GroundVariantsViewTest : public hrx::test::MapRuntimeFixture<hrx::test::GfxTest> {
 protected:
  void SetUp() override {
    MapRuntimeFixture::SetUp();
    content = std::make_unique<hrx::test::ContentResources>(
        std::vector<std::string>{"common.ab", "map_models.ab", "map_ground.ab"});
    ASSERT_EQ(content->openArchives(), 3u);
    description = hrx::test::ReadSample("sample_world/map.json");
  }

  void TearDown() override {
    MapManager::UnloadMap(mapName);
    content->Close();
    MapRuntimeFixture::TearDown();
  }

  Map& Load(const std::string& name) {
    mapName = name;
    content->files = resources.files;
    content->Put("maps/maplist.bytes", R"({"maps": [{"name": ")" + name + R"(", "file_folder": "maps/)" + name +
                                           R"(", "default_camera_setting": "default_camera"}]})");
    MapModuleResourceMgr::SetResourceManagerImpl(content.get());
    InitCameras(60);
    Map* map = MapManager::LoadMap(name);
    if (!map) throw platform::MissingObject("the map did not load");
    platform::RenderSettings::SetAmbientLight(platform::Color::FromBytes(92, 98, 112));
    auto& sun = platform::SceneObject::Create("Sun");
    sun.Transform().SetLocalEulerAngles({55, 35, 0});
    sun.AddComponent<platform::Light>().color = platform::Color::FromBytes(255, 246, 228);
    return *map;
  }

  // The sample world on a lighter ground, as the map writer writes its side maps.
  Map& LoadVariant(bool blocks) {
    auto data = tools::BuildSampleMap(description);
    int ids = 0;
    const tools::SampleGround ground = tools::BuildSampleGround(description, ids);
    if (blocks) {
      tools::UseTileBlockGround(*data, ground, tools::SampleGroundTypes(description));
    } else {
      tools::UseSimpleGround(*data, ground, tools::SampleGroundTypes(description));
    }
    const std::string name = blocks ? "sample_world_blocks" : "sample_world_simple";
    // The side maps read the far levels from the sample world's own data folder.
    resources.files["maps/" + name + "/mapData1.bytes"] = tools::MapWriter::Write(*data);
    resources.files["maps/sample_world/Res/terrain_lod_data.bytes"] = ground.lods.Write();
    data->OnDestroy();
    return Load(name);
  }

  // The map camera at that height looking north at the ground point, the layer's update with the map's viewport,
  // and the frames until the queued work has run.
  platform::Camera& Frame(Map& map, const std::vector<MapLayerBase*>& layers, const Vector3& lookAt, float height) {
    const Vector3 position{lookAt.x, height, lookAt.z - height / std::tan(glm::radians(kCameraPitch))};
    MapCameraMgr::MapCameraRoot()->Transform().SetPosition(position);
    MapCameraMgr::MoveCamera(position, true);
    StepFrame();
    map.Update();
    for (MapLayerBase* layer : layers) layer->UpdateViewport(map.viewport, map.CalculateCameraZoom(height));
    for (int frame = 0; frame < 400; ++frame) {
      StepFrame();
      map.Update();
      map.LateUpdate();
    }
    platform::Camera& camera = *MapCameraMgr::MapCamera()->firstCamera();
    camera.backgroundColor = platform::Color::FromBytes(168, 204, 232);
    camera.farClipPlane = 5000;
    return camera;
  }

  int CountAll(bool (*test)(Color32)) const {
    int count = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) count += test(Pixel(x, y)) ? 1 : 0;
    }
    return count;
  }

  std::unique_ptr<hrx::test::ContentResources> content;
  std::string description;
  std::string mapName;
};

// Near the ground (its tiles) and from high up (its generated far levels), each ground covers the view.
TEST_F(GroundVariantsViewTest, TheSimpleGroundCoversTheView) {
  Map& map = LoadVariant(false);
  ASSERT_NE(map.simpleBlendTerrainLayer(), nullptr);
  for (const float height : {60.0f, 400.0f}) {
    Frame(map, {map.simpleBlendTerrainLayer()}, {1800, 0, 1800}, height);
    Draw();
    Keep("ground_simple_sample_world_" + std::to_string(static_cast<int>(height)));
    EXPECT_GT(CountAll(IsAnyGroundType), kWidth * kHeight / 2) << "ground, not sky, under the camera at " << height
        << " LOD " << map.simpleBlendTerrainLayer()->GetCurrentLOD();
  }
}

TEST_F(GroundVariantsViewTest, TheTileBlockGroundCoversTheView) {
  Map& map = LoadVariant(true);
  ASSERT_NE(map.tileBlockTerrainLayer(), nullptr);
  for (const float height : {60.0f, 400.0f}) {
    Frame(map, {map.tileBlockTerrainLayer()}, {1800, 0, 1800}, height);
    Draw();
    Keep("ground_blocks_sample_world_" + std::to_string(static_cast<int>(height)));
    EXPECT_GT(CountAll(IsAnyGroundType), kWidth * kHeight / 2) << "ground, not sky, under the camera at " << height
        << " LOD " << map.tileBlockTerrainLayer()->GetCurrentLOD();
  }
}

// A decoration of the sample world whose footprint crosses a tile border, seen with both tiles in view: it is made
// once and shared by both tiles.
TEST_F(GroundVariantsViewTest, ADecorationAcrossATileBorderIsPlacedOnce) {
  PutSampleWorld();
  const tools::SampleDecoration files = tools::SampleDecorationFiles(description);
  const std::string bigTiles = DecorationBigTileFolder("maps/sample_world");
  resources.files[DecorationHeaderPath(bigTiles)] = files.header.Write();
  resources.files[DecorationAllTilesPath(bigTiles)] = files.tiles.Write();
  // A view id listed by two neighbouring tiles.
  std::map<std::int32_t, std::vector<Vector3>> places;
  for (const auto& tile : files.tiles.tiles) {
    for (const BigTileChildPrefabData& child : tile.data.objectsOfEachLOD.at(0)) {
      places[child.viewID].push_back({static_cast<float>(tile.x) * kTile + child.x, 0,
                                      static_cast<float>(tile.y) * kTile + child.z});
    }
  }
  std::int32_t across = 0;
  for (const auto& [viewID, at] : places) {
    if (at.size() == 2 && at[0].x > 200 && at[0].x < 3400 && at[0].z > 200 && at[0].z < 3400) across = viewID;
  }
  ASSERT_NE(across, 0) << "the sample world stands some decorations on tile borders";
  const Vector3 at = places[across][0];
  for (const Vector3& other : places[across]) EXPECT_LT(std::abs(other.x - at.x) + std::abs(other.z - at.z), 0.01f);

  Map& map = Load("sample_world");
  ASSERT_NE(map.decorationLayer(), nullptr);
  GridModelLayer2& decoration = *map.decorationLayer();
  ASSERT_NE(map.blendTerrainLayer(), nullptr);
  platform::Camera& camera = Frame(map, {&decoration, map.blendTerrainLayer()}, at, 90);
  const TileGridObjectLayerView2::TileObjectView* view = decoration.layerView()->ViewOf(across);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->activeGridCount, 2) << "both tiles use the one scene object";
  ASSERT_NE(view->sceneObject, nullptr);
  EXPECT_LT(std::abs(view->sceneObject->Transform().Position().x - at.x), 0.01f);
  Draw();
  Keep("decoration_across_tile_border");
  const Vector3 screen = camera.WorldToScreenPoint(at);
  EXPECT_GT(screen.x, 0);
  EXPECT_LT(screen.x, kWidth);
}

}  // namespace
