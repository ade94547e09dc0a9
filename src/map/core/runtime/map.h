// The world map that is loaded and shown. A Map owns its layers, its run-time data and scene side, its message queue,
// object registry and frame-action scheduler, and is the one object through which layers, cameras, the game-side
// facade and the game logic reach them. There is one current map, Map::currentMap(): the constructor makes the new map
// current, so everything that runs while it loads finds it there. MapManager creates, loads and unloads maps; the
// game-side facade ticks the current one once a frame (Update, then LateUpdate). Main thread only.
//
// Managers built elsewhere (cull grid, model loading, model templates, obstacles, regions, navigation) are held as
// shared pointers that stay null until their code creates them.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "map/core/frame_action.h"
#include "map/core/game_message_queue.h"
#include "map/core/map_module.h"
#include "map/core/runtime/base_object.h"
#include "map/core/runtime/map_stats.h"
#include "platform/core/event.h"
#include "platform/core/lifetime.h"
#include "platform/math/math.h"

namespace platform {
class Camera;
class SceneObject;
class Transform;
}  // namespace platform

namespace HRX::Map {

namespace config {
class VellornData;
enum class GridType : std::int32_t;
}  // namespace config

using GridType = config::GridType;

class MapData;
class MapView;
class MapCameras;
class MapLayerBase;
class MapLayerData;
class MapObjectView;
class IMapObjectData;
class IBlendTerrainLayer;
class BlendTerrainLayer;
class SimpleBlendTerrainLayer;
class TileBlockTerrainLayer;
class SplitFogLayer;
class DynamicObjectLayer;
class CityTerritoryLayer;
class GridModelLayer;
class GridModelLayer2;
class RiverLayer;
class SplineLayer;
class RuntimeRegionLayer;
class RuntimeRegionColorLayer;
class CircleBorderLayer;
class LODLayer;
class ComplexGridModelLayer;
class ModelLayer;
class RailwayLayer;
struct DecorationObjectPlacementSetting;
class CullManager;
class ModelLoadingTaskManager;
class FakePrefabManager;
class TransformTable;
class DetailSprites;
class ModelTemplate;
struct ModelTemplateLODInfo;
struct ChildPrefabTransform;

// A plane of the points p with dot(normal, p) + distance = 0.
struct Plane {
  platform::Vector3 normal{0, 1, 0};
  float distance = 0;
};

// Host callbacks of a map; maps made by MapManager have none.
class MapEventListener {
 public:
  virtual ~MapEventListener() = default;
  virtual void OnAddMapObject(IMapObjectData* data) = 0;
  virtual void OnAddMapLayer(MapLayerBase* layer) = 0;
  virtual void OnMapObjectLODChange(MapObjectView* view) = 0;
};

class Map : public platform::Lifetime {
 public:
  Map(std::string name, const platform::Vector3& origin, bool isEditorMap, MapEventListener* listener);
  Map(const Map&) = delete;
  Map& operator=(const Map&) = delete;
  virtual ~Map();

  static Map* currentMap();
  static void set_currentMap(Map* map);

  // ---- Loading and the frame ----
  // Builds data and view from the file's root record; the layers come afterwards from MapManager.
  void Load(const config::VellornData& data, MapCameras* camera, const platform::Vector3& viewCenter,
            const platform::Rect& viewport);
  virtual void LoadMapData(const config::VellornData& data, MapCameras* camera, const platform::Vector3& viewCenter);
  // Unloads layers from last to first and drops data, view and managers. The map is current while it unloads; the
  // map that was current before stays current, and none is when that was this map. The map is not used afterwards.
  void Unload();
  virtual void OnUnload() {}
  // Viewport, deferred object destruction, then the managers that follow the viewport.
  void Update();
  // The frame actions within their budget, then the ground detail sprites.
  void LateUpdate();
  // Replaces the ground detail sprites with those of the two files, scaled by the configuration at the third path.
  void LoadDetailSprites(const std::string& spritePath, const std::string& spawnPointPath,
                         const std::string& scaleConfigPath);
  // Every layer's active state, then the view's root.
  void SetActive(bool active);
  void SetSize(float width, float height);

