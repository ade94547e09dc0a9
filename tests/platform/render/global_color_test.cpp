// Global shader colours on the offscreen display: a shader's default colour draws until a global colour of that name
// is set, which every material without its own value then draws with, and a material's own value wins over both.
#include <gtest/gtest.h>

#include "gfx_test.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/render/shader.h"

namespace hrx::test {
namespace {

class GlobalColorTest : public GfxTest {
 protected:
  // A white quad filling the view, drawn with the night-lit ground.
  platform::Material& MakeGround() {
    auto& eye = platform::SceneObject::Create("Camera");
    eye.SetTag("MainCamera");
    eye.Transform().SetPosition({0, 0, -10});
    auto& camera = eye.AddComponent<platform::Camera>();
    camera.orthographic = true;
    camera.orthographicSize = 1;
    auto& quad = platform::SceneObject::Create("Ground");
    quad.Transform().SetLocalScale({8, 8, 1});
    auto& renderer = quad.AddComponent<platform::MeshRenderer>();
    renderer.mesh = &platform::Mesh::Quad();
    auto& material = platform::Material::Create(*platform::Shader::Find("Map/Ground"));
    material.SetFloat("_Tiling", 1);  // one speckle cell over the quad: an even colour
    renderer.material = &material;
    return material;
  }
};

TEST_F(GlobalColorTest, TheNightColourReachesTheShaderUnlessTheMaterialHasItsOwn) {
  platform::Material& material = MakeGround();
  Draw();
  const platform::Color32 day = Pixel(kWidth / 2, kHeight / 2);
  EXPECT_GT(day.r, 200) << "white by the shader's default";
  EXPECT_EQ(platform::Shader::GlobalColor("_NightColor"), platform::Color::Black()) << "unset";

  platform::Shader::SetGlobalColor("_NightColor", {0.25f, 0.30f, 0.50f, 1});
  Draw();
  Keep("global_night_color");
  const platform::Color32 night = Pixel(kWidth / 2, kHeight / 2);
  EXPECT_NEAR(night.r, day.r * 0.25, 4);
  EXPECT_NEAR(night.g, day.g * 0.30, 4);
  EXPECT_NEAR(night.b, day.b * 0.50, 4);

  material.SetColor("_NightColor", platform::Color::White());
  Draw();
  EXPECT_TRUE(Near(Pixel(kWidth / 2, kHeight / 2), day));
}

}  // namespace
}  // namespace hrx::test
