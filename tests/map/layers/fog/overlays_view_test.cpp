// The sample world's fog of war, regions and territories drawn with the sample content: near the ground the fog's
// tile pieces and rectangle quads with the cleared area round the start, far out the one far plane with the same
// clearing from its mask; where a tile piece meets a rectangle quad the fog shows no seam. A plain ground and a sun
// of the picture's own lie under the layers.
#include <gtest/gtest.h>

#include <cmath>

#include "content_resources.h"
#include "gfx_test.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_manager.h"
#include "map/layers/fog/split_fog_layer_view.h"
#include "map/layers/region/runtime_region_layer.h"
#include "map/layers/territory/city_territory_layer.h"
#include "map/view/camera/map_camera_mgr.h"
#include "map/view/camera/map_cameras.h"
#include "map_runtime_fixture.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "platform/render/shader.h"

namespace {

using namespace HRX::Map;
using platform::Color32;
using platform::Vector3;

constexpr float kPitch = 50;  // the sample camera setting's
const Vector3 kStart{1800, 0, 1800};

// Fog is a bright, nearly colourless white; the ground under it is green.
bool IsFog(Color32 c) {
  return c.r > 185 && c.g > 185 && c.b > 185 && std::abs(c.r - c.b) < 24 && std::abs(c.g - c.b) < 18;
}
bool IsGround(Color32 c) { return c.g > c.r + 15 && c.g > c.b + 15 && c.g < 200; }

class OverlaysViewTest : public hrx::test::MapRuntimeFixture<hrx::test::GfxTest> {
 protected:
  void SetUp() override {
    MapRuntimeFixture::SetUp();
    content = std::make_unique<hrx::test::ContentResources>(
        std::vector<std::string>{"common.ab", "map_models.ab", "map_overlays.ab"});
    ASSERT_EQ(content->openArchives(), 3u);
    PutSampleWorld();
    content->files = resources.files;
    MapModuleResourceMgr::SetResourceManagerImpl(content.get());
    InitCameras(60);
    map = MapManager::LoadMap("sample_world");
    ASSERT_TRUE(map);
    fog = map->splitFogLayer();
    ASSERT_TRUE(fog);
    ClearRoundTheStart();
    platform::RenderSettings::SetAmbientLight(platform::Color::FromBytes(92, 98, 112));
    auto& sun = platform::SceneObject::Create("Sun");
    sun.Transform().SetLocalEulerAngles({55, 35, 0});
    sun.AddComponent<platform::Light>().color = platform::Color::FromBytes(255, 246, 228);
    auto& ground = platform::SceneObject::Create("Ground");
    ground.Transform().SetPosition({1800, -0.06f, 1800});
    ground.Transform().SetLocalScale({7000, 0.1f, 7000});
    auto& renderer = ground.AddComponent<platform::MeshRenderer>();
    renderer.mesh = &platform::Mesh::Cube();
    auto& grass = platform::Material::Create(*platform::Shader::Find("Lit/Diffuse"), "grass");
    grass.SetColor(platform::Color::FromBytes(118, 170, 84));
    renderer.material = &grass;
  }

  void TearDown() override {
    MapManager::UnloadMap("sample_world");
    content->Close();
    MapRuntimeFixture::TearDown();
  }

  // The grid corners within 100 m of the start, as the sample logic opens them.
  void ClearRoundTheStart() {
    SplitFogLayerData& data = *fog->layerData();
    const float tile = data.tileWidth();
    for (int z = -2; z <= 2; ++z) {
      for (int x = -2; x <= 2; ++x) {
        const Vector3 corner{kStart.x + x * tile, 0, kStart.z + z * tile};
        if (std::hypot(corner.x - kStart.x, corner.z - kStart.z) <= 100) data.PopTiles(corner);
      }
    }
    data.UpdateMask();
  }

