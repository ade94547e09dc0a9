// The sample world seen from above: every layer's bounds and the ground viewport of the map camera, outlined with the
// map view's debug bounds, drawn by the renderer and kept as a screenshot.
#include <gtest/gtest.h>

#include <algorithm>

#include "gfx_test.h"
#include "map/core/layer/map_layer.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_manager.h"
#include "map/core/runtime/map_view.h"
#include "map/core/utils.h"
#include "map/view/camera/map_cameras.h"
#include "map_runtime_fixture.h"
#include "platform/assets/asset.h"
#include "platform/core/error.h"
#include "platform/render/camera.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"

namespace {

using namespace HRX::Map;
using platform::Color;
using platform::Color32;
using platform::Rect;
using platform::Vector3;

class MapDebugViewTest : public hrx::test::MapRuntimeFixture<hrx::test::GfxTest> {
 protected:
  // An outline of a ground rectangle, slightly above the ground so that nothing hides it.
  static void Outline(const Rect& rect, const Color& color, float lift) {
    platform::SceneObject& bounds = MapView::CreateBounds(rect.width, rect.height, color, false);
    bounds.Transform().SetPosition({rect.x, lift, rect.y});
  }

  // A camera straight above the map's centre that shows the whole map and a margin.
  static platform::Camera& Overview(const Map& map) {
    platform::SceneObject& object = platform::SceneObject::Create("Overview");
    object.Transform().SetPosition({map.mapWidth() / 2, 5000, map.mapHeight() / 2});
    object.Transform().SetRotation(platform::Euler(90, 0, 0));
    auto& camera = object.AddComponent<platform::Camera>();
    camera.orthographic = true;
    // Half the view's height: the map and a tenth of it around, whichever side is the tighter.
    camera.orthographicSize = std::max(map.mapHeight(), map.mapWidth() / camera.Aspect()) * 0.6f;
    camera.farClipPlane = 10000;
    camera.depth = 10;
    camera.backgroundColor = {0.08f, 0.1f, 0.12f, 1};
    return camera;
  }

  // Whether a pixel at most one away from where the ground point lands on the screen has the colour: a line may
  // fall on either side of its exact position.
  bool DrawnNear(const platform::Camera& camera, const Vector3& p, Color32 colour) const {
    const Vector3 s = camera.WorldToScreenPoint(p);
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        if (hrx::test::Near(Pixel(int(s.x) + dx, int(s.y) + dy), colour, 40)) return true;
      }
    }
    return false;
  }
};

TEST_F(MapDebugViewTest, LayerBoundsAndTheViewportOfTheSampleWorld) {
  InitCameras(300);
  PutSampleWorld();
  Map& map = *MapManager::LoadMap("sample_world");
  // The map camera looks down at 50 degrees from above the south-west quarter.
  MapCameraMgr::MapCameraRoot()->Transform().SetPosition({1200, 600, 700});
  map.Update();
  ASSERT_GT(map.originalViewport.width, 0);
  map.camera()->firstCamera()->Owner().SetActive(false);

  const Color layerColors[] = {{0.3f, 0.8f, 0.4f, 1}, {0.3f, 0.6f, 1, 1}, {0.9f, 0.4f, 0.9f, 1},
                               {0.4f, 0.9f, 0.9f, 1}};
  for (int i = 0; i < map.GetMapLayerCount(); ++i) {
    const MapLayerBase& layer = *map.GetMapLayer(i);
    const Vector3 offset = layer.layerOffset();
    const Rect bounds{offset.x, offset.z, layer.GetTotalWidth(), layer.GetTotalHeight()};
    if (bounds.width <= 0 || bounds.height <= 0) continue;
    // Layers of one extent would draw over each other; each is drawn a little inside the one before.
    const float inset = 40.0f * static_cast<float>(i);
    Outline({bounds.x + inset, bounds.y + inset, bounds.width - 2 * inset, bounds.height - 2 * inset},
            layerColors[i % 4], 1);
  }
  Outline(map.viewport, {1, 0.6f, 0.1f, 1}, 2);
  Outline(map.originalViewport, {1, 1, 0.2f, 1}, 3);
  platform::Camera& overview = Overview(map);
  Draw();
  Keep("map_debug_view");

  // The plain viewport's corners are yellow on the screen, the map's own corner the first layer's green.
  const Rect& v = map.originalViewport;
  EXPECT_TRUE(DrawnNear(overview, {v.x, 0, v.y}, Color32{255, 255, 51, 255}));
  EXPECT_TRUE(DrawnNear(overview, {v.xMax(), 0, v.yMax()}, Color32{255, 255, 51, 255}));
  EXPECT_TRUE(DrawnNear(overview, {0, 0, 0}, Color32{77, 204, 102, 255}));
  EXPECT_TRUE(DrawnNear(overview, {map.mapWidth(), 0, map.mapHeight()}, Color32{77, 204, 102, 255}));
  // Inside the viewport and away from every line: the background.
  const Vector3 inside = overview.WorldToScreenPoint({v.x + v.width / 2, 0, v.y + v.height / 2});
  EXPECT_TRUE(hrx::test::Near(Pixel(int(inside.x), int(inside.y)), Color32{20, 26, 31, 255}, 12));
}

