/*
 * Joins the engine's current map, the camera rig and the game's layer wrappers, and holds what
 * they share in one MapMgrState. Init has to come before LoadMap, which needs the camera root;
 * LoadMap builds the wrappers from a registry, and UnloadMap drops them again. A view change goes
 * to the map first and then to the wrappers, and LateUpdate runs touch input, camera, map and
 * wrappers in that order. Calls made without a current map differ: some throw MissingObject, some
 * return a neutral value or do nothing, and zoom handlers and size callbacks wait for the next
 * successful LoadMap.
 */
#include "map/game/map_mgr.h"

#include <array>
#include <cmath>

#include "framework/resources/resource_mgr.h"
#include "framework/root/map_lod_change_registry.h"
#include "framework/scene_utils/camera_tools.h"
#include "map/core/detail/detail_sprites.h"
#include "map/core/map_module.h"
#include "map/core/obstacles/obstacle_managers.h"
#include "map/core/plugin/map_plugin.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_data.h"
#include "map/core/runtime/map_manager.h"
#include "map/core/runtime/map_stats.h"
#include "map/game/map_layer_cloud.h"
#include "map/game/map_layer_decoration.h"
#include "map/game/map_mgr_state.h"
#include "map/game/territory/map_layer_territory.h"
#include "map/layers/ground/lod_switch_transition.h"
#include "map/view/camera/map_camera_mgr.h"
#include "map/view/camera/map_camera_setting.h"
#include "map/view/camera/map_cameras.h"
#include "map/view/input/gesture_manager.h"
#include "map/view/input/touch_manager.h"
#include "platform/core/error.h"
#include "platform/core/run_local.h"
#include "platform/ui/event_system.h"
#include "toolkit/touch/event_trigger_listener.h"