  // The camera at that height looking north at the ground point; the overlay layers follow the map's viewport.
  platform::Camera& Frame(float height, const Vector3& lookAt = kStart) {
    const Vector3 position{lookAt.x, height, lookAt.z - height / std::tan(glm::radians(kPitch))};
    MapCameraMgr::MapCameraRoot()->Transform().SetPosition(position);
    MapCameraMgr::MoveCamera(position, true);
    StepFrame();
    map->Update();
    const float zoom = map->CalculateCameraZoom(height);
    fog->UpdateViewport(map->viewport, zoom);
    map->regionLayer()->UpdateViewport(map->viewport, zoom);
    map->cityTerritoryLayer()->UpdateViewport(map->viewport, zoom);
    for (int frame = 0; frame < 10; ++frame) {
      StepFrame();
      map->Update();
    }
    platform::Camera& camera = *MapCameraMgr::MapCamera()->firstCamera();
    camera.backgroundColor = platform::Color::FromBytes(168, 204, 232);
    camera.farClipPlane = 5000;
    return camera;
  }

  Color32 At(const platform::Camera& camera, const Vector3& world) const {
    const Vector3 screen = camera.WorldToScreenPoint(world);
    return Pixel(static_cast<int>(screen.x), static_cast<int>(screen.y));
  }

  std::unique_ptr<hrx::test::ContentResources> content;
  Map* map = nullptr;
  SplitFogLayer* fog = nullptr;
};

TEST_F(OverlaysViewTest, NearTheGroundTheFogOpensRoundTheStart) {
  platform::Camera& camera = Frame(200, {1800, 0, 1880});
  ASSERT_EQ(fog->GetCurrentLOD(), 0);
  SplitFogLayerView& view = *fog->layerView();
  EXPECT_GT(view.tileObjectCount(), 0u);
  EXPECT_GT(view.rectObjectCount(), 0u);
  EXPECT_FALSE(view.fogPlane()->ActiveSelf());
  Draw();
  Keep("fog_sample_world_near");

  const float fogY = fog->layerData()->fogHeight();
  EXPECT_TRUE(IsGround(At(camera, {1800, 0, 1810}))) << "the start is open";
  EXPECT_TRUE(IsGround(At(camera, {1800, 0, 1900}))) << "and the arm north of it";
  // Tile (20, 21) keeps fog in its upper quarters; tile (20, 22) above it lies under a rectangle quad.
  const Color32 piece = At(camera, {1850, fogY, 1950});
  const Color32 quad = At(camera, {1850, fogY, 2010});
  EXPECT_TRUE(IsFog(piece)) << int(piece.r) << ", " << int(piece.g) << ", " << int(piece.b);
  EXPECT_TRUE(IsFog(quad)) << int(quad.r) << ", " << int(quad.g) << ", " << int(quad.b);
  EXPECT_TRUE(fog->layerData()->GetTileType(20, 22) >= 16);
  EXPECT_EQ(fog->layerData()->GetTileType(20, 21), 7);
  // Across the edge where the piece meets the quad (z = 1980), every pixel is fog of the same shade.
  const Vector3 below = camera.WorldToScreenPoint({1850, fogY, 1965});
  const Vector3 above = camera.WorldToScreenPoint({1850, fogY, 1995});
  ASSERT_LT(below.y, above.y);
  for (int y = static_cast<int>(below.y); y <= static_cast<int>(above.y); ++y) {
    EXPECT_TRUE(hrx::test::Near(Pixel(static_cast<int>(below.x), y), piece, 14)) << "row " << y;
  }
}

TEST_F(OverlaysViewTest, FarOutTheFarPlaneShowsTheSameClearing) {
  platform::Camera& camera = Frame(700);
  ASSERT_GE(fog->GetCurrentLOD(), 1);
  SplitFogLayerView& view = *fog->layerView();
  EXPECT_EQ(view.tileObjectCount(), 0u);
  EXPECT_EQ(view.rectObjectCount(), 0u);
  ASSERT_TRUE(view.fogPlane()->ActiveSelf());
  Draw();
  Keep("fog_sample_world_far");

  const float fogY = fog->layerData()->fogHeight();
  EXPECT_TRUE(IsGround(At(camera, {1800, 0, 1800}))) << "the start is open";
  EXPECT_TRUE(IsFog(At(camera, {1650, fogY, 2000})));
  EXPECT_TRUE(IsFog(At(camera, {1950, fogY, 1650})));
}

}  // namespace
