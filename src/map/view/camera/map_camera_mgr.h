// The static owner of the world map's camera: the camera root, its camera group, the module's camera settings with the
// active one, the root's border clamp, the camera statistics and the registries of global and local camera actions.
// Init builds it on the root that the map facade passes; Uninit drops the group and the actions. Once a frame the
// facade runs the camera pass (Update). The manager never moves the root itself: the position-changing listener does.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>

#include "platform/core/event.h"
#include "platform/math/math.h"
#include "platform/scene/scene_object.h"

namespace HRX::Map {

class MapCameras;
class MapCameraSetting;
class KeepScaleConfig;
class CameraAction;
class CameraStatistics;
class BorderClampConfig;
class MapCameraBorderClampByCurve;
enum class CameraActionType : std::int32_t;
enum class CameraAutoUpdateState : std::int32_t;
class AnimationCurve;

class MapCameraMgr {
 public:
  // Orthographic size bounds of 2D maps.
  struct Camera2DSetting {
    float minOrthoSize = 20;
    float maxOrthoSize = 2000;
  };

  // ---- Life cycle and registries ----
  // Builds the camera group on the root, takes its clamp (adding one, with an error logged, to a root without it),
  // takes the module's switches, loads every camera setting of the module and activates the first, registers the
  // camera actions, and starts the statistics; nothing when the manager is initialised already.
  static void Init(platform::SceneObject& cameraRoot);
  // Drops the camera group and the root, then every global and every local action after its OnDestroy. The settings,
  // the listener, the event handlers, the clamp and the statistics stay.
  static void Uninit();
  // The camera pass: local actions move the camera container inside the root, then the global actions in update
  // order propose a root position and orthographic size; a changed proposal is clamped and reported to the listener.
  // Then the far clip plane follows the camera and the root position goes into the statistics.
  static void Update();
  // Nothing when an action of the same class is registered already; kept sorted by update order.
  static void AddGlobalAction(std::unique_ptr<CameraAction> action);
  static void AddLocalAction(std::unique_ptr<CameraAction> action);
  static CameraAction* GetGlobalAction(CameraActionType type);
  // The first action of exactly that class, or null.
  static CameraAction* GetGlobalAction(const std::type_info& type);
  static CameraAction* GetLocalAction(const std::type_info& type);
  template <typename T>
  static T* GetGlobalAction() {
    return static_cast<T*>(GetGlobalAction(typeid(T)));
  }
  template <typename T>
  static T* GetLocalAction() {
    return static_cast<T*>(GetLocalAction(typeid(T)));
  }
  // Marks the action finished, and tells it so when it was running.
  static void StopAction(CameraActionType type);
  static bool initialized();

  // ---- Listener and events ----
  // Receives (look-at centre, camera height, zoom) of every move that changes the view centre; it moves the root.
  using CameraPositionChangingListener = std::function<void(const platform::Vector3&, float, float)>;
  static void SetCameraPositionChangingListener(CameraPositionChangingListener listener);
  static void UnsetCameraPositionChangingListener();
  static platform::Event<>& CameraStartMoveToTargetCallback();
  static platform::Event<>& CameraStopMoveToTargetCallback();
  static platform::Event<>& CameraStartMoveToTargetRevCallback();
  static platform::Event<>& CameraStopMoveToTargetRevCallback();
  static platform::Event<>& CameraStopFollowTargetCallback();
  static void InvokeStartMovingCallback();
  static void InvokeStartMovingRevCallback();
  // Finished and interrupted callbacks of the move actions: the collision check goes back on and the stop event is
  // raised; the interrupting type is not used.
  static void OnCameraReachToTarget();
  static void InterruptCameraMoveToTarget(CameraActionType type);
  static void OnCameraReachToTargetRev();
  static void InterruptCameraMoveToTargetRev(CameraActionType type);
  static void FinishCameraFollowTarget();

