/*
 * Checks map helpers in three settings. The triangle type table, the obstacle list and the
 * converter factory are called on literal input with no scene. The camera tests write a small map
 * to in-memory resources, make a camera root, load the map and then compare the viewport width and
 * field of view with the cameras reached through that map. The bounds test builds cubes under one
 * root and measures them with and without the root's placement.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "map/core/curve_config.h"
#include "map/core/layer/coordinate_converter.h"
#include "map/core/layer_helper.h"
#include "map/core/nav/nav_mesh.h"
#include "map/core/obstacles/obstacle.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_manager.h"
#include "map/view/map_cameras.h"
#include "map_runtime_fixture.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"

namespace {

using namespace HRX::Map;
using hrx::test::MapRuntimeTest;
using platform::Vector3;

TEST(TriangleTypeSettingsTest, FirstTriangleOfEachTypeDecides) {
  const std::uint16_t types[] = {3, 7, 3, 2000, 2001};
  const std::vector<bool> states = {false, true, true, false, false};
  // Type 3 has the state false at index 0 and true at index 2, and the first one wins. The table
  // has the slots 0 to 2000, so type 2001 gets none, and slot 0 stays empty because no triangle
  // has that type.
  const auto settings = Utils::CreateTriangleTypeSettings(types, states);
  ASSERT_TRUE(settings);
  ASSERT_EQ(settings->size(), 2001u);
  ASSERT_TRUE((*settings)[3]);
  EXPECT_EQ((*settings)[3]->typeID, 3);
  EXPECT_FALSE((*settings)[3]->walkable);
  EXPECT_TRUE((*settings)[7]->walkable);
  EXPECT_FALSE((*settings)[2000]->walkable);
  EXPECT_FALSE((*settings)[0]);
}

TEST(TriangleTypeSettingsTest, NoTrianglesGiveNoTableAndMissingStatesGiveNoEntry) {
  EXPECT_FALSE(Utils::CreateTriangleTypeSettings({}, {}));
  // Three triangles but one state: the triangles without a state are not read past the list.
  const std::uint16_t types[] = {1, 2, 5};
  const auto settings = Utils::CreateTriangleTypeSettings(types, {false});
  ASSERT_TRUE(settings);
  EXPECT_FALSE((*settings)[1]->walkable);
  EXPECT_FALSE((*settings)[2]);
  EXPECT_FALSE((*settings)[5]);
}

struct FakeObstacle : IObstacle {
  std::vector<Vector3> GetWorldSpaceOutlineVertices(PrefabOutlineType) override { return {}; }
  platform::SceneObject* gameObject() override { return nullptr; }
};

TEST(ObstacleListTest, KeepsOrderAndSize) {
  FakeObstacle a, b, c;
  // Listed out of declaration order so that a reordering would show. A capacity of 3 asks for one
  // exact reservation; growth by doubling would end at 4.
  const std::vector<FakeObstacle*> list = {&b, &a, &c};
  const std::vector<IObstacle*> obstacles = Utils::ToObstacleList(list);
  EXPECT_EQ(obstacles, (std::vector<IObstacle*>{&b, &a, &c}));
  EXPECT_EQ(obstacles.capacity(), 3u);
}

TEST(CoordinateConverterFactoryTest, GridTypeChoosesTheConverter) {
  auto rectangle = Utils::GetMapLayerCoordinateConverter(GridType::Rectangle);
  auto hexagonal = Utils::GetMapLayerCoordinateConverter(GridType::Hexagonal);
  EXPECT_TRUE(dynamic_cast<MapLayerXZRectangleCoordinateConverter*>(rectangle.get()));
  EXPECT_TRUE(dynamic_cast<MapLayerXZHexagonalCoordinateConverter*>(hexagonal.get()));
  EXPECT_FALSE(Utils::GetMapLayerCoordinateConverter(static_cast<GridType>(2)));
}

class MapCameraHelpersTest : public MapRuntimeTest {
 protected:
  void SetUp() override {
    MapRuntimeTest::SetUp();
    auto data = hrx::test::SmallMap(2000, 2000);
    // Replaces the sample map list that the base SetUp puts in, so it has to come after that call.
    resources.Put("maps/maplist.bytes", R"({"maps": [{"name": "small", "file_folder": "maps/small"}]})");
    PutMap("small", *data);
  }

  Map& Load(float height) {
    InitCameras(height);
    map = MapManager::LoadMap("small");
    return *map;
  }

  Map* map = nullptr;
};

TEST_F(MapCameraHelpersTest, ViewportWidthIsTheFirstCamerasNearPlane) {
  // No camera exists yet, so the width falls back to 1.
  EXPECT_EQ(Utils::CalculateViewportWidth(60), 1);
  Load(100);
  const platform::Camera& camera = *map->camera()->firstCamera();
  // The tangent of half the angle gives half the height of the near plane, which is doubled and
  // multiplied by the aspect. An aspect of 2 and a near plane at 1 would give 2 * 2 * 1 * 0.577,
  // about 2.31.
  const float expected = camera.Aspect() * 2 * camera.nearClipPlane * std::tan(30 * 0.017453292f);
  EXPECT_FLOAT_EQ(Utils::CalculateViewportWidth(60), expected);
  EXPECT_GT(Utils::CalculateViewportWidth(90), Utils::CalculateViewportWidth(60));
}

TEST_F(MapCameraHelpersTest, FOVControlFollowsTheHeightOnce) {
  Load(100);
  auto config = std::make_shared<FOVConfig>();
  // The curve is read linearly: at height 150 it gives 20 + 40 * 150 / 200 = 50, the value
  // expected after the move below.
  config->curve.keys = {{0, 20}, {200, 60}};
  auto& control = platform::SceneObject::Create("fov").AddComponent<FOVControl>();
  MapCameras& group = *map->camera();
  const float height = group.transform()->Position().y;

  control.UpdateFOV();  // no curve yet
  EXPECT_EQ(control.mLastCameraHeight, 0);
  EXPECT_EQ(control.GetFOV(height), FOVControl::kDefaultFOV);

  control.config = config;
  control.UpdateFOV();
  EXPECT_FLOAT_EQ(group.fieldOfView(), config->GetFOV(height));
  EXPECT_EQ(control.mLastCameraHeight, height);

  // The same height again leaves a field of view set by someone else alone.
  group.set_fieldOfView(33);
  control.UpdateFOV();
  EXPECT_EQ(group.fieldOfView(), 33);

  // Moving the root carries the camera container along, so the height differs from the remembered
  // one and the field of view is worked out again.
  MapCameraMgr::MapCameraRoot()->Transform().SetPosition({0, 150, 0});
  control.UpdateFOV();
  EXPECT_FLOAT_EQ(group.fieldOfView(), 50);
  for (platform::Camera* camera : group.cameras()) EXPECT_FLOAT_EQ(camera->fieldOfView, 50);
}

class BoundsCalculatorTest : public hrx::test::ClientTest {};

TEST_F(BoundsCalculatorTest, MeasuresRenderersOfActivePartsWithOrWithoutPlacement) {
  EXPECT_EQ(GameObjectBoundsCalculator::CalculateBounds(nullptr), platform::Bounds{});
  auto& root = platform::SceneObject::Create("house");
  EXPECT_EQ(GameObjectBoundsCalculator::CalculateBounds(&root), platform::Bounds{});

  auto& body = platform::SceneObject::Create("body", &root.Transform());
  body.AddComponent<platform::MeshRenderer>().mesh = &platform::Mesh::Cube();  // unit cube round its centre
  auto& chimney = platform::SceneObject::Create("chimney", &root.Transform());
  chimney.Transform().SetLocalPosition({2, 0, 0});
  chimney.AddComponent<platform::MeshRenderer>().mesh = &platform::Mesh::Cube();
  auto& hidden = platform::SceneObject::Create("hidden", &root.Transform());
  hidden.Transform().SetLocalPosition({50, 0, 0});
  hidden.AddComponent<platform::MeshRenderer>().mesh = &platform::Mesh::Cube();
  // If it were counted, this cube would push the maximum x to 50.5.
  hidden.SetActive(false);

  root.Transform().SetPosition({100, 0, 10});
  root.Transform().SetLocalScale({2, 2, 2});
  // By default the root's own position and scale are left out: the body spans x from -0.5 to 0.5
  // and the chimney from 1.5 to 2.5. Measuring must leave the root where it was.
  const platform::Bounds local = GameObjectBoundsCalculator::CalculateBounds(&root);
  EXPECT_TRUE(Utils::Approximately(local.Min(), {-0.5f, -0.5f, -0.5f}));
  EXPECT_TRUE(Utils::Approximately(local.Max(), {2.5f, 0.5f, 0.5f}));
  EXPECT_TRUE(Utils::Approximately(root.Transform().Position(), {100, 0, 10}));
  EXPECT_TRUE(Utils::Approximately(root.Transform().LocalScale(), {2, 2, 2}));

  // With placement, x runs from 100 + 2 * -0.5 = 99 to 100 + 2 * 2.5 = 105.
  const platform::Bounds placed = GameObjectBoundsCalculator::CalculateBounds(&root, false);
  EXPECT_TRUE(Utils::Approximately(placed.Min(), {99, -1, 9}));
  EXPECT_TRUE(Utils::Approximately(placed.Max(), {105, 1, 11}));

  const platform::Rect rect = GameObjectBoundsCalculator::CalculateRect(&root);
  EXPECT_NEAR(rect.x, -0.5f, 1e-5f);
  EXPECT_NEAR(rect.y, -0.5f, 1e-5f);
  EXPECT_NEAR(rect.width, 3, 1e-5f);
  EXPECT_NEAR(rect.height, 1, 1e-5f);
}

}  // namespace
