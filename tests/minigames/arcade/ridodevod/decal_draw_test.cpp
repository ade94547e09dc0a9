// The heightmap terrain and an ink decal on it, drawn: seen from straight above, the terrain fills the view in its
// colour, the decal's square shows in the ink colour where it was built, and a hill raised under the decal's corner
// carries the ink up with it.
#include <gtest/gtest.h>

#include "gfx_test.h"
#include "minigames/arcade/ridodevod/decal.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/render/terrain.h"
#include "platform/render/texture.h"

namespace mq::RidoDevod {
namespace {

using platform::Color32;

class DecalDrawTest : public hrx::test::GfxTest {
 protected:
  platform::Material& Flat(platform::Color color, const char* shader = "Unlit/Texture") {
    auto& m = platform::Material::Create(*platform::Shader::Find(shader));
    m.SetColor(color);
    return m;
  }
};

TEST_F(DecalDrawTest, ATerrainIsDrawnAndAnInkDecalLiesOnIt) {
  auto& eye = platform::SceneObject::Create("Camera");
  eye.SetTag("MainCamera");
  eye.Transform().SetPosition({2, 5, 2});
  eye.Transform().SetLocalEulerAngles({90, 0, 0});  // looking straight down, +z up the screen
  auto& camera = eye.AddComponent<platform::Camera>();
  camera.orthographic = true;
  camera.orthographicSize = 1.5f;
  camera.backgroundColor = platform::Color::FromBytes(20, 30, 60);

  auto& ground = platform::SceneObject::Create("Ground");
  auto& terrain = ground.AddComponent<platform::Terrain>();
  terrain.terrainData.size = {4, 1, 4};
  terrain.terrainData.heightmapResolution = 5;
  terrain.terrainData.heights.assign(25, 0);
  terrain.material = &Flat(platform::Color::Green());

  auto& dot = platform::SceneObject::Create("Ink");
  dot.Transform().SetPosition({2, 0, 2});
  dot.Transform().SetLocalEulerAngles({90, 0, 0});  // its back faces up
  dot.Transform().SetLocalScale({1, 1, 1});
  auto& decal = dot.AddComponent<Decal>();
  decal.Material = &Flat(platform::Color::Red(), "Unlit/Transparent");
  decal.Sprite = &platform::Sprite::Create(platform::Texture::Create(8, 8), {0, 0, 8, 8});
  terrain.Refresh();
  decal.BuildAndSetDirty();
  Draw();
  Keep("ridodevod_decal_on_terrain");
  // The view is 3 units tall (480 pixels): 160 pixels a unit; the decal covers the middle unit square.
  EXPECT_TRUE(hrx::test::Near(Pixel(kWidth / 2, kHeight / 2), {255, 0, 0, 255}));
  EXPECT_TRUE(hrx::test::Near(Pixel(kWidth / 2 + 70, kHeight / 2 - 70), {255, 0, 0, 255}));
  EXPECT_TRUE(hrx::test::Near(Pixel(kWidth / 2 + 90, kHeight / 2), {0, 255, 0, 255}));
  EXPECT_TRUE(hrx::test::Near(Pixel(kWidth / 2, kHeight / 2 + 200), {0, 255, 0, 255}));

  // Raised under the decal's far corner, the ground still shows the ink there once it is built again.
  terrain.terrainData.heights[3 * 5 + 3] = 0.3f;
  terrain.Refresh();
  decal.BuildAndSetDirty();
  Draw();
  EXPECT_TRUE(hrx::test::Near(Pixel(kWidth / 2 + 70, kHeight / 2 + 70), {255, 0, 0, 255}));
  EXPECT_TRUE(hrx::test::Near(Pixel(kWidth / 2 + 90, kHeight / 2 + 90), {0, 255, 0, 255}));
}

}  // namespace
}  // namespace mq::RidoDevod