class MapDrawingTest : public hrx::test::GfxTest {};

// A label laid flat on the ground, seen from straight above: its glyphs are drawn in its colour round the middle of
// the screen, and nothing of it strays to the edges.
TEST_F(MapDrawingTest, ALabelOnTheGroundIsDrawn) {
  Utils::CreateTextGameObject("label", "HRX", Color{1, 0, 0, 1}, 32, 90);
  platform::SceneObject& object = platform::SceneObject::Create("Above");
  object.Transform().SetPosition({0, 50, 0});
  object.Transform().SetRotation(platform::Euler(90, 0, 0));
  auto& camera = object.AddComponent<platform::Camera>();
  camera.orthographic = true;
  camera.orthographicSize = 8;
  camera.backgroundColor = {0, 0, 0, 1};
  Draw();
  Keep("map_text_label");

  int red = 0;
  int minX = kWidth, maxX = -1, minY = kHeight, maxY = -1;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const Color32 c = Pixel(x, y);
      if (c.r < 128 || c.g > 60 || c.b > 60) continue;
      ++red;
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
    }
  }
  ASSERT_GT(red, 200);
  // About 3.2 units high on a screen 16 units high, and as wide as three capitals.
  EXPECT_NEAR((minX + maxX) / 2.0, kWidth / 2.0, 12);
  EXPECT_NEAR((minY + maxY) / 2.0, kHeight / 2.0, 20);
  EXPECT_GT(maxX - minX, 60);
  EXPECT_LT(maxY - minY, kHeight / 4);
}

// A picture of four coloured quarters drawn at another size keeps its quarters where they were, and the screen the
// drawing went through stays as the frame left it.
TEST_F(MapDrawingTest, ResizedTexturesKeepTheirPicture) {
  auto& source = platform::Texture::Create(2, 2);
  source.SetFilter(platform::FilterMode::kPoint);
  const Color32 quarters[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
  source.SetPixels(quarters);  // bottom row red, green; top row blue, white
  source.Apply();
  // The built-in shaders and the copying material are assets made on first use and kept for the run.
  platform::AssetStore::Release(&Utils::ResizeTexture(source, 1, 1));
  const std::size_t assets = platform::AssetStore::Count();
  platform::Texture& resized = Utils::ResizeTexture(source, 16, 8);
  EXPECT_EQ(platform::AssetStore::Count(), assets + 1);  // the resized texture alone stays
  EXPECT_EQ(resized.Width(), 16);
  EXPECT_EQ(resized.Height(), 8);
  EXPECT_TRUE(hrx::test::Near(resized.GetPixel(1, 1), quarters[0]));
  EXPECT_TRUE(hrx::test::Near(resized.GetPixel(14, 1), quarters[1]));
  EXPECT_TRUE(hrx::test::Near(resized.GetPixel(1, 6), quarters[2]));
  EXPECT_TRUE(hrx::test::Near(resized.GetPixel(14, 6), quarters[3]));
  EXPECT_EQ(platform::RenderTexture::Active(), nullptr);
  EXPECT_THROW(Utils::ResizeTexture(source, 0, 8), platform::IndexError);

  // Nothing of the drawing is left for the cameras of the frame.
  platform::SceneObject& object = platform::SceneObject::Create("Viewer");
  object.Transform().SetPosition({0, 0, -5});
  auto& camera = object.AddComponent<platform::Camera>();
  camera.backgroundColor = {0, 0, 0, 1};
  Draw();
  EXPECT_TRUE(hrx::test::Near(Pixel(kWidth / 2, kHeight / 2), Color32{0, 0, 0, 255}));
}

}  // namespace
