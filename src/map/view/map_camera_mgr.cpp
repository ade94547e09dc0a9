/*
 * Keeps the map's camera state: the root object, the loaded settings with the active one, and the
 * last and current camera height. Init loads the settings and activates the first, and MoveCamera
 * then takes each new camera position, adapts the field of view, informs the one listener and
 * records the heights. MoveCamera reads the root's transform but does not move it, so placing the
 * root is left to other code.
 */
#include "map/view/map_camera_mgr.h"

#include "map/core/map_module.h"
#include "map/core/runtime/map.h"
#include "map/view/map_camera_setting.h"
#include "map/view/map_cameras.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/render/camera.h"

namespace HRX::Map {
namespace {

struct CameraState {
  platform::Handle<platform::SceneObject> root;
  std::unique_ptr<MapCameras> cameras;
  std::map<std::string, std::unique_ptr<MapCameraSetting>> settings;
  // Points into settings, which owns the object, so it must be reset whenever that map is cleared.
  MapCameraSetting* activeSetting = nullptr;
  MapCameraMgr::CameraPositionChangingListener listener;
  float lastCameraHeight = 0;
  float currentCameraHeight = 0;
  bool clampBorder = false;
  bool enableUpdateClipPlane = true;
};

platform::RunLocal<CameraState> gCamera;

}  // namespace

void MapCameraMgr::Init(platform::SceneObject& cameraRoot) {
  CameraState& s = *gCamera;
  // A repeated call does nothing until Uninit has released the cameras.
  if (s.cameras) return;
  // Must be set before the settings load, because activating the first one rotates this root.
  s.root = cameraRoot;
  s.cameras = std::make_unique<MapCameras>(cameraRoot, false);
  s.clampBorder = MapModule::cameraClampBorder();
  s.enableUpdateClipPlane = MapModule::enableUpdateClipPlane();
  if (MapModule::is2DGame()) {
    // Half the pixel height makes one world unit cover one pixel: a view 1080 pixels high gets
    // 540.
    if (platform::Camera* first = s.cameras->firstCamera()) first->orthographicSize = first->PixelRect().height / 2;
  }
  s.settings.clear();
  s.activeSetting = nullptr;
  const std::string folder = MapModule::configResDirectory().value_or(std::string());
  for (const std::string& name : MapModule::cameraSettings().value_or(std::vector<std::string>{})) {
    auto setting = std::make_unique<MapCameraSetting>();
    setting->Load(folder + name + ".bytes");
    MapCameraSetting* loaded = setting.get();
    s.settings[name] = std::move(setting);
    if (!s.activeSetting) SetActiveCameraSetting(loaded);
  }
  const float height = cameraRoot.Transform().Position().y;
  // Both heights start equal, so no height change is seen before the first MoveCamera.
  s.lastCameraHeight = height;
  s.currentCameraHeight = height;
}

// The settings and the active pointer stay until the next Init, so cameraSetting() still answers
// after this while initialized() turns false.
void MapCameraMgr::Uninit() {
  CameraState& s = *gCamera;
  s.cameras.reset();
  s.root.Reset();
}

bool MapCameraMgr::initialized() { return gCamera.Exists() && gCamera->cameras != nullptr; }

void MapCameraMgr::SetActiveCameraSetting(const std::string& name) {
  MapCameraSetting* setting = GetCameraSetting(name);
  if (!setting) {
    platform::Console::Error("Invalid camera setting " + name);
    return;
  }
  SetActiveCameraSetting(setting);
}

void MapCameraMgr::SetActiveCameraSetting(MapCameraSetting* setting) {
  CameraState& s = *gCamera;
  // Null is accepted: it clears the active setting and leaves the root's rotation as it was.
  s.activeSetting = setting;
  if (!setting) return;
  if (platform::SceneObject* root = s.root.Get()) {
    root->Transform().SetRotation(platform::Euler(setting->rotationXAngle(), setting->rotationYAngle(), 0));
  }
}

MapCameraSetting* MapCameraMgr::GetCameraSetting(const std::string& name) {
  CameraState& s = *gCamera;
  auto it = s.settings.find(name);
  return it == s.settings.end() ? nullptr : it->second.get();
}

MapCameraSetting* MapCameraMgr::cameraSetting() { return gCamera.Exists() ? gCamera->activeSetting : nullptr; }

KeepScaleConfig* MapCameraMgr::buildingScaleConfig() {
  MapCameraSetting* setting = cameraSetting();
  return setting ? setting->buildingScaleConfig() : nullptr;
}

void MapCameraMgr::MoveCameraToTargetInstantly(const platform::Vector3&, std::function<void()>) {
  // The instant-move action is one of the camera actions, which this manager does not carry yet.
}

MapCameras* MapCameraMgr::MapCamera() { return gCamera.Exists() ? gCamera->cameras.get() : nullptr; }

platform::SceneObject* MapCameraMgr::MapCameraRoot() { return gCamera.Exists() ? gCamera->root.Get() : nullptr; }

float MapCameraMgr::lastCameraHeight() { return gCamera.Exists() ? gCamera->lastCameraHeight : 0; }
float MapCameraMgr::currentCameraHeight() { return gCamera.Exists() ? gCamera->currentCameraHeight : 0; }
bool MapCameraMgr::clampBorder() { return gCamera->clampBorder; }
void MapCameraMgr::set_clampBorder(bool clamp) { gCamera->clampBorder = clamp; }
bool MapCameraMgr::enableUpdateClipPlane() { return gCamera->enableUpdateClipPlane; }
void MapCameraMgr::set_enableUpdateClipPlane(bool enable) { gCamera->enableUpdateClipPlane = enable; }

void MapCameraMgr::SetCameraPositionChangingListener(CameraPositionChangingListener listener) {
  gCamera->listener = std::move(listener);
}

void MapCameraMgr::UnsetCameraPositionChangingListener() { gCamera->listener = nullptr; }

void MapCameraMgr::MoveCamera(const platform::Vector3& cameraTargetPos, bool changeViewCenter) {
  CameraState& s = *gCamera;
  // Without a change of the view centre nothing happens, and the recorded heights keep their
  // values too.
  if (!changeViewCenter) return;
  Map* map = Map::currentMap();
  platform::SceneObject* root = s.root.Get();
  // Read before the listener runs, so that lastCameraHeight holds the height before this move even
  // if the listener moves the root. With the root at 30 and a target at 25, last becomes 30 and
  // current 25.
  const float rootHeight = root ? root->Transform().Position().y : 0;
  const platform::Vector3 p = cameraTargetPos;
  if (!MapModule::is2DGame() && s.activeSetting) s.activeSetting->SetCameraFOV(p.y, 0);
  // The listener gets the new height as an argument, while currentCameraHeight() still returns the
  // previous one, as the heights are stored afterwards. Without a current map it is not called,
  // but the heights are still recorded.
  if (s.listener && map) {
    platform::Transform* container = s.cameras ? s.cameras->transform() : nullptr;
    // Without cameras the view is taken to look straight down.
    const platform::Vector3 forward = container ? container->Forward() : platform::Vector3(0, -1, 0);
    s.listener(Map::GetViewCenterFromCamera(forward, p), p.y, map->CalculateCameraZoom(p.y));
  }
  s.lastCameraHeight = rootHeight;
  s.currentCameraHeight = p.y;
}

}  // namespace HRX::Map