  // ---- Navigation, regions and obstacles (map/core/nav/map_navigation.cpp) ----
  // The build of the navigation mesh at the path, with this map's size; the waits and the unload forward.
  void StartInitNavigation(const std::string& navDataPath);
  void WaitInitNavigation();
  void UninitNavigation();
  // Clears the list, then fills it with the route between start and end, in world positions; empty without a
  // navigation.
  void FindPath(const platform::Vector3& start, const platform::Vector3& end, std::vector<platform::Vector3>& path);
  void SetRegionState(std::int32_t regionID, bool enable);
  bool GetRegionState(std::int32_t regionID);
  // The position is passed unchanged, without taking off the origin.
  std::int32_t GetNavMeshRegionID(const platform::Vector3& pos);
  std::optional<std::vector<std::int32_t>> GetNavMeshRegionIDs(const platform::Vector3& center, float radius);
  void ShowNavMeshRegions(bool show);
  // The grid region at the position; 0 without a grid region setting.
  std::int32_t GetRegionID(const platform::Vector3& pos) const;
  // Leaves the list untouched without a grid region setting.
  void GetIntersectedRegions(const platform::Vector3& center, float radius,
                             std::vector<std::int32_t>& intersectedRegions) const;
  // A local obstacle first, then a global one; `multithread` lets worker threads ask.
  bool IsIntersectedWithObstacles(float centerX, float centerZ, float radius, bool multithread = false) const;
  bool IsObstacleGrid(std::int32_t x, std::int32_t y) const;

  const std::string& name() const { return mName; }
  const platform::Vector3& origin() const { return mOrigin; }
  float mapWidth() const;
  float mapHeight() const;
  platform::Vector3 center() const { return {mapWidth() / 2, 0, mapHeight() / 2}; }
  float groundTileSize() const;
  float frontTileSize() const;
  const std::string& dataFolder() const { return mDataFolder; }
  // Keeps the path from its first "Assets/" on; a path without one becomes empty.
  void set_dataFolder(const std::string& folder);
  bool isEditorMode() const { return mIsEditorMap; }
  MapData* data() const { return mData.get(); }
  void set_data(std::unique_ptr<MapData> data);
  MapView* view() const { return mView.get(); }
  void set_view(std::unique_ptr<MapView> view);
  GameMessageQueue* messageQueue() const { return mMsgQueue.get(); }
  MapObjectManager* objectManager() const { return mObjectManager.get(); }
  FrameActionManager* frameActionManager() const { return mFrameActionManager.get(); }
  const std::shared_ptr<CullManager>& cullManager() const { return mCullManager; }
  const std::shared_ptr<ModelLoadingTaskManager>& loadingTaskManager() const { return mLoadingTaskManager; }
  const std::shared_ptr<FakePrefabManager>& fakePrefabManager() const { return mFakePrefabManager; }
  // The scalings and rotations that tile children refer to by index; null when the map file has none.
  const std::shared_ptr<TransformTable>& transformTable() const { return mTransformTable; }
  const std::shared_ptr<DetailSprites>& detailSprites() const { return mDetailSprites; }
  MapEventListener* eventListener() const { return mMapEventListener; }
  // The transform of the view's root object; null once that object is gone.
  platform::Transform* root() const;

  bool inAction = false;  // for the game; the map does not read it
  bool enableLOD = true;  // while false, layers keep their level of detail when the zoom changes

  // ---- Events ----
  platform::Event<float> ZoomChangeEvent;
  platform::Event<const std::string&, int> MapLayerLODChangeEvent;
  platform::Event<MapLayerData*, std::int32_t, platform::SceneObject*> MapObjectLoadEvent;
  platform::Event<MapLayerData*, std::int32_t, platform::SceneObject*> MapObjectUnloadEvent;

  // ---- Layers ----
  // False when the layer is in the list already; else appends it and records its typed handle.
  bool AddMapLayer(std::shared_ptr<MapLayerBase> layer);
  MapLayerBase* GetMapLayerByID(std::int32_t layerID) const;
  MapLayerBase* GetMapLayer(int index) const;
  MapLayerBase* GetMapLayer(const std::string& name) const;
  // The first layer whose class is exactly T.
  template <typename T>
  T* GetMapLayerOfType() const;
  MapLayerBase* GetMapLayerOfType(const std::type_info& type) const;
  int GetMapLayerCount() const { return static_cast<int>(mMapLayers.size()); }
  int GetMapLayerIndex(const MapLayerBase* layer) const;
  // Clears the layer's handle, destroys it and takes it out of the list; false for an index outside the list.
  bool RemoveMapLayerByIndex(int index);
  bool RemoveMapLayerByID(std::int32_t layerID);
  void RefreshObjectsInViewport();
  // The id of the first layer that holds the object; 0 when none does.
  std::int32_t GetObjectLayerID(std::int32_t objectID) const;
  void RecordLayerHandle(MapLayerBase* layer);
  void EraseLayerHandle(MapLayerBase* layer);

