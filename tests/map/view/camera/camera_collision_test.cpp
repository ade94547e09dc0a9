// The camera collision resolve against colliders on the "camera_collider" layer: the sample world's hill, which a low
// camera climbs over and cannot sink into, a 45-degree ramp and a vertical wall written out here, and the heights and
// moves at which no check is made.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "map/core/obstacles/map_camera_collider.h"
#include "map/core/runtime/map_data.h"
#include "map/view/camera/camera_collision_resolve.h"
#include "view/sample_world_facade.h"

namespace HRX::Map {
namespace {

constexpr double kCollisionFrame = 1.0 / 32;
// The sample world's hill (its description's "camera_hill").
constexpr float kHillX = 1500;
constexpr float kHillZ = 1450;
constexpr float kHillRadius = 260;
constexpr float kHillHeight = 70;

float HillSurface(float x, float z) {
  const float s = std::hypot(x - kHillX, z - kHillZ) / kHillRadius;
  return s >= 1 ? 0 : kHillHeight * (1 - s * s);
}

class CameraCollisionTest : public hrx::test::SampleWorldFacadeTest {
 protected:
  // Puts the camera root at p through the instant move, and lets one pass run.
  void Jump(Vector3 p) {
    MapCameraMgr::MoveCameraToTargetInstantly(p);
    StepFrame(kCollisionFrame);
  }
  // The same without the check: a jump from afar onto a collider would climb at most 10 units from where it began.
  void Place(Vector3 p) {
    MapCameraMgr::EnableCameraCollisionCheck(false);
    Jump(p);
    MapCameraMgr::EnableCameraCollisionCheck(true);
  }
  static CameraCollisionResolve& Resolve() { return *MapCameraMgr::GetGlobalAction<CameraCollisionResolve>(); }
  // A collider of two triangles over the four corners, on the camera collider's layer.
  static std::unique_ptr<MapCameraCollider> Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
    return std::make_unique<MapCameraCollider>(std::vector<Vector3>{a, b, c, d},
                                               std::vector<std::int32_t>{0, 1, 2, 0, 2, 3});
  }
};

TEST_F(CameraCollisionTest, TheSampleWorldHasItsHill) {
  ASSERT_NE(map->data()->cameraCollider(), nullptr);
  const platform::Mesh* mesh = map->data()->cameraCollider()->mesh();
  ASSERT_NE(mesh, nullptr);
  float top = 0;
  for (const Vector3& v : mesh->Vertices()) top = std::max(top, v.y);
  EXPECT_EQ(top, kHillHeight);
}

TEST_F(CameraCollisionTest, ALowCameraClimbsOverTheHillAndCannotSinkIntoIt) {
  float x = kHillX - kHillRadius - 40;
  Place({x, 35, kHillZ});
  ASSERT_NEAR(Root().y, 35, 1e-3);
  float highest = 0;
  bool heldDown = false;
  while (x < kHillX + kHillRadius + 40) {
    x += 4;
    Jump({x, Root().y, kHillZ});
    highest = std::max(highest, Root().y);
    // Never inside the hill.
    EXPECT_GT(Root().y, HillSurface(Root().x, Root().z)) << "at x " << Root().x;
    if (!heldDown && Resolve().isTouching() && Root().x > kHillX) {
      // Touching on the far side: a move down is refused.
      const Vector3 before = Root();
      Jump({before.x, before.y - 5, before.z});
      EXPECT_EQ(Root(), before);
      heldDown = true;
    }
  }
  EXPECT_TRUE(heldDown);
  EXPECT_GT(highest, kHillHeight);
  EXPECT_NEAR(Root().x, x, 1e-2) << "it climbed, it did not stop";
}

TEST_F(CameraCollisionTest, AFortyFiveDegreeSlopeLiftsTheCameraByItsHorizontalMove) {
  // The ramp rises along x: y = x - 2400 for x in [2400, 2500].
  const auto ramp = Quad({2400, 0, 2400}, {2400, 0, 2600}, {2500, 100, 2600}, {2500, 100, 2400});
  // Eight units above the ramp at x = 2440, then 2 units towards the rise.
  Place({2440, 48, 2500});
  ASSERT_NEAR(Root().y, 48, 1e-3);
  Jump({2442, 48, 2500});
  EXPECT_NEAR(Resolve().touchingSlope(), 1, 1e-3);
  EXPECT_NEAR(Root().x, 2442, 1e-2);
  EXPECT_NEAR(Root().y, 50, 1e-2);
}

TEST_F(CameraCollisionTest, AWallStopsTheSidewaysMoveAndTheCameraRisesByTheMove) {
  const auto wall = Quad({2800, 0, 2700}, {2800, 60, 2700}, {2800, 60, 2900}, {2800, 0, 2900});
  Place({2790, 40, 2800});
  Jump({2793, 40, 2800});
  EXPECT_EQ(Resolve().touchingSlope(), -1);
  EXPECT_NEAR(Root().x, 2790, 1e-2);
  EXPECT_NEAR(Root().y, 43, 1e-2);
}

TEST_F(CameraCollisionTest, NoCheckAboveItsHeightDuringAMoveOrWithTheCheckOff) {
  // High above the hill's top: straight across.
  Place({kHillX - 50, 120, kHillZ});
  Jump({kHillX + 50, 120, kHillZ});
  EXPECT_NEAR(Root().y, 120, 1e-2);
  EXPECT_FALSE(Resolve().enabled());
  // Through the hill with the check off.
  MapCameraMgr::EnableCameraCollisionCheck(false);
  Jump({kHillX - 30, 40, kHillZ});
  Jump({kHillX - 20, 40, kHillZ});
  EXPECT_NEAR(Root().y, 40, 1e-2);
  EXPECT_FALSE(Resolve().isTouching());
  MapCameraMgr::EnableCameraCollisionCheck(true);
  // A glide switches it off until it ends: the camera goes through.
  MapCameraMgr::MoveCameraToTarget(Vector3(kHillX + 80, 40, kHillZ), 0.25f, 0, {});
  StepFrames(12, kCollisionFrame);
  EXPECT_FALSE(MapCameraMgr::isMovingToTarget());
  EXPECT_NEAR(Root().y, 40, 1e-2);
  EXPECT_TRUE(Resolve().checkCollision());
}

}  // namespace
}  // namespace HRX::Map
