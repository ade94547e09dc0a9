// The engine-independent run-time data of the loaded map: size, view centre, zoom, tile sizes, the map-wide levels of
// detail, the ground and fog template groups, obstacles, regions and the look-at clamp. Made by Map::Load from the map
// file's root record, destroyed by Map::Unload. Small helper types the layers use sit beside it. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "map/core/curve_config.h"
#include "map/core/map_core_def.h"
#include "platform/math/math.h"
#include "platform/math/shapes.h"
#include "platform/scene/scene_object.h"

namespace platform {
class Material;
}  // namespace platform

namespace HRX::Map {

class MapLODManager;
class TerrainPrefabManager;
class ModelTemplateManager;
class MapLocalObstacleManager;
class MapGlobalObstacleManager;
class MapCameraCollider;
class GridRegionSetting;
class CameraClampInRegion;

class MapData {
 public:
  // Managers that may be missing are null. A generation range of zero size becomes the whole map.
  MapData(const platform::Vector3& viewCenter, float mapWidth, float mapHeight, float borderHeight,
          std::unique_ptr<MapLODManager> lodManager, std::shared_ptr<MapLocalObstacleManager> localObstacleManager,
          std::shared_ptr<MapGlobalObstacleManager> globalObstacleManager,
          std::shared_ptr<MapCameraCollider> cameraCollider, std::shared_ptr<GridRegionSetting> gridRegionSetting,
          bool isCircleMap, const Version& version, float backExtendedSize, float farClipOffset, bool useTerrainHeight,
          float groundTileSize, float frontTileSize, const platform::Bounds& mapDataGenerationRange,
          std::vector<std::string> pluginLayerNames);
  MapData(const MapData&) = delete;
  MapData& operator=(const MapData&) = delete;
  virtual ~MapData();

  // Drops the template manager, the global and the local obstacle manager and the camera collider, in that order.
  virtual void OnDestroy();
  virtual void Resize(float width, float height);
  // Moves the view centre by the offset's x and z.
  void MoveViewport(const platform::Vector3& offset);

  // Pre-decrements the counter, so run-time ids run -1, -2, ...
  std::int32_t nextCustomObjectID() { return --mCustomID; }
  void set_nextCustomObjectID(std::int32_t id) { mCustomID = id; }

  float zoom() const { return mZoom; }
  void set_zoom(float zoom) { mZoom = zoom; }
  float mapWidth() const { return mMapWidth; }
  float mapHeight() const { return mMapHeight; }
  const platform::Vector3& viewCenter() const { return mViewCenter; }
  void set_viewCenter(const platform::Vector3& center) { mViewCenter = center; }
  MapLODManager* lodManager() const { return mLODManager.get(); }
  TerrainPrefabManager* terrainPrefabManager() const { return mTerrainPrefabManager.get(); }
  TerrainPrefabManager* splitFogPrefabManager() const { return mSplitFogPrefabManager.get(); }
  const std::shared_ptr<ModelTemplateManager>& modelTemplateManager() const { return mModelTemplateManager; }
  void set_modelTemplateManager(std::shared_ptr<ModelTemplateManager> manager) {
    mModelTemplateManager = std::move(manager);
  }
  const std::shared_ptr<MapLocalObstacleManager>& localObstacleManager() const { return mLocalObstacleManager; }
  const std::shared_ptr<MapGlobalObstacleManager>& globalObstacleManager() const { return mGlobalObstacleManager; }
  const std::shared_ptr<MapCameraCollider>& cameraCollider() const { return mCameraCollider; }
  const std::shared_ptr<GridRegionSetting>& gridRegionSetting() const { return mGridRegionSetting; }
  bool useTerrainHeight() const { return mUseTerrainHeight; }
  const Version& version() const { return mVersion; }
  const std::vector<std::string>& pluginLayerNames() const { return mPluginLayerNames; }

  float backExtendedSize() const { return mBackExtendedSize; }
  void set_backExtendedSize(float size) { mBackExtendedSize = size; }
  float borderHeight() const { return mMapBorderHeight; }
  void set_borderHeight(float height) { mMapBorderHeight = height; }
  float farClipOffset() const { return mFarClipOffset; }
  void set_farClipOffset(float offset) { mFarClipOffset = offset; }
  bool isCircleMap() const { return mIsCircleMap; }
  void set_isCircleMap(bool circle) { mIsCircleMap = circle; }
  float groundTileSize() const { return mGroundTileSize; }
  void set_groundTileSize(float size) { mGroundTileSize = size; }
  float frontTileSize() const { return mFrontTileSize; }
  void set_frontTileSize(float size) { mFrontTileSize = size; }
  const platform::Bounds& mapDataGenerationRange() const { return mMapDataGenerationRange; }
  void set_mapDataGenerationRange(const platform::Bounds& range) { mMapDataGenerationRange = range; }
  const std::shared_ptr<CameraClampInRegion>& lookAtAreaClamp() const { return mLookAtAreaClamp; }
  void set_lookAtAreaClamp(std::shared_ptr<CameraClampInRegion> clamp) { mLookAtAreaClamp = std::move(clamp); }

 private:
  std::int32_t mCustomID = 0;
  platform::Vector3 mViewCenter;
  bool mIsCircleMap;
  bool mUseTerrainHeight;
  float mZoom = -1;
  float mMapWidth;
  float mMapHeight;
  float mMapBorderHeight;
  float mFarClipOffset;
  float mFrontTileSize;
  float mGroundTileSize;
  float mBackExtendedSize;
  std::unique_ptr<MapLODManager> mLODManager;
  std::shared_ptr<ModelTemplateManager> mModelTemplateManager;
  std::unique_ptr<TerrainPrefabManager> mTerrainPrefabManager;
  std::unique_ptr<TerrainPrefabManager> mSplitFogPrefabManager;
  std::shared_ptr<MapLocalObstacleManager> mLocalObstacleManager;
  std::shared_ptr<MapGlobalObstacleManager> mGlobalObstacleManager;
  std::shared_ptr<MapCameraCollider> mCameraCollider;
  std::shared_ptr<GridRegionSetting> mGridRegionSetting;
  std::shared_ptr<CameraClampInRegion> mLookAtAreaClamp;
  std::vector<std::string> mPluginLayerNames;
  Version mVersion;
  platform::Bounds mMapDataGenerationRange;
};

// The one big mesh of a railway layer and its material, filled by the layer that owns it.
class BigMeshViewer {
 public:
  // Destroys the material, then the mesh object, and forgets both.
  void OnDestroy();

  platform::Handle<platform::SceneObject> mMeshObject;
  platform::Handle<platform::Material> mMaterial;
};

// (object's world rectangle, view rectangle) -> whether the object counts as visible.
using QuadTreeObjectConditionCheck = std::function<bool(const platform::Rect&, const platform::Rect&)>;

class CheckQuadTreeObjectVisibility {
 public:
  explicit CheckQuadTreeObjectVisibility(QuadTreeObjectConditionCheck check) : mCheckFunc(std::move(check)) {}
  bool Check(const platform::Rect& objectRect, const platform::Rect& viewRect) const {
    return mCheckFunc(objectRect, viewRect);
  }

 private:
  QuadTreeObjectConditionCheck mCheckFunc;
};

class QuadTreeIntersectionTest {
 public:
  // Touching edges intersect.
  static bool IntersectCondition(const platform::Rect& a, const platform::Rect& b);
};

}  // namespace HRX::Map