  BlendTerrainLayer* blendTerrainLayer() const { return mBlendTerrainLayer; }
  SimpleBlendTerrainLayer* simpleBlendTerrainLayer() const { return mSimpleBlendTerrainLayer; }
  TileBlockTerrainLayer* tileBlockTerrainLayer() const { return mTileBlockTerrainLayer; }
  SplitFogLayer* splitFogLayer() const { return mSplitFogLayer; }
  DynamicObjectLayer* dynamicObjectLayer() const { return mDynamicObjectLayer; }
  CityTerritoryLayer* cityTerritoryLayer() const { return mCityTerritoryLayer; }
  GridModelLayer* frontLayer() const { return mFrontLayer; }
  GridModelLayer2* decorationLayer() const { return mDecorationLayer; }
  RiverLayer* riverLayer() const { return mRiverLayer; }
  SplineLayer* splineLayer() const { return mSplineLayer; }
  RuntimeRegionLayer* regionLayer() const { return mRegionLayer; }
  RuntimeRegionColorLayer* regionColorLayer() const { return mRegionColorLayer; }
  CircleBorderLayer* circleBorderLayer() const { return mCircleBorderLayer; }
  LODLayer* lodLayer() const { return mLODLayer; }
  // Layers made at run time, centred on the map, loaded and added; a layer id of 0 takes a new run-time id.
  GridModelLayer* CreateGridModelLayer(const std::string& name, float layerWidth, float layerHeight, float tileWidth,
                                       float tileHeight, GridType gridType, std::int32_t layerID);
  ComplexGridModelLayer* CreateComplexGridModelLayer(const std::string& name, float layerWidth, float layerHeight,
                                                     float tileWidth, float tileHeight, GridType gridType,
                                                     std::int32_t layerID,
                                                     const DecorationObjectPlacementSetting& placementSetting);
  BlendTerrainLayer* CreateBlendTerrainLayer(const std::string& name, float layerWidth, float layerHeight,
                                             float tileWidth, float tileHeight, std::int32_t layerID);
  SplitFogLayer* CreateSplitFogLayer(const std::string& name, float layerWidth, float layerHeight, float tileWidth,
                                     float tileHeight, std::int32_t layerID);
  // The layer's own load adds it to the map, whatever addToMap says.
  ModelLayer* CreateModelLayer(const std::string& name, float width, float height, bool addToMap,
                               std::int32_t layerID);
  ModelLayer* CreateCircleBorderLayer(const std::string& name, float width, float height, std::int32_t layerID);
  RailwayLayer* CreateRailwayLayer(const std::string& name, float width, float height, std::int32_t railCount,
                                   float railTotalLength, float railPrefabLength, float railWidth,
                                   const platform::Vector3& center, std::int32_t layerID);
  // True when the view's reusable pool holds an instance of the template.
  bool HasCachedObject(const std::string& prefabPath) const;

  // The tile-block ground layer, else the simple blended one, else the blended one.
  IBlendTerrainLayer* activeBlendTerrainLayer() const;
  // The blended ground layer's height when the map uses terrain height; else 0.
  float GetTerrainHeightAtPos(float x, float z) const;

  // ---- Model templates ----
  // Null when the path is not empty and a template of that path exists; an id of 0 takes a new run-time id.
  ModelTemplate* AddModelTemplate(const std::string& prefabPath, const platform::Rect& bounds,
                                  bool isTileModelTemplate, std::vector<std::vector<ModelTemplate*>> children,
                                  std::vector<std::vector<ChildPrefabTransform>> childTransforms,
                                  const ModelTemplateLODInfo* lodInfo, std::int32_t id, bool preload);
  ModelTemplate* FindModelTemplate(const std::string& prefabPath) const;
  ModelTemplate* GetOrCreateModelTemplate(std::int32_t objectDataID, const std::string& prefabPath,
                                          bool tileModelTemplate, bool preload);
  ModelTemplate* GetEntityModelTemplate(std::int32_t objectDataID) const;
  // Nothing for equal paths. Otherwise the templates of the old path take the new one, every layer's view reloads
  // what it shows (in layer order), and the view's pool drops its idle instances of the old path.
  void ReplaceModelTemplatePrefab(const std::string& oldPath, const std::string& newPath);
  // Loads the assets of the templates marked preload, each level and each tile child once; with instantiate, one
  // instance of each goes into the view's reusable pool.
  void PreloadUsedPrefabs(bool instantiate);