  // ---- Camera settings ----
  // Logs "Invalid camera setting <name>" and keeps the active setting when there is none of that name.
  static void SetActiveCameraSetting(const std::string& name);
  // Makes the setting active, gives the clamp its border curves, tells every global action and turns the camera root
  // to the setting's pitch and yaw.
  static void SetActiveCameraSetting(MapCameraSetting* setting);
  static MapCameraSetting* GetCameraSetting(const std::string& name);
  static MapCameraSetting* cameraSetting();
  // The active setting's height of that entry, and the map's zoom for it; 0 without the entry.
  static float GetCameraHeight(const std::string& cameraSettingName);
  static float GetCameraZoom(const std::string& cameraSettingName);
  static void SetCameraZoomRange(float minHeight, float maxHeight);
  static void ClearCameraZoomRange();
  static KeepScaleConfig* buildingScaleConfig();

  // ---- Clamp, range and collision check ----
  // Sets the collision-resolve action's check flag; nothing while no such action is registered.
  static void EnableCameraCollisionCheck(bool enable);
  static void set_bounceRange(float bounceRange);
  static void SetCameraMoveLookAtRange(float lookAtMinX, float lookAtMinZ, float lookAtMaxX, float lookAtMaxZ);
  // (min x, min z, width, depth); the zero rectangle without a clamp.
  static platform::Rect GetCameraMoveLookAtRange();
  static void ClearCameraMoveLookAtRange();
  // A config that is null is loaded from the active setting's path for that axis; both are then given to the clamp.
  static void SetBorderClampConfig(BorderClampConfig* xClampConfig, BorderClampConfig* zClampConfig);
  static bool clampBorder();
  static void set_clampBorder(bool clamp);
  // The clamp's answer (taking the root's clamp again when the stored one is gone); the position unchanged without one.
  static platform::Vector3 ClampPosition(const platform::Vector3& cameraTargetPos, bool clampBorder);
  static MapCameraBorderClampByCurve* borderClamp();

  // ---- Moves ----
  // Each starts its move action in the next camera pass and does nothing when that action is not registered (or not
  // of its class). The look-at forms place the camera along its current direction at the height of a zoom, of a
  // camera height entry's name or a given height. Durations in seconds.
  static void MoveCameraToTargetInstantly(const platform::Vector3& targetPos, std::function<void()> onReachTarget = {});
  // At the height of the pass's proposed position.
  static void MoveCameraToTargetInstantly(float x, float z, std::function<void()> onReachTarget = {});
  static void MoveCameraToTargetLookAtInstantly(float lookAtX, float lookAtZ, std::function<void()> onReachTarget = {});
  // These switch the collision check off until the move ends.
  static void MoveCameraToTarget(const platform::Vector3& targetPos, float moveDuration, float zoomDuration,
                                 std::function<void()> onCameraReachTarget, bool forceMoving = false,
                                 bool clampToBorder = false);
  static void MoveCameraToTarget(float lookAtPosX, float lookAtPosZ, float zoom, float moveDuration, float zoomDuration,
                                 std::function<void()> onCameraReachTarget, bool forceMoving = false,
                                 bool clampToBorder = false);
  static void MoveCameraToTarget(float lookAtPosX, float lookAtPosZ, const std::string& cameraSettingName,
                                 float moveDuration, float zoomDuration, std::function<void()> onCameraReachTarget,
                                 bool forceMoving = false, bool clampToBorder = false);
  // Keeps the proposed height: a glide without a zoom phase.
  static void MoveCameraToTarget(float x, float z, float duration, std::function<void()> onCameraReachTarget,
                                 bool forceMoving = false, bool clampToBorder = false);
  static void MoveCameraStraightToTarget(float lookAtX, float lookAtZ, const std::string& cameraSettingName,
                                         float moveDuration, float zoomDuration,
                                         std::function<void()> onCameraReachTarget, bool clampToBorder = false);
  static void MoveCameraToTarget2D(float targetX, float targetZ, float targetOrthographicSize, float moveDuration,
                                   float zoomDuration, std::function<void()> onCameraReachTarget,
                                   bool forceMoving = false, bool clampToBorder = false);
  static void MoveCameraToTargetRev(float lookAtPosX, float lookAtPosZ, const std::string& cameraSettingName,
                                    float moveDuration, float zoomDuration, std::function<void()> onCameraReachTarget);
  static void MoveCameraToTargetRev(float lookAtPosX, float lookAtPosZ, float zoom, float moveDuration,
                                    float zoomDuration, std::function<void()> onCameraReachTarget);
  static void MoveCameraToTargetRevHeight(float lookAtPosX, float lookAtPosZ, float cameraHeight, float moveDuration,
                                          float zoomDuration, std::function<void()> onCameraReachTarget);
  // The move-to-target action ends the camera pass after itself, once.
  static void BlockOtherActionsWhenCameraMoveToTarget(bool block);
  // Save and resume of a running glide-and-zoom move (while the ground swaps its level of detail).
  static void SaveMoveToTargetState(bool keepOriginalDuration);
  static void RestoreMoveToTargetState(bool angleChanged);

