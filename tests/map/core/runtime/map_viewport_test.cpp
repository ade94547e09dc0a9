/*
 * Checks the ground rectangle a map computes for its camera against points found independently by
 * casting the camera's own corner rays. The fixture registers a 2000 by 2000 map, and each
 * viewport test loads it, poses the camera root, updates the map and compares the results. Later
 * tests cover look-at positions and the height range. The last one exercises the ray and plane
 * intersection alone, without a map.
 */
#include <gtest/gtest.h>

#include "map/core/runtime/map.h"
#include "map/core/runtime/map_data.h"
#include "map/core/runtime/map_manager.h"
#include "map/core/runtime/map_view.h"
#include "map/core/utils.h"
#include "map/view/camera/map_cameras.h"
#include "map_runtime_fixture.h"

namespace {

using namespace HRX::Map;
using hrx::test::MapRuntimeTest;
using platform::Rect;
using platform::Vector3;

constexpr float kMargin = 40;

class MapViewportTest : public MapRuntimeTest {
 protected:
  void SetUp() override {
    MapRuntimeTest::SetUp();
    auto data = hrx::test::SmallMap(2000, 2000);
    data->map.backExtendedSize = kMargin;
    resources.Put("maps/maplist.bytes", R"({"maps": [{"name": "small", "file_folder": "maps/small"}]})");
    PutMap("small", *data);
  }

  // Loads the map with the camera root at `height`, pitched down by `pitch` degrees and turned by `yaw`.
  Map& Load(float height, float pitch, float yaw = 0) {
    InitCameras(height);
    map = MapManager::LoadMap("small");
    Root().SetRotation(platform::Euler(pitch, yaw, 0));
    return *map;
  }

  platform::Transform& Root() { return MapCameraMgr::MapCameraRoot()->Transform(); }
  // Dereferences the loaded map, so Load must run first; GroundUnder depends on it too.
  platform::Camera& FirstCamera() { return *map->camera()->firstCamera(); }

  // Where the first camera's ray through a viewport point meets the ground, from two points along the ray.
  Vector3 GroundUnder(float vx, float vy) {
    const Vector3 a = FirstCamera().ViewportToWorldPoint({vx, vy, 1});
    const Vector3 b = FirstCamera().ViewportToWorldPoint({vx, vy, 2});
    // Height falls linearly along the ray, so t counts steps of b - a from a down to y = 0. With
    // a.y = 299 and b.y = 298, t is 299. A level ray would divide by zero, so only use this for
    // corners that look below the horizon.
    const float t = a.y / (a.y - b.y);
    return a + (b - a) * t;
  }

