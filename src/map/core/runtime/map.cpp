/*
 * Runs a map from loading through its frames to unloading, and keeps its list of layers. Load
 * builds the view first, then the data, templates and prefabs, which reach the scene through the
 * view's root; layers are added afterwards with AddMapLayer, which also records a typed handle for
 * the classes that have one. Update and LateUpdate drive the managers each frame. Unload takes
 * things down in a fixed order with this map as the current one, and leaves data, view and most
 * managers null, which is why so many methods here test for null first.
 */
#include "map/core/runtime/map.h"

#include "map/core/obstacles/obstacle_managers.h"

#include <algorithm>

#include "map/core/config/vellorn_data.h"
#include "map/core/layer/map_layer.h"
#include "map/core/cull_manager.h"
#include "map/core/detail/detail_sprites.h"
#include "map/core/file/map_paths.h"
#include "map/core/map_resource_mgr.h"
#include "map/core/model/model.h"
#include "map/core/model/model_loading.h"
#include "map/core/model/model_template.h"
#include "map/core/runtime/map_data.h"
#include "map/core/runtime/map_view.h"
#include "map/core/scale/keep_scale.h"
#include "map/layers/map_layers.h"
#include "map/layers/object/map_object_view.h"
#include "map/view/camera/map_camera_mgr.h"
#include "map/view/camera/map_camera_setting.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/core/text_format.h"

