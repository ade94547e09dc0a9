// The main texture's tiling and offset: the built-in textured shaders read _MainTex at uv × "_MainTex_ST".xy + .zw,
// and draw untiled where a material does not set it.
#include <gtest/gtest.h>

#include <optional>

#include "gfx_test.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"

namespace hrx::test {
namespace {

constexpr platform::Color32 kRed{255, 0, 0, 255};
constexpr platform::Color32 kBlue{0, 0, 255, 255};

class MainTexStTest : public GfxTest {
 protected:
  // An orthographic view two units high and a texture red on its left half and blue on its right, sampled without
  // blending between the two so every pixel is one or the other.
  void SetUp() override {
    GfxTest::SetUp();
    auto& eye = platform::SceneObject::Create("Camera");
    eye.SetTag("MainCamera");
    eye.Transform().SetPosition({0, 0, -10});
    auto& camera = eye.AddComponent<platform::Camera>();
    camera.orthographic = true;
    camera.orthographicSize = 1;
    texture_ = &platform::Texture::Create(2, 1);
    texture_->SetPixel(0, 0, kRed);
    texture_->SetPixel(1, 0, kBlue);
    texture_->SetFilter(platform::FilterMode::kPoint);
    texture_->SetWrap(platform::WrapMode::kRepeat);
    texture_->Apply();
    platform::RenderSettings::SetAmbientLight(platform::Color::White());  // the lit shader shows the texture as it is
  }
  // A unit quad in the middle of the view with a new material of the shader.
  platform::Material& MakeQuad(const char* shader) {
    platform::SceneObject::Destroy(quad_.Get());
    auto& quad = platform::SceneObject::Create("Quad");
    quad_ = &quad;
    auto& renderer = quad.AddComponent<platform::MeshRenderer>();
    renderer.mesh = &platform::Mesh::Quad();
    auto& material = platform::Material::Create(*platform::Shader::Find(shader));
    material.SetTexture("_MainTex", texture_);
    renderer.material = &material;
    return material;
  }
  // The pixel at a fraction u across the quad, halfway up (the view is kHeight / 2 pixels a unit).
  platform::Color32 At(float u) const {
    const float unit = kHeight / 2.0f;
    return Pixel(static_cast<int>(kWidth / 2.0f + (u - 0.5f) * unit), kHeight / 2);
  }

 private:
  platform::Texture* texture_ = nullptr;
  platform::Handle<platform::SceneObject> quad_;
};

TEST_F(MainTexStTest, TilingAndOffsetMoveWhereTheTextureIsRead) {
  struct Case {
    std::optional<platform::Vector4> st;  // nothing: the material leaves it unset
    platform::Color32 at[4];              // at u = 1/8, 3/8, 5/8, 7/8
  };
  const Case cases[] = {
      {std::nullopt, {kRed, kRed, kBlue, kBlue}},
      {platform::Vector4(1, 1, 0, 0), {kRed, kRed, kBlue, kBlue}},
      {platform::Vector4(1, 1, 0.5f, 0), {kBlue, kBlue, kRed, kRed}},
      {platform::Vector4(2, 1, 0, 0), {kRed, kBlue, kRed, kBlue}},
      {platform::Vector4(2, 1, 0.5f, 0), {kBlue, kRed, kBlue, kRed}},
  };
  for (const char* shader : {"Unlit/Texture", "Lit/Diffuse"}) {
    for (const Case& c : cases) {
      platform::Material& material = MakeQuad(shader);
      if (c.st) material.SetVector("_MainTex_ST", *c.st);
      Draw();
      for (int i = 0; i < 4; ++i) {
        const float u = (2 * static_cast<float>(i) + 1) / 8;
        EXPECT_TRUE(Near(At(u), c.at[i]))
            << shader << " st " << (c.st ? c.st->x : -1) << "," << (c.st ? c.st->z : -1) << " at u " << u;
      }
    }
  }
}

}  // namespace
}  // namespace hrx::test