namespace HRX::Map {
namespace {

platform::RunLocal<MapMgrState> g_map;

// SetZoom takes a difference up to and including this as no change.
constexpr float kZoomEpsilon = 0.0001f;
constexpr std::int32_t kWorldCentre = 3600;
// Taken off the upper bound alone, in InitMinMaxSize; the bounds derived from the map size do not
// use it.
constexpr std::int32_t kMaxSizeMargin = 300;
constexpr double kDegreesToRadians = 0.0174532924;
constexpr float kMinRayLength = 0.00001f;

// Pairs an enabled flag with a factory for T. Nothing is constructed here: LoadMap calls the
// factory once it has the scene node that the wrapper hangs on.
template <typename T>
MapMgrState::LayerEntry Entry() {
  return {[](const std::string& name, platform::SceneObject* node) { return std::make_unique<T>(name, node); }, true};
}

// A kind this build has no wrapper class of: its registry place is kept, and a load makes no wrapper for it.
[[maybe_unused]] MapMgrState::LayerEntry NotBuilt() { return {nullptr, true}; }

// Asks for a current map as well as the wrapper, so a map unloaded behind the wrappers' back
// (through UnloadAssociateMap, for example) also gives null.
MapLayerLOD* LODLayerOfCurrentMap() { return Map::currentMap() ? g_map->lodLayer : nullptr; }

// Depth-first search that starts with the root itself, so the first match in child order wins and
// a deep match under an early child beats a shallow one under a later child. Destroyed children
// are skipped with their whole subtree.
platform::SceneObject* FindByName(platform::SceneObject& root, const std::string& name) {
  if (root.Name() == name) return &root;
  for (platform::Transform* child : root.Transform().Children()) {
    if (child->Owner().IsDestroyed()) continue;
    if (platform::SceneObject* found = FindByName(child->Owner(), name)) return found;
  }
  return nullptr;
}

// Calls `step` on every live wrapper in registry order, over a copy of the list, so that a wrapper may change it. The
// copy stays on the stack for the usual count of wrappers: this runs several times a frame.
template <typename Step>
void ForEachLayer(Step step) {
  constexpr std::size_t kOnStack = 16;
  const auto& live = g_map->layerMap;
  std::array<MapLayer*, kOnStack> onStack;
  std::vector<MapLayer*> onHeap;
  MapLayer** layers = onStack.data();
  if (live.size() > kOnStack) {
    onHeap.resize(live.size());
    layers = onHeap.data();
  }
  std::size_t count = 0;
  // These are plain pointers without ownership; the counter and the retired list below keep their
  // targets alive for the length of the walk.
  for (const auto& [name, layer] : live) layers[count++] = layer.get();
  // A wrapper may unload the map: the wrappers then go, kept alive until the outermost walk ends, and the walk stops.
  MapMgrState& s = *g_map;
  // DropLayers raises the generation, so comparing it before each step ends this walk as soon as a
  // step has dropped the wrappers, even if new ones were built meanwhile.
  const std::uint64_t generation = s.layerGeneration;
  // Walks can nest, when a wrapper calls back into this facade. With two running, the inner end
  // takes the count from 2 to 1 and frees nothing; the outer end reaches 0 and clears the retired
  // wrappers. Doing this in a destructor keeps the count right when a step throws.
  ++s.walkingLayers;
  struct EndWalk {
    MapMgrState& s;
    ~EndWalk() {
      if (--s.walkingLayers == 0) s.retiredLayers.clear();
    }
  } end{s};
  for (std::size_t i = 0; i < count && s.layerGeneration == generation; ++i) step(*layers[i]);
}

// Drops the live wrappers; while a walk over them runs, they stay alive until it ends.
void DropLayers(MapMgrState& s) {
  // Raised before anything is moved, and also when no walk runs, so a wrapper list that was
  // replaced is never taken for the old one.
  ++s.layerGeneration;
  if (s.walkingLayers > 0) {
    // Moving the ownership out leaves empty pointers in the map, so the clear below destroys no
    // wrapper whose method may still be on the stack.
    for (auto& [name, layer] : s.layerMap) s.retiredLayers.push_back(std::move(layer));
  }
  s.layerMap.clear();
}

// The framework's level-of-detail registry hears the map through this facade.
[[maybe_unused]] const bool g_installed = [] {
  // Runs during static initialisation, but the lambdas touch the manager's state only when they
  // are called. They go through LODChangeEvent, so a handler takes hold only while a map and its
  // level-of-detail wrapper exist.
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

// The order here is the order in which LoadMap creates the wrappers and ForEachLayer visits them;
// plugin kinds are appended behind. The names are lookup keys too: LayerGround, LayerFront,
// LayerDecoration and LayerLOD are found by these exact strings and then cast, so a renamed entry
// gives a null pointer and not a build error.
MapMgrState::MapMgrState()
    : layerList{{"LayerGround", Entry<MapLayerGround>()}, {"LayerFront", Entry<MapLayerFront>()},
                {"LayerCloud", Entry<MapLayerCloud>()},   {"LayerDynamicObject", Entry<MapLayerDynamicObject>()},
                {"LayerLOD", Entry<MapLayerLOD>()},       {"LayerCircleBorder", Entry<MapLayerCircleBorder>()},
                {"LayerRiver", Entry<MapLayerRiver>()},   {"LayerDecoration", Entry<MapLayerDecoration>()},
                {"LayerTerritory", Entry<MapLayerTerritory>()},           {"LayerSpline", Entry<MapLayerSpline>()}} {}

MapMgrState& GetMapMgrState() { return *g_map; }

// ---- Life cycle ----

void MapMgr::Init() {
  MapMgrState& s = *g_map;
  InstallModule();
  // A second Init keeps the existing root, while the module installation above and the camera
  // setup below run again.
  if (!s.mapRoot) {
    platform::SceneObject* root =
        ResourceMgr::Exists(MapDef::MAP_ROOT_RES) ? ResourceMgr::LoadGameObject(MapDef::MAP_ROOT_RES) : nullptr;
    if (!root) throw platform::MissingObject(std::string("the map root template ") + MapDef::MAP_ROOT_RES);
    root->SetName("MapRoot");
    platform::SceneObject::MarkPersistent(*root);
    root->Transform().SetLocalPosition({0, 0, 0});
    s.mapRoot = root;
  }
  platform::Transform* camera = s.mapRoot->Transform().Find("MapCamera");
  // The camera rig is expected as a child of the root template, so a template without it stops the
  // start-up here and not at the first camera call.
  if (!camera) throw platform::MissingObject("the map root has no child \"MapCamera\"");
  MapCameraMgr::Init(camera->Owner());
  InitWorldMinMaxSize();
  // The touch pump once; a source installed before stays.
  if (!TouchManager::impl()) RawMapMgr::Init();
  if (!MapTouchManager::touchManagerImpl()) MapTouchManager::SetTouchManagerImpl(MapTouchManagerProxy::Instance());
  // Set last: when a step above throws during the first Init, bInit still answers false.
  s.init = true;
}

void MapMgr::InitWorldMinMaxSize() {
  MapMgrState& s = *g_map;
  // Spreads the map evenly around the world centre. A map size of 7200 gives 3600 - 3600 = 0 and
  // 3600 + 3600 = 7200; a size of 1000 gives 3100 and 4100. The halving is integer division, so an
  // odd size loses one unit of span.
  s.minSize = kWorldCentre - s.mapSize / 2;
  s.maxSize = kWorldCentre + s.mapSize / 2;
  // The same square range serves both axes, first the two minima and then the two maxima.
  MapCameraMgr::SetCameraMoveLookAtRange(static_cast<float>(s.minSize), static_cast<float>(s.minSize),
                                         static_cast<float>(s.maxSize), static_cast<float>(s.maxSize));
}

// Replaces the derived bounds with the caller's. The margin shortens the upper end only: 0 and
// 7200 are stored as 0 and 6900. The camera's movement range is not touched, unlike in
// InitWorldMinMaxSize.
void MapMgr::InitMinMaxSize(std::int32_t nMin, std::int32_t nMax) {
  g_map->minSize = nMin;
  g_map->maxSize = nMax - kMaxSizeMargin;
}

void MapMgr::DeInit() {
  MapMgrState& s = *g_map;
  if (platform::SceneObject* root = s.mapRoot.Get()) platform::SceneObject::Destroy(root);
  // With the handle empty, a later Init loads a new root from the template.
  s.mapRoot = nullptr;
  MapCameraMgr::Uninit();
}

void MapMgr::InstallModule() {
  MapMgrState& s = *g_map;
  if (!ResourceMgr::Exists(kModuleConfigPath)) {
    if (MapModuleResourceMgr::resourceManagerImpl()) return;  // a host that installed the module itself
    throw platform::MissingObject(std::string("the map module configuration ") + kModuleConfigPath);
  }
  // The adapter is made before the configuration because the configuration is built with a pointer
  // to it. It stays in a local until the module has started, so a failure on the way frees the new
  // adapter and leaves the one in use alone.
  auto resources = std::make_unique<MapResourceMgrImpl>();
  auto config = MapConfig::CreateFromFile(kModuleConfigPath, resources.get(), MapTouchManagerProxy::Instance());
  if (!config) throw platform::MissingObject(std::string("the map module configuration ") + kModuleConfigPath);
  MapModule::Init(config);
  // The module was given the earlier adapter as a plain pointer, so a repeated installation parks
  // that adapter and does not free it under possible users.
  if (s.resources) s.retiredResources.push_back(std::move(s.resources));
  s.resources = std::move(resources);
}

MapResourceMgrImpl* MapMgr::ResourceAdapter() { return g_map->resources.get(); }

bool MapMgr::bInit() { return g_map->init; }
std::int32_t MapMgr::MapSize() { return g_map->mapSize; }
// Stores the size alone; the bounds and the camera range follow at the next InitWorldMinMaxSize,
// which Init calls.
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
  // Puts the camera over the start point before the map loads, with its present height and pitch
  // kept. SetLookAtPosition below places it once more with the height read after the load.
  rootTransform.SetPosition(
      CalculateCameraPositionFromLookAtPosition(rootTransform, initX, initY, rootTransform.Position().y, 0));
  MapManager::LoadMap(mapName);
  Map* map = Map::currentMap();
  if (!map) return false;  // the map manager has said why

  // Has to precede the wrapper creation, which reads the registry that this call may extend.
  AddPluginEntries(*map);
  // The wrappers are built once and then reused: a second LoadMap without an UnloadMap between
  // them skips this block and only calls Load on the existing ones.
  if (!s.isInitMapNode) {
    platform::SceneObject* root = s.mapRoot.Get();
    // Without such a node the handle stays empty, and the wrappers are created with a null parent.
    s.mapLayerOb = root ? FindByName(*root, "MapLayer") : nullptr;
    DropLayers(s);
    for (const auto& [name, entry] : s.layerList) {
      if (!entry.enabled || !entry.type) continue;
      // A kind without a wrapper gets no entry, so no walk over the wrappers meets an empty one.
      if (auto layer = entry.type(name, s.mapLayerOb.Get())) s.layerMap.emplace_back(name, std::move(layer));
    }
    // Borrowed shortcuts into layerMap for the calls that need the concrete class. A missing or
    // disabled entry makes FindLayer return null, and dynamic_cast keeps that null, so users of
    // these pointers test them. UnloadMap has to reset them together with the wrappers.
    s.frontLayer = dynamic_cast<MapLayerFront*>(FindLayer("LayerFront"));
    s.decorationLayer = dynamic_cast<MapLayerDecoration*>(FindLayer("LayerDecoration"));
    s.lodLayer = dynamic_cast<MapLayerLOD*>(FindLayer("LayerLOD"));
    s.isInitMapNode = true;
  }
  ForEachLayer([](MapLayer& layer) { layer.Load(nullptr); });
  if (platform::SceneObject* node = s.mapLayerOb.Get()) node->SetActive(true);

  const float height = rootTransform.Position().y;
  // The zoom is derived from the camera's height, so the map's zoom and the camera agree from the
  // start.
  const float zoom = map->CalculateCameraZoom(height);
  SetLookAtPosition(initX, initY, height);
  SetZoom(zoom);

  TouchManager::RegisterTouch();
  // Zoom handlers that were registered before there was a map. They join after the SetZoom above,
  // so they hear later changes and not the starting zoom. The clear makes the moved-from list
  // certainly empty.
  std::vector<platform::Delegate<void(float)>> queued = std::move(s.tempZoomHandlers);
  s.tempZoomHandlers.clear();
  for (auto& handler : queued) map->ZoomChangeEvent.Add(std::move(handler));
  // These callbacks run once and are then forgotten. The list is taken out of the state first, so
  // a callback can call GetMapSize again; with a map present it is answered at once and does not
  // grow the list being walked.
  std::vector<std::function<void(platform::Vector2)>> sizeActions = std::move(s.mapSizeActions);
  s.mapSizeActions.clear();
  const platform::Vector2 size{map->mapWidth(), map->mapHeight()};
  for (const auto& action : sizeActions) action(size);
  // Comes last, when the wrappers have been loaded and the look-at point and zoom are set.
  OnEveryLayerMapChange();
  return true;
}

void MapMgr::AddPluginEntries(const Map& map) {
  MapMgrState& s = *g_map;
  if (!map.data()) return;
  // A plugin name without a registered class is passed over. A name already in the registry keeps
  // its entry, so loading the same map again adds no duplicate, and a plugin cannot take the place
  // of a built-in layer.
  for (const std::string& name : map.data()->pluginLayerNames()) {
    const platform::ModuleClassDescription* type = MapPlugin::GetPluginProxyLayerType(name);
    if (!type) continue;
    const bool known =
        std::any_of(s.layerList.begin(), s.layerList.end(), [&name](const auto& entry) { return entry.first == name; });
    if (known) continue;
    // A class of another kind than the proxies' makes no wrapper.
    auto make = [type](const std::string& layerName, platform::SceneObject* node) -> std::unique_ptr<MapLayer> {
      // The creator's result is cast without a runtime check, so the kind has to match before
      // anything is created. The lambda keeps the pointer to the class description, which must
      // therefore live as long as the registry entry.
      if (!type->kind || std::string_view(type->kind) != MapLayerPlugin::kClassKind || !type->create) return nullptr;
      std::unique_ptr<MapLayerPlugin> layer(static_cast<MapLayerPlugin*>(type->create()));
      // The plugin's creator takes no arguments, so the name and node that other wrappers get in
      // their constructor are handed over here.
      if (layer) layer->Attach(layerName, node);
      return layer;
    };
    s.layerList.emplace_back(name, MapMgrState::LayerEntry{make, true});
  }
}

void MapMgr::OnEveryLayerMapChange() {
  ForEachLayer([](MapLayer& layer) { layer.OnCurrentMapChange(); });
}

void MapMgr::LoadAssociateMap(const std::string& mapName, LoadMapAction action, const platform::Vector3& newCameraPos) {
  // Any other action returns before the load, so it leaves the loaded maps and the current one as
  // they are.
  if (action != LoadMapAction::ChangeMapImmediatelyAndKeepCurrentMap &&
      action != LoadMapAction::ChangeMapImmediatelyAndUnloadCurrentMap) {
    return;
  }
  Map* previous = Map::currentMap();
  // Copied, because the name is still needed after the map that holds it may have been unloaded.
  const std::string previousName = previous ? previous->name() : std::string();
  if (previous && action == LoadMapAction::ChangeMapImmediatelyAndUnloadCurrentMap) {
    MapManager::UnloadMap(previousName);
    previous = nullptr;
  }
  MapManager::LoadMap(mapName);
  MapManager::SetCurrentMap(mapName, newCameraPos);
  // Reached in the keep-current case. Loading the map that is already current must not switch it
  // off, hence the comparison of names; the lookup makes sure the old map is still loaded.
  if (previous && previousName != mapName && MapManager::FindMap(previousName)) {
    MapManager::SetMapActive(previousName, false);
  }
  OnEveryLayerMapChange();
}

void MapMgr::UnloadAssociateMap(const std::string& mapName) { MapManager::UnloadMap(mapName); }

void MapMgr::UnloadMap() {
  MapMgrState& s = *g_map;
  // Runs while the map is still current, so a wrapper can reach it during its own Unload.
  ForEachLayer([](MapLayer& layer) { layer.Unload(); });
  s.mapLayerOb = nullptr;
  // The name is copied because the original belongs to the map being unloaded.
  if (Map* map = Map::currentMap()) MapManager::UnloadMap(std::string(map->name()));
  TouchManager::UnRegisterTouch();
  // Makes the next LoadMap build fresh wrappers.
  s.isInitMapNode = false;
  // The wrappers go: nothing may call them through these any more.
  s.frontLayer = nullptr;
  s.decorationLayer = nullptr;
  s.lodLayer = nullptr;
  // When the unload came from inside a walk, the wrappers are only parked here and the running
  // walk ends after its current step.
  DropLayers(s);
}

void MapMgr::UnloadAllMaps() {
  // The current map goes through the full path first, so wrappers, touch registration and
  // shortcuts are released before the maps loaded beside it go.
  UnloadMap();
  MapManager::UnloadAllMaps();
}

bool MapMgr::IsLoaded() { return Map::currentMap() != nullptr; }

void MapMgr::SetActive(bool active) {
  if (platform::SceneObject* root = g_map->mapRoot.Get()) root->SetActive(active);
}

void MapMgr::SetCameraEnable(bool enable) {
  if (MapCameras* group = MapCameraMgr::MapCamera()) group->set_enabled(enable);
}

// ---- The frame ----

void MapMgr::LateUpdate() {
  // Input comes before the camera and the camera before the map and the wrappers, so a gesture
  // shows its effect within the same frame.
  if (!Map::currentMap()) return;
  MapStats::ResetUpdateTime();
  MapStats::BeginMapUpdate();
  RawMapMgr::Update();
  MapCameraMgr::Update();
  // The camera pass's listener may have unloaded the map.
  if (Map* map = Map::currentMap()) map->Update();
  // After an unload in the camera pass or the map's update the wrapper list is empty and this does
  // nothing. A wrapper may unload the map as well, so the map is looked up again below.
  ForEachLayer([](MapLayer& layer) { layer.Update(); });
  if (Map* map = Map::currentMap()) map->LateUpdate();
  // Reached after an unload too, which keeps the begin and end of the measurement paired.
  MapStats::EndMapUpdate();
}

// ---- View ----

void MapMgr::SetLookAtPosition(float posX, float posY, float cameraHeight) {
  // The second map coordinate is the world's z; the look-at point lies on the ground plane at
  // height 0.
  const platform::Vector3 lookAt{posX, 0, posY};
  if (Map* map = Map::currentMap()) map->SetLookAtPosition(lookAt);
  ForEachLayer([&lookAt](MapLayer& layer) { layer.SetLookAtPosition(lookAt); });
  if (platform::SceneObject* root = MapCameraMgr::MapCameraRoot()) {
    // Places the camera backwards along its view line, so that it looks at the point from the
    // given height; its rotation stays.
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
  // The guard comes before both the map and the wrappers, so a repeated value, such as the
  // starting zoom when the map already has it, does not reach the wrappers.
  if (std::abs(zoomValue - map->GetZoom()) <= kZoomEpsilon) return;
  map->SetZoom(zoomValue);
  ForEachLayer([zoomValue](MapLayer& layer) { layer.SetZoom(zoomValue); });
}

float MapMgr::GetZoom() {
  const Map* map = Map::currentMap();
  // Throws where GetLookAtPosition falls back to the origin, so callers that may run without a map
  // ask IsLoaded first.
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
  // The height is the opposite side of a right triangle whose hypotenuse is the view line. With a
  // pitch of 30 degrees and a height of 100 the distance is 100 / 0.5 = 200; forward.y is -0.5, so
  // the camera ends at posY + 100, about 173 units back along the ground. The pitch must not be 0,
  // where the sine is 0 and no finite distance exists.
  const auto distance = static_cast<float>(cameraHeight / std::sin(pitch * kDegreesToRadians));
  return {posX - forward.x * distance, posY - forward.y * distance, posZ - forward.z * distance};
}

platform::SceneObject* MapMgr::MapCameraRoot() { return MapCameraMgr::MapCameraRoot(); }

platform::Camera* MapMgr::MapCamera() {
  const Map* map = Map::currentMap();
  // The map's own camera group goes before the manager's, which serves when there is no map or the
  // map has no group.
  MapCameras* group = map && map->camera() ? map->camera() : MapCameraMgr::MapCamera();
  return group ? group->firstCamera() : nullptr;
}

// ---- Picking ----

std::optional<platform::PhysicsHit> MapMgr::RaycastFirst(const platform::Vector3& worldPosition) {
  const std::optional<platform::Ray> ray = MapRay(worldPosition);
  if (!ray) return std::nullopt;
  return platform::Physics::Raycast(*ray);
}

// ---- Layers ----

MapLayer* MapMgr::FindLayer(const std::string& layerName) {
  // Compares the exact name over the live wrappers, so it finds nothing before the first load,
  // after an unload, or for a kind that made no wrapper.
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
  // A wrapper answers -1 when it has no level of its own, as the decoration wrapper does without
  // an engine layer. The zoom then stands in, cut to a whole number: 2.7 becomes 2. That path
  // needs a current map, since GetZoom throws without one, while an unknown layer name gives 0.
  return lod == -1 ? static_cast<std::int32_t>(GetZoom()) : lod;
}

int MapMgr::CurrentLod() {
  const MapLayerLOD* layer = g_map->lodLayer;
  return layer ? layer->GetCurrentLOD() : 0;
}

// ---- Events ----

void MapMgr::ZoomEvent::Add(const platform::Delegate<void(float)>& handler) const {
  // With a map the handler goes straight to the map's event; without one it is queued, and LoadMap
  // attaches it to the map it loads.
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
  // No queue here, unlike the zoom event: without a map or the wrapper the handler is not kept, so
  // callers register after LoadMap.
  if (MapLayerLOD* layer = LODLayerOfCurrentMap()) layer->AddOnLODChanged(handler);
}

void MapMgr::LODChangeEvent::Remove(const MapLayerLOD::LODChangedHandler& handler) const {
  if (MapLayerLOD* layer = LODLayerOfCurrentMap()) layer->RemoveOnLODChanged(handler);
}

// Shared by the calls that have no neutral answer to give. The text in `what` completes the
// exception's message and names the purpose of the failed call.
Map& MapMgr::CurrentMap(const char* what) {
  Map* map = Map::currentMap();
  if (!map) throw platform::MissingObject(std::string("no current map for ") + what);
  return *map;
}

// ---- More of the view ----

platform::Rect MapMgr::GetRenderArea() { return CurrentMap("the render area").GetViewportRect(); }

platform::Rect MapMgr::GetRenderAreaAtPosition(float fov, const platform::Vector3& cameraPos) {
  Map& map = CurrentMap("the render area");
  platform::Camera* camera = MapCamera();
  if (!camera) throw platform::MissingObject("no map camera for the render area");
  return map.GetViewportRect(*camera, fov, cameraPos);
}

platform::Vector3 MapMgr::ConvertScreenPositionToWorldPosition(const platform::Vector2& screenPos) {
  const Map* map = Map::currentMap();
  // The 0 is the height of the ground plane. Without a map the answer is the origin, which is also
  // a possible map position.
  return map ? map->FromScreenToWorldPosition(screenPos, 0) : platform::Vector3{0, 0, 0};
}

platform::Vector3 MapMgr::GetMapHitPosition(float screenX, float screenY) {
  MapCameras* group = MapCameraMgr::MapCamera();
  platform::SceneObject* root = MapCameraMgr::MapCameraRoot();
  if (!group || !root) throw platform::MissingObject("no map cameras for a hit position");
  // A screen point needs a depth to become a world point; the near plane gives one that lies just
  // in front of the camera.
  const platform::Vector3 p = group->ScreenToWorldPoint({screenX, screenY, group->nearClipPlane()});
  const platform::Vector3 o = root->Transform().Position();
  // Follows the line from the camera o through p down to height 0. With o.y = 100 and p.y = 99 the
  // line drops 1 per step, so t = 100 / 1 = 100 steps. The point must lie below the camera: at
  // equal height the divisor is 0, and above it t turns negative and the result lies behind the
  // camera.
  const float t = o.y / (o.y - p.y);
  return o + (p - o) * t;
}

platform::Vector2 MapMgr::GetViewportSize(float widthExtension, float heightExtension) {
  return CurrentMap("the viewport size").GetViewportSize(widthExtension, heightExtension);
}
platform::Vector2 MapMgr::CalculateViewportSizeFromHeight(float height) {
  return CurrentMap("the viewport size").CalculateViewportSizeFromHeight(height);
}
platform::Vector2 MapMgr::GetCameraMoveHeightRange() {
  return CurrentMap("the camera height range").GetCameraMoveHeightRange();
}
float MapMgr::CalculateCameraZoom(float cameraHeight) { return CurrentMap("a zoom").CalculateCameraZoom(cameraHeight); }
float MapMgr::CalculateCameraHeightFromZoom(float zoom) {
  return CurrentMap("a camera height").CalculateCameraHeightFromZoom(zoom);
}
float MapMgr::GetCameraFOVAtHeight(float cameraHeight) {
  return CurrentMap("a field of view").GetCameraFOVAtHeight(cameraHeight);
}

platform::Vector3 MapMgr::CalculateLookAtPositionFromCameraPose(const platform::Vector3& cameraPos) {
  if (!Map::currentMap()) return {0, 0, 0};
  const platform::Camera* camera = MapCamera();
  const platform::SceneObject* root = MapCameraMgr::MapCameraRoot();
  // Takes the view direction from the camera, else from the camera root, else straight down. The
  // position comes from the caller, so this can answer for a pose the camera has not taken yet.
  const platform::Vector3 forward = camera ? camera->Owner().Transform().Forward()
                                    : root ? root->Transform().Forward()
                                           : platform::Vector3{0, -1, 0};
  return Map::GetViewCenterFromCamera(forward, cameraPos);
}

float MapMgr::GetMapCameraMaxHeight() {
  const MapCameraSetting* setting = MapCameraMgr::cameraSetting();
  if (!setting) throw platform::MissingObject("no active map camera setting");
  return setting->cameraMaxHeight();
}

void MapMgr::SetMinimumCameraHeight(float height) { MapCameraMgr::set_currentMinimumHeight(height); }

void MapMgr::CreateDebugCamera() {
  MapCameras* group = MapCameraMgr::MapCamera();
  platform::SceneObject* object = group ? group->sceneObject() : nullptr;
  // The component is added once, so repeated calls change nothing.
  if (object && !object->GetComponent<CameraView>()) object->AddComponent<CameraView>();
}

void MapMgr::RemoveDebugCamera() {
  MapCameras* group = MapCameraMgr::MapCamera();
  platform::SceneObject* object = group ? group->sceneObject() : nullptr;
  // Destroys the component alone; the camera object it sits on stays.
  if (CameraView* view = object ? object->GetComponent<CameraView>() : nullptr) platform::SceneObject::Destroy(view);
}

// ---- More picking ----

std::optional<platform::Ray> MapMgr::MapRay(const platform::Vector3& worldPosition) {
  platform::SceneObject* root = MapCameraMgr::MapCameraRoot();
  if (!root) return std::nullopt;
  const platform::Vector3 origin = root->Transform().Position();
  const platform::Vector3 toTarget = worldPosition - origin;
  const float length = glm::length(toTarget);
  // A target at the camera's own position has no direction, and dividing by its length would
  // divide by zero, so the direction becomes the zero vector. The ray itself is still returned; it
  // is missing only when there is no camera root.
  const platform::Vector3 direction = length > kMinRayLength ? toTarget / length : platform::Vector3{0, 0, 0};
  return platform::Ray{origin, direction};
}

std::vector<platform::PhysicsHit> MapMgr::RaycastEvery(const platform::Vector3& worldPosition) {
  const std::optional<platform::Ray> ray = MapRay(worldPosition);
  if (!ray) return {};
  return platform::Physics::RaycastAll(*ray);
}

platform::Transform* MapMgr::MapOnTap(const platform::Vector3& worldPos) {
  const auto hit = RaycastFirst(worldPos);
  platform::Transform* transform = hit ? hit->transform() : nullptr;
  if (!transform) return nullptr;
  // The listener may sit on the hit object or on one of its parents. The event names both: the
  // listener's object as the pressed one and the hit object as the raw one.
  if (auto* listener = transform->Owner().GetComponentInParent<HRX::EventTriggerListener>()) {
    platform::PointerEventData data;
    data.pointerPress = &listener->Owner();
    data.rawPointerPress = &transform->Owner();
    data.pointerCurrentRaycast = &transform->Owner();
    data.eligibleForClick = true;
    data.clickCount = 1;
    listener->OnPointerClick(data);
  }
  // The hit object is returned even when nobody listened, and it is the object that was struck,
  // not the listener's.
  return transform;
}

// ---- More layers and level of detail ----

std::int32_t MapMgr::GetLODFromCameraHeight(float cameraHeight) {
  MapLayerLOD* layer = g_map->lodLayer;
  if (!layer) throw platform::MissingObject("no level-of-detail wrapper");
  return layer->GetLODFromCameraHeight(cameraHeight);
}

void MapMgr::OnShowNPC(std::int64_t npcID, const platform::Vector3& center, float radius) {
  MapMgrState& s = *g_map;
  // The two wrappers are told before the current map is asked for, so without a map they may still
  // be called, if they exist, before CurrentMap throws. The ground sprites are optional and take
  // the centre as x and z, without its height.
  if (s.frontLayer) s.frontLayer->OnShowNPC(npcID, center, radius);
  if (s.decorationLayer) s.decorationLayer->OnShowNPC(npcID, center, radius);
  const auto& sprites = CurrentMap("the ground detail sprites").detailSprites();
  if (sprites) sprites->OnShowNPC(npcID, center.x, center.z, radius);
}

void MapMgr::OnHideNPC(std::int64_t npcID) {
  MapMgrState& s = *g_map;
  if (s.frontLayer) s.frontLayer->OnHideNPC(npcID);
  if (s.decorationLayer) s.decorationLayer->OnHideNPC(npcID);
  // Mirrors OnShowNPC with the same receivers in the same order, so an id that was shown is taken
  // back wherever it was reported.
  const auto& sprites = CurrentMap("the ground detail sprites").detailSprites();
  if (sprites) sprites->OnHideNPC(npcID);
}

void MapMgr::ShowObstacles(bool visible) {
  // Fetched first, so without a map this throws before the front layer has been changed.
  Map& map = CurrentMap("the obstacles");
  if (g_map->frontLayer) g_map->frontLayer->ShowObstacle(visible);
  if (map.data() && map.data()->globalObstacleManager()) {
    map.data()->globalObstacleManager()->IsGlobalObstaclesVisible(visible);
  }
}

void MapMgr::ReplacePrefab(const std::string& oldPrefabPath, const std::string& newPrefabPath) {
  if (Map* map = Map::currentMap()) map->ReplaceModelTemplatePrefab(oldPrefabPath, newPrefabPath);
}

// ---- Map queries ----

bool MapMgr::IsIntersectWithObstacle(float centerX, float centerZ, float radius) {
  return CurrentMap("an obstacle test").IsIntersectedWithObstacles(centerX, centerZ, radius, false);
}

std::int64_t MapMgr::RegisterCullObject(float radius, float centerX, float centerZ,
                                        std::function<void(std::int64_t, const std::any&, bool)> callback,
                                        std::any customParam, bool& isVisible) {
  return CurrentMap("a cull object")
      .RegisterCullObject(radius, centerX, centerZ, std::move(callback), std::move(customParam), isVisible);
}

void MapMgr::UnregisterCullObject(std::int64_t id) { CurrentMap("a cull object").UnregisterCullObject(id); }

bool MapMgr::IsCullObjectVisible(float radius, float centerX, float centerZ) {
  return CurrentMap("a cull test").IsCullObjectVisible(radius, centerX, centerZ);
}

void MapMgr::StartInitNavigation(const std::string& navDataPath) {
  if (Map* map = Map::currentMap()) map->StartInitNavigation(navDataPath);
}

void MapMgr::WaitInitNavigation() {
  if (Map* map = Map::currentMap()) map->WaitInitNavigation();
}

void MapMgr::FindPath(const platform::Vector3& start, const platform::Vector3& end,
                      std::vector<platform::Vector3>& path) {
  // Without a map the path is left as the caller passed it, so earlier points stay in it unless
  // the caller clears it.
  if (Map* map = Map::currentMap()) map->FindPath(start, end, path);
}

void MapMgr::SetRegionState(std::int32_t regionID, bool enable) {
  if (Map* map = Map::currentMap()) map->SetRegionState(regionID, enable);
}

bool MapMgr::GetRegionState(std::int32_t regionID) {
  Map* map = Map::currentMap();
  // Without a map a region counts as enabled, and SetRegionState is then ignored.
  return map ? map->GetRegionState(regionID) : true;
}

std::int32_t MapMgr::GetRegionID(const platform::Vector3& pos) { return CurrentMap("a region").GetRegionID(pos); }

void MapMgr::GetIntersectedRegions(const platform::Vector3& center, float radius, std::vector<std::int32_t>& regions) {
  // As with FindPath, the caller's list is not touched without a map.
  if (Map* map = Map::currentMap()) map->GetIntersectedRegions(center, radius, regions);
}

std::int32_t MapMgr::GetNavMeshRegionID(const platform::Vector3& pos) {
  Map* map = Map::currentMap();
  return map ? map->GetNavMeshRegionID(pos) : 0;
}

std::optional<std::vector<std::int32_t>> MapMgr::GetNavMeshRegionIDs(const platform::Vector3& center, float radius) {
  Map* map = Map::currentMap();
  // Without a map the result is nullopt, which stays distinct from an empty list; the single-id
  // query above answers 0 instead.
  return map ? map->GetNavMeshRegionIDs(center, radius) : std::nullopt;
}

bool MapMgr::IsObstacleGrid(std::int32_t x, std::int32_t y) {
  const Map* map = Map::currentMap();
  return map && map->IsObstacleGrid(x, y);
}

platform::Vector2 MapMgr::GetMapSize(const std::function<void(platform::Vector2)>& callback) {
  const Map* map = Map::currentMap();
  if (!map) {
    // The caller gets 0 by 0 now and the real size through the callback when LoadMap succeeds.
    // With a map present the callback runs at once, before this function returns.
    if (callback) g_map->mapSizeActions.push_back(callback);
    return {0, 0};
  }
  const platform::Vector2 size{map->mapWidth(), map->mapHeight()};
  if (callback) callback(size);
  return size;
}

// Hands out a reference to the shared list itself, so a change by the caller is seen by later
// callers.
std::vector<platform::Handle<platform::SpriteRenderer>>& MapMgr::CityLodSprites() { return g_map->cityLodSprites; }
platform::Handle<platform::SpriteRenderer>& MapMgr::PlayerCityLodSprite() { return g_map->playerCityLodSprite; }

// ---- More events ----

void MapMgr::LayerLODChangeEvent::Add(const platform::Delegate<void(const std::string&, int)>& handler) const {
  // Belongs to the map, with no queue in front of it: adding or removing without a current map
  // throws, and a handler added to one map has to be added again to the next.
  CurrentMap("a layer LOD handler").MapLayerLODChangeEvent.Add(handler);
}
void MapMgr::LayerLODChangeEvent::Remove(const platform::Delegate<void(const std::string&, int)>& handler) const {
  CurrentMap("a layer LOD handler").MapLayerLODChangeEvent.Remove(handler);
}
void MapMgr::ObjectLoadEvent::Add(const Handler& handler) const {
  CurrentMap("an object load handler").MapObjectLoadEvent.Add(handler);
}
void MapMgr::ObjectLoadEvent::Remove(const Handler& handler) const {
  CurrentMap("an object load handler").MapObjectLoadEvent.Remove(handler);
}

void MapMgr::DebugUIEvent::Add(const platform::Delegate<void()>& handler) const {
  MapMgrState& s = *g_map;
  // This event lives in the manager's state and needs no map. The lock guards it against an add, a
  // remove and the copy in InvokePopupDebugUIEvent running at the same time.
  std::lock_guard lock(s.popupLock);
  s.popupDebugUIEvent.Add(handler);
}
void MapMgr::DebugUIEvent::Remove(const platform::Delegate<void()>& handler) const {
  MapMgrState& s = *g_map;
  std::lock_guard lock(s.popupLock);
  s.popupDebugUIEvent.Remove(handler);
}

void MapMgr::InvokePopupDebugUIEvent() {
  MapMgrState& s = *g_map;
  platform::Event<> handlers;
  {
    std::lock_guard lock(s.popupLock);
    if (s.popupDebugUIEvent.Empty()) return;
    // The handlers are copied under the lock and called after it is released, so a handler may add
    // or remove handlers without waiting on a lock its own caller holds. Such a change takes
    // effect at the next invocation.
    handlers = s.popupDebugUIEvent;
  }
  handlers.Invoke();
}

// ---- Ground level switch ----

void MapMgr::SetGroundLayerLODSwitchTransitionHandler(
    std::shared_ptr<IGroundLayerLODSwitchTransitionHandler> handler) {
  // The ground wrapper has no cached shortcut and is looked up and cast on each call. Without it
  // the handler is not stored, so this must follow LoadMap, and be repeated once UnloadMap has
  // dropped the wrapper.
  if (auto* ground = dynamic_cast<MapLayerGround*>(FindLayer("LayerGround"))) {
    ground->SetLODSwitchTransitionHandler(std::move(handler));
  }
}

void MapMgr::EnableGroundLayerLODSwitchTransition(bool enable) {
  if (auto* ground = dynamic_cast<MapLayerGround*>(FindLayer("LayerGround"))) ground->EnableLODSwitchTransition(enable);
}

void MapMgr::LODSwitchCameraToHeight(const platform::Vector3& viewCenter, float targetCameraHeight) {
  if (auto* ground = dynamic_cast<MapLayerGround*>(FindLayer("LayerGround"))) {
    // The wrapper takes the height first and the view centre second, the reverse of this
    // function's own parameters.
    ground->LODSwitchCameraToHeight(targetCameraHeight, viewCenter);
  }
}

}  // namespace HRX::Map
