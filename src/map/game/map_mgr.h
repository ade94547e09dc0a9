// The facade through which the game logic starts, drives and stops the world map. It owns the map's root object
// (made from the map root template, with the camera root "MapCamera" and the wrappers' node "MapLayer"), makes the
// game's layer wrappers for each load, and runs the frame: cameras, the map, the wrappers, then the map's frame
// actions. There is at most one current map; the facade always works on that one. Main thread only.
//
// Init installs the map module from the content's module configuration (kModuleConfigPath) over the facade's own
// resource adapter (MapResourceMgrImpl) and touch adapter (MapTouchManagerProxy).
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "map/game/map_layer.h"
#include "map/game/map_resource_mgr_impl.h"
#include "platform/math/math.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"

namespace HRX::Map {

class Map;
class MapLayerData;

// Paths of the map's content.
struct MapDef {
  static constexpr const char* MAP_RES_FOLDER = "Assets/Res/map/";
  static constexpr const char* CONFIG_FOLDER = "Assets/Res/config/";
  static constexpr const char* MAP_ROOT_RES = "Assets/Res/map/MapRoot.prefab";
  static constexpr const char* MAP_CLOUD_RES = "Assets/Res/map/MapCloud/cloud_{0}.prefab";
  static constexpr const char* MAP_WARFOG_RES = "Assets/Res/map/warfog/FOWRender.prefab";
};

// How LoadAssociateMap changes maps. OnlyLoadMapData (and any other value) loads nothing.
enum class LoadMapAction : std::int32_t {
  OnlyLoadMapData = 0,
  ChangeMapImmediatelyAndKeepCurrentMap = 1,
  ChangeMapImmediatelyAndUnloadCurrentMap = 2,
};

class MapMgr {
 public:
  // The content's map module configuration.
  static constexpr const char* kModuleConfigPath = "Assets/Res/map/MapData/mapconfig.bytes";

  // ---- Life cycle ----
  // Installs the map module from kModuleConfigPath over a new resource adapter and the touch adapter (a content
  // without that file keeps the module installed before; with none installed either, MissingObject), makes the
  // root object once (from the map root template, named "MapRoot", persistent, at the origin), starts the camera
  // manager on the root's child "MapCamera", sets the look-at range from MapSize and starts the touch pump. Set
  // MapSize first. Raises MissingObject when the template is missing or has no "MapCamera" child.
  static void Init();
  // MinSize and MaxSize from MapSize, centred on 3600 on both axes, and the camera's look-at range from them.
  static void InitWorldMinMaxSize();
  // MinSize = nMin, MaxSize = nMax - 300; the cameras are not touched.
  static void InitMinMaxSize(std::int32_t nMin, std::int32_t nMax);
  // Destroys the root object and stops the camera manager; the wrappers and the map stay as they are.
  static void DeInit();
  static bool bInit();

  static std::int32_t MapSize();
  static void SetMapSize(std::int32_t size);
  static std::int32_t MinSize();
  static std::int32_t MaxSize();
  // Null before Init and once destroyed.
  static platform::SceneObject* MapRoot();

  // Loads the map by name and makes it current, looking at (initX, 0, initY) from the camera root's height; makes
  // the layer wrappers when they do not exist yet. False, with nothing done, when the camera manager has no camera
  // root.
  static bool LoadMap(const std::string& mapName, float initX, float initY);
  // Unloads the wrappers and the current map; the next load makes new wrappers.
  static void UnloadMap();
  static void UnloadAllMaps();
  // Changes the current map to mapName with the camera moved at once to newCameraPos, keeping the wrappers (they
  // hear OnCurrentMapChange). Keep: the old current map stays loaded but inactive; unload: it is unloaded first.
  static void LoadAssociateMap(const std::string& mapName, LoadMapAction action, const platform::Vector3& newCameraPos);
  // Unloads one map by name; the wrappers and the touch source stay.
  static void UnloadAssociateMap(const std::string& mapName);
  static bool IsLoaded();
  static void SetActive(bool active);
  // Every map camera on or off (when the camera group exists).
  static void SetCameraEnable(bool enable);
  // Does nothing: the frame is LateUpdate.
  static void Update() {}

  // The frame, once a frame while a map is current: the camera pass, the map's update, every wrapper in registry
  // order, then the map's late update with its frame actions. Nothing without a current map.
  static void LateUpdate();

