// The sample world's ground detail sprites seen through the map camera, drawn by the renderer and kept as
// screenshots: fully drawn when the camera is low, half clear between the two fade heights, gone above.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "detail_sprites_writer.h"
#include "gfx_test.h"
#include "map/core/detail/detail_sprites.h"
#include "map/core/map_resource_mgr.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_manager.h"
#include "map/core/scale/keep_scale.h"
#include "map/view/camera/map_camera_mgr.h"
#include "map/view/camera/map_cameras.h"
#include "map_runtime_fixture.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "platform/render/shader.h"
#include "template_resources.h"

namespace {

using namespace HRX::Map;
using platform::Color32;
using platform::SceneObject;
using platform::Vector3;

constexpr Color32 kFlowerRed{230, 50, 60, 255};

class DetailSpritesViewTest : public hrx::test::MapRuntimeFixture<hrx::test::GfxTest> {
 protected:
  void SetUp() override {
    MapRuntimeFixture::SetUp();
    MakeTemplate("sprites/grass_tuft", Picture::kGrass, 1.4f);
    MakeTemplate("sprites/flower_red", Picture::kRedFlower, 1.3f);
    MakeTemplate("sprites/flower_yellow", Picture::kYellowFlower, 1.3f);
    MakeTemplate("sprites/pebble", Picture::kPebble, 0.8f);
  }

  enum class Picture { kGrass, kRedFlower, kYellowFlower, kPebble };

  // A small picture on a clear background, standing on its bottom edge, drawn with the renderer's default sprite
  // material.
  void MakeTemplate(const std::string& path, Picture picture, float metres) {
    constexpr int kSize = 32;
    std::vector<Color32> pixels(kSize * kSize, Color32{0, 0, 0, 0});
    auto put = [&](int x, int y, Color32 c) {
      if (x >= 0 && x < kSize && y >= 0 && y < kSize) pixels[static_cast<std::size_t>(y * kSize + x)] = c;
    };
    auto disc = [&](float cx, float cy, float rx, float ry, Color32 c) {
      for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
          const float dx = (static_cast<float>(x) + 0.5f - cx) / rx;
          const float dy = (static_cast<float>(y) + 0.5f - cy) / ry;
          if (dx * dx + dy * dy <= 1) put(x, y, c);
        }
      }
    };
    const Color32 stem{70, 150, 50, 255};
    switch (picture) {
      case Picture::kGrass:
        // Blades fanning out from the bottom middle.
        for (int blade = -3; blade <= 3; ++blade) {
          for (int y = 0; y < kSize - 4 - std::abs(blade) * 3; ++y) {
            const int x = 16 + blade * y / 5;
            put(x, y, Color32{150, 200, 60, 255});
            put(x + 1, y, Color32{120, 180, 50, 255});
          }
        }
        break;
      case Picture::kRedFlower:
      case Picture::kYellowFlower:
        for (int y = 0; y < 20; ++y) put(16, y, stem), put(15, y, stem);
        disc(12, 8, 4, 2, stem);
        disc(16, 23, 9, 8, picture == Picture::kRedFlower ? kFlowerRed : Color32{245, 210, 40, 255});
        disc(16, 23, 3, 3, Color32{250, 240, 200, 255});
        break;
      case Picture::kPebble:
        disc(16, 9, 14, 9, Color32{150, 150, 145, 255});
        disc(13, 12, 6, 3, Color32{190, 190, 185, 255});
        break;
    }
    auto& texture = platform::Texture::Create(kSize, kSize);
    texture.SetPixels(pixels);
    texture.Apply();
    SceneObject& root = SceneObject::Create(path);
    SceneObject& quad = SceneObject::Create("Sprite", &root.Transform());
    auto& renderer = quad.AddComponent<platform::SpriteRenderer>();
    renderer.sprite =
        &platform::Sprite::Create(texture, {0, 0, float(kSize), float(kSize)}, {0.5f, 0}, float(kSize) / metres);
    root.SetActive(false);
    host.prefabs[path] = &root;
  }

  // The sample world with its detail sprites, served with the templates above.
  Map& LoadSampleWorld() {
    PutSampleWorld();
    const auto files = HRX::Map::tools::BuildSampleDetailSprites(hrx::test::ReadSample("sample_world/map.json"));
    EXPECT_TRUE(files.has_value());
    // Look at a meadow of the first group, where the red flowers grow.
    const int width = files->cols * static_cast<int>(files->tileSize / files->gridSize);
    for (int gy = 40; gy + 40 < width && meadow.x == 0; ++gy) {
      for (int gx = 40; gx + 40 < width; ++gx) {
        bool allFirst = true;
        for (int d = 0; d < 9; ++d)
          allFirst = allFirst && files->groupIndices[(gx + d % 3) + (gy + d / 3) * width] == 0;
        if (!allFirst) continue;
        meadow = {(static_cast<float>(gx) + 1.5f) * files->gridSize, 0,
                  (static_cast<float>(gy) + 1.5f) * files->gridSize};
        break;
      }
    }
    EXPECT_NE(meadow.x, 0);
    resources.files["maps/sample_world/DetailSprites1.bytes"] = files->WriteSprites();
    resources.files["maps/sample_world/DetailSpawnPoints1.bytes"] = files->WriteSpawnPoints();
    host.files = resources.files;
    host.assets["maps/config/keep_decoration_size.asset"] = &scaleConfig;
    MapModuleResourceMgr::SetResourceManagerImpl(&host);
    InitCameras(15);
    // The sprites show below the sample setting's lowest height: let the camera go there.
    MapCameraMgr::set_currentMinimumHeight(0);
    return *MapManager::LoadMap("sample_world");
  }

  // The map frame with the camera root at (x, height, z).
  void Frame(Map& map, float height) {
    // The camera looks north at 50 degrees down: it stands south of what it looks at.
    const Vector3 position{meadow.x, height, meadow.z - height / std::tan(glm::radians(50.0f))};
    MapCameraMgr::MapCameraRoot()->Transform().SetPosition(position);
    MapCameraMgr::MoveCamera(position, true);
    map.Update();
    map.LateUpdate();
  }

  // The nearest red flower and where the middle of its blossom lands on the screen.
  Vector3 RedBlossomOnScreen(const DetailSprites& sprites, platform::Handle<SceneObject>& flower) const {
    const platform::Camera& camera = *MapCameraMgr::MapCamera()->firstCamera();
    const Vector3 eye = camera.Transform().Position();
    float nearest = 1e9f;
    for (const auto& s : sprites.sprites()) {
      if (sprites.spriteGroups()[s->groupIndex].sprites[s->type] != "sprites/flower_red") continue;
      const Vector3 p = s->obj->Transform().Position();
      const float distance = glm::length(p - eye);
      if (distance >= nearest) continue;
      const Vector3 screen = camera.WorldToScreenPoint(p + Vector3(0, 0.72f * s->obj->Transform().LocalScale().y, 0));
      if (screen.x < 2 || screen.y < 2 || screen.x > kWidth - 3 || screen.y > kHeight - 3) continue;
      nearest = distance;
      flower = s->obj;
    }
    if (!flower) return {};
    return camera.WorldToScreenPoint(flower->Transform().Position() +
                                     Vector3(0, 0.72f * flower->Transform().LocalScale().y, 0));
  }

  void AddGround() {
    SceneObject& ground = SceneObject::Create("Ground");
    ground.Transform().SetPosition({meadow.x, -0.05f, meadow.z});
    ground.Transform().SetLocalScale({200, 0.1f, 200});
    auto& renderer = ground.AddComponent<platform::MeshRenderer>();
    renderer.mesh = &platform::Mesh::Cube();
    auto& soil = platform::Material::Create(*platform::Shader::Find("Unlit/Texture"), "soil");
    soil.SetColor({0.32f, 0.45f, 0.22f, 1});
    renderer.material = &soil;
  }

  int CountNear(Color32 colour, int tolerance) const {
    int count = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) count += hrx::test::IsNear(Pixel(x, y), colour, tolerance) ? 1 : 0;
    }
    return count;
  }

  hrx::test::TemplateResources host;
  Vector3 meadow{0, 0, 0};
  KeepScaleConfig scaleConfig;
};