  Map* map = nullptr;
};

TEST_F(MapViewportTest, WithoutYawTheFarEdgeGivesTheWidth) {
  Map& m = Load(300, 45);
  Root().SetPosition({1000, 300, 800});
  m.Update();
  const Vector3 farLeft = GroundUnder(0, 1);
  const Vector3 farRight = GroundUnder(1, 1);
  const Vector3 nearLeft = GroundUnder(0, 0);
  const Rect& plain = m.originalViewport;
  EXPECT_NEAR(plain.x, farLeft.x, 1e-2f);
  // A camera pitched down sees a trapezoid that widens with distance. Without yaw its far edge
  // spans the whole x range, while the smallest z comes from the near edge.
  EXPECT_NEAR(plain.width, farRight.x - farLeft.x, 1e-2f);
  EXPECT_NEAR(plain.y, nearLeft.z, 1e-2f);
  EXPECT_GT(plain.width, GroundUnder(1, 0).x - nearLeft.x);  // wider than the near edge
  // The margin moves the minimum corner out by 40 and adds 80 to each size, so the rectangle grows
  // by 40 on all four sides.
  EXPECT_EQ(m.viewport, (Rect{plain.x - kMargin, plain.y - kMargin, plain.width + 2 * kMargin,
                              plain.height + 2 * kMargin}));
}

TEST_F(MapViewportTest, WithYawTheFootprintIsTheBoundingBox) {
  Map& m = Load(300, 45, 30);
  Root().SetPosition({1000, 300, 800});
  m.Update();
  float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
  // Once turned, the trapezoid's extremes can fall on any corner, so all four are projected before
  // taking the bounds.
  for (auto [vx, vy] : {std::pair{0.f, 0.f}, {1.f, 0.f}, {0.f, 1.f}, {1.f, 1.f}}) {
    const Vector3 p = GroundUnder(vx, vy);
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
  }
  const Rect& plain = m.originalViewport;
  // Both sides project through floats at distances near a thousand metres.
  EXPECT_NEAR(plain.x, minX, 0.1f);
  EXPECT_NEAR(plain.width, maxX - minX, 0.2f);
  EXPECT_NEAR(plain.y, minZ, 0.1f);
  EXPECT_NEAR(plain.height, maxZ - minZ, 0.2f);
}

TEST_F(MapViewportTest, LowAndFlatGivesTheFixedStripWithoutMargin) {
  Map& m = Load(8, 20);
  Root().SetPosition({500, 8, 600});
  m.Update();
  // The strip depends on the position alone: 500 - 50 and 600 - 5 give the corner, and the size is
  // a fixed 100 by 300.
  EXPECT_EQ(m.viewport, (Rect{450, 595, 100, 300}));
  EXPECT_EQ(m.originalViewport, m.viewport);

  Root().SetRotation(platform::Euler(30, 0, 0));
  // The height stays at 8, so the steeper pitch alone ends the strip. The one metre step in x is
  // needed because a turn by itself does not recompute the viewport.
  Root().SetPosition({501, 8, 600});
  m.Update();
  EXPECT_FLOAT_EQ(m.viewport.width, m.originalViewport.width + 2 * kMargin);
}

TEST_F(MapViewportTest, OnlyAMoveOfTheCameraUpdatesTheViewport) {
  Map& m = Load(300, 45);
  Root().SetPosition({1000, 300, 800});
  m.Update();
  const Rect before = m.viewport;
  // Floats near 1000 lie about 0.00006 apart, so this is the next value above 1000. It is a real
  // change of position, yet too small to count as a move.
  Root().SetPosition({1000.00005f, 300, 800});
  Root().SetRotation(platform::Euler(60, 0, 0));  // a turn alone does not count
  m.Update();
  EXPECT_EQ(m.viewport, before);
}

TEST_F(MapViewportTest, FootprintsLeaveTheCameraAsItWasAndMissesGiveTheOrigin) {
  Map& m = Load(300, 45);
  platform::Camera& camera = FirstCamera();
  camera.fieldOfView = 33;
  const Vector3 position = camera.Transform().Position();
  // Pitched 5 degrees: the upper corner rays run above the horizon and give the zero point.
  Root().SetRotation(platform::Euler(5, 0, 0));
  // The angle and position passed here differ from the camera's own, so the last two checks would
  // catch values left behind. Both upper corners give zero, hence x = 0 and width = 0 - 0, while y
  // still comes from a lower corner ahead of z = 1000.
  const Rect flat = m.GetViewportRect(camera, 60, {1000, 50, 1000});
  EXPECT_EQ(flat.x, 0);
  EXPECT_EQ(flat.width, 0);
  EXPECT_GT(flat.y, 1000);
  EXPECT_EQ(camera.fieldOfView, 33);
  EXPECT_EQ(camera.Transform().Position(), position);
}

TEST_F(MapViewportTest, LookAtMovesOnlyAlongTheGround) {
  Map& m = Load(300, 45);
  m.SetLookAtPosition({100, 50, 200});
  EXPECT_EQ(m.viewCenter(), Vector3(100, 0, 200));
  EXPECT_EQ(m.view()->viewCenter()->Transform().Position(), Vector3(100, 0, 200));
  EXPECT_EQ(m.GetCameraMoveHeightRange(), platform::Vector2(30, 800));

  // A round trip: at 45 degrees a camera 300 up stands 300 back, near (100, 300, -100), and
  // following its forward direction to the ground must return to (100, 200).
  const Vector3 cameraPos = m.CalculateCameraPositionFromLookAtPosition(100, 200, 300, 0);
  EXPECT_NEAR(cameraPos.y, 300, 1e-3f);
  const Vector3 back = Map::GetViewCenterFromCamera(m.camera()->transform()->Forward(), cameraPos);
  EXPECT_NEAR(back.x, 100, 1e-3f);
  EXPECT_NEAR(back.z, 200, 1e-3f);
}

TEST_F(MapViewportTest, NoCameraSettingGivesNoHeightRange) {
  Map alone("alone", {0, 0, 0}, false, nullptr);
  EXPECT_EQ(alone.GetCameraMoveHeightRange(), platform::Vector2(0, 0));
}

TEST(MapRayPlaneTest, ParallelAndBehindMiss) {
  Vector3 hit;
  // The plane's normal has length 2 here, and the hit must still be exact.
  EXPECT_TRUE(Map::GetRayPlaneIntersection({{0, 2, 0}, 0}, {{0, 10, 0}, {0, -1, 0}}, hit));
  EXPECT_EQ(hit, Vector3(0, 0, 0));
  EXPECT_TRUE(Map::GetRayPlaneIntersection({{0, 1, 0}, 0}, {{3, 10, 0}, {0, -1, 0}}, hit));
  EXPECT_EQ(hit, Vector3(3, 0, 0));
  // A direction that is not of unit length meets the plane at the same point.
  EXPECT_TRUE(Map::GetRayPlaneIntersection({{0, 1, 0}, 0}, {{3, 10, 0}, {0, -4, 4}}, hit));
  EXPECT_TRUE(Utils::Approximately(hit, Vector3(3, 0, 10)));
  EXPECT_FALSE(Map::GetRayPlaneIntersection({{0, 1, 0}, 0}, {{3, 10, 0}, {0, 0, 0}}, hit));
  EXPECT_FALSE(Map::GetRayPlaneIntersection({{0, 1, 0}, 0}, {{3, 10, 0}, {1, 0, 0}}, hit));
  EXPECT_FALSE(Map::GetRayPlaneIntersection({{0, 1, 0}, 0}, {{3, 10, 0}, {0, 1, 0}}, hit));
  // The last hit was near (3, 0, 10), so zero here shows that a miss clears the output instead of
  // leaving the old point in it.
  EXPECT_EQ(hit, Vector3(0, 0, 0));
}

}  // namespace
