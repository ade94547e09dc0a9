// Camera actions: each frame's camera pass asks every registered action, in ascending update order, whether it moves
// the camera and where to. An action enables itself in Update, proposes its target position, and finishes by itself,
// through StopAction, or when an earlier enabled action owns the axes it moves. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/math/math.h"

namespace HRX::Map {

// Both the kind of an action and its place in the camera pass: lower values run earlier.
enum class CameraActionType : std::int32_t {
  CurveZoom = 1,
  MoveToTarget = 100,
  MoveToTargetRev = 200,
  MoveToTargetStraight = 300,
  MoveToTargetInstantly = 400,
  DollyZoom = 500,
  Scroll = 600,
  Drag = 700,
  Zoom = 800,
  FollowTarget = 900,
  ChangeCameraHeight = 1000,
  AutoUpdateHeight = 1100,
  CollisionResolve = 1200,
  CollisionCheck = 1300,
  KeyboardMovement = 1400,
  Shake = 1500,
};

// A bit set of axes.
enum class CameraMoveAxis : std::int32_t { None = 0, Horizontal = 1, Vertical = 2, All = 3 };

inline CameraMoveAxis operator|(CameraMoveAxis a, CameraMoveAxis b) {
  return static_cast<CameraMoveAxis>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
inline bool SharesAxis(CameraMoveAxis a, CameraMoveAxis b) {
  return (static_cast<std::int32_t>(a) & static_cast<std::int32_t>(b)) != 0;
}

// Where the camera stands against a city, passed through to the automatic height action.
enum class CameraAutoUpdateState : std::int32_t { InCityRange = 0, InTransitionRange = 1, InWorld = 2 };

class MapCameraSetting;

class CameraAction {
 public:
  explicit CameraAction(CameraActionType type) : updateOrder(type) {}
  virtual ~CameraAction() = default;

  virtual void OnDestroy() {}
  virtual void OnCameraSettingChange(MapCameraSetting* newSetting) {}
  // Reads input and state; enables the action when it moves the camera in this pass.
  virtual void Update(const platform::Vector3& currentCameraPos) = 0;
  virtual void PostUpdate() {}
  virtual platform::Vector3 GetTargetPosition() = 0;

  // The finished callback, then the action's own work.
  void OnFinish();
  void OnInterrupted(CameraActionType type);

  bool enabled() const { return mEnabled; }
  // Enabling also clears the finished flag.
  void set_enabled(bool enabled);
  bool isFinished() const { return mIsFinished; }
  // Finishing disables; unfinishing enables.
  void set_isFinished(bool finished);
  bool blockOtherActions() const { return mBlockOtherActions; }
  void set_blockOtherActions(bool block) { mBlockOtherActions = block; }
  void set_interrupedCallback(std::function<void(CameraActionType)> callback) {
    mInterruptedCallback = std::move(callback);
  }
  void set_finishedCallback(std::function<void()> callback) { mFinishedCallback = std::move(callback); }

  bool affectViewCenter = true;
  CameraMoveAxis moveAxis = CameraMoveAxis::All;
  CameraMoveAxis ownAxis = CameraMoveAxis::All;
  bool ignoreAxis = false;
  CameraActionType updateOrder;

 protected:
  virtual void OnFinishImpl() = 0;

 private:
  bool mEnabled = false;
  bool mIsFinished = true;
  bool mBlockOtherActions = false;
  std::function<void(CameraActionType)> mInterruptedCallback;
  std::function<void()> mFinishedCallback;
};

// The registries' order: negative when a runs before b.
inline std::int32_t ComapreCameraAction(const CameraAction& a, const CameraAction& b) {
  return static_cast<std::int32_t>(a.updateOrder) - static_cast<std::int32_t>(b.updateOrder);
}

}  // namespace HRX::Map
