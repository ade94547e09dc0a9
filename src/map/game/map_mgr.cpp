#include "map/game/map_mgr.h"

#include <cmath>

#include "framework/resources/resource_mgr.h"
#include "framework/root/map_lod_change_registry.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_manager.h"
#include "map/game/map_layer_decoration.h"
#include "map/game/map_mgr_state.h"
#include "map/layers/ground/lod_switch_transition.h"
#include "map/view/camera/map_camera_mgr.h"
#include "map/view/camera/map_cameras.h"
#include "map/view/input/gesture_manager.h"
#include "map/view/input/touch_manager.h"
#include "platform/core/error.h"
#include "platform/core/run_local.h"
#include "toolkit/touch/event_trigger_listener.h"

namespace HRX::Map {
namespace {

platform::RunLocal<MapMgrState> g_map;

constexpr float kZoomEpsilon = 0.0001f;
constexpr std::int32_t kWorldCentre = 3600;
constexpr std::int32_t kMaxSizeMargin = 300;
constexpr double kDegreesToRadians = 0.0174532924;
constexpr float kMinRayLength = 0.00001f;

template <typename T>
MapMgrState::LayerEntry Entry() {
  return {[](const std::string& name, platform::SceneObject* node) { return std::make_unique<T>(name, node); }, true};
}

// A kind whose wrapper lands with its engine layer: its registry place is kept, and a load gives it an empty entry.
MapMgrState::LayerEntry NotBuilt() { return {nullptr, true}; }

MapLayerLOD* LODLayerOfCurrentMap() { return Map::currentMap() ? g_map->lodLayer : nullptr; }

platform::SceneObject* FindByName(platform::SceneObject& root, const std::string& name) {
  if (root.Name() == name) return &root;
  for (platform::Transform* child : root.Transform().Children()) {
    if (child->Owner().IsDestroyed()) continue;
    if (platform::SceneObject* found = FindByName(child->Owner(), name)) return found;
  }
  return nullptr;
}

// Calls `step` on every live wrapper in registry order, over a copy of the list, so that a wrapper may change it.
template <typename Step>
void ForEachLayer(Step step) {
  std::vector<MapLayer*> layers;
  for (auto& [name, layer] : g_map->layerMap) {
    if (layer) layers.push_back(layer.get());
  }
  for (MapLayer* layer : layers) step(*layer);
}

// The framework's level-of-detail registry hears the map through this facade.
[[maybe_unused]] const bool g_installed = [] {
  MapLodChangeRegistry::InstallEventSource(
      {[](MapLodChangeRegistry::ChangeHandler handler) { MapMgr::MapLODChangeEvent().Add(handler); },
       [](const MapLodChangeRegistry::ChangeHandler& handler) { MapMgr::MapLODChangeEvent().Remove(handler); }});
  return true;
}();

// The gestures leave a long tap or double click on a world object with a pointer listener to the object.
[[maybe_unused]] const bool g_gesturesInstalled = [] {
  GestureManager::InstallListenerRaycast([](const platform::Vector3& worldPosition) {
    platform::Transform* hit = nullptr;
    return MapMgr::Raycast<HRX::EventTriggerListener>(worldPosition, hit);
  });
  return true;
}();

}  // namespace

MapMgrState::MapMgrState()
    : layerList{{"LayerGround", Entry<MapLayerGround>()},
                {"LayerFront", Entry<MapLayerFront>()},
                {"LayerCloud", NotBuilt()},
                {"LayerDynamicObject", Entry<MapLayerDynamicObject>()},
                {"LayerLOD", Entry<MapLayerLOD>()},
                {"LayerCircleBorder", Entry<MapLayerCircleBorder>()},
                {"LayerRiver", Entry<MapLayerRiver>()},
                {"LayerDecoration", Entry<MapLayerDecoration>()},
                {"LayerTerritory", NotBuilt()},
                {"LayerSpline", Entry<MapLayerSpline>()}} {}

MapMgrState& GetMapMgrState() { return *g_map; }

// ---- Life cycle ----

void MapMgr::Init() {
  MapMgrState& s = *g_map;
  if (!s.mapRoot) {
    platform::SceneObject* root = ResourceMgr::Exists(MapDef::MAP_ROOT_RES)
                                      ? ResourceMgr::LoadGameObject(MapDef::MAP_ROOT_RES)
                                      : nullptr;
    if (!root) throw platform::MissingObject(std::string("the map root template ") + MapDef::MAP_ROOT_RES);
    root->SetName("MapRoot");
    platform::SceneObject::MarkPersistent(*root);
    root->Transform().SetLocalPosition({0, 0, 0});
    s.mapRoot = root;
  }
  platform::Transform* camera = s.mapRoot->Transform().Find("MapCamera");
  if (!camera) throw platform::MissingObject("the map root has no child \"MapCamera\"");
  MapCameraMgr::Init(camera->Owner());
  InitWorldMinMaxSize();
  // The touch pump once; a source installed before stays.
  if (!TouchManager::impl()) RawMapMgr::Init();
  if (!MapTouchManager::touchManagerImpl()) MapTouchManager::SetTouchManagerImpl(MapTouchManagerProxy::Instance());
  s.init = true;
}

void MapMgr::InitWorldMinMaxSize() {
  MapMgrState& s = *g_map;
  s.minSize = kWorldCentre - s.mapSize / 2;
  s.maxSize = kWorldCentre + s.mapSize / 2;
  MapCameraMgr::SetCameraMoveLookAtRange(static_cast<float>(s.minSize), static_cast<float>(s.minSize),
                                         static_cast<float>(s.maxSize), static_cast<float>(s.maxSize));
}

void MapMgr::InitMinMaxSize(std::int32_t nMin, std::int32_t nMax) {
  g_map->minSize = nMin;
  g_map->maxSize = nMax - kMaxSizeMargin;
}

void MapMgr::DeInit() {
  MapMgrState& s = *g_map;
  if (platform::SceneObject* root = s.mapRoot.Get()) platform::SceneObject::Destroy(root);
  s.mapRoot = nullptr;
  MapCameraMgr::Uninit();
}

bool MapMgr::bInit() { return g_map->init; }
std::int32_t MapMgr::MapSize() { return g_map->mapSize; }
void MapMgr::SetMapSize(std::int32_t size) { g_map->mapSize = size; }
std::int32_t MapMgr::MinSize() { return g_map->minSize; }
std::int32_t MapMgr::MaxSize() { return g_map->maxSize; }
platform::SceneObject* MapMgr::MapRoot() { return g_map->mapRoot.Get(); }

// ---- Loading ----

bool MapMgr::LoadMap(const std::string& mapName, float initX, float initY) {
  platform::SceneObject* cameraRoot = MapCameraMgr::MapCameraRoot();
  if (!cameraRoot) return false;
  MapMgrState& s = *g_map;
  platform::Transform& rootTransform = cameraRoot->Transform();
  rootTransform.SetPosition(
      CalculateCameraPositionFromLookAtPosition(rootTransform, initX, initY, rootTransform.Position().y, 0));
  MapManager::LoadMap(mapName);
  Map* map = Map::currentMap();
  if (!map) return false;  // the map manager has said why

  if (!s.isInitMapNode) {
    platform::SceneObject* root = s.mapRoot.Get();
    s.mapLayerOb = root ? FindByName(*root, "MapLayer") : nullptr;
    s.layerMap.clear();
    for (const auto& [name, entry] : s.layerList) {
      if (!entry.enabled) continue;
      s.layerMap.emplace_back(name, entry.type ? entry.type(name, s.mapLayerOb.Get()) : nullptr);
    }
    s.lodLayer = dynamic_cast<MapLayerLOD*>(FindLayer("LayerLOD"));
    s.isInitMapNode = true;
  }
  ForEachLayer([](MapLayer& layer) { layer.Load(nullptr); });
  if (platform::SceneObject* node = s.mapLayerOb.Get()) node->SetActive(true);

  const float height = rootTransform.Position().y;
  const float zoom = map->CalculateCameraZoom(height);
  SetLookAtPosition(initX, initY, height);
  SetZoom(zoom);

  std::vector<platform::Delegate<void(float)>> queued = std::move(s.tempZoomHandlers);
  s.tempZoomHandlers.clear();
  for (auto& handler : queued) map->ZoomChangeEvent.Add(std::move(handler));
  TouchManager::RegisterTouch();
  ForEachLayer([](MapLayer& layer) { layer.OnCurrentMapChange(); });
  return true;
}

void MapMgr::UnloadMap() {
  MapMgrState& s = *g_map;
  ForEachLayer([](MapLayer& layer) { layer.Unload(); });
  s.mapLayerOb = nullptr;
  if (Map* map = Map::currentMap()) MapManager::UnloadMap(std::string(map->name()));
  TouchManager::UnRegisterTouch();
  s.isInitMapNode = false;
  s.lodLayer = nullptr;
  s.layerMap.clear();
}

void MapMgr::UnloadAllMaps() {
  UnloadMap();
  MapManager::UnloadAllMaps();
}

bool MapMgr::IsLoaded() { return Map::currentMap() != nullptr; }

void MapMgr::SetActive(bool active) {
  if (platform::SceneObject* root = g_map->mapRoot.Get()) root->SetActive(active);
}

// ---- The frame ----

void MapMgr::LateUpdate() {
  if (!Map::currentMap()) return;
  RawMapMgr::Update();
  MapCameraMgr::Update();
  // The camera pass's listener may have unloaded the map.
  if (Map* map = Map::currentMap()) map->Update();
  ForEachLayer([](MapLayer& layer) { layer.Update(); });
  if (Map* map = Map::currentMap()) map->LateUpdate();
}

// ---- View ----

void MapMgr::SetLookAtPosition(float posX, float posY, float cameraHeight) {
  const platform::Vector3 lookAt{posX, 0, posY};
  if (Map* map = Map::currentMap()) map->SetLookAtPosition(lookAt);
  ForEachLayer([&lookAt](MapLayer& layer) { layer.SetLookAtPosition(lookAt); });
  if (platform::SceneObject* root = MapCameraMgr::MapCameraRoot()) {
    root->Transform().SetPosition(
        CalculateCameraPositionFromLookAtPosition(root->Transform(), posX, posY, cameraHeight, 0));
  }
}

platform::Vector3 MapMgr::GetLookAtPosition() {
  const Map* map = Map::currentMap();
  return map ? map->viewCenter() : platform::Vector3{0, 0, 0};
}

void MapMgr::SetZoom(float zoomValue) {
  Map* map = Map::currentMap();
  if (!map) return;
  if (std::abs(zoomValue - map->GetZoom()) <= kZoomEpsilon) return;
  map->SetZoom(zoomValue);
  ForEachLayer([zoomValue](MapLayer& layer) { layer.SetZoom(zoomValue); });
}

float MapMgr::GetZoom() {
  const Map* map = Map::currentMap();
  if (!map) throw platform::MissingObject("no current map for the zoom");
  return map->GetZoom();
}

platform::Rect MapMgr::viewport() {
  const Map* map = Map::currentMap();
  if (!map) throw platform::MissingObject("no current map for the viewport");
  return map->viewport;
}

platform::Vector3 MapMgr::CalculateCameraPositionFromLookAtPosition(float posX, float posZ, double cameraHeight,
                                                                    float posY) {
  platform::SceneObject* root = MapCameraMgr::MapCameraRoot();
  if (!root) throw platform::MissingObject("no map camera root");
  return CalculateCameraPositionFromLookAtPosition(root->Transform(), posX, posZ, cameraHeight, posY);
}

platform::Vector3 MapMgr::CalculateCameraPositionFromLookAtPosition(const platform::Transform& cameraRoot, float posX,
                                                                    float posZ, double cameraHeight, float posY) {
  const platform::Vector3 forward = cameraRoot.Forward();
  const double pitch = cameraRoot.EulerAnglesWorld().x;
  const auto distance = static_cast<float>(cameraHeight / std::sin(pitch * kDegreesToRadians));
  return {posX - forward.x * distance, posY - forward.y * distance, posZ - forward.z * distance};
}

platform::SceneObject* MapMgr::MapCameraRoot() { return MapCameraMgr::MapCameraRoot(); }

platform::Camera* MapMgr::MapCamera() {
  const Map* map = Map::currentMap();
  MapCameras* group = map && map->camera() ? map->camera() : MapCameraMgr::MapCamera();
  return group ? group->firstCamera() : nullptr;
}

// ---- Picking ----

std::optional<platform::PhysicsHit> MapMgr::RaycastFirst(const platform::Vector3& worldPosition) {
  platform::SceneObject* root = MapCameraMgr::MapCameraRoot();
  if (!root) return std::nullopt;
  const platform::Vector3 origin = root->Transform().Position();
  const platform::Vector3 toTarget = worldPosition - origin;
  const float length = glm::length(toTarget);
  const platform::Vector3 direction = length > kMinRayLength ? toTarget / length : platform::Vector3{0, 0, 0};
  return platform::Physics::Raycast({origin, direction});
}

// ---- Layers ----

MapLayer* MapMgr::FindLayer(const std::string& layerName) {
  for (auto& [name, layer] : g_map->layerMap) {
    if (name == layerName) return layer.get();
  }
  return nullptr;
}

void MapMgr::SetLayerVisible(const std::string& mapLayerName, bool visible) {
  if (MapLayer* layer = FindLayer(mapLayerName)) layer->SetLayerEnable(visible);
}

bool MapMgr::IsLayerVisible(const std::string& mapLayerName) {
  const MapLayer* layer = FindLayer(mapLayerName);
  return layer && layer->LayerEnable();
}

std::int32_t MapMgr::GetMapLayerCurrentLOD(const std::string& layerName) {
  const MapLayer* layer = FindLayer(layerName);
  if (!layer) return 0;
  const int lod = layer->GetCurrentLOD();
  return lod == -1 ? static_cast<std::int32_t>(GetZoom()) : lod;
}

int MapMgr::CurrentLod() {
  const MapLayerLOD* layer = g_map->lodLayer;
  return layer ? layer->GetCurrentLOD() : 0;
}

// ---- Events ----

void MapMgr::ZoomEvent::Add(const platform::Delegate<void(float)>& handler) const {
  if (Map* map = Map::currentMap()) {
    map->ZoomChangeEvent.Add(handler);
    return;
  }
  g_map->tempZoomHandlers.push_back(handler);
}

void MapMgr::ZoomEvent::Remove(const platform::Delegate<void(float)>& handler) const {
  if (Map* map = Map::currentMap()) map->ZoomChangeEvent.Remove(handler);
}

void MapMgr::LODChangeEvent::Add(const MapLayerLOD::LODChangedHandler& handler) const {
  if (MapLayerLOD* layer = LODLayerOfCurrentMap()) layer->AddOnLODChanged(handler);
}

void MapMgr::LODChangeEvent::Remove(const MapLayerLOD::LODChangedHandler& handler) const {
  if (MapLayerLOD* layer = LODLayerOfCurrentMap()) layer->RemoveOnLODChanged(handler);
}

// ---- Ground level switch ----

void MapMgr::SetGroundLayerLODSwitchTransitionHandler(
    std::shared_ptr<IGroundLayerLODSwitchTransitionHandler> handler) {
  if (auto* ground = dynamic_cast<MapLayerGround*>(FindLayer("LayerGround"))) {
    ground->SetLODSwitchTransitionHandler(std::move(handler));
  }
}

void MapMgr::EnableGroundLayerLODSwitchTransition(bool enable) {
  if (auto* ground = dynamic_cast<MapLayerGround*>(FindLayer("LayerGround"))) ground->EnableLODSwitchTransition(enable);
}

void MapMgr::LODSwitchCameraToHeight(const platform::Vector3& viewCenter, float targetCameraHeight) {
  if (auto* ground = dynamic_cast<MapLayerGround*>(FindLayer("LayerGround"))) {
    ground->LODSwitchCameraToHeight(targetCameraHeight, viewCenter);
  }
}

}  // namespace HRX::Map
