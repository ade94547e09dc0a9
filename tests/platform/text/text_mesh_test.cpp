// A text mesh in the world: its quads follow the text, size and anchor, it is rebuilt when a field changes, and it
// draws in its colour through the camera like any mesh.
#include "platform/text/text_mesh.h"

#include <gtest/gtest.h>

#include "gfx_test.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"

namespace hrx::test {
namespace {

class TextMeshTest : public GfxTest {
 protected:
  platform::TextMesh& Label(const std::string& text, platform::Vector3 at = {0, 0, 0}) {
    auto& object = platform::SceneObject::Create("Label");
    object.Transform().SetPosition(at);
    auto& mesh = object.AddComponent<platform::TextMesh>();
    mesh.text = text;
    mesh.color = platform::Color::FromBytes(250, 210, 60);
    mesh.Rebuild();
    return mesh;
  }
  // The box of the mesh's vertices.
  static platform::Rect Bounds(const platform::TextMesh& mesh) {
    const auto& vertices = mesh.GetMesh()->Vertices();
    platform::Vector2 min{1e9f, 1e9f};
    platform::Vector2 max{-1e9f, -1e9f};
    for (const auto& v : vertices) {
      min = glm::min(min, platform::Vector2{v.x, v.y});
      max = glm::max(max, platform::Vector2{v.x, v.y});
    }
    return {min.x, min.y, max.x - min.x, max.y - min.y};
  }
};

TEST_F(TextMeshTest, QuadsFollowTheTextSizeAndAnchor) {
  auto& label = Label("12");
  ASSERT_NE(label.GetMesh(), nullptr);
  EXPECT_EQ(label.GetMesh()->Vertices().size(), 8u);  // two glyphs, four corners each
  EXPECT_EQ(label.Owner().GetComponent<platform::MeshRenderer>()->mesh.Get(), label.GetMesh());
  const platform::Rect centred = Bounds(label);
  EXPECT_NEAR(centred.x + centred.width / 2, 0, 0.1f);  // around the object's position
  EXPECT_LE(centred.height, label.characterSize + 0.01f);
  EXPECT_NEAR(label.Size().y, label.characterSize, 0.01f);

  label.characterSize = 2;
  label.anchor = platform::TextAnchor::kLowerLeft;
  label.text = "123";
  StepFrame();  // taken up in the late frame
  EXPECT_EQ(label.GetMesh()->Vertices().size(), 12u);
  const platform::Rect moved = Bounds(label);
  EXPECT_GE(moved.x, -0.01f);
  EXPECT_GE(moved.y, -0.01f);
  EXPECT_NEAR(label.Size().y, 2, 0.02f);
  EXPECT_GT(moved.width, centred.width * 2);
}

TEST_F(TextMeshTest, ItDrawsInItsColourInTheWorld) {
  auto& eye = platform::SceneObject::Create("Camera");
  eye.Transform().SetPosition({0, 0, -10});
  auto& camera = eye.AddComponent<platform::Camera>();
  camera.orthographic = true;
  camera.orthographicSize = 3;
  camera.backgroundColor = platform::Color::FromBytes(30, 40, 70);
  auto& label = Label("8");
  label.characterSize = 3;
  label.fontSize = 64;
  StepFrame();
  Draw();
  Keep("text_mesh_eight");
  // Some pixel of the glyph near the middle carries the label's colour.
  int lit = 0;
  for (int y = kHeight / 2 - 60; y < kHeight / 2 + 60; ++y) {
    for (int x = kWidth / 2 - 40; x < kWidth / 2 + 40; ++x) lit += Near(Pixel(x, y), {250, 210, 60, 255}, 20);
  }
  EXPECT_GT(lit, 200);
  EXPECT_TRUE(Near(Pixel(10, 10), {30, 40, 70, 255}));
}

}  // namespace
}  // namespace hrx::test
