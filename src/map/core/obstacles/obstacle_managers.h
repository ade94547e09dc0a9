// The two placement tests of a loaded map. The global manager keeps one obstacle mesh over the whole map in a quad
// tree, and a bit grid of blocked cells; the local manager cuts the map into equal regions, each naming a small
// obstacle shape in region-local coordinates, and lends pooled view objects of a shape to the tile layer that shows
// them. Both also refuse circles that leave the map (a disc on a circle map).
//
// Built and destroyed on the main thread with the map. Afterwards the shapes, trees and grid are only read: the
// global test and the local test with `multithread` keep no shared state and may run on worker threads.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "map/core/obstacles/obstacle.h"
#include "map/core/spatial/triangle_quad_tree.h"
#include "platform/scene/scene_object.h"

namespace platform {
class Material;
class Mesh;
}  // namespace platform

namespace HRX::Map {

using platform::Vector2;
using platform::Vector2Int;

namespace config {
struct MapGlobalObstacleManager;
struct MapLocalObstacleManager;
class VellornData;
}  // namespace config

class GridRegionSetting;
class MapCameraCollider;

class MapGlobalObstacleManager {
 public:
  // Without vertices there is no obstacle mesh; indices outside the vertices raise FormatError. With vertices the
  // debug view is built, inactive, under `viewParent` (the map's root).
  MapGlobalObstacleManager(float mapWidth, float mapHeight, bool isCircleMap, std::string obstacleMaterialPath,
                           std::vector<Vector3> obstacleVertices, std::vector<std::int32_t> obstacleIndices,
                           std::optional<std::vector<std::uint8_t>> gridObstacles, float gridSize,
                           platform::Transform* viewParent = nullptr);
  MapGlobalObstacleManager(const MapGlobalObstacleManager&) = delete;
  MapGlobalObstacleManager& operator=(const MapGlobalObstacleManager&) = delete;
  // Destroys the view with the manager.
  ~MapGlobalObstacleManager() { OnDestroy(); }

  // From the map file's record, as the map builds it while loading.
  static std::unique_ptr<MapGlobalObstacleManager> FromRecord(const config::MapGlobalObstacleManager& record,
                                                              float mapWidth, float mapHeight, bool isCircleMap,
                                                              platform::Transform* viewParent);

  void InitGridObstacles(std::optional<std::vector<std::uint8_t>> gridObstacles, float gridSize);
  // Blocked when the circle leaves the map or touches an obstacle triangle.
  bool IsIntersectedWithObstacles(float centerX, float centerZ, float radius) const;
  // Bit (i mod 8) of byte (i div 8), i = gy * columns + gx. False without a grid and for a cell outside it.
  bool IsCollidedWithObstacle(std::int32_t gx, std::int32_t gy) const;
  float gridSize() const { return mGridSize; }
  bool HasGrid() const { return mObstacleGrids.has_value(); }
  // Shows or hides the debug view, when there is one.
  void IsGlobalObstaclesVisible(bool visible);
  platform::SceneObject* obstacleView() const { return mObstacleObject.Get(); }

  void OnDestroy();

 private:
  void CreateObstacleView(const std::vector<Vector3>& vertices, const std::vector<std::int32_t>& indices,
                          platform::Transform* parent);

  std::unique_ptr<TriangleQuadTree> mQuadTree;
  platform::Handle<platform::SceneObject> mObstacleObject;
  platform::Handle<platform::Material> mObstacleMaterial;  // the fallback, made here
  float mMapWidth = 0;
  float mMapHeight = 0;
  bool mIsCircleMap = false;
  std::string mObstacleViewMaterialPath;
  float mGridSize = 0;
  std::optional<std::vector<std::uint8_t>> mObstacleGrids;
};

// One obstacle shape: a small triangle mesh in region-local coordinates.
class MapLocalObstacleTileData {
 public:
  MapLocalObstacleTileData(std::vector<Vector3> vertices, std::vector<std::int32_t> indices,
                           PrefabOutlineType outlineType, float tileSize);

  const std::vector<Vector3>& vertices() const { return mVertices; }
  const std::vector<std::int32_t>& triangles() const { return mTriangleIndices; }
  // (x - minimum x, z - minimum z) over the shape's vertices, in world units.
  const std::vector<Vector2>& uvs() const { return mUVs; }
  PrefabOutlineType outlineType() const { return mOutlineType; }
  float tileSize() const { return mTileSize; }
  void OnDestroy() {}

 private:
  void CalculateUVs();