  // ---- Cull objects of the map's own grid ----
  // (id, customParam, visible).
  std::int64_t RegisterCullObject(float radius, float centerX, float centerZ,
                                  std::function<void(std::int64_t, const std::any&, bool)> callback,
                                  std::any customParam, bool& isVisible);
  bool UnregisterCullObject(std::int64_t id);
  // Whether the circle meets originalViewport.
  bool IsCullObjectVisible(float radius, float centerX, float centerZ) const;

  // ---- Objects, ids and messages ----
  // Pre-decrements the map's counter: run-time ids are -1, -2, -3 and on.
  std::int32_t nextCustomObjectID();
  void set_nextCustomObjectID(std::int32_t id);
  void AddObject(BaseObject* object) { mObjectManager->AddObject(object); }
  void RemoveObject(BaseObject* object) { mObjectManager->RemoveObject(object); }
  void RemoveObject(std::int32_t id) { mObjectManager->RemoveObject(id); }
  BaseObject* FindObject(std::int32_t id) const { return mObjectManager->FindObject(id); }
  void DestroyObject(std::int32_t id) { mObjectManager->DestroyObject(id); }
  void DestroyObject(BaseObject* object) { mObjectManager->DestroyObject(object); }
  MapObjectView* GetMapObjectView(std::int32_t objectID) const;
  // The scene object of the model of that object's view; null without a view or a model.
  platform::SceneObject* GetMapObjectGameObject(std::int32_t objectID) const;
  void BroadcastMessage(GameMessage& message) { mMsgQueue->BroadcastGameMessage(message); }
  void OnMapLayerLODChanged(const std::string& layerName, int lod);
  void OnMapGameObjectLoaded(MapLayerData* layerData, std::int32_t objectID, platform::SceneObject* gameObject);
  void OnMapGameObjectUnloaded(MapLayerData* layerData, std::int32_t objectID, platform::SceneObject* gameObject);

  // ---- Frame actions ----
  int AddFrameActionQueue(const std::string& debugName) { return mFrameActionManager->AddQueue(debugName); }
  void AddFrameAction(int queueIndex, FrameAction* action, bool addFirst) {
    mFrameActionManager->AddAction(queueIndex, action, addFirst);
  }
  void AddFrameActions(int queueIndex, std::span<FrameAction* const> actions, bool addFirst) {
    mFrameActionManager->AddActions(queueIndex, actions, addFirst);
  }
  void InsertFrameAction(int queueIndex, FrameActionQueue::Node pos, FrameAction* action) {
    mFrameActionManager->InsertFrameAction(queueIndex, pos, action);
  }
  void PromoteFrameAction(int queueIndex, FrameActionQueue::Node pos) {
    mFrameActionManager->PromoteAction(queueIndex, pos);
  }
  bool HasAction(int queueIndex, std::int64_t key) const { return mFrameActionManager->HasAction(queueIndex, key); }
  FrameAction* FindAction(int queueIndex, std::int64_t key) const {
    return mFrameActionManager->FindAction(queueIndex, key);
  }
  std::optional<FrameActionQueue::Node> FindActionPos(int queueIndex, std::int64_t key) const {
    return mFrameActionManager->FindActionPos(queueIndex, key);
  }
  bool RemoveFrameAction(int queueIndex, std::int64_t key) { return mFrameActionManager->RemoveAction(queueIndex, key); }
  bool RemoveFrameActionsOfType(int queueIndex, FrameActionType type) {
    return mFrameActionManager->RemoveActionsOfType(queueIndex, type);
  }

  // ---- Camera and viewport ----
  // The ground rectangle in view grown by the map's back-extension margin, and the plain one.
  platform::Rect viewport;
  platform::Rect originalViewport;

