/*
 * Compares the position proposed in this pass with where the camera root stands and, near the
 * collider, replaces the proposal with a climb, a straight rise or a hold. Update makes the
 * decision and GetTargetPosition only hands it on. The touching flag and the slope outlive a pass,
 * so a later one can refuse a descent on the strength of an earlier contact.
 */
#include "map/view/camera/camera_collision_resolve.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "map/core/map_core_def.h"
#include "map/view/camera/camera_geometry.h"
#include "map/view/camera/map_camera_mgr.h"
#include "map/view/camera/map_camera_setting.h"
#include "platform/physics/physics.h"
#include "platform/scene/layers.h"

namespace HRX::Map {

float CameraCollisionResolve::Trigger::GetColliderSlope(const platform::Vector3& newCameraPos,
                                                        std::uint32_t layerMask) const {
  const auto hit = platform::Physics::Linecast(newCameraPos, newCameraPos + mDirection * mLength, layerMask);
  if (!hit) return 0;
  const platform::Vector3 n = hit->normal;
  if (ApproximatelyEqual(n.y, 0)) return -1;
  // A unit normal of (0.6, 0.8, 0) gives 0.75. Level ground gives 0, the same as no hit, so the
  // search in Update goes on to the next feeler.
  return std::sqrt(n.x * n.x + n.z * n.z) / std::abs(n.y);
}

CameraCollisionResolve::CameraCollisionResolve(CameraActionType updateOrder, float colliderRadius, float triggerLength,
                                               float maxCheckHeight)
    : CameraAction(updateOrder), mColliderRadius(colliderRadius), mMaxCollisionCheckHeight(maxCheckHeight) {
  const platform::Vector3 forward{0, 0, 1};
  const platform::Vector3 back{0, 0, -1};
  const platform::Vector3 left{-1, 0, 0};
  const platform::Vector3 right{1, 0, 0};
  // The four straight directions come first and therefore win over the diagonals, since Update
  // stops at the first feeler with a slope.
  for (const platform::Vector3& direction :
       {forward, back, left, right, glm::normalize(forward + left), glm::normalize(forward + right),
        glm::normalize(back + left), glm::normalize(back + right)}) {
    mTriggers.push_back({triggerLength, direction});
  }
  LayerMask();
}

std::uint32_t CameraCollisionResolve::LayerMask() {
  // Zero means not found yet, so the name is looked up again on each call until the layer exists.
  // The range check keeps the shift within 32 bits.
  if (mLayerMask == 0) {
    const int layer = platform::Layers::NameToLayer(MapCoreDef::CAMERA_COLLIDER_LAYER);
    if (layer >= 0 && layer < 32) mLayerMask = 1u << layer;
  }
  return mLayerMask;
}

void CameraCollisionResolve::Update(const platform::Vector3& currentCameraPos) {
  const platform::Vector3 p = currentCameraPos;
  mCurrentCameraPos = p;
  if (!mCheckCollision || MapCameraMgr::isMovingToTarget() || p.y > mMaxCollisionCheckHeight) {
    set_enabled(false);
    mIsTouching = false;
    return;
  }
  const platform::SceneObject* root = MapCameraMgr::MapCameraRoot();
  // Without a root both points are the same, d is zero and the next test disables the action.
  const platform::Vector3 c = root ? root->Transform().Position() : p;
  const platform::Vector3 d = p - c;
  // The touching flag stays as it is here, so a camera at rest still remembers its contact.
  if (glm::dot(d, d) < kReachedSquared) {
    set_enabled(false);
    return;
  }
  // Holds the whole position, the horizontal part included, and does so before the overlap test.
  if (d.y < 0 && mIsTouching) {
    mCurrentCameraPos = c;
    set_enabled(true);
    return;
  }
  const std::uint32_t mask = LayerMask();
  if (mask == 0 || platform::Physics::OverlapSphere(p, mColliderRadius, mask, kMaxOverlapResults).empty()) {
    mIsTouching = false;
    mTouchingSlope = 0;
    set_enabled(false);
    return;
  }
  mIsTouching = true;
  const MapCameraSetting* setting = MapCameraMgr::cameraSetting();
  const float lowest = setting ? setting->cameraMinHeight() : 0;
  // The feelers start half a radius below the camera, but not below its lowest height: at height
  // 10 with radius 4 they start at 8.
  const platform::Vector3 origin{p.x, std::max(p.y - mColliderRadius / 2, lowest), p.z};
  // When no feeler finds a slope, the one from an earlier pass stays in force.
  for (const Trigger& trigger : mTriggers) {
    const float slope = trigger.GetColliderSlope(origin, mask);
    if (slope != 0) {
      mTouchingSlope = slope;
      break;
    }
  }
  set_enabled(true);
  if (mTouchingSlope > 0) {
    // The climb replaces the proposed height: a horizontal move of 5 on a slope of 0.75 ends 3.75
    // above the root's height.
    const float climb = std::min(std::max(std::sqrt(d.x * d.x + d.z * d.z) * mTouchingSlope, 0.0f), kMaxClimbPerFrame);
    mCurrentCameraPos = {p.x, c.y + climb, p.z};
  } else if (mTouchingSlope < 0) {
    // At a wall the full length of the move turns upwards: a move of (3, 0, 4) becomes a rise of 5
    // on the spot.
    mCurrentCameraPos = {c.x, c.y + glm::length(d), c.z};
  }
}

}  // namespace HRX::Map
