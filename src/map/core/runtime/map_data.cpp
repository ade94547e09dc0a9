/*
 * Builds and tears down the map's run-time data, along with small helpers for a large mesh and for
 * rectangle tests. The constructor takes over the managers it is handed, makes the prefab managers
 * itself and settles the generation range. OnDestroy lets go of some managers early, while the
 * rest stay until the destructor. Resize and MoveViewport change plain fields only and notify no
 * manager.
 */
#include "map/core/runtime/map_data.h"

#include "map/core/layer/map_layer_lod.h"
#include "map/core/map_module.h"
#include "map/core/model/model_template.h"
#include "map/layers/map_layers.h"
#include "map/view/camera/camera_clamp_in_region.h"
#include "platform/assets/asset.h"
#include "platform/render/material.h"

namespace HRX::Map {

MapData::MapData(const platform::Vector3& viewCenter, float mapWidth, float mapHeight, float borderHeight,
                 std::unique_ptr<MapLODManager> lodManager,
                 std::shared_ptr<MapLocalObstacleManager> localObstacleManager,
                 std::shared_ptr<MapGlobalObstacleManager> globalObstacleManager,
                 std::shared_ptr<MapCameraCollider> cameraCollider,
                 std::shared_ptr<GridRegionSetting> gridRegionSetting, bool isCircleMap, const Version& version,
                 float backExtendedSize, float farClipOffset, bool useTerrainHeight, float groundTileSize,
                 float frontTileSize, const platform::Bounds& mapDataGenerationRange,
                 std::vector<std::string> pluginLayerNames)
    : mViewCenter(viewCenter),
      mIsCircleMap(isCircleMap),
      mUseTerrainHeight(useTerrainHeight),
      mMapWidth(mapWidth),
      mMapHeight(mapHeight),
      mMapBorderHeight(borderHeight),
      mFarClipOffset(farClipOffset),
      mFrontTileSize(frontTileSize),
      mGroundTileSize(groundTileSize),
      mBackExtendedSize(backExtendedSize),
      mLODManager(lodManager ? std::move(lodManager) : std::make_unique<MapLODManager>()),
      mTerrainPrefabManager(std::make_unique<TerrainPrefabManager>(MapModule::useOnly15Prefab())),
      mSplitFogPrefabManager(std::make_unique<TerrainPrefabManager>(true)),
      mLocalObstacleManager(std::move(localObstacleManager)),
      mGlobalObstacleManager(std::move(globalObstacleManager)),
      mCameraCollider(std::move(cameraCollider)),
      mGridRegionSetting(std::move(gridRegionSetting)),
      mPluginLayerNames(std::move(pluginLayerNames)),
      mVersion(version),
      mMapDataGenerationRange(mapDataGenerationRange) {
  const platform::Vector3 size = mapDataGenerationRange.Size();
  // Compares the squared length, so a size shorter than 1e-5 counts as zero without an exact float
  // test.
  if (glm::dot(size, size) < 1e-10f) {
    // No range recorded: data covers the whole map.
    mMapDataGenerationRange.center = {mapWidth / 2, 0, mapHeight / 2};
    // Extents are half sizes: a 1000 by 600 map gets centre and extents (500, 0, 300), which spans
    // 0 to 1000 in x and 0 to 600 in z.
    mMapDataGenerationRange.extents = {mapWidth / 2, 0, mapHeight / 2};
  }
}

// Defaulted here because the header only forward-declares the types held by unique_ptr, and
// deleting them needs their full definitions.
MapData::~MapData() = default;

void MapData::OnDestroy() {
  // Ownership is shared, so the reset alone may not end the manager; the explicit call tears it
  // down now. The pointer is null until set_modelTemplateManager supplies one.
  if (mModelTemplateManager) mModelTemplateManager->OnDestroy();
  mModelTemplateManager.reset();
  mGlobalObstacleManager.reset();
  mLocalObstacleManager.reset();
  mCameraCollider.reset();
}

// Leaves the view centre and the generation range as they were, even a range that the constructor
// derived from the old size.
void MapData::Resize(float width, float height) {
  mMapWidth = width;
  mMapHeight = height;
}

void MapData::MoveViewport(const platform::Vector3& offset) {
  mViewCenter.x += offset.x;
  mViewCenter.z += offset.z;
}

void BigMeshViewer::OnDestroy() {
  // The mesh object marks whether anything is held, so after the resets below a second call
  // returns here.
  if (!mMeshObject) return;
  platform::AssetStore::Release(mMaterial.Get());
  platform::SceneObject::Destroy(mMeshObject.Get());
  mMaterial.Reset();
  mMeshObject.Reset();
}

bool QuadTreeIntersectionTest::IntersectCondition(const platform::Rect& a, const platform::Rect& b) {
  // Rectangles are apart on an axis only if one starts strictly beyond the other's end: x spans 0
  // to 10 and 10 to 20 pass, 0 to 10 and 11 to 20 fail.
  if (a.x > b.xMax() || b.x > a.xMax()) return false;
  if (b.y > a.yMax() || a.y > b.yMax()) return false;
  return true;
}

}  // namespace HRX::Map