  virtual bool updateViewport() const { return true; }
  // Recomputes both rectangles from the camera group when it has moved.
  void UpdateViewport();
  // The ground rectangle that `camera` sees with that field of view from that position; the camera is left as it was.
  platform::Rect GetViewportRect(platform::Camera& camera, float fov, const platform::Vector3& cameraPos) const;
  // The same for the first camera of the group where it stands; the zero rectangle without cameras.
  platform::Rect GetViewportRect() const;
  // Where the ray meets the plane in front of its origin; false and the zero point otherwise.
  static bool GetRayPlaneIntersection(const Plane& plane, const platform::Ray& ray,
                                      platform::Vector3& intersection);
  platform::Vector2 GetViewportSize(float widthFactor, float heightFactor) const;
  platform::Vector2 CalculateViewportSizeFromHeight(float cameraHeight) const;
  platform::Vector2 CalculateViewSize(const platform::Vector3& viewCenter) const;
  float GetCameraFOVAtHeight(float cameraHeight) const;
  static platform::Vector3 GetViewCenterFromCamera(const platform::Vector3& forward,
                                                   const platform::Vector3& cameraPos);
  platform::Vector3 CalculateCameraPositionFromLookAtPosition(float lookAtX, float lookAtZ, float cameraHeight,
                                                              float lookAtY) const;
  platform::Vector3 FromScreenToWorldPosition(const platform::Vector2& screenPos, float planeHeight) const;
  platform::Vector3 FromScreenCenterToWorldPosition() const;
  void SetLookAtPosition(const platform::Vector3& newViewCenter);
  void SetEditorLookAtPosition(const platform::Vector3& newViewCenter, const platform::Vector2& viewportSize);
  platform::Vector3 viewCenter() const;
  MapCameras* camera() const;
  // (minimum, maximum) camera height of the active camera setting; (0, 0) without one.
  platform::Vector2 GetCameraMoveHeightRange() const;
  float CalculateCameraZoom(float cameraHeight) const;
  float CalculateCameraHeightFromZoom(float zoom) const;
  // -1 until first set.
  float GetZoom() const;
  // Stores the zoom in the map data and raises ZoomChangeEvent with it.
  void SetZoom(float zoom);

 private:
  void SetLayerHandle(MapLayerBase* layer, MapLayerBase* value);

  std::string mName;
  platform::Vector3 mOrigin;
  bool mIsEditorMap;
  bool mUnloading = false;  // the whole map goes: its layers leave without a word each
  MapEventListener* mMapEventListener;
  std::string mDataFolder;

  std::unique_ptr<MapData> mData;
  std::unique_ptr<MapView> mView;
  std::vector<std::shared_ptr<MapLayerBase>> mMapLayers;
  std::unique_ptr<GameMessageQueue> mMsgQueue;
  std::unique_ptr<MapObjectManager> mObjectManager;
  std::unique_ptr<FrameActionManager> mFrameActionManager;
  std::shared_ptr<CullManager> mCullManager;
  std::shared_ptr<ModelLoadingTaskManager> mLoadingTaskManager;
  std::shared_ptr<FakePrefabManager> mFakePrefabManager;
  std::shared_ptr<TransformTable> mTransformTable;
  std::shared_ptr<DetailSprites> mDetailSprites;

  platform::Vector3 mLastUpdateCameraPos{0, 0, 0};
  ViewportUpdateSetting mViewportUpdateSetting;

  BlendTerrainLayer* mBlendTerrainLayer = nullptr;
  SimpleBlendTerrainLayer* mSimpleBlendTerrainLayer = nullptr;
  TileBlockTerrainLayer* mTileBlockTerrainLayer = nullptr;
  SplitFogLayer* mSplitFogLayer = nullptr;
  DynamicObjectLayer* mDynamicObjectLayer = nullptr;
  CityTerritoryLayer* mCityTerritoryLayer = nullptr;
  GridModelLayer* mFrontLayer = nullptr;
  GridModelLayer2* mDecorationLayer = nullptr;
  RiverLayer* mRiverLayer = nullptr;
  SplineLayer* mSplineLayer = nullptr;
  RuntimeRegionLayer* mRegionLayer = nullptr;
  RuntimeRegionColorLayer* mRegionColorLayer = nullptr;
  CircleBorderLayer* mCircleBorderLayer = nullptr;
  LODLayer* mLODLayer = nullptr;
};

template <typename T>
T* Map::GetMapLayerOfType() const {
  return static_cast<T*>(GetMapLayerOfType(typeid(T)));
}

}  // namespace HRX::Map
