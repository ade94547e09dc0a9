// Scene fog on the offscreen display: the built-in lit and unlit shaders mix towards the fog colour by the fragment's
// distance from the drawing camera, in each fog mode, and not at all while fog is off.
#include <gtest/gtest.h>

#include <cmath>

#include "gfx_test.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/render/shader.h"

namespace hrx::test {
namespace {

class FogTest : public GfxTest {
 protected:
  // A white quad filling an orthographic view, 10 units in front of the camera.
  platform::MeshRenderer& MakeScene() {
    auto& eye = platform::SceneObject::Create("Camera");
    eye.Transform().SetPosition({0, 0, -10});
    auto& camera = eye.AddComponent<platform::Camera>();
    camera.orthographic = true;
    camera.orthographicSize = 0.25f;  // the quad's centre alone: every pixel lies about 10 units away
    platform::SceneObject::Create("Sun").AddComponent<platform::Light>();  // shining along +z, onto the wall
    platform::RenderSettings::SetAmbientLight(platform::Color::Black());
    auto& quad = platform::SceneObject::Create("Wall");
    quad.Transform().SetLocalScale({8, 8, 1});
    auto& renderer = quad.AddComponent<platform::MeshRenderer>();
    renderer.mesh = &platform::Mesh::Quad();
    return renderer;
  }
};

struct FogCase {
  const char* shader;
  platform::FogMode mode;
  float expectedKeep;  // the share of the white surface left at 10 units
};

TEST_F(FogTest, EachModeMixesTheSurfaceTowardsTheFogColourByDistance) {
  const FogCase cases[] = {
      {"Unlit/Texture", platform::FogMode::kLinear, 0.5f},  // start 0, end 20
      {"Lit/Diffuse", platform::FogMode::kLinear, 0.5f},
      {"Unlit/Texture", platform::FogMode::kExponential, std::exp(-0.05f * 10)},
      {"Unlit/Texture", platform::FogMode::kExponentialSquared, std::exp(-0.25f)},
  };
  platform::MeshRenderer& wall = MakeScene();
  for (const FogCase& c : cases) {
    SCOPED_TRACE(c.shader);
    wall.material = &platform::Material::Create(*platform::Shader::Find(c.shader));
    Draw();
    const platform::Color32 clear = Pixel(kWidth / 2, kHeight / 2);
    EXPECT_GT(clear.r, 240) << "no fog until it is switched on";

    platform::RenderSettings::SetFog(true);
    platform::RenderSettings::SetFogColor(platform::Color::Black());
    platform::RenderSettings::SetFogMode(c.mode);
    platform::RenderSettings::SetFogStartDistance(0);
    platform::RenderSettings::SetFogEndDistance(20);
    platform::RenderSettings::SetFogDensity(0.05f);
    Draw();
    Keep("fog");
    const platform::Color32 fogged = Pixel(kWidth / 2, kHeight / 2);
    EXPECT_NEAR(fogged.r, clear.r * c.expectedKeep, 4);
    EXPECT_NEAR(fogged.b, clear.b * c.expectedKeep, 4);
    platform::RenderSettings::SetFog(false);
  }
}

}  // namespace
}  // namespace hrx::test
