/*
 * Checks three small map helpers through their visible results: a distance curve read as a field
 * of view, a layer override that can be undone, and polygon outlines built from points. The curve
 * cases need no client fixture, while the others create scene objects and so run on ClientTest.
 */
#include <gtest/gtest.h>

#include "map/core/curve_config.h"
#include "map/core/debug_shapes.h"
#include "map/core/layer_helper.h"
#include "platform/scene/scene_object.h"
#include "support/client_test.h"

namespace {

using HRX::Map::CurveKey;
using HRX::Map::FOVConfig;

TEST(CurveConfigTest, FieldOfViewIsClamped) {
  FOVConfig config;
  config.curve.keys = {{0, 1}, {100, 200}};
  EXPECT_EQ(config.GetFOV(0), 2);
  EXPECT_EQ(config.GetFOV(100), 170);
  // The limits 2 and 170 apply after interpolation: halfway between the raw values 1 and 200 is
  // 100.5, whereas clamping the keys first would give 86.
  EXPECT_FLOAT_EQ(config.GetFOV(50), 100.5f);
  EXPECT_FLOAT_EQ(config.GetValue(-10), 1);
}

TEST(CurveConfigTest, NodeCountAddsStepsFromTheLastKey) {
  FOVConfig config;
  config.SetNodeCount(3);
  EXPECT_EQ(config.curve.keys, (std::vector<CurveKey>{{50, 20}, {100, 25}, {150, 30}}));
  config.SetNodeCount(1);
  EXPECT_EQ(config.curve.keys, (std::vector<CurveKey>{{50, 20}}));
  config.SetInfo(0, 0, 1, 2);
  config.SetNodeCount(2);
  EXPECT_EQ(config.curve.keys.back(), (CurveKey{51, 22}));
}

using LayerHelperTest = hrx::test::ClientTest;

TEST_F(LayerHelperTest, LayersComeBackAndUnknownObjectsGoToZero) {
  auto& root = platform::SceneObject::Create("root");
  auto& child = platform::SceneObject::Create("child", &root.Transform());
  // An inactive child shows that the recursion also reaches disabled objects.
  child.SetActive(false);
  root.SetLayer(3);
  child.SetLayer(4);
  HRX::Map::LayerHelper::BeginSetLayerRecursively(root, 9);
  EXPECT_EQ(child.Layer(), 9);
  HRX::Map::LayerHelper::RestoreLayerRecursively(root);
  EXPECT_EQ(root.Layer(), 3);
  EXPECT_EQ(child.Layer(), 4);
  // The first restore used up the saved layers, so a second one finds none and falls back to 0.
  HRX::Map::LayerHelper::RestoreLayerRecursively(root);
  EXPECT_EQ(root.Layer(), 0);
  EXPECT_EQ(child.Layer(), 0);
}

}  // namespace

namespace debug_shapes {

using DrawPolygonTest = hrx::test::ClientTest;

TEST_F(DrawPolygonTest, PolygonsAreStoredClosed) {
  auto& polygon = platform::SceneObject::Create("outline").AddComponent<HRX::Map::DrawPolygon>();
  const platform::Vector2 ground[] = {{1, 2}, {3, 4}, {5, 6}};
  polygon.SetVertices(ground);
  ASSERT_EQ(polygon.polygon.size(), 4u);
  EXPECT_EQ(polygon.polygon[1], platform::Vector3(3, 0, 4));
  EXPECT_EQ(polygon.polygon[3], polygon.polygon[0]);
  // Empty input still yields one point, the origin.
  polygon.SetVertices(std::span<const platform::Vector3>{});
  EXPECT_EQ(polygon.polygon, std::vector<platform::Vector3>{platform::Vector3(0, 0, 0)});
}

}  // namespace debug_shapes