  std::vector<Vector3> mVertices;
  std::vector<std::int32_t> mTriangleIndices;
  PrefabOutlineType mOutlineType;
  float mTileSize = 0;
  std::vector<Vector2> mUVs;
};

// Pools of view objects per shape id.
class MapLocalObstacleViewer {
 public:
  static constexpr const char* kDefaultMaterialPath =
      "Assets/Framework/Script/Map/MapModuleRes/RuntimeRes/obstacle/obstacle_material.mat";

  explicit MapLocalObstacleViewer(std::string materialPath);

  // An idle view of that shape, or a new one built from the tile data (active and unparented).
  platform::SceneObject* Require(std::int32_t modelTemplateID, const MapLocalObstacleTileData& tileData);
  // The id must have been required before; MissingKey otherwise.
  void Release(std::int32_t modelTemplateID, platform::SceneObject* gameObject);
  bool HasPool(std::int32_t modelTemplateID) const { return mPoolObjects.contains(modelTemplateID); }
  void OnDestroy();

  const std::string& materialPath() const { return mObstacleMaterialPath; }
  std::size_t IdleCount(std::int32_t modelTemplateID) const;

 private:
  platform::SceneObject* CreateObstacleView(const MapLocalObstacleTileData& tileData);

  std::map<std::int32_t, std::vector<platform::Handle<platform::SceneObject>>> mPoolObjects;
  std::string mObstacleMaterialPath;
};

class MapLocalObstacleManager {
 public:
  using Shapes = std::map<std::int32_t, std::pair<std::vector<Vector3>, std::vector<std::int32_t>>>;

  // `tiles` holds one shape id per region, row-major; 0 or less for none. A region naming a shape that
  // `prefabObstacles` lacks has no obstacle. The viewer takes the module's default obstacle material;
  // obstacleMaterialPath takes no part.
  MapLocalObstacleManager(float mapWidth, float mapHeight, float regionWidth, float regionHeight,
                          std::vector<std::int32_t> tiles, const Shapes& prefabObstacles,
                          const std::string& obstacleMaterialPath, bool circleMap);
  MapLocalObstacleManager(const MapLocalObstacleManager&) = delete;
  MapLocalObstacleManager& operator=(const MapLocalObstacleManager&) = delete;
  // Destroys the pooled views with the manager.
  ~MapLocalObstacleManager() { OnDestroy(); }

  // From the map file's record: its shapes by id.
  static std::unique_ptr<MapLocalObstacleManager> FromRecord(const config::MapLocalObstacleManager& record,
                                                             float mapWidth, float mapHeight, bool circleMap);

  // `multithread` false uses the manager's scratch list: main thread only.
  bool IsIntersectedWithObstacles(float centerX, float centerZ, float radius, bool multithread);
  platform::SceneObject* RequireObstacleView(std::int32_t modelTemplateID);
  void ReleaseObstacleView(std::int32_t modelTemplateID, platform::SceneObject* gameObject);
  void OnDestroy();

  std::int32_t horizontalRegionCount() const { return mHorizontalRegionCount; }
  std::int32_t verticalRegionCount() const { return mVerticalRegionCount; }
  // The regions the last single-threaded test gathered.
  const std::vector<Vector2Int>& lastIntersectedRegions() const { return mIntersectedRegions; }

 private:
  void CreateQuadTrees();
  void GetIntersectedRegions(float centerX, float centerZ, float radius, std::vector<Vector2Int>& regions) const;
  bool IsInsideRegion(float centerX, float centerZ, float radius, const Vector2Int& region) const;
  bool IsIntersectedWithRegionObstacles(float centerX, float centerZ, float radius,
                                        const std::vector<Vector2Int>& regions) const;

  std::optional<std::vector<std::int32_t>> mTiles;
  std::map<std::int32_t, MapLocalObstacleTileData> mPrefabTileDatas;
  std::map<std::int32_t, TriangleQuadTree> mQuadTrees;
  MapLocalObstacleViewer mObstacleViewer;
  float mRegionWidth = 0;
  float mRegionHeight = 0;
  float mMapWidth = 0;
  float mMapHeight = 0;
  std::int32_t mHorizontalRegionCount = 0;
  std::int32_t mVerticalRegionCount = 0;
  bool mIsCircleMap = false;
  std::vector<Vector2Int> mIntersectedRegions;
};

// The obstacle and region parts of a map, built from its data file while it loads.
struct MapObstacleParts {
  std::shared_ptr<MapLocalObstacleManager> local;
  std::shared_ptr<MapGlobalObstacleManager> global;
  std::shared_ptr<GridRegionSetting> gridRegions;  // none when the file has no grid regions
  std::shared_ptr<MapCameraCollider> camera;       // none when the camera-collider record has no vertices
};
// The global obstacle view goes under `viewParent`.
MapObstacleParts CreateObstacleParts(const config::VellornData& data, platform::Transform* viewParent);

}  // namespace HRX::Map
