// The static owner of the world map's camera: the camera root, its camera group, the module's camera settings with the
// active one, and the camera heights of the last two moves that changed the view centre. Init builds it on the root
// that the map facade passes; Uninit drops the group. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/math/math.h"
#include "platform/scene/scene_object.h"

namespace HRX::Map {

class MapCameras;
class MapCameraSetting;
class KeepScaleConfig;
class CameraAction;
enum class CameraActionType : std::int32_t;

class MapCameraMgr {
 public:
  // Builds the camera group on the root, takes the module's switches, loads every camera setting of the module and
  // activates the first; nothing when the manager is initialised already.
  static void Init(platform::SceneObject& cameraRoot);
  // Drops the camera group and the root, then every action after its OnDestroy; the settings stay.
  static void Uninit();
  // The camera pass: local actions move the camera container inside the root, then the global actions in update
  // order propose a root position, which is moved to when an enabled action changed it.
  static void Update();
  // Nothing when an action of the same class is registered already; kept sorted by update order.
  static void AddGlobalAction(std::unique_ptr<CameraAction> action);
  static void AddLocalAction(std::unique_ptr<CameraAction> action);
  static CameraAction* GetGlobalAction(CameraActionType type);
  // Marks the action finished, and tells it so when it was running.
  static void StopAction(CameraActionType type);
  static bool initialized();

  // Logs "Invalid camera setting <name>" and keeps the active setting when there is none of that name.
  static void SetActiveCameraSetting(const std::string& name);
  // Makes the setting active and turns the camera root to its pitch and yaw.
  static void SetActiveCameraSetting(MapCameraSetting* setting);
  static MapCameraSetting* GetCameraSetting(const std::string& name);
  static MapCameraSetting* cameraSetting();
  static KeepScaleConfig* buildingScaleConfig();

  // Moves the camera at once, in the next camera pass, through the instant-move camera action.
  static void MoveCameraToTargetInstantly(const platform::Vector3& targetPos, std::function<void()> onReachTarget = {});

  static MapCameras* MapCamera();
  static platform::SceneObject* MapCameraRoot();
  // Root heights before and after the last move that changed the view centre; the root height at Init.
  static float lastCameraHeight();
  static float currentCameraHeight();
  static bool clampBorder();
  static void set_clampBorder(bool clamp);
  static bool enableUpdateClipPlane();
  static void set_enableUpdateClipPlane(bool enable);

  // Receives (look-at centre, camera height, zoom) of every move that changes the view centre; it moves the root.
  using CameraPositionChangingListener = std::function<void(const platform::Vector3&, float, float)>;
  static void SetCameraPositionChangingListener(CameraPositionChangingListener listener);
  static void UnsetCameraPositionChangingListener();
  // The camera pass's move: with changeViewCenter, sets the field of view for the new height, tells the listener the
  // look-at centre, height and zoom, and records the root's height before and the new height after.
  static void MoveCamera(const platform::Vector3& cameraTargetPos, bool changeViewCenter);
};

}  // namespace HRX::Map
