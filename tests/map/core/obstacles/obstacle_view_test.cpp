// The obstacle views drawn from above: the global view in submeshes of at most 30000 indices, each its own draw call
// with the fallback material, and a pooled local view whose mesh keeps no memory copy.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gfx_test.h"
#include "map/core/obstacles/obstacle_managers.h"
#include "platform/render/camera.h"
#include "platform/render/render_pipeline.h"
#include "platform/render/renderers.h"

namespace {

using namespace HRX::Map;
using platform::Color32;
using platform::Vector3;

constexpr Color32 kClear{20, 30, 60, 255};

class ObstacleViewTest : public hrx::test::GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    // Straight above the middle of a 100 by 100 map: x runs right, z up the screen.
    platform::SceneObject& o = platform::SceneObject::Create("Above");
    o.Transform().SetPosition({50, 100, 50});
    o.Transform().SetRotation(platform::Euler(90, 0, 0));
    camera = &o.AddComponent<platform::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 50;
    camera->farClipPlane = 200;
    camera->backgroundColor = platform::Color::FromBytes(kClear.r, kClear.g, kClear.b);
  }

  Color32 PixelAt(const Vector3& p) const {
    const Vector3 s = camera->WorldToScreenPoint(p);
    return Pixel(static_cast<int>(s.x), static_cast<int>(s.y));
  }

  platform::Camera* camera = nullptr;
};

TEST_F(ObstacleViewTest, TheGlobalViewDrawsOneCallPerChunkOfIndices) {
  // 60001 indices: the first chunk repeats a triangle on the left, the second one on the right, the third holds the
  // one index left over. Triangles run clockwise from above.
  const std::vector<Vector3> vertices{{25, 0, 40}, {25, 0, 60}, {35, 0, 40}, {65, 0, 40}, {65, 0, 60}, {75, 0, 40}};
  std::vector<std::int32_t> indices;
  for (int i = 0; i < 60000; ++i) indices.push_back(i % 3 + (i < 30000 ? 0 : 3));
  indices.push_back(0);
  MapGlobalObstacleManager manager(100, 100, false, "", vertices, indices, std::nullopt, 10);
  ASSERT_TRUE(manager.obstacleView());
  EXPECT_EQ(manager.obstacleView()->GetComponent<platform::MeshRenderer>()->mesh->SubMeshCount(), 3);

  Draw();
  EXPECT_EQ(platform::RenderPipeline::DrawCalls(), 0);  // the view starts hidden
  manager.IsGlobalObstaclesVisible(true);
  Draw();
  Keep("global_obstacle_view");
  EXPECT_EQ(platform::RenderPipeline::DrawCalls(), 3);
  EXPECT_TRUE(hrx::test::Near(PixelAt({28, 0, 45}), {255, 255, 255, 255}));
  EXPECT_TRUE(hrx::test::Near(PixelAt({68, 0, 45}), {255, 255, 255, 255}));
  EXPECT_TRUE(hrx::test::Near(PixelAt({50, 0, 45}), kClear));
}

TEST_F(ObstacleViewTest, ALocalViewDrawsFromItsUploadedMeshAlone) {
  MapLocalObstacleManager::Shapes shapes;
  shapes[5] = {{{0, 0, 0}, {0, 0, 10}, {10, 0, 0}}, {0, 1, 2}};
  MapLocalObstacleManager manager(100, 100, 50, 50, {0, 0, 5, 0}, shapes, "", false);
  platform::SceneObject* view = manager.RequireObstacleView(5);
  ASSERT_TRUE(view);
  EXPECT_FALSE(view->GetComponent<platform::MeshRenderer>()->mesh->IsReadable());
  view->Transform().SetPosition({40, 0, 60});
  Draw();
  EXPECT_EQ(platform::RenderPipeline::DrawCalls(), 1);
  EXPECT_FALSE(hrx::test::Near(PixelAt({42, 0, 62}), kClear, 2));
  EXPECT_TRUE(hrx::test::Near(PixelAt({49, 0, 69}), kClear));

  // Pooled and lent again, it draws the same without being rebuilt.
  manager.ReleaseObstacleView(5, view);
  Draw();
  EXPECT_TRUE(hrx::test::Near(PixelAt({42, 0, 62}), kClear));
  ASSERT_EQ(manager.RequireObstacleView(5), view);
  view->SetActive(true);
  Draw();
  EXPECT_FALSE(hrx::test::Near(PixelAt({42, 0, 62}), kClear, 2));
}

}  // namespace