  // ---- View ----
  // Looks at the ground point (posX, 0, posY): the map's view centre, every wrapper's, and the camera root moved to
  // where it sees that point from cameraHeight.
  static void SetLookAtPosition(float posX, float posY, float cameraHeight);
  // The map's view centre; the zero vector without a map.
  static platform::Vector3 GetLookAtPosition();
  // Sets the map's zoom and every wrapper's when it differs from the map's by more than 1e-4.
  static void SetZoom(float zoomValue);
  // Needs a current map.
  static float GetZoom();
  static platform::Rect viewport();
  // The ground rectangle the first camera sees; at that field of view from that position. Need a map.
  static platform::Rect GetRenderArea();
  static platform::Rect GetRenderAreaAtPosition(float fov, const platform::Vector3& cameraPos);
  // The ground point under a screen point; the zero vector without a map.
  static platform::Vector3 ConvertScreenPositionToWorldPosition(const platform::Vector2& screenPos);
  // The ground point under a screen point, along the line from the camera root through the screen point at the
  // near clip plane.
  static platform::Vector3 GetMapHitPosition(float screenX, float screenY);
  // The current map's operations of the same names; need a map.
  static platform::Vector2 GetViewportSize(float widthExtension, float heightExtension);
  static platform::Vector2 CalculateViewportSizeFromHeight(float height);
  static platform::Vector2 GetCameraMoveHeightRange();
  static float CalculateCameraZoom(float cameraHeight);
  static float CalculateCameraHeightFromZoom(float zoom);
  static float GetCameraFOVAtHeight(float cameraHeight);
  // Where the map camera's forward ray from cameraPos meets the ground; the zero vector without a map.
  static platform::Vector3 CalculateLookAtPositionFromCameraPose(const platform::Vector3& cameraPos);
  // The active camera setting's greatest height; MissingObject without one.
  static float GetMapCameraMaxHeight();
  static void SetMinimumCameraHeight(float height);
  // A camera-view debug component on the camera group's object (added once) or removed; nothing without a group.
  static void CreateDebugCamera();
  static void RemoveDebugCamera();
  // Where a camera root turned as the camera manager's stands to look at (posX, posY, posZ) from cameraHeight.
  static platform::Vector3 CalculateCameraPositionFromLookAtPosition(float posX, float posZ, double cameraHeight,
                                                                     float posY);
  static platform::Vector3 CalculateCameraPositionFromLookAtPosition(const platform::Transform& cameraRoot, float posX,
                                                                     float posZ, double cameraHeight, float posY);
  static platform::SceneObject* MapCameraRoot();
  // The first camera of the current map's camera group (of the camera manager's while no map has one); null before
  // the map cameras are set up.
  static platform::Camera* MapCamera();

  // ---- Picking ----
  // A physics ray from the camera root towards worldPosition, of unlimited length: true, with the hit transform,
  // when the first object hit or one of its parents carries a T; otherwise false and a null transform.
  template <typename T>
  static bool Raycast(const platform::Vector3& worldPosition, platform::Transform*& hitTransform);
  // The same ray, every hit: true as soon as a hit object or one of its children carries a T.
  template <typename T>
  static bool RaycastAll(const platform::Vector3& worldPosition);
  // The same ray, first hit: a pointer listener on the hit object or a parent gets a click. The hit transform, or
  // null when nothing is hit.
  static platform::Transform* MapOnTap(const platform::Vector3& worldPos);

  // ---- Layers and level of detail ----
  // The wrapper under that name when it is a T; null without a map or for another type.
  template <typename T>
  static T* GetMapLayer(const std::string& layerName);
  static void SetLayerVisible(const std::string& mapLayerName, bool visible);
  static bool IsLayerVisible(const std::string& mapLayerName);
  // The wrapper's level; the truncated zoom when it has no engine layer; 0 for a name without a wrapper.
  static std::int32_t GetMapLayerCurrentLOD(const std::string& layerName);
  // The level of detail of the map's level-of-detail wrapper; 0 when there is none.
  static int CurrentLod();
  // Through the level-of-detail wrapper; MissingObject without it or its engine layer.
  static std::int32_t GetLODFromCameraHeight(float cameraHeight);
  // An NPC circle covers ground: the front wrapper, the decoration wrapper and the map's ground detail sprites hear
  // of it (the last needs a map); OnHideNPC forgets it in the same places.
  static void OnShowNPC(std::int64_t npcID, const platform::Vector3& center, float radius);
  static void OnHideNPC(std::int64_t npcID);
  // The front wrapper's obstacle outlines and the map's global obstacles shown or hidden; needs a map.
  static void ShowObstacles(bool visible);
  // Replaces an object-template path in every model template of the current map.
  static void ReplacePrefab(const std::string& oldPrefabPath, const std::string& newPrefabPath);

  // ---- Map queries (the current map's) ----
  static bool IsIntersectWithObstacle(float centerX, float centerZ, float radius);  // needs a map
  static std::int64_t RegisterCullObject(float radius, float centerX, float centerZ,
                                         std::function<void(std::int64_t, const std::any&, bool)> callback,
                                         std::any customParam, bool& isVisible);  // needs a map
  static void UnregisterCullObject(std::int64_t id);                              // needs a map
  static bool IsCullObjectVisible(float radius, float centerX, float centerZ);    // needs a map
  // Nothing without a map.
  static void StartInitNavigation(const std::string& navDataPath);
  static void WaitInitNavigation();
  static void FindPath(const platform::Vector3& start, const platform::Vector3& end,
                       std::vector<platform::Vector3>& path);
  static void SetRegionState(std::int32_t regionID, bool enable);
  static bool GetRegionState(std::int32_t regionID);              // true without a map
  static std::int32_t GetRegionID(const platform::Vector3& pos);  // needs a map
  static void GetIntersectedRegions(const platform::Vector3& center, float radius, std::vector<std::int32_t>& regions);
  static std::int32_t GetNavMeshRegionID(const platform::Vector3& pos);  // 0 without a map
  static std::optional<std::vector<std::int32_t>> GetNavMeshRegionIDs(const platform::Vector3& center, float radius);
  static bool IsObstacleGrid(std::int32_t x, std::int32_t y);  // false without a map
  // (map width, map height), also handed to the callback at once. Without a map the callback waits for the next
  // load, which calls it once, and the answer is (0, 0).
  static platform::Vector2 GetMapSize(const std::function<void(platform::Vector2)>& callback = {});

