// The zoom machinery of the perspective map camera. The zoom measure is the VDF: the camera's view distance to the
// view centre on the ground times its field of view in degrees; the active camera setting turns a VDF back into a
// (distance, field of view) pair within its lowest and highest heights. A zoom keeps the map's view centre and moves
// the camera along its view line. Besides the base: the two-finger action that tells a pinch from a two-finger pan,
// the mouse-wheel action, and the dolly zoom, which has no behaviour of its own. Main thread only.
#pragma once

#include <cstdint>

#include "map/view/camera/camera_action.h"
#include "platform/math/math.h"

namespace platform {
class Camera;
}

namespace HRX::Map {

class IMapTouch;

class ZoomActionBase : public CameraAction {
 public:
  explicit ZoomActionBase(CameraActionType type) : CameraAction(type) {}

  // Clears the animation and takes the pass's working position and its distance to the map's view centre.
  void Init();
  // The same position and distance, and the start VDF from them.
  void Reset();
  const platform::Vector3& GetCameraPos() const { return mCameraPos; }
  float GetCurrentCameraVDF() const;

  // Animates to the VDF over `duration` milliseconds of real time; a request while one runs is ignored.
  void AutoZoomToVDF(float targetVDF, float duration);
  void SetCameraVDF(float vdf, float interpolateTime);
  void SetCameraVDFCurve(platform::Camera* camera, float vdf, float interpolateTime);
  bool isAutoZooming() const { return mIsAutoZooming; }
  // Advances the animation; true in the frame it ends.
  bool UpdateZooming();
  // One interactive step: the VDF at the gesture's start times scrollRate. Ignored while an animation runs. The
  // screen point (centerX, centerY) does not move the view centre.
  void TouchZoomed(float centerX, float centerY, float scrollRate);
  // mCameraPos on the view line through pos (through the map's view centre when pos is not a number).
  void CalculateCameraPositionFromViewPosition(platform::Camera* camera, const platform::Vector3& pos);
  // Where the camera's ray through the screen point meets the ground plane; zero when the ray runs along it.
  static platform::Vector3 FromScreenToWorldPosition(const platform::Vector3& screenPos, platform::Camera* camera);

 protected:
  // Looks the VDF up and places mCameraPos on the view line through the view centre at ground level.
  bool PlaceAtVDF(float vdf);

  float mZoomStartVDF = 0;
  float mZoomEndVDF = 0;
  bool mIsAutoZooming = false;
  // Milliseconds of real time since start-up, 64-bit so that an animation still works after weeks of run time.
  std::int64_t mZoomStartTime = 0;
  std::int64_t mZoomEndTime = 0;
  float mCameraViewDistance = 0;
  platform::Vector3 mCameraPos{0, 0, 0};
};

// Two fingers: moving the same way (45 degrees apart or less) pans the camera by the ground distance their midpoint
// moved; moving apart or together zooms by the ratio of their distance to the distance when the pinch started.
class CameraZoomAndPan : public ZoomActionBase {
 public:
  explicit CameraZoomAndPan(CameraActionType type);

  bool on() const { return mOn; }
  // Off marks the action finished.
  void set_on(bool on);
  // On: spreading the fingers stops at the current minimum camera height.
  void set_hasHeightLimit(bool limit) { mHasHeightLimit = limit; }
  bool hasHeightLimit() const { return mHasHeightLimit; }
  // Starts a pinch at that finger distance.
  void InitZooming(float touchDelta);
  platform::Vector3 OnMove(IMapTouch& touch0, IMapTouch& touch1);
  void OnZoom(IMapTouch& touch0, IMapTouch& touch1);

  void OnCameraSettingChange(MapCameraSetting* newSetting) override { Reset(); }
  void Update(const platform::Vector3& currentCameraPos) override;
  platform::Vector3 GetTargetPosition() override;

 protected:
  void OnFinishImpl() override {}

 private:
  platform::Vector3 mTargetPosition{0, 0, 0};
  float mFirstTwoTouchDist = 0;  // pixels
  bool mIsTwoTouchZooming = false;
  float mLastTwoTouchDist = 0;
  bool mIsMoving = false;
  bool mHasHeightLimit = false;
  bool mOn = true;
};

// The mouse wheel: each step zooms by 8 % of the VDF near the lowest height up to 23 % near the highest.
class CameraScroll : public ZoomActionBase {
 public:
  explicit CameraScroll(CameraActionType type);

  bool on() const { return mOn; }
  void set_on(bool on);
  // On: no zooming in at the current minimum height, nor out at the highest.
  void set_hasHeightLimit(bool limit) { mHasHeightLimit = limit; }
  bool hasHeightLimit() const { return mHasHeightLimit; }

  void Update(const platform::Vector3& currentCameraPos) override;
  platform::Vector3 GetTargetPosition() override;

 protected:
  void OnFinishImpl() override {}

 private:
  bool mHasHeightLimit = false;
  bool mOn = true;
};

// Kept in the camera pass for the switches that turn the zoom actions on and off; it never moves the camera.
class CameraDollyZoom : public CameraAction {
 public:
  explicit CameraDollyZoom(CameraActionType type);

  bool on() const { return mOn; }
  // Off disables it and marks it finished.
  void set_on(bool on);

  void Update(const platform::Vector3&) override {}
  platform::Vector3 GetTargetPosition() override { return mCameraTargetPos; }

 protected:
  void OnFinishImpl() override {}

 private:
  platform::Vector3 mCameraTargetPos{0, 0, 0};
  bool mOn = true;
};

}  // namespace HRX::Map
