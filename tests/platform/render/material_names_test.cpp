// The other names games give a material's tint and glow: "_MainColor" tints the built-in shaders like "_Color", and
// "_Emission" makes the lit ones glow like "_EmissionColor"; unset, both leave the look alone and read back as the
// shader's defaults.
#include <gtest/gtest.h>

#include "gfx_test.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/render/shader.h"

namespace hrx::test {
namespace {

class MaterialNamesTest : public GfxTest {
 protected:
  // A quad filling the view, drawn with the named shader.
  platform::Material& MakeQuad(const char* shader) {
    auto& eye = platform::SceneObject::Create("Camera");
    eye.SetTag("MainCamera");
    eye.Transform().SetPosition({0, 0, -10});
    auto& camera = eye.AddComponent<platform::Camera>();
    camera.orthographic = true;
    camera.orthographicSize = 1;
    camera.backgroundColor = platform::Color::Black();
    auto& quad = platform::SceneObject::Create("Quad");
    quad.Transform().SetLocalScale({8, 8, 1});
    auto& renderer = quad.AddComponent<platform::MeshRenderer>();
    renderer.mesh = &platform::Mesh::Quad();
    auto& material = platform::Material::Create(*platform::Shader::Find(shader));
    renderer.material = &material;
    return material;
  }
  platform::Color32 Middle() const { return Pixel(kWidth / 2, kHeight / 2); }
};

TEST_F(MaterialNamesTest, MainColorTintsAnUnlitQuad) {
  platform::Material& material = MakeQuad("Unlit/Texture");
  EXPECT_EQ(material.GetColor("_MainColor"), platform::Color::White()) << "the shader's default";
  Draw();
  EXPECT_TRUE(Near(Middle(), {255, 255, 255, 255}));

  material.SetColor("_MainColor", {0.5f, 0.25f, 1, 1});
  Draw();
  Keep("material_main_color");
  EXPECT_TRUE(Near(Middle(), {128, 64, 255, 255}, 3));
}

TEST_F(MaterialNamesTest, EmissionMakesALitQuadGlowAndIsBlackUnlessSet) {
  platform::Material& material = MakeQuad("Lit/Diffuse");
  material.SetColor("_Color", platform::Color::Black());  // no light reflected: what shows is the glow alone
  EXPECT_EQ(material.GetColor("_Emission"), platform::Color::Clear());
  EXPECT_EQ(material.GetColor("_EmissionColor"), platform::Color::Clear());
  Draw();
  EXPECT_TRUE(Near(Middle(), {0, 0, 0, 255}, 3));

  material.SetColor("_Emission", {0.2f, 0.6f, 0.4f, 1});
  Draw();
  Keep("material_emission");
  EXPECT_TRUE(Near(Middle(), {51, 153, 102, 255}, 3));

  material.SetColor("_EmissionColor", {0.2f, 0, 0, 1});
  Draw();
  EXPECT_TRUE(Near(Middle(), {102, 153, 102, 255}, 3)) << "the two names add up";
}

}  // namespace
}  // namespace hrx::test
