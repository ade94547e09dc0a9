// The zoom of orthographic (2D) maps: zooming changes the map camera's orthographic size, the camera pass's working
// size, which the pass then applies to every camera. The base keeps the animated size change and the zoom step about a
// screen point within the manager's size bounds; the pinch and the wheel build on it. Main thread only.
#pragma once

#include <cstdint>

#include "map/view/camera/camera_action.h"
#include "platform/math/math.h"

namespace platform {
class Camera;
}

namespace HRX::Map {

class IMapTouch;

class ZoomActionBase2D : public CameraAction {
 public:
  explicit ZoomActionBase2D(CameraActionType type) : CameraAction(type) {}

  // Clears the animation and takes the pass's working position.
  void Init();
  // The working position, and the working size as the start size.
  void Reset();
  // Animates the working size to targetOrthoSize over `duration` milliseconds of real time.
  void AutoZoomToOrthoSize(float targetOrthoSize, float duration);
  // Ignored while an animation runs.
  void SetCameraTargetOrthoSize(platform::Camera* camera, float orthoSize, float interpolateTime);
  // Advances the animation; true in the frame it ends, false before and when none runs.
  bool UpdateZooming();
  // One step of deltaDistance about the screen point, within the size bounds; the point keeps its place on screen.
  // Ignored while an animation runs.
  void ZoomAt(float zoomPivotX, float zoomPivotY, float deltaDistance);
  const platform::Vector3& GetCameraPos() const { return mCameraPos; }
  // The camera pass's working orthographic size.
  static float GetCurrentCameraOrthoSize();
  bool isAutoZooming() const { return mIsAutoZooming; }

 protected:
  bool mIsAutoZooming = false;
  // Milliseconds of real time since start-up, 64-bit so that an animation still works after weeks of run time.
  std::int64_t mZoomStartTime = 0;
  std::int64_t mZoomEndTime = 0;
  float mZoomStartOrthoSize = 0;
  float mZoomEndOrthoSize = 0;
  platform::Vector3 mCameraPos{0, 0, 0};
};

// Two fingers pinch the orthographic size; the ground point first under them stays under their midpoint. There is
// no two-finger pan on 2D maps.
class CameraZoom2D : public ZoomActionBase2D {
 public:
  explicit CameraZoom2D(CameraActionType type);

  bool on() const { return mOn; }
  // Off marks the action finished.
  void set_on(bool on);
  void InitZooming(float touchDelta, IMapTouch& touch0, IMapTouch& touch1);
  void OnZoom(IMapTouch& touch0, IMapTouch& touch1);

  void OnCameraSettingChange(MapCameraSetting*) override { Reset(); }
  void Update(const platform::Vector3& currentCameraPos) override;
  platform::Vector3 GetTargetPosition() override { return mTargetPosition; }

 protected:
  void OnFinishImpl() override {}

 private:
  platform::Vector3 mTargetPosition{0, 0, 0};
  float mFirstTwoTouchDist = 0;  // pixels
  float mFirstTwoTouchOrthoSize = 0;
  bool mIsTwoTouchZooming = false;
  float mLastTwoTouchDist = 0;
  bool mOn = true;
  platform::Vector3 mZoomCenterStart{0, 0, 0};
};

// The wheel: each notch changes the orthographic size by 100 about the pointer.
class CameraScroll2D : public ZoomActionBase2D {
 public:
  explicit CameraScroll2D(CameraActionType type);

  bool on() const { return mOn; }
  void set_on(bool on) { mOn = on; }

  void Update(const platform::Vector3& currentCameraPos) override;
  platform::Vector3 GetTargetPosition() override { return mCameraPos; }

 protected:
  void OnFinishImpl() override {}

 private:
  bool mOn = true;
};

}  // namespace HRX::Map