  // ---- Follow and shake ----
  static void StartFollowTarget(float x, float z, float catchDuration);
  static void StartFollowTarget(float x, float y, float z, float catchDuration, float lookAtHeight);
  static void UpdateFollowTarget(float x, float z);
  static void UpdateFollowTarget(float x, float y, float z, float lookAtHeight = 0);
  static void StopFollowTarget();
  static bool IsFollowing();
  // Curves over the shake's normalised time, or a constant radius and speed.
  static void Shake(float duration, const AnimationCurve* rangeCurve, const AnimationCurve* speedCurve);
  static void Shake(float duration, float range, float speed);

  // ---- Drag, zoom and height ----
  // Logs the change at error level (also when nothing changes), then turns the drag on or off; without a drag action
  // it logs that the drag is missing and changes nothing.
  static void EnableCameraDrag(bool enable);
  // The on flags of the pinch-and-pan and the wheel zoom (switching one off marks it finished, without OnFinish),
  // then the dolly zoom's. Switching on enables nothing by itself.
  static void EnableCameraZoom(bool enable);
  // The height limit of the wheel and the pinch-and-pan zoom.
  static void SetScrollHeightLimit(bool hasLimit);
  static void StartCurveZoom(float zDistance, float targetHeight, float targetAngle, float duration,
                             std::function<void()> onReachTarget = {});
  // The drag's own clamp rectangle for the camera's x and z; a size of 0 turns it off.
  static void SetDragRange(float x, float y, float width, float height);
  // The drag's bounce: the border clamp's margin while dragging, the spring-back time and its lowest speed.
  static void SetCameraDragBounceRange(float range);
  static void SetCameraDragBounceDuration(float duration);
  static void SetCameraDragBounceMinimumSpeed(float speed);
  // The height change by distance to a centre (the old height algorithm); the zoom actions hand it their height.
  static void EnableChangeCameraHeight(const platform::Vector3& targetCenter, float startDistance,
                                       const platform::Vector2& cameraHeightRange,
                                       const platform::Vector2& xzDistanceAndHeightRatioRange,
                                       const platform::Vector2& cameraRisingSpeedRange);
  static void DisableChangeCameraHeight();
  static void SetCameraHeightChangeTargetHeight(float height);
  // The reported minimum height of the new height algorithm, for this frame.
  static void SetAutoUpdateTargetHeight(float height, CameraAutoUpdateState state);
  static void ResetAutoUpdateTargetHeight();

  // ---- State ----
  static MapCameras* MapCamera();
  static platform::SceneObject* MapCameraRoot();
  static void set_MapCameraRoot(platform::SceneObject* root);
  // Root heights before and after the last move that changed the view centre; the root height at Init.
  static float lastCameraHeight();
  static float currentCameraHeight();
  // The lowest height the clamp admits: the active setting's "min" at Init; the height actions change it.
  static float currentMinimumHeight();
  static void set_currentMinimumHeight(float height);
  static float updatedOrthographicSize();
  static void set_updatedOrthographicSize(float size);
  static const platform::Vector3& updatedCameraPosition();
  static bool enableUpdateClipPlane();
  static void set_enableUpdateClipPlane(bool enable);
  static bool isMovingToTarget();
  static void set_isMovingToTarget(bool moving);
  static float minOrthoSize();
  static float maxOrthoSize();
  // Null before the first Init.
  static CameraStatistics* statistics();

  // The camera pass's move: the position is clamped (and kept off a circular border); with changeViewCenter, the field
  // of view follows the new height, the listener hears the look-at centre, height and zoom, and the heights before and
  // after are recorded.
  static void MoveCamera(const platform::Vector3& cameraTargetPos, bool changeViewCenter);
};

}  // namespace HRX::Map
