// The camera action that pans the map under one finger. While the finger moves, the camera moves by the ground
// distance the finger moved, the other way, so the ground point under the finger stays under it. A quick release
// glides on (inertia) and slows to a stop; a release with the view centre off the map springs back until the view
// centre is on the map's edge again, with the zoom actions off meanwhile. Owns the horizontal axis while enabled.
// Reads the touches through MapTouchManager and the ground through the current map. Main thread only.
#pragma once

#include <vector>

#include "map/view/camera/camera_action.h"
#include "platform/math/math.h"

namespace HRX::Map {

class CameraDrag : public CameraAction {
 public:
  enum class CameraState { Invalid = 0, Dragging = 1, MovingByInertia = 2, SlowMovement = 3, BouncingBack = 4 };

  // A movement sample of one frame.
  struct TouchItem {
    float movedDistance = 0;  // ground distance the finger moved in that frame
    double timeStamp = 0;     // game seconds
    platform::Vector2 screenPos{0, 0};
  };

  // Samples older than this at release do not count towards the glide.
  static constexpr double kSampleWindow = 0.1;  // seconds
  // A finger must move more than this along a screen axis in a frame to give a sample.
  static constexpr float kSampleMinPixels = 5;

  // Starts disabled and finished, turned on.
  CameraDrag(CameraActionType updateOrder, float inertiaDuration, float endingDuration);

  bool on() const { return mOn; }
  // Off also stops the action at once, without the finished callback.
  void set_on(bool on);
  // Off stops the action as finishing does (finished callback, then the action's own clean-up).
  void TurnOn(bool on);
  // The camera's x and z stay inside the rectangle while its width and height are both above 0.
  void SetRange(const platform::Rect& range);
  // Not 0: the border clamp's bounce margin while dragging.
  void set_bounceAreaRange(float range) { mBounceAreaRange = range; }
  void set_bounceDuration(float seconds) { mBounceDuration = seconds; }
  void set_bounceMinimumSpeed(float speed) { mBounceMinSpeed = speed; }

  void Update(const platform::Vector3& currentCameraPos) override;
  platform::Vector3 GetTargetPosition() override;

  CameraState cameraState() const { return mCameraState; }
  float inertiaSpeed() const { return mInertiaSpeed; }
  float bounceSpeed() const { return mBounceSpeed; }

 protected:
  void OnFinishImpl() override;

 private:
  // Disables and marks finished, then tells (finished callback, OnFinishImpl).
  void Finish();
  void ClearTouchies() { mTouchies.clear(); }
  void AddSample(float movedDistance, double now, platform::Vector2 screenPos);
  // At release with the camera at q: starts a bounce when the view centre is off the map.
  bool CheckBouncing(const platform::Vector3& q);
  // At release: starts the glide from the recent samples; false when they give none.
  bool StartInertia();
  platform::Vector3 MovingByInertia();
  platform::Vector3 SlowMovement();
  platform::Vector3 Bounce();

  CameraState mCameraState = CameraState::Invalid;
  float mInertiaDuration;
  float mInertiaElapsedTime = 0;
  float mSlowTime;
  float mSlowSpeed = 0;
  float mInertiaSpeed = 0;
  platform::Vector3 mInertiaVelocity{0, 0, 0};  // the glide's unit direction after release
  platform::Vector3 mTargetPosition{0, 0, 0};
  platform::Vector3 mTouchStartWorldPos{0, 0, 0};
  platform::Vector3 mDragMoveOffset{0, 0, 0};
  bool mCanDrag = false;
  bool mEnableClampRange = false;
  bool mOn = true;
  platform::Rect mRange{};
  platform::Vector3 mDragDir{0, 0, 0};
  platform::Vector3 mBounceStartPos{0, 0, 0};
  platform::Vector3 mBounceEndPos{0, 0, 0};
  float mBounceDuration = 0.3f;
  float mBounceSpeed = 0;
  float mBounceMinSpeed = 50;
  float mBounceAreaRange = 0;
  // Only the samples of the last kSampleWindow are kept, so the list stays within its reserve and a drag does not
  // allocate.
  std::vector<TouchItem> mTouchies;
};

}  // namespace HRX::Map
