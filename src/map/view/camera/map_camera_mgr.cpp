#include "map/view/camera/map_camera_mgr.h"

#include <algorithm>
#include <typeinfo>

#include "map/core/map_module.h"
#include "map/core/runtime/map.h"
#include "map/view/camera/camera_action.h"
#include "map/view/camera/map_camera_setting.h"
#include "map/view/camera/map_cameras.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/render/camera.h"

namespace HRX::Map {
namespace {

struct CameraState {
  platform::Handle<platform::SceneObject> root;
  std::unique_ptr<MapCameras> cameras;
  std::map<std::string, std::unique_ptr<MapCameraSetting>> settings;
  MapCameraSetting* activeSetting = nullptr;
  MapCameraMgr::CameraPositionChangingListener listener;
  std::vector<std::unique_ptr<CameraAction>> globalActions;
  std::vector<std::unique_ptr<CameraAction>> localActions;
  platform::Vector3 updatedCameraPosition{0, 0, 0};
  float lastCameraHeight = 0;
  float currentCameraHeight = 0;
  bool clampBorder = false;
  bool enableUpdateClipPlane = true;
};

platform::RunLocal<CameraState> gCamera;

void AddSorted(std::vector<std::unique_ptr<CameraAction>>& actions, std::unique_ptr<CameraAction> action) {
  if (!action) return;
  const CameraAction& added = *action;
  for (const auto& existing : actions) {
    const CameraAction& kind = *existing;
    if (typeid(kind) == typeid(added)) return;
  }
  actions.push_back(std::move(action));
  std::stable_sort(actions.begin(), actions.end(), [](const auto& a, const auto& b) {
    return static_cast<std::int32_t>(a->updateOrder) < static_cast<std::int32_t>(b->updateOrder);
  });
}

// Finishes every later action whose axes meet the owned ones, telling the global ones that were running.
void DisableFrom(std::vector<std::unique_ptr<CameraAction>>& actions, std::size_t start, CameraMoveAxis owned,
                 bool tell) {
  for (std::size_t i = start; i < actions.size(); ++i) {
    CameraAction& action = *actions[i];
    if (action.ignoreAxis || !SharesAxis(action.moveAxis, owned)) continue;
    const bool wasEnabled = action.enabled();
    action.set_isFinished(true);
    if (tell && wasEnabled) action.OnFinish();
  }
}

void UpdateLocalActions(CameraState& s) {
  platform::Transform* container = s.cameras ? s.cameras->transform() : nullptr;
  if (!container) return;
  platform::Vector3 q = container->LocalPosition();
  CameraMoveAxis owned = CameraMoveAxis::None;
  bool changed = false;
  for (std::size_t i = 0; i < s.localActions.size(); ++i) {
    CameraAction& action = *s.localActions[i];
    const bool wasEnabled = action.enabled();
    action.Update(q);
    if (action.enabled()) {
      q = action.GetTargetPosition();
      owned = owned | action.ownAxis;
      DisableFrom(s.localActions, i + 1, owned, false);
      changed = true;
    }
    if (wasEnabled && action.isFinished()) action.OnFinish();
    if (action.blockOtherActions()) {
      action.set_blockOtherActions(false);
      break;
    }
  }
  if (changed) container->SetLocalPosition(q);
}

}  // namespace

void MapCameraMgr::Init(platform::SceneObject& cameraRoot) {
  CameraState& s = *gCamera;
  if (s.cameras) return;
  s.root = cameraRoot;
  s.cameras = std::make_unique<MapCameras>(cameraRoot, false);
  s.clampBorder = MapModule::cameraClampBorder();
  s.enableUpdateClipPlane = MapModule::enableUpdateClipPlane();
  if (MapModule::is2DGame()) {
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
  // The other camera actions (drag, zoom, follow, shake and the rest) register themselves where they are built.
  AddGlobalAction(std::make_unique<CameraMoveToTargetInstantly>());
  const float height = cameraRoot.Transform().Position().y;
  s.lastCameraHeight = height;
  s.currentCameraHeight = height;
}

void MapCameraMgr::Uninit() {
  CameraState& s = *gCamera;
  s.cameras.reset();
  s.root.Reset();
  for (auto* actions : {&s.globalActions, &s.localActions}) {
    for (auto& action : *actions) action->OnDestroy();
    actions->clear();
  }
}

void MapCameraMgr::AddGlobalAction(std::unique_ptr<CameraAction> action) {
  AddSorted(gCamera->globalActions, std::move(action));
}

void MapCameraMgr::AddLocalAction(std::unique_ptr<CameraAction> action) {
  AddSorted(gCamera->localActions, std::move(action));
}

CameraAction* MapCameraMgr::GetGlobalAction(CameraActionType type) {
  for (const auto& action : gCamera->globalActions) {
    if (action->updateOrder == type) return action.get();
  }
  return nullptr;
}

void MapCameraMgr::StopAction(CameraActionType type) {
  CameraAction* action = GetGlobalAction(type);
  if (!action) return;
  const bool wasEnabled = action->enabled();
  action->set_isFinished(true);
  if (wasEnabled) action->OnFinish();
}

void MapCameraMgr::Update() {
  CameraState& s = *gCamera;
  UpdateLocalActions(s);
  platform::SceneObject* root = s.root.Get();
  if (!root) return;
  const platform::Vector3 start = root->Transform().Position();
  s.updatedCameraPosition = start;
  CameraAction* lastEnabled = nullptr;
  CameraMoveAxis owned = CameraMoveAxis::None;
  bool changeViewCenter = false;
  bool anyEnabled = false;
  // Actions may be added while the pass runs: the length is read at every step.
  for (std::size_t i = 0; i < s.globalActions.size(); ++i) {
    CameraAction& action = *s.globalActions[i];
    const bool wasEnabled = action.enabled();
    action.Update(s.updatedCameraPosition);
    if (action.enabled()) {
      if (lastEnabled) lastEnabled->OnInterrupted(action.updateOrder);
      lastEnabled = &action;
      s.updatedCameraPosition = action.GetTargetPosition();
      owned = owned | action.ownAxis;
      DisableFrom(s.globalActions, i + 1, owned, true);
      changeViewCenter = changeViewCenter || action.affectViewCenter;
      anyEnabled = true;
    }
    action.PostUpdate();
    if (wasEnabled && action.isFinished()) action.OnFinish();
    if (action.blockOtherActions()) {
      action.set_blockOtherActions(false);
      break;
    }
  }
  const platform::Vector3 moved = s.updatedCameraPosition - start;
  if (anyEnabled && glm::dot(moved, moved) >= 1e-10f) MoveCamera(s.updatedCameraPosition, changeViewCenter);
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
  s.activeSetting = setting;
  if (!setting) return;
  for (const auto& action : s.globalActions) action->OnCameraSettingChange(setting);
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

void MapCameraMgr::MoveCameraToTargetInstantly(const platform::Vector3& targetPos, std::function<void()> onReachTarget) {
  auto* jump = dynamic_cast<CameraMoveToTargetInstantly*>(GetGlobalAction(CameraActionType::MoveToTargetInstantly));
  if (jump) jump->MoveTo(targetPos, std::move(onReachTarget));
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
  if (!changeViewCenter) return;
  Map* map = Map::currentMap();
  platform::SceneObject* root = s.root.Get();
  const float rootHeight = root ? root->Transform().Position().y : 0;
  const platform::Vector3 p = cameraTargetPos;
  if (!MapModule::is2DGame() && s.activeSetting) s.activeSetting->SetCameraFOV(p.y, 0);
  if (s.listener && map) {
    platform::Transform* container = s.cameras ? s.cameras->transform() : nullptr;
    const platform::Vector3 forward = container ? container->Forward() : platform::Vector3(0, -1, 0);
    s.listener(Map::GetViewCenterFromCamera(forward, p), p.y, map->CalculateCameraZoom(p.y));
  }
  s.lastCameraHeight = rootHeight;
  s.currentCameraHeight = p.y;
}

}  // namespace HRX::Map
