// The facade through which the game logic starts, drives and stops the world map. It owns the map's root object
// (made from the map root template, with the camera root "MapCamera" and the wrappers' node "MapLayer"), makes the
// game's layer wrappers for each load, and runs the frame: cameras, the map, the wrappers, then the map's frame
// actions. There is at most one current map; the facade always works on that one. Main thread only.
//
// The map module itself (its configuration and resource source) is installed by the caller before Init.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "map/game/map_layer.h"
#include "platform/math/math.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"

namespace HRX::Map {

// Paths of the map's content.
struct MapDef {
  static constexpr const char* MAP_RES_FOLDER = "Assets/Res/map/";
  static constexpr const char* CONFIG_FOLDER = "Assets/Res/config/";
  static constexpr const char* MAP_ROOT_RES = "Assets/Res/map/MapRoot.prefab";
  static constexpr const char* MAP_CLOUD_RES = "Assets/Res/map/MapCloud/cloud_{0}.prefab";
  static constexpr const char* MAP_WARFOG_RES = "Assets/Res/map/warfog/FOWRender.prefab";
};

class MapMgr {
 public:
  // ---- Life cycle ----
  // Makes the root object once (from the map root template, named "MapRoot", persistent, at the origin), starts the
  // camera manager on the root's child "MapCamera", and sets the look-at range from MapSize. Set MapSize first.
  // Raises MissingObject when the template is missing or has no "MapCamera" child.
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
  static bool IsLoaded();
  static void SetActive(bool active);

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

 private:
  static std::optional<platform::PhysicsHit> RaycastFirst(const platform::Vector3& worldPosition);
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
T* MapMgr::GetMapLayer(const std::string& layerName) {
  return IsLoaded() ? dynamic_cast<T*>(FindLayer(layerName)) : nullptr;
}

}  // namespace HRX::Map