TEST_F(DetailSpritesViewTest, SpritesDressTheGroundAndFadeAsTheCameraClimbs) {
  Map& map = LoadSampleWorld();
  AddGround();
  ASSERT_NE(map.detailSprites(), nullptr);
  DetailSprites& sprites = *map.detailSprites();
  ASSERT_FALSE(sprites.inert());

  // The sprites share a copy of the templates' default sprite material, on the built-in shader that fades.
  ASSERT_NE(sprites.spriteMaterial(), nullptr);
  EXPECT_EQ(sprites.spriteMaterial()->GetShader(), platform::Shader::Find("UI/Default"));
  Frame(map, 15);
  ASSERT_GT(sprites.sprites().size(), 20u);
  EXPECT_FLOAT_EQ(sprites.spriteMaterial()->GetFloat("_SpriteAlpha"), 1);
  Draw();
  Keep("detail_sprites");
  EXPECT_GT(CountNear(kFlowerRed, 20), 20);
  platform::Handle<SceneObject> flower;
  const Vector3 blossom = RedBlossomOnScreen(sprites, flower);
  ASSERT_TRUE(flower);
  EXPECT_TRUE(hrx::test::Near(Pixel(int(blossom.x), int(blossom.y)), kFlowerRed, 20));

  // Halfway between the fade heights every sprite is half clear: the blossom is half red, half what lies behind.
  Frame(map, 17.5f);
  EXPECT_FLOAT_EQ(sprites.spriteMaterial()->GetFloat("_SpriteAlpha"), 0.5f);
  platform::Handle<SceneObject> faded;
  const Vector3 half = RedBlossomOnScreen(sprites, faded);
  ASSERT_TRUE(faded);
  Draw();
  Keep("detail_sprites_faded");
  const Color32 seen = Pixel(int(half.x), int(half.y));
  EXPECT_EQ(CountNear(kFlowerRed, 20), 0);
  faded->SetActive(false);
  Draw();
  const Color32 behind = Pixel(int(half.x), int(half.y));
  faded->SetActive(true);
  const auto mix = [](std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>((a + b) / 2); };
  EXPECT_TRUE(hrx::test::Near(
      seen, Color32{mix(kFlowerRed.r, behind.r), mix(kFlowerRed.g, behind.g), mix(kFlowerRed.b, behind.b), 255}, 12));

  // Above the upper height the ground is bare.
  Frame(map, 18.5f);
  EXPECT_TRUE(sprites.sprites().empty());
  Draw();
  EXPECT_EQ(CountNear(kFlowerRed, 40), 0);
}

}  // namespace