namespace HRX::Map {

HRX_REGISTER(MapStatsProxy);

namespace {

constexpr int kMapCullGridSize = 80;

struct CurrentMapState {
  Map* current = nullptr;
};

platform::RunLocal<CurrentMapState> gCurrentMap;

struct StatsState {
  platform::Stopwatch loading;
  platform::Stopwatch update;
  platform::Stopwatch frontLayer;
};

platform::RunLocal<StatsState> gStats;

}  // namespace

platform::Stopwatch& MapStats::mLoadingTimer() { return gStats->loading; }
platform::Stopwatch& MapStats::mUpdateTimer() { return gStats->update; }
platform::Stopwatch& MapStats::mFrontLayerTimer() { return gStats->frontLayer; }

// Before the run's state exists the answer is null, so this can be asked at any time.
Map* Map::currentMap() { return gCurrentMap.Exists() ? gCurrentMap->current : nullptr; }

void Map::set_currentMap(Map* map) { gCurrentMap->current = map; }

Map::Map(std::string name, const platform::Vector3& origin, bool isEditorMap, MapEventListener* listener)
    : mName(std::move(name)),
      mOrigin(origin),
      mIsEditorMap(isEditorMap),
      mMapEventListener(listener),
      mMsgQueue(std::make_unique<GameMessageQueue>()),
      mObjectManager(std::make_unique<MapObjectManager>()),
      mCullManager(std::make_shared<CullManager>()),
      mLoadingTaskManager(std::make_shared<ModelLoadingTaskManager>()),
      mFakePrefabManager(std::make_shared<FakePrefabManager>()) {
  set_currentMap(this);
  // Built in the body rather than the initialiser list, so that this map is already the current
  // one when the manager's constructor runs.
  mFrameActionManager = std::make_unique<FrameActionManager>(isEditorMap);
}

Map::~Map() {
  // Whatever goes with the members (layers, views) sees the map as gone already, not half torn down.
  Expire();
  // Another map may have become current in the meantime; it stays so.
  if (currentMap() == this) set_currentMap(nullptr);
}

float Map::mapWidth() const { return mData ? mData->mapWidth() : 0; }
float Map::mapHeight() const { return mData ? mData->mapHeight() : 0; }
float Map::groundTileSize() const { return mData ? mData->groundTileSize() : 0; }
float Map::frontTileSize() const { return mData ? mData->frontTileSize() : 0; }

void Map::set_dataFolder(const std::string& folder) { mDataFolder = MapPaths::ConvertToEngineAssetsPath(folder); }

void Map::set_data(std::unique_ptr<MapData> data) { mData = std::move(data); }
void Map::set_view(std::unique_ptr<MapView> view) { mView = std::move(view); }

platform::Transform* Map::root() const {
  platform::SceneObject* rootObject = mView ? mView->root() : nullptr;
  return rootObject ? &rootObject->Transform() : nullptr;
}

// ---- Loading and the frame ----

void Map::Load(const config::VellornData& data, MapCameras* camera, const platform::Vector3& viewCenter,
               const platform::Rect& rect) {
  viewport = rect;
  originalViewport = rect;
  // The view comes before LoadMapData, because root() is null without it and the obstacle parts
  // are created under that root. While the view is being constructed, a first load has no data
  // yet; PostInitialize runs once both exist.
  mView = std::make_unique<MapView>(viewCenter, camera, data.backgroundSetting);
  LoadMapData(data, camera, viewCenter);
  mView->PostInitialize();
  if (mCullManager) {
    mCullManager->Init(mOrigin, "map cull manager", kMapCullGridSize, data.map.width, data.map.height, 0, false,
                       false);
  }
}

void Map::LoadMapData(const config::VellornData& data, MapCameras*, const platform::Vector3& viewCenter) {
  // Taken as the file gives it, without the conversion that set_dataFolder applies; a missing
  // folder becomes an empty path.
  mDataFolder = data.setting.dataFolder.value_or(std::string());

  const MapCameraSetting* cameraSetting = MapCameraMgr::cameraSetting();
  std::vector<MapLODManager::LOD> lods;
  for (const config::MapLOD& lod : data.map.lodConfig.lods) {
    const bool first = lods.empty();
    // The first level starts at the camera's lowest height, not at the height in the file, or at 0
    // without a camera setting. With a minimum of 15, file heights of 10, 40 and 90 become 15, 40
    // and 90.
    const float height = first ? (cameraSetting ? cameraSetting->cameraMinHeight() : 0) : lod.cameraHeight;
    lods.emplace_back(std::string(), height, lod.showTerritory);
  }

  const config::MapData& record = data.map;
  MapObstacleParts obstacles = CreateObstacleParts(data, root());
  // The obstacle parts are moved into the data, so the local `obstacles` is spent after this
  // statement.
  mData = std::make_unique<MapData>(viewCenter, record.width, record.height, record.borderHeight,
                                    std::make_unique<MapLODManager>(std::move(lods)), std::move(obstacles.local),
                                    std::move(obstacles.global), std::move(obstacles.camera), std::move(obstacles.gridRegions),
                                    record.isCircle, data.version, record.backExtendedSize,
                                    record.farClipOffset, record.useTerrainHeight, record.groundTileSize,
                                    record.frontTileSize, record.mapDataGenerationRange,
                                    data.pluginList.pluginLayerNames);

  // Cleared first, so that a map file without a table does not keep one from an earlier load.
  mTransformTable = nullptr;
  if (const std::optional<config::TransformTable>& table = data.modelTemplates.transformTable) {
    mTransformTable = std::make_shared<TransformTable>();
    mTransformTable->mScalings = table->scalings;
    mTransformTable->mRotations = table->rotations;
  }

  // LoadModelTemplates is handed the map and not the manager, so the manager must be in place on
  // the data before the call.
  mData->set_modelTemplateManager(std::make_shared<ModelTemplateManager>());
  LoadModelTemplates(*this, data.modelTemplates);

  for (const config::PrefabGroup& group : data.terrainPrefabManager.groups) {
    for (std::size_t index = 0; index < group.prefabPaths.size(); ++index) {
      const config::PrefabSubGroup& entry = group.prefabPaths[index];
      // A tile's index is its position in the group's list. For an entry with prefabPath P and
      // sub-group paths X, B, C, the tile gets variant 0 = P, 1 = B and 2 = C; X is not read.
      const auto tileIndex = static_cast<std::int32_t>(index);
      mData->terrainPrefabManager()->SetGroupPrefabByID(group.id, tileIndex, 0, entry.prefabPath);
      // Variant 0 is the entry's own path; the sub-group list starts its variants at 1.
      for (std::size_t j = 1; j < entry.subGroupPrefabPaths.size(); ++j) {
        mData->terrainPrefabManager()->SetGroupPrefabByID(group.id, tileIndex, static_cast<std::int32_t>(j),
                                                          entry.subGroupPrefabPaths[j]);
      }
    }
  }
  // With false, only the assets are loaded and no instances go into the view's pool. It comes last
  // because it works from the templates registered above.
  PreloadUsedPrefabs(false);
}

// Takes the map down from its users to what they use: sprites and layers first, then data, view
// and managers, and the loaded resources at the very end. Moving a step up would take something
// away from code that still runs after it.
void Map::Unload() {
  Map* previous = currentMap();
  // Layers and objects reach their map through currentMap while they unload.
  set_currentMap(this);

  if (mDetailSprites) mDetailSprites->OnDestroy();
  mDetailSprites.reset();
  // Layers without a typed handle (the railway layer, plug-in layers) would each say "Erase Unknown Layer" as they
  // remove themselves; that line is for a layer taken out of a map that stays, not for the end of the whole map.
  mUnloading = true;
  for (int i = GetMapLayerCount() - 1; i >= 0; --i) {
    // A layer's Unload may take layers out of the list, so the index is checked again each round.
    // If unloading layer 4 of 5 also removed layer 3, the count is 3 and round 3 is skipped.
    if (i >= GetMapLayerCount()) continue;
    // This copy keeps the layer alive when it removes itself from the list during its own Unload.
    std::shared_ptr<MapLayerBase> layer = mMapLayers[static_cast<std::size_t>(i)];
    layer->Unload();
  }
  mUnloading = false;
  if (mData) mData->OnDestroy();
  mData.reset();
  if (mView) mView->OnDestroy();
  mView.reset();

  if (mFrameActionManager) mFrameActionManager->OnDestroy();
  mFrameActionManager.reset();
  // Runs the queued destructions, including those requested while layers, data and view went down
  // above. The manager itself is kept, because AddObject, RemoveObject and FindObject use it
  // without a null test and objects may still call them.
  if (mObjectManager) mObjectManager->OnDestroy();
  if (mCullManager) mCullManager->OnDestroy();
  mCullManager.reset();
  mLoadingTaskManager.reset();
  // Drops the layers whose Unload did not remove them from the list.
  mMapLayers.clear();
  CrossfadeModel::Clear();
  if (mFakePrefabManager) mFakePrefabManager->OnDestroy();
  mFakePrefabManager.reset();

  // If another map was current at the start, it becomes current again; if this one was, there is
  // none afterwards.
  set_currentMap(previous == this ? nullptr : previous);
  MapModuleResourceMgr::UnloadAll(mName);
}

void Map::Update() {
  // The viewport comes first, so that the culling below works with this frame's rectangle.
  // Destructions run before the crossfade and culling steps, which therefore follow the clean-up
  // of objects destroyed since the last frame.
  UpdateViewport();
  if (mLoadingTaskManager) mLoadingTaskManager->Update();
  if (mObjectManager) mObjectManager->Update();
  CrossfadeModel::UpdateAll(MapCameraMgr::currentCameraHeight());
  // Culling gets the plain rectangle, not the one grown by the back-extension margin, in line with
  // IsCullObjectVisible.
  if (mCullManager) mCullManager->UpdateViewport(originalViewport);
}

void Map::LateUpdate() {
  if (mFrameActionManager) mFrameActionManager->Update();
  if (mDetailSprites) mDetailSprites->Update();
}

void Map::LoadDetailSprites(const std::string& spritePath, const std::string& spawnPointPath,
                            const std::string& scaleConfigPath) {
  // OnDestroy is called explicitly because detailSprites() hands out shared pointers: replacing
  // ours need not end the old object.
  if (mDetailSprites) mDetailSprites->OnDestroy();
  mDetailSprites = std::make_shared<DetailSprites>();
  mDetailSprites->Init(spritePath, spawnPointPath, MapModuleResourceMgr::LoadResource<KeepScaleConfig>(scaleConfigPath));
}

void Map::SetActive(bool active) {
  for (const auto& layer : mMapLayers) layer->set_active(active);
  if (mView) {
    if (platform::SceneObject* rootObject = mView->root()) rootObject->SetActive(active);
  }
}

void Map::SetSize(float width, float height) {
  if (mData) mData->Resize(width, height);
}

// ---- Layers ----

bool Map::AddMapLayer(std::shared_ptr<MapLayerBase> layer) {
  // A null layer is refused too, so the loops over the list can use its entries without a test.
  if (!layer) return false;
  if (std::find(mMapLayers.begin(), mMapLayers.end(), layer) != mMapLayers.end()) return false;
  mMapLayers.push_back(layer);
  // The handle is recorded before the listener is told, so the callback already finds the layer
  // through its typed getter. A second layer of the same class takes the handle over.
  RecordLayerHandle(layer.get());
  if (mMapEventListener) mMapEventListener->OnAddMapLayer(layer.get());
  return true;
}

MapLayerBase* Map::GetMapLayerByID(std::int32_t layerID) const {
  for (const auto& layer : mMapLayers) {
    if (layer->id() == layerID) return layer.get();
  }
  return nullptr;
}

MapLayerBase* Map::GetMapLayer(int index) const {
  if (index < 0 || index >= GetMapLayerCount()) return nullptr;
  return mMapLayers[static_cast<std::size_t>(index)].get();
}

MapLayerBase* Map::GetMapLayer(const std::string& layerName) const {
  for (const auto& layer : mMapLayers) {
    if (layer->name() == layerName) return layer.get();
  }
  return nullptr;
}

// Compares the class of the object itself, so a layer of a derived class does not match its base.
// The template version relies on this for its static_cast.
MapLayerBase* Map::GetMapLayerOfType(const std::type_info& type) const {
  for (const auto& layer : mMapLayers) {
    const MapLayerBase& kind = *layer;
    if (typeid(kind) == type) return layer.get();
  }
  return nullptr;
}

int Map::GetMapLayerIndex(const MapLayerBase* layer) const {
  for (std::size_t i = 0; i < mMapLayers.size(); ++i) {
    if (mMapLayers[i].get() == layer) return static_cast<int>(i);
  }
  return -1;
}

bool Map::RemoveMapLayerByIndex(int index) {
  if (index < 0 || index >= GetMapLayerCount()) return false;
  // Kept alive until the removal is over: the layer may be removing itself.
  std::shared_ptr<MapLayerBase> layer = mMapLayers[static_cast<std::size_t>(index)];
  // Done while the layer is still whole, since the handle to clear is chosen by the object's
  // run-time class. OnDestroy then no longer finds the layer through its typed getter.
  EraseLayerHandle(layer.get());
  layer->OnDestroy();
  // Looked up again, because OnDestroy may have changed the list. The answer is -1 when the layer
  // has already been taken out, and the erase is skipped.
  const int at = GetMapLayerIndex(layer.get());
  if (at >= 0) mMapLayers.erase(mMapLayers.begin() + at);
  return true;
}

bool Map::RemoveMapLayerByID(std::int32_t layerID) {
  for (std::size_t i = 0; i < mMapLayers.size(); ++i) {
    // Returns straight after the removal, so the loop does not go on over a changed list. If
    // several layers share the id, the first one goes.
    if (mMapLayers[i]->id() == layerID) return RemoveMapLayerByIndex(static_cast<int>(i));
  }
  return false;
}

void Map::RefreshObjectsInViewport() {
  // Works on a copy of the list: a refresh that adds or removes layers does not upset the loop,
  // and the copied pointers keep each layer alive until it ends.
  const auto layers = mMapLayers;
  for (const auto& layer : layers) layer->RefreshObjectsInViewport();
}

std::int32_t Map::GetObjectLayerID(std::int32_t objectID) const {
  for (const auto& layer : mMapLayers) {
    if (layer->Contains(objectID)) return layer->id();
  }
  return 0;
}

namespace {

template <typename T>
bool Is(const MapLayerBase* layer) {
  const MapLayerBase& kind = *layer;
  return typeid(kind) == typeid(T);
}

}  // namespace

// Serves both recording and erasing: `layer` selects the handle by its class, and `value` is what
// gets stored, either the same layer or null. The static_casts hold because a non-null value is
// the very object whose class was just tested.
void Map::SetLayerHandle(MapLayerBase* layer, MapLayerBase* value) {
  // Exact classes only: a railway layer is a model layer but gets no handle.
  if (Is<BlendTerrainLayer>(layer)) {
    mBlendTerrainLayer = static_cast<BlendTerrainLayer*>(value);
  } else if (Is<SimpleBlendTerrainLayer>(layer)) {
    mSimpleBlendTerrainLayer = static_cast<SimpleBlendTerrainLayer*>(value);
  } else if (Is<TileBlockTerrainLayer>(layer)) {
    mTileBlockTerrainLayer = static_cast<TileBlockTerrainLayer*>(value);
  } else if (Is<SplitFogLayer>(layer)) {
    mSplitFogLayer = static_cast<SplitFogLayer*>(value);
  } else if (Is<GridModelLayer>(layer)) {
    mFrontLayer = static_cast<GridModelLayer*>(value);
  } else if (Is<GridModelLayer2>(layer)) {
    mDecorationLayer = static_cast<GridModelLayer2*>(value);
  } else if (Is<RiverLayer>(layer)) {
    mRiverLayer = static_cast<RiverLayer*>(value);
  } else if (Is<CircleBorderLayer>(layer)) {
    mCircleBorderLayer = static_cast<CircleBorderLayer*>(value);
  } else if (Is<SplineLayer>(layer)) {
    mSplineLayer = static_cast<SplineLayer*>(value);
  } else if (Is<RuntimeRegionLayer>(layer)) {
    mRegionLayer = static_cast<RuntimeRegionLayer*>(value);
  } else if (Is<RuntimeRegionColorLayer>(layer)) {
    mRegionColorLayer = static_cast<RuntimeRegionColorLayer*>(value);
  } else if (Is<LODLayer>(layer)) {
    mLODLayer = static_cast<LODLayer*>(value);
  } else if (Is<DynamicObjectLayer>(layer)) {
    mDynamicObjectLayer = static_cast<DynamicObjectLayer*>(value);
  } else if (Is<CityTerritoryLayer>(layer)) {
    mCityTerritoryLayer = static_cast<CityTerritoryLayer*>(value);
  } else if (!value && !mUnloading) {
    platform::Console::Info("Erase Unknown Layer " + layer->name());
  }
}

void Map::RecordLayerHandle(MapLayerBase* layer) {
  if (layer) SetLayerHandle(layer, layer);
}

void Map::EraseLayerHandle(MapLayerBase* layer) {
  if (layer) SetLayerHandle(layer, nullptr);
}

IBlendTerrainLayer* Map::activeBlendTerrainLayer() const {
  if (mTileBlockTerrainLayer) return mTileBlockTerrainLayer;
  if (mSimpleBlendTerrainLayer) return mSimpleBlendTerrainLayer;
  return mBlendTerrainLayer;
}

float Map::GetTerrainHeightAtPos(float x, float z) const {
  if (!mData || !mData->useTerrainHeight() || !mBlendTerrainLayer) return 0;
  return mBlendTerrainLayer->GetHeightAtPos(x, z);
}

// ---- Objects, ids and messages ----

std::int32_t Map::nextCustomObjectID() { return mData ? mData->nextCustomObjectID() : 0; }

// The counter lives in the map data, so without data the new value is dropped, and
// nextCustomObjectID answers 0.
void Map::set_nextCustomObjectID(std::int32_t id) {
  if (mData) mData->set_nextCustomObjectID(id);
}

MapObjectView* Map::GetMapObjectView(std::int32_t objectID) const {
  return mView ? mView->GetMapObjectView(objectID) : nullptr;
}

// An object can have a view whose model is not there, so both are tested.
platform::SceneObject* Map::GetMapObjectGameObject(std::int32_t objectID) const {
  const MapObjectView* view = GetMapObjectView(objectID);
  return view && view->model() ? view->model()->gameObject() : nullptr;
}

void Map::OnMapLayerLODChanged(const std::string& layerName, int lod) { MapLayerLODChangeEvent.Invoke(layerName, lod); }

void Map::OnMapGameObjectLoaded(MapLayerData* layerData, std::int32_t objectID, platform::SceneObject* gameObject) {
  MapObjectLoadEvent.Invoke(layerData, objectID, gameObject);
}

void Map::OnMapGameObjectUnloaded(MapLayerData* layerData, std::int32_t objectID, platform::SceneObject* gameObject) {
  MapObjectUnloadEvent.Invoke(layerData, objectID, gameObject);
}

// Without data the answer is -1, the same as for a zoom not yet set.
float Map::GetZoom() const { return mData ? mData->zoom() : -1; }

void Map::SetZoom(float zoom) {
  // Stored before the event is raised, so a listener that calls GetZoom gets the new value. The
  // event is raised even when the zoom is unchanged or there is no data to store it in.
  if (mData) mData->set_zoom(zoom);
  ZoomChangeEvent.Invoke(zoom);
}

}  // namespace HRX::Map
