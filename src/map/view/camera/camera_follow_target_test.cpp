/*
 * Moves a sphere towards a far point and hands its position to the camera's follow action each
 * frame. Test makes or reuses the sphere, Create starts the follow, and OnFrame sends the updates,
 * so the follow has to be started before they have an effect.
 */
#include "map/view/camera/camera_follow_target_test.h"

#include "map/view/camera/camera_geometry.h"
#include "map/view/camera/map_camera_mgr.h"
#include "platform/core/run_local.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "platform/scene/frame_loop.h"

namespace HRX::Map {
namespace {

constexpr float kLookAtHeight = 3;

struct TestState {
  platform::Handle<CameraFollowTargetTest> sphere;
};

platform::RunLocal<TestState> gTest;

}  // namespace

HRX_REGISTER(CameraFollowTargetTest);

void CameraFollowTargetTest::Describe(platform::Type<CameraFollowTargetTest>& type) {
  type.Field("speed", &CameraFollowTargetTest::speed);
}

void CameraFollowTargetTest::Test(const platform::Vector3& pos) {
  TestState& s = *gTest;
  if (!s.sphere) {
    platform::SceneObject& object = platform::SceneObject::Create("CameraFollowTargetTest");
    object.AddComponent<platform::MeshRenderer>().mesh = &platform::Mesh::Sphere();
    s.sphere = &object.AddComponent<CameraFollowTargetTest>();
  }
  s.sphere->Create(pos);
}

void CameraFollowTargetTest::Create(const platform::Vector3& pos) {
  Transform().SetPosition(pos);
  mEndPos = {0, 10000, 0};
  // The catch duration is 0, which CameraFollowTarget turns into a snap to the sphere.
  MapCameraMgr::StartFollowTarget(pos.x, pos.y, pos.z, 0, kLookAtHeight);
}

void CameraFollowTargetTest::OnFrame() {
  // At speed 20 a frame of 0.05 seconds moves the sphere 1 unit; it stops exactly on mEndPos.
  const platform::Vector3 next = MoveTowards(Transform().Position(), mEndPos, speed * platform::Time::Delta());
  Transform().SetPosition(next);
  // A look-at height of 0 keeps the one the follow started with.
  MapCameraMgr::UpdateFollowTarget(next.x, next.y, next.z, 0);
}

}  // namespace HRX::Map
