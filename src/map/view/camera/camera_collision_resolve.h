// Keeps the camera from passing through the map's camera collider (the mesh on the engine layer "camera_collider"):
// near it the camera climbs slopes by its horizontal move times their slope, rises straight up at walls and refuses
// to descend. It uses the physics sphere overlap and line casts on that layer, and is enabled only in the passes in
// which it changes or holds the camera. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "map/view/camera/camera_action.h"
#include "platform/math/math.h"

namespace HRX::Map {

class CameraCollisionResolve : public CameraAction {
 public:
  // One feeler around the camera.
  struct Trigger {
    float mLength = 0;
    platform::Vector3 mDirection{0, 0, 1};

    // The tangent of the inclination of the collider surface that the feeler from `newCameraPos` meets: 0 without a
    // hit, -1 for a vertical wall.
    float GetColliderSlope(const platform::Vector3& newCameraPos, std::uint32_t layerMask) const;
  };

  static constexpr int kMaxOverlapResults = 10;
  static constexpr float kMaxClimbPerFrame = 10;  // world units

  CameraCollisionResolve(CameraActionType updateOrder, float colliderRadius, float triggerLength, float maxCheckHeight);

  void EnableCollisionCheck(bool enabled) { mCheckCollision = enabled; }
  bool checkCollision() const { return mCheckCollision; }
  bool isTouching() const { return mIsTouching; }
  float touchingSlope() const { return mTouchingSlope; }
  const std::vector<Trigger>& triggers() const { return mTriggers; }

  void Update(const platform::Vector3& currentCameraPos) override;
  platform::Vector3 GetTargetPosition() override { return mCurrentCameraPos; }

 protected:
  void OnFinishImpl() override {}

 private:
  // The layer is named when the first map with a collider loads, which may come after the manager starts.
  std::uint32_t LayerMask();

  platform::Vector3 mCurrentCameraPos{0, 0, 0};
  std::vector<Trigger> mTriggers;
  float mColliderRadius = 0;
  float mTouchingSlope = 0;
  float mMaxCollisionCheckHeight = 0;
  std::uint32_t mLayerMask = 0;
  bool mIsTouching = false;
  bool mCheckCollision = true;
};

}  // namespace HRX::Map
