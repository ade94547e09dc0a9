// The anti-aliasing effect on a camera: boxes dropped on a ground come to rest through the physics world, then the
// camera's picture is drawn plain and through the effect (with the shader the sample content ships), and looked at.
#include <gtest/gtest.h>

#include <filesystem>

#include "gfx_test.h"
#include "minigames/base/switchers.h"
#include "platform/io/files.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh.h"
#include "platform/render/shader.h"

namespace hrx::test {
namespace {

using platform::SceneObject;

class FxaaTest : public GfxTest {
 protected:
  void Solid(SceneObject& object, platform::Color color) {
    auto& r = object.AddComponent<platform::MeshRenderer>();
    r.mesh = &platform::Mesh::Cube();
    auto& m = platform::Material::Create(*platform::Shader::Find("Lit/Diffuse"));
    m.SetColor(color);
    r.material = &m;
  }
  platform::Rigidbody& Crate(platform::Vector3 at, platform::Vector3 euler, platform::Color color) {
    auto& o = SceneObject::Create("crate");
    o.Transform().SetPosition(at);
    o.Transform().SetLocalEulerAngles(euler);
    o.AddComponent<platform::BoxCollider>();
    Solid(o, color);
    return o.AddComponent<platform::Rigidbody>();
  }
  // Pixels of an in-between tone across an edge (well apart from both neighbours, between them): what an aliased
  // picture lacks and anti-aliasing makes along its edges.
  int BlendedEdgePixels() const {
    int blended = 0;
    for (int y = 1; y + 1 < kHeight; ++y) {
      for (int x = 1; x + 1 < kWidth; ++x) {
        for (const auto& [a, c] : {std::pair{Pixel(x - 1, y), Pixel(x + 1, y)}, std::pair{Pixel(x, y - 1), Pixel(x, y + 1)}}) {
          const int p = Pixel(x, y).g;
          const int lo = std::min<int>(a.g, c.g);
          const int hi = std::max<int>(a.g, c.g);
          if (p > lo + 12 && p < hi - 12) {
            ++blended;
            break;
          }
        }
      }
    }
    return blended;
  }
};

TEST_F(FxaaTest, BodiesAtRestSeenThroughTheEffect) {
  auto& cameraObject = SceneObject::Create("Camera");
  cameraObject.SetTag("MainCamera");
  cameraObject.Transform().SetPosition({0, 6, -8});
  cameraObject.Transform().LookAt({0, 0.5f, 0});
  auto& camera = cameraObject.AddComponent<platform::Camera>();
  camera.backgroundColor = platform::Color::FromBytes(38, 52, 84);
  auto& light = SceneObject::Create("Light");
  light.Transform().SetLocalEulerAngles({50, -30, 0});
  light.AddComponent<platform::Light>();
  auto& ground = SceneObject::Create("ground");
  ground.Transform().SetPosition({0, -0.5f, 0});
  ground.Transform().SetLocalScale({12, 1, 12});
  ground.AddComponent<platform::BoxCollider>();
  Solid(ground, platform::Color::FromBytes(214, 205, 182));
  std::vector<platform::Rigidbody*> crates = {
      &Crate({-2, 2, 0}, {0, 30, 0}, platform::Color::FromBytes(199, 84, 66)),
      &Crate({0, 3.5f, 1}, {20, 45, 10}, platform::Color::FromBytes(51, 153, 158)),
      &Crate({2, 2.5f, -0.5f}, {0, -20, 35}, platform::Color::FromBytes(245, 189, 51)),
  };
  StepFrames(200);  // four seconds: everything has landed and settled
  for (auto* crate : crates) {
    EXPECT_LT(glm::length(crate->Velocity()), 0.05f);
    EXPECT_NEAR(crate->Transform().Position().y, 0.5f, 0.1f);
  }

  Draw();
  Keep("fxaa_plain");
  const int plainBlended = BlendedEdgePixels();
  const auto flat = Pixel(10, 10);  // the ground in front, far from any edge

  const auto source = platform::ReadFileText(std::filesystem::path(HRX_SOURCE_DIR) / "sample/content/minigames/fxaa.frag");
  ASSERT_TRUE(source.has_value());
  auto& fxaa = cameraObject.AddComponent<mq::MiniGameBase::FXAA>();
  fxaa.material = &mq::MiniGameBase::FXAA::MakeMaterial(*source);
  Draw();
  Keep("fxaa_bodies_at_rest");
  EXPECT_EQ(fxaa.material->GetFloat("_Sharpness"), 4.0f);
  EXPECT_EQ(fxaa.material->GetFloat("_Threshold"), 0.2f);
  EXPECT_TRUE(Near(Pixel(10, 10), flat, 2));  // flat areas pass as they are
  const int blended = BlendedEdgePixels();
  EXPECT_GT(blended, 150);  // the edges are softened
  EXPECT_GT(blended, plainBlended * 2);

  // Disabled, the picture is the plain one again.
  fxaa.SetEnabled(false);
  Draw();
  EXPECT_EQ(BlendedEdgePixels(), plainBlended);
}

}  // namespace
}  // namespace hrx::test
