// A scripted camera move: over a given time the camera rises or sinks linearly to a height and slides along z, while
// the camera root's pitch eases in and out to a target angle (yaw and roll become 0). Runs first in the camera pass
// and owns every axis while it runs. The callback comes once, when the move ends. Main thread only.
#pragma once

#include <functional>

#include "map/view/camera/camera_action.h"
#include "platform/math/math.h"

namespace HRX::Map {

class CameraCurveZoom : public CameraAction {
 public:
  // Disabled and finished.
  explicit CameraCurveZoom(CameraActionType type);

  // Ignored while a move runs. From the pass's working position to (x, targetHeight, z + zDistance) in `duration`
  // seconds of game time, the pitch from the root's current one to targetAngle degrees.
  void StartZooming(float zDistance, float targetHeight, float targetAngle, float duration,
                    std::function<void()> onReachTarget);
  // The pitch at that time of the running move.
  float AngleAt(float time) const;

  void Update(const platform::Vector3&) override {}
  platform::Vector3 GetTargetPosition() override;

 protected:
  void OnFinishImpl() override;

 private:
  platform::Vector3 mEndPos{0, 0, 0};
  platform::Vector3 mStartPos{0, 0, 0};
  float mEndAngle = 0;
  float mDuration = 0;
  float mTime = 0;
  // The pitch curve: from mStartAngle to mEndAngle with zero slope at both ends.
  float mStartAngle = 0;
  std::function<void()> mOnReachTarget;
};

}  // namespace HRX::Map
