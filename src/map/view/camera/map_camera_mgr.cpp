#include "map/view/camera/map_camera_mgr.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "map/core/map_module.h"
#include "map/core/map_resource_mgr.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_data.h"
#include "map/view/camera/camera_action.h"
#include "map/view/camera/map_camera_border_clamp.h"
#include "map/view/camera/map_camera_setting.h"
#include "map/view/camera/map_cameras.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/render/camera.h"

namespace HRX::Map {
namespace {

constexpr int kStatisticsItems = 5;
constexpr float kMoveEpsilonSquared = 1e-10f;

struct CameraState {
  platform::Handle<platform::SceneObject> root;
  std::vector<std::unique_ptr<CameraAction>> globalActions;
  std::vector<std::unique_ptr<CameraAction>> localActions;
  CameraAction* lastEnabledAction = nullptr;
  MapCameraMgr::CameraPositionChangingListener listener;
  float lastCameraHeight = 0;
  float currentCameraHeight = 0;
  bool clampBorder = false;
  float currentMinimumHeight = 0;
  bool isMovingToTarget = false;
  float cameraColliderRadius = 1.0f;
  bool enableUpdateClipPlane = true;
  std::map<std::string, std::unique_ptr<MapCameraSetting>> settings;
  MapCameraSetting* activeSetting = nullptr;
  std::unique_ptr<CameraStatistics> statistics;
  platform::Vector3 updatedCameraPosition{0, 0, 0};
  float updatedOrthographicSize = 0;
  platform::Handle<MapCameraBorderClampByCurve> borderClamp;
  std::unique_ptr<MapCameras> cameras;
  MapCameraMgr::Camera2DSetting setting2D;
  platform::Event<> startMoveToTarget;
  platform::Event<> stopMoveToTarget;
  platform::Event<> startMoveToTargetRev;
  platform::Event<> stopMoveToTargetRev;
  platform::Event<> stopFollowTarget;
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

CameraAction* FindByClass(const std::vector<std::unique_ptr<CameraAction>>& actions, const std::type_info& type) {
  for (const auto& action : actions) {
    const CameraAction& kind = *action;
    if (typeid(kind) == type) return action.get();
  }
  return nullptr;
}

// Finishes every later action whose move axes meet the owned ones; the global ones that were running are told.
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

bool Differs(float a, float b) {
  const float tolerance = std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 8 * std::numeric_limits<float>::denorm_min());
  return std::abs(a - b) >= tolerance;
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

void RegisterActions() {
  // The drag, zoom, scroll, move, follow, height, collision and shake actions register here as they are built.
  MapCameraMgr::AddGlobalAction(std::make_unique<CameraMoveToTargetInstantly>());
}

platform::Handle<BorderClampConfig> LoadBorderClampConfig(const std::optional<std::string>& path) {
  if (!path || path->empty()) return {};
  BorderClampConfig* config = MapModuleResourceMgr::LoadResource<BorderClampConfig>(*path);
  if (!config) platform::Console::Error("Border clamp configuration " + *path + " is missing");
  return platform::Handle<BorderClampConfig>(config);
}

}  // namespace

// ---- Life cycle and registries ----

void MapCameraMgr::Init(platform::SceneObject& cameraRoot) {
  CameraState& s = *gCamera;
  if (s.cameras) return;
  s.root = cameraRoot;
  s.cameras = std::make_unique<MapCameras>(cameraRoot, false);
  MapCameraBorderClampByCurve* clamp = cameraRoot.GetComponent<MapCameraBorderClampByCurve>();
  if (!clamp) {
    platform::Console::Error("The map camera root " + std::string(cameraRoot.Name()) +
                             " has no border clamp; one is added");
    clamp = &cameraRoot.AddComponent<MapCameraBorderClampByCurve>();
  }
  s.borderClamp = platform::Handle<MapCameraBorderClampByCurve>(clamp);
  s.clampBorder = MapModule::cameraClampBorder();
  s.enableUpdateClipPlane = MapModule::enableUpdateClipPlane();
  if (MapModule::is2DGame()) {
    if (platform::Camera* first = s.cameras->firstCamera()) first->orthographicSize = first->PixelRect().height / 2;
  }
  s.settings.clear();
  s.activeSetting = nullptr;
  const std::string folder = MapModule::configResDirectory().value_or(std::string());
  for (const std::string& name : MapModule::cameraSettings().value_or(std::vector<std::string>{})) {
    if (s.settings.contains(name)) {
      platform::Console::Error("Camera setting " + name + " is listed twice; the first is kept");
      continue;
    }
    auto setting = std::make_unique<MapCameraSetting>();
    setting->Load(folder + name + ".bytes");
    MapCameraSetting* loaded = setting.get();
    s.settings[name] = std::move(setting);
    if (!s.activeSetting) SetActiveCameraSetting(loaded);
  }
  RegisterActions();
  const CameraHeightSetting* min = s.activeSetting ? s.activeSetting->GetCameraHeightSetting("min") : nullptr;
  if (s.activeSetting && !min) {
    platform::Console::Error("Camera setting " + s.activeSetting->name() + " has no \"min\" height");
  }
  s.currentMinimumHeight = min ? min->cameraHeight : 0;
  const float height = cameraRoot.Transform().Position().y;
  s.lastCameraHeight = height;
  s.currentCameraHeight = height;
  s.statistics = std::make_unique<CameraStatistics>(kStatisticsItems);
  clamp->SetBounceRange(0);
}

void MapCameraMgr::Uninit() {
  CameraState& s = *gCamera;
  s.cameras.reset();
  s.root.Reset();
  s.lastEnabledAction = nullptr;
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

CameraAction* MapCameraMgr::GetGlobalAction(const std::type_info& type) {
  return FindByClass(gCamera->globalActions, type);
}

CameraAction* MapCameraMgr::GetLocalAction(const std::type_info& type) {
  return FindByClass(gCamera->localActions, type);
}

void MapCameraMgr::StopAction(CameraActionType type) {
  CameraAction* action = GetGlobalAction(type);
  if (!action) return;
  const bool wasEnabled = action->enabled();
  action->set_isFinished(true);
  if (wasEnabled) action->OnFinish();
}

bool MapCameraMgr::initialized() { return gCamera.Exists() && gCamera->cameras != nullptr; }

void MapCameraMgr::Update() {
  CameraState& s = *gCamera;
  UpdateLocalActions(s);
  s.lastEnabledAction = nullptr;
  platform::SceneObject* root = s.root.Get();
  if (!root) return;
  const platform::Vector3 start = root->Transform().Position();
  s.updatedCameraPosition = start;
  const float startSize = s.cameras ? s.cameras->orthographicSize() : 0;
  s.updatedOrthographicSize = startSize;
  CameraMoveAxis owned = CameraMoveAxis::None;
  bool changeViewCenter = false;
  bool anyEnabled = false;
  // Actions may be added while the pass runs: the length is read at every step.
  for (std::size_t i = 0; i < s.globalActions.size(); ++i) {
    CameraAction& action = *s.globalActions[i];
    const bool wasEnabled = action.enabled();
    action.Update(s.updatedCameraPosition);
    if (action.enabled()) {
      if (s.lastEnabledAction) s.lastEnabledAction->OnInterrupted(action.updateOrder);
      s.lastEnabledAction = &action;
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
  const bool sizeChanged = Differs(startSize, s.updatedOrthographicSize);
  if (sizeChanged || (anyEnabled && glm::dot(moved, moved) >= kMoveEpsilonSquared)) {
    MoveCamera(s.updatedCameraPosition, changeViewCenter);
    if (s.cameras) s.cameras->set_orthographicSize(s.updatedOrthographicSize);
  }
  if (s.enableUpdateClipPlane) {
    Map* map = Map::currentMap();
    const float farOffset = map && map->data() ? map->data()->farClipOffset() : 0;
    const float nearOffset = s.activeSetting ? s.activeSetting->cameraWorldMapMinHeight() : 0;
    MapCameraClipPlaneUpdate::UpdateClipPlane(nearOffset, farOffset);
  }
  // The listener may have moved the root, or destroyed it.
  if (s.statistics) {
    if (platform::SceneObject* after = s.root.Get()) s.statistics->Add(after->Transform().Position());
  }
}

void MapCameraMgr::MoveCamera(const platform::Vector3& cameraTargetPos, bool changeViewCenter) {
  CameraState& s = *gCamera;
  Map* map = Map::currentMap();
  platform::SceneObject* root = s.root.Get();
  const platform::Vector3 r = root ? root->Transform().Position() : cameraTargetPos;
  platform::Vector3 p = ClampPosition(cameraTargetPos, s.clampBorder);
  if (map && map->data() && map->data()->isCircleMap() && MapModule::cameraCheckCircleBorderCollision()) {
    p = MapCameraBorderCollisionCheck::CheckCollision(r, p, s.cameraColliderRadius,
                                                      MapModule::cameraBorderColliderRadius(),
                                                      map->data()->borderHeight());
  }
  if (!changeViewCenter) return;
  if (!MapModule::is2DGame() && s.activeSetting) s.activeSetting->SetCameraFOV(p.y, 0);
  platform::Transform* container = s.cameras ? s.cameras->transform() : nullptr;
  const platform::Vector3 forward = container ? container->Forward() : platform::Vector3(0, -1, 0);
  const platform::Vector3 centre = Map::GetViewCenterFromCamera(forward, p);
  const float zoom = map ? map->CalculateCameraZoom(p.y) : 0;
  s.lastCameraHeight = r.y;
  s.currentCameraHeight = p.y;
  // A copy: the listener may replace itself.
  if (CameraPositionChangingListener listener = s.listener) listener(centre, p.y, zoom);
}

// ---- Listener and events ----

void MapCameraMgr::SetCameraPositionChangingListener(CameraPositionChangingListener listener) {
  gCamera->listener = std::move(listener);
}

void MapCameraMgr::UnsetCameraPositionChangingListener() { gCamera->listener = nullptr; }

platform::Event<>& MapCameraMgr::CameraStartMoveToTargetCallback() { return gCamera->startMoveToTarget; }
platform::Event<>& MapCameraMgr::CameraStopMoveToTargetCallback() { return gCamera->stopMoveToTarget; }
platform::Event<>& MapCameraMgr::CameraStartMoveToTargetRevCallback() { return gCamera->startMoveToTargetRev; }
platform::Event<>& MapCameraMgr::CameraStopMoveToTargetRevCallback() { return gCamera->stopMoveToTargetRev; }
platform::Event<>& MapCameraMgr::CameraStopFollowTargetCallback() { return gCamera->stopFollowTarget; }

void MapCameraMgr::InvokeStartMovingCallback() { gCamera->startMoveToTarget.Invoke(); }
void MapCameraMgr::InvokeStartMovingRevCallback() { gCamera->startMoveToTargetRev.Invoke(); }

void MapCameraMgr::OnCameraReachToTarget() {
  EnableCameraCollisionCheck(true);
  gCamera->stopMoveToTarget.Invoke();
}

void MapCameraMgr::InterruptCameraMoveToTarget(CameraActionType) { OnCameraReachToTarget(); }

void MapCameraMgr::OnCameraReachToTargetRev() { gCamera->stopMoveToTargetRev.Invoke(); }

void MapCameraMgr::InterruptCameraMoveToTargetRev(CameraActionType) { OnCameraReachToTargetRev(); }

void MapCameraMgr::FinishCameraFollowTarget() { gCamera->stopFollowTarget.Invoke(); }

// ---- Camera settings ----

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
  if (MapCameraBorderClampByCurve* clamp = borderClamp()) {
    clamp->xClampConfig = LoadBorderClampConfig(setting->xBorderClampConfigPath());
    clamp->zClampConfig = LoadBorderClampConfig(setting->zBorderClampConfigPath());
  }
  // Index walk: an action may register another while it is told.
  for (std::size_t i = 0; i < s.globalActions.size(); ++i) s.globalActions[i]->OnCameraSettingChange(setting);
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

float MapCameraMgr::GetCameraHeight(const std::string& cameraSettingName) {
  const MapCameraSetting* setting = cameraSetting();
  const CameraHeightSetting* entry = setting ? setting->GetCameraHeightSetting(cameraSettingName) : nullptr;
  return entry ? entry->cameraHeight : 0;
}

float MapCameraMgr::GetCameraZoom(const std::string& cameraSettingName) {
  const MapCameraSetting* setting = cameraSetting();
  const CameraHeightSetting* entry = setting ? setting->GetCameraHeightSetting(cameraSettingName) : nullptr;
  Map* map = Map::currentMap();
  return entry && map ? map->CalculateCameraZoom(entry->cameraHeight) : 0;
}

void MapCameraMgr::SetCameraZoomRange(float minHeight, float maxHeight) {
  if (MapCameraSetting* setting = cameraSetting()) setting->SetCustomCameraHeightRange(minHeight, maxHeight);
}

void MapCameraMgr::ClearCameraZoomRange() {
  if (MapCameraSetting* setting = cameraSetting()) setting->ClearCustomCameraHeightRange();
}

KeepScaleConfig* MapCameraMgr::buildingScaleConfig() {
  MapCameraSetting* setting = cameraSetting();
  return setting ? setting->buildingScaleConfig() : nullptr;
}

// ---- Clamp, range and collision check ----

void MapCameraMgr::EnableCameraCollisionCheck(bool) {
  // The collision-resolve action is not built yet; with none registered there is nothing to switch.
}

MapCameraBorderClampByCurve* MapCameraMgr::borderClamp() {
  CameraState& s = *gCamera;
  if (!s.borderClamp) {
    if (platform::SceneObject* root = s.root.Get()) {
      s.borderClamp = platform::Handle<MapCameraBorderClampByCurve>(root->GetComponent<MapCameraBorderClampByCurve>());
    }
  }
  return s.borderClamp.Get();
}

void MapCameraMgr::set_bounceRange(float bounceRange) {
  if (MapCameraBorderClampByCurve* clamp = borderClamp()) clamp->SetBounceRange(bounceRange);
}

void MapCameraMgr::SetCameraMoveLookAtRange(float lookAtMinX, float lookAtMinZ, float lookAtMaxX, float lookAtMaxZ) {
  if (MapCameraBorderClampByCurve* clamp = borderClamp()) {
    clamp->SetLookAtRange(lookAtMinX, lookAtMinZ, lookAtMaxX, lookAtMaxZ);
  }
}

platform::Rect MapCameraMgr::GetCameraMoveLookAtRange() {
  MapCameraBorderClampByCurve* clamp = borderClamp();
  return clamp ? clamp->GetLookAtRange() : platform::Rect{};
}

void MapCameraMgr::ClearCameraMoveLookAtRange() {
  if (MapCameraBorderClampByCurve* clamp = borderClamp()) clamp->ClearLookAtRange();
}

void MapCameraMgr::SetBorderClampConfig(BorderClampConfig* xClampConfig, BorderClampConfig* zClampConfig) {
  const MapCameraSetting* setting = cameraSetting();
  platform::Handle<BorderClampConfig> x(xClampConfig);
  platform::Handle<BorderClampConfig> z(zClampConfig);
  if (!xClampConfig && setting) x = LoadBorderClampConfig(setting->xBorderClampConfigPath());
  if (!zClampConfig && setting) z = LoadBorderClampConfig(setting->zBorderClampConfigPath());
  if (MapCameraBorderClampByCurve* clamp = borderClamp()) {
    clamp->xClampConfig = x;
    clamp->zClampConfig = z;
  }
}

bool MapCameraMgr::clampBorder() { return gCamera->clampBorder; }
void MapCameraMgr::set_clampBorder(bool clamp) { gCamera->clampBorder = clamp; }

platform::Vector3 MapCameraMgr::ClampPosition(const platform::Vector3& cameraTargetPos, bool clampBorder) {
  MapCameraBorderClampByCurve* clamp = borderClamp();
  return clamp ? clamp->ClampPosition(cameraTargetPos, clampBorder) : cameraTargetPos;
}

void MapCameraMgr::MoveCameraToTargetInstantly(const platform::Vector3& targetPos, std::function<void()> onReachTarget) {
  auto* jump = dynamic_cast<CameraMoveToTargetInstantly*>(GetGlobalAction(CameraActionType::MoveToTargetInstantly));
  if (jump) jump->MoveTo(targetPos, std::move(onReachTarget));
}

// ---- State ----

MapCameras* MapCameraMgr::MapCamera() { return gCamera.Exists() ? gCamera->cameras.get() : nullptr; }
platform::SceneObject* MapCameraMgr::MapCameraRoot() { return gCamera.Exists() ? gCamera->root.Get() : nullptr; }
void MapCameraMgr::set_MapCameraRoot(platform::SceneObject* root) {
  gCamera->root = platform::Handle<platform::SceneObject>(root);
}
float MapCameraMgr::lastCameraHeight() { return gCamera.Exists() ? gCamera->lastCameraHeight : 0; }
float MapCameraMgr::currentCameraHeight() { return gCamera.Exists() ? gCamera->currentCameraHeight : 0; }
float MapCameraMgr::currentMinimumHeight() { return gCamera.Exists() ? gCamera->currentMinimumHeight : 0; }
void MapCameraMgr::set_currentMinimumHeight(float height) { gCamera->currentMinimumHeight = height; }
float MapCameraMgr::updatedOrthographicSize() { return gCamera->updatedOrthographicSize; }
void MapCameraMgr::set_updatedOrthographicSize(float size) { gCamera->updatedOrthographicSize = size; }
const platform::Vector3& MapCameraMgr::updatedCameraPosition() { return gCamera->updatedCameraPosition; }
bool MapCameraMgr::enableUpdateClipPlane() { return gCamera->enableUpdateClipPlane; }
void MapCameraMgr::set_enableUpdateClipPlane(bool enable) { gCamera->enableUpdateClipPlane = enable; }
bool MapCameraMgr::isMovingToTarget() { return gCamera->isMovingToTarget; }
void MapCameraMgr::set_isMovingToTarget(bool moving) { gCamera->isMovingToTarget = moving; }
float MapCameraMgr::minOrthoSize() { return gCamera->setting2D.minOrthoSize; }
float MapCameraMgr::maxOrthoSize() { return gCamera->setting2D.maxOrthoSize; }
CameraStatistics* MapCameraMgr::statistics() { return gCamera.Exists() ? gCamera->statistics.get() : nullptr; }

}  // namespace HRX::Map