  // Thousandths of a world unit, as the game logic and the territory layer count sizes.
  static std::int32_t F2I(float v) { return static_cast<std::int32_t>(v * 1000); }
  static float I2F(std::int32_t v) { return static_cast<float>(v) / 1000; }
  static std::int32_t I2I(std::int32_t v) { return v / 1000; }

  // Kept for the game logic; the facade reads neither.
  static std::vector<platform::Handle<platform::SpriteRenderer>>& CityLodSprites();
  static platform::Handle<platform::SpriteRenderer>& PlayerCityLodSprite();

  // ---- Ground level switch ----
  // Forwarded to the ground wrapper under "LayerGround"; nothing without it.
  static void SetGroundLayerLODSwitchTransitionHandler(std::shared_ptr<IGroundLayerLODSwitchTransitionHandler> handler);
  static void EnableGroundLayerLODSwitchTransition(bool enable);
  static void LODSwitchCameraToHeight(const platform::Vector3& viewCenter, float targetCameraHeight);

  // ---- Events ----
  // Zoom handlers: on the current map's event; while there is none, queued for the next load (removing then does
  // nothing).
  class ZoomEvent {
   public:
    void Add(const platform::Delegate<void(float)>& handler) const;
    void Remove(const platform::Delegate<void(float)>& handler) const;
  };
  static ZoomEvent ZoomChangeEvent() { return {}; }
  // Subscription to the level-of-detail changes of the current map. Handlers go to the map's level-of-detail
  // wrapper; while there is no current map or it has no such wrapper, adding and removing do nothing.
  class LODChangeEvent {
   public:
    void Add(const MapLayerLOD::LODChangedHandler& handler) const;
    void Remove(const MapLayerLOD::LODChangedHandler& handler) const;
  };
  static LODChangeEvent MapLODChangeEvent() { return {}; }
  // The current map's events of these names; adding and removing need a map.
  class LayerLODChangeEvent {
   public:
    void Add(const platform::Delegate<void(const std::string&, int)>& handler) const;
    void Remove(const platform::Delegate<void(const std::string&, int)>& handler) const;
  };
  static LayerLODChangeEvent MapLayerLODChangeEvent() { return {}; }
  class ObjectLoadEvent {
   public:
    using Handler = platform::Delegate<void(MapLayerData*, std::int32_t, platform::SceneObject*)>;
    void Add(const Handler& handler) const;
    void Remove(const Handler& handler) const;
  };
  static ObjectLoadEvent MapObjectLoadEvent() { return {}; }
  // The debug pop-up request. Adding and removing are safe from any thread.
  class DebugUIEvent {
   public:
    void Add(const platform::Delegate<void()>& handler) const;
    void Remove(const platform::Delegate<void()>& handler) const;
  };
  static DebugUIEvent PopupDebugUIEvent() { return {}; }
  static void InvokePopupDebugUIEvent();

  // The resource adapter the last Init installed; null before, or when the host installed its own module.
  static MapResourceMgrImpl* ResourceAdapter();

 private:
  static void InstallModule();
  static void AddPluginEntries(const Map& map);
  static std::optional<platform::Ray> MapRay(const platform::Vector3& worldPosition);
  static std::optional<platform::PhysicsHit> RaycastFirst(const platform::Vector3& worldPosition);
  static std::vector<platform::PhysicsHit> RaycastEvery(const platform::Vector3& worldPosition);
  static Map& CurrentMap(const char* what);
  static void OnEveryLayerMapChange();
  static MapLayer* FindLayer(const std::string& layerName);
};

template <typename T>
bool MapMgr::Raycast(const platform::Vector3& worldPosition, platform::Transform*& hitTransform) {
  hitTransform = nullptr;
  const auto hit = RaycastFirst(worldPosition);
  platform::Transform* transform = hit ? hit->transform() : nullptr;
  if (!transform || !transform->Owner().GetComponentInParent<T>()) return false;
  hitTransform = transform;
  return true;
}

template <typename T>
bool MapMgr::RaycastAll(const platform::Vector3& worldPosition) {
  for (const platform::PhysicsHit& hit : RaycastEvery(worldPosition)) {
    const platform::Transform* transform = hit.transform();
    if (transform && transform->Owner().GetComponentInChildren<T>()) return true;
  }
  return false;
}

template <typename T>
T* MapMgr::GetMapLayer(const std::string& layerName) {
  return IsLoaded() ? dynamic_cast<T*>(FindLayer(layerName)) : nullptr;
}

}  // namespace HRX::Map
