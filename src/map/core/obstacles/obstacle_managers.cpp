/*
 * Answers whether a circle on the map's ground is blocked, and builds the meshes that show the
 * blocked areas. Both managers test the map's border first and then ask a quad tree for triangles
 * under the circle: the global one has a single tree in map coordinates, while the local one finds
 * the regions near the circle, looks up the shape id of each and shifts the centre into that
 * region's own coordinates. The local manager's viewer keeps idle view objects per shape id, and a
 * shape must have been required once before a view of it can be released.
 */
#include "map/core/obstacles/obstacle_managers.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "map/core/config/map_records.h"
#include "map/core/map_module.h"
#include "map/core/map_resource_mgr.h"
#include "map/core/runtime/map.h"
#include "platform/assets/asset.h"
#include "platform/core/error.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "platform/render/shader.h"

namespace HRX::Map {

namespace {

// Passed to the tree over the whole map and to the small tree of each shape alike.
constexpr std::int32_t kObstacleTreeDepth = 4;
// Indices per submesh of the global view.
constexpr std::size_t kViewChunkIndices = 30000;
constexpr const char* kFallbackShader = "Unlit/Transparent";

// Touching the rim or the border is allowed.
bool LeavesMapF(float cx, float cz, float r, float width, float height, bool circle) {
  // Compares squares, which saves the root. On a circle map 100 wide, a circle of radius 5 may
  // have its centre up to 45 from the middle: x = 95, z = 50 gives 2025 against 2025 and stays, x
  // = 96 gives 2116 and leaves.
  if (circle) {
    const float a = width / 2;
    const float b = height / 2;
    return (cx - a) * (cx - a) + (cz - b) * (cz - b) > (a - r) * (a - r);
  }
  return cx < r || cx > width - r || cz < r || cz > height - r;
}

// Moves the shape's lowest x and z to (0, 0) and keeps world units as texture units: x from 10 to
// 14 becomes u from 0 to 4. The two minima may come from different vertices. An empty list gives
// an empty result.
std::vector<Vector2> GroundUVs(const std::vector<Vector3>& vertices) {
  float minX = std::numeric_limits<float>::max();
  float minZ = std::numeric_limits<float>::max();
  for (const Vector3& v : vertices) {
    minX = std::min(minX, v.x);
    minZ = std::min(minZ, v.z);
  }
  std::vector<Vector2> uvs;
  uvs.reserve(vertices.size());
  for (const Vector3& v : vertices) uvs.emplace_back(v.x - minX, v.z - minZ);
  return uvs;
}

}  // namespace

// ---- MapGlobalObstacleManager ----

MapGlobalObstacleManager::MapGlobalObstacleManager(float mapWidth, float mapHeight, bool isCircleMap,
                                                   std::string obstacleMaterialPath,
                                                   std::vector<Vector3> obstacleVertices,
                                                   std::vector<std::int32_t> obstacleIndices,
                                                   std::optional<std::vector<std::uint8_t>> gridObstacles,
                                                   float gridSize, platform::Transform* viewParent)
    : mMapWidth(mapWidth),
      mMapHeight(mapHeight),
      mIsCircleMap(isCircleMap),
      mObstacleViewMaterialPath(std::move(obstacleMaterialPath)) {
  // Set before the early return below, so a map with a cell grid but no obstacle mesh still gets
  // its grid.
  InitGridObstacles(std::move(gridObstacles), gridSize);
  if (obstacleVertices.empty()) return;
  // Read before the list is moved from on the way into the shared pointer.
  const auto indexCount = static_cast<std::int32_t>(obstacleIndices.size());
  auto vertices = std::make_shared<const std::vector<Vector3>>(std::move(obstacleVertices));
  auto indices = std::make_shared<const std::vector<std::int32_t>>(std::move(obstacleIndices));
  mQuadTree = std::make_unique<TriangleQuadTree>();
  // The index range is given by its first and last position, hence the minus one: 6 indices give 0
  // to 5. Triangles are in map coordinates, so the tree's box is the whole map.
  mQuadTree->Create({0, 0}, {mapWidth, mapHeight}, vertices, indices, 0, indexCount - 1, kObstacleTreeDepth, false);
  CreateObstacleView(*vertices, *indices, viewParent);
}

void MapGlobalObstacleManager::CreateObstacleView(const std::vector<Vector3>& vertices,
                                                  const std::vector<std::int32_t>& indices,
                                                  platform::Transform* parent) {
  platform::SceneObject* obj = mObstacleObject.Get();
  // The object is made once and starts hidden; only IsGlobalObstaclesVisible shows it. A later
  // call reuses it and replaces the mesh alone.
  if (!obj) {
    obj = &platform::SceneObject::Create("Global Obstacle View", parent);
    obj->SetActive(false);
    obj->AddComponent<platform::MeshRenderer>();
    mObstacleObject = obj;
  }
  auto* renderer = obj->GetComponent<platform::MeshRenderer>();
  // The renderer holds the only reference kept here to the former mesh, so it is released before
  // the pointer is overwritten.
  if (renderer->mesh) platform::AssetStore::Release(renderer->mesh.Get());
  platform::Mesh& mesh = platform::Mesh::Create("Global Obstacle View");
  mesh.SetVertices(vertices);
  // An empty index list still makes one, empty, submesh.
  const std::size_t chunks = std::max<std::size_t>(1, (indices.size() + kViewChunkIndices - 1) / kViewChunkIndices);
  // The count rounds up: 60001 indices make 3 submeshes of 30000, 30000 and 1. The chunk size is a
  // multiple of 3, so no triangle is split between two submeshes.
  mesh.SetSubMeshCount(static_cast<int>(chunks));
  for (std::size_t chunk = 0; chunk < chunks; ++chunk) {
    const std::size_t first = chunk * kViewChunkIndices;
    const std::size_t last = std::min(indices.size(), first + kViewChunkIndices);
    std::vector<std::uint32_t> triangles;
    triangles.reserve(last - first);
    for (std::size_t i = first; i < last; ++i) triangles.push_back(static_cast<std::uint32_t>(indices[i]));
    mesh.SetTriangles(std::move(triangles), static_cast<int>(chunk));
  }
  mesh.SetUvs(GroundUVs(vertices));
  renderer->mesh = &mesh;

  // The map's own material path wins, then the module's default. If neither is set the path stays
  // empty and nothing is loaded.
  const std::string path =
      mObstacleViewMaterialPath.empty() ? MapModule::defaultObstacleMaterial().value_or("") : mObstacleViewMaterialPath;
  platform::Material* material =
      path.empty() ? nullptr : dynamic_cast<platform::Material*>(MapModuleResourceMgr::LoadMaterial(path));
  // Reached without a path, after a failed load, and when the asset is not a material.
  if (!material) {
    // Made at most once and kept in the handle, because OnDestroy must release it. A loaded
    // material is only assigned to the renderer and is not released by this class.
    if (!mObstacleMaterial) {
      if (platform::Shader* shader = platform::Shader::Find(kFallbackShader)) {
        mObstacleMaterial = &platform::Material::Create(*shader, "Global Obstacle View");
      }
    }
    material = mObstacleMaterial.Get();
  }
  // The renderer's one material draws every submesh.
  if (material) renderer->material = material;
}

void MapGlobalObstacleManager::IsGlobalObstaclesVisible(bool visible) {
  if (platform::SceneObject* obj = mObstacleObject.Get()) obj->SetActive(visible);
}

std::unique_ptr<MapGlobalObstacleManager> MapGlobalObstacleManager::FromRecord(
    const config::MapGlobalObstacleManager& record, float mapWidth, float mapHeight, bool isCircleMap,
    platform::Transform* viewParent) {
  // The record's lists are copied into the constructor's parameters, so the manager does not
  // depend on the record afterwards.
  return std::make_unique<MapGlobalObstacleManager>(mapWidth, mapHeight, isCircleMap, record.obstacleMaterialPath,
                                                    record.obstacleVertices, record.obstacleIndices,
                                                    record.gridObstacles, record.gridSize, viewParent);
}

void MapGlobalObstacleManager::InitGridObstacles(std::optional<std::vector<std::uint8_t>> gridObstacles,
                                                 float gridSize) {
  mGridSize = gridSize;
  // An empty list counts as no grid, so HasGrid stays false for a manager that had none.
  if (gridObstacles && !gridObstacles->empty()) mObstacleGrids = std::move(gridObstacles);
}

bool MapGlobalObstacleManager::IsIntersectedWithObstacles(float centerX, float centerZ, float radius) const {
  // The same border rule as LeavesMapF, with the circle case worked out in double. A circle that
  // just touches the border is not blocked by it.
  if (mIsCircleMap) {
    const double a = mMapWidth / 2.0;
    const double b = mMapHeight / 2.0;
    const double dx = centerX - a;
    const double dz = centerZ - b;
    if (dx * dx + dz * dz > (a - radius) * (a - radius)) return true;
  } else if (centerX < radius || centerX > mMapWidth - radius || centerZ < radius || centerZ > mMapHeight - radius) {
    return true;
  }
  // Without an obstacle mesh there is no tree, and the border alone decides.
  return mQuadTree && mQuadTree->IsTriangleIntersectedWithCircle(centerX, centerZ, radius);
}

bool MapGlobalObstacleManager::IsCollidedWithObstacle(std::int32_t gx, std::int32_t gy) const {
  // The negated comparison also turns away a grid size that is not a number, which would spoil the
  // division below.
  if (!mObstacleGrids || !(mGridSize > 0) || gx < 0 || gy < 0) return false;
  // Rounded up, so a partly covered last column counts: width 95 with cells of 10 gives 10
  // columns. The grid data must be packed with the same count.
  const auto columns = static_cast<std::int64_t>(std::ceil(mMapWidth / mGridSize));
  // Without this, column 10 of row 0 in a grid of 10 columns would read the bit of column 0 in row
  // 1.
  if (gx >= columns) return false;
  // With 10 columns, cell (3, 2) is bit 23, which is bit 7 of byte 2. The 64-bit product cannot
  // overflow for large cell numbers. Rows have no limit of their own; the byte check below stops
  // those past the data.
  const std::int64_t i = static_cast<std::int64_t>(gy) * columns + gx;
  const std::int64_t byte = i / 8;
  if (byte >= static_cast<std::int64_t>(mObstacleGrids->size())) return false;
  return ((*mObstacleGrids)[static_cast<std::size_t>(byte)] >> (i % 8) & 1) != 0;
}

// Also run by the destructor, so it may run twice; the cleared handles make the second run do
// nothing. The border sizes and the cell grid stay.
void MapGlobalObstacleManager::OnDestroy() {
  if (platform::Material* material = mObstacleMaterial.Get()) {
    // Released assets are gone for every handle at once, which an editor map that goes on editing relies on; their
    // memory goes at the frame's end.
    platform::AssetStore::Release(material);
  }
  mObstacleMaterial = nullptr;
  mQuadTree.reset();
  if (platform::SceneObject* obj = mObstacleObject.Get()) {
    // The mesh is reached through the renderer, so it has to be released before the object goes.
    if (auto* renderer = obj->GetComponent<platform::MeshRenderer>(); renderer && renderer->mesh) {
      platform::AssetStore::Release(renderer->mesh.Get());
    }
    platform::SceneObject::Destroy(obj);
  }
  mObstacleObject = nullptr;
}

// ---- MapLocalObstacleTileData ----

MapLocalObstacleTileData::MapLocalObstacleTileData(std::vector<Vector3> vertices, std::vector<std::int32_t> indices,
                                                   PrefabOutlineType outlineType, float tileSize)
    : mVertices(std::move(vertices)),
      mTriangleIndices(std::move(indices)),
      mOutlineType(outlineType),
      mTileSize(tileSize) {
  // Runs once the members are in place, since it reads mVertices and not the moved-from parameter.
  CalculateUVs();
}

void MapLocalObstacleTileData::CalculateUVs() { mUVs = GroundUVs(mVertices); }

// ---- MapLocalObstacleViewer ----

MapLocalObstacleViewer::MapLocalObstacleViewer(std::string materialPath)
    : mObstacleMaterialPath(materialPath.empty() ? std::string(kDefaultMaterialPath) : std::move(materialPath)) {}

platform::SceneObject* MapLocalObstacleViewer::Require(std::int32_t modelTemplateID,
                                                       const MapLocalObstacleTileData& tileData) {
  // Creates the pool on the first request, even though a new view does not enter it. That entry is
  // what later lets Release accept the id.
  auto& pool = mPoolObjects[modelTemplateID];
  while (!pool.empty()) {
    platform::SceneObject* idle = pool.back().Get();
    pool.pop_back();
    // A handle whose object was destroyed elsewhere gives null and is dropped, and the search goes
    // on. A view that came back through ReleaseObstacleView is still inactive and without a
    // parent, so the borrower has to show and place it.
    if (idle) return idle;
  }
  return CreateObstacleView(tileData);
}

void MapLocalObstacleViewer::Release(std::int32_t modelTemplateID, platform::SceneObject* gameObject) {
  const auto pool = mPoolObjects.find(modelTemplateID);
  if (pool == mPoolObjects.end()) {
    throw platform::MissingKey("no obstacle view of shape " + std::to_string(modelTemplateID) + " was required");
  }
  // The pool is keyed by the id alone, so a view must come back once and under the id it was
  // required with; otherwise a later Require would hand out the wrong shape.
  pool->second.emplace_back(gameObject);
}

std::size_t MapLocalObstacleViewer::IdleCount(std::int32_t modelTemplateID) const {
  const auto it = mPoolObjects.find(modelTemplateID);
  // Uses find, so asking does not create a pool and HasPool keeps its answer. Handles whose object
  // is gone are counted until Require drops them.
  return it == mPoolObjects.end() ? 0 : it->second.size();
}

// Reaches only the views lying in the pools; a view still on loan must be released first to be
// destroyed here. Clearing the pools also forgets the ids, so Release refuses them until they are
// required again.
void MapLocalObstacleViewer::OnDestroy() {
  for (auto& [id, pool] : mPoolObjects) {
    for (auto& handle : pool) {
      platform::SceneObject* obj = handle.Get();
      if (!obj) continue;
      if (auto* renderer = obj->GetComponent<platform::MeshRenderer>(); renderer && renderer->mesh) {
        platform::AssetStore::Release(renderer->mesh.Get());
      }
      platform::SceneObject::Destroy(obj);
    }
  }
  mPoolObjects.clear();
}

platform::SceneObject* MapLocalObstacleViewer::CreateObstacleView(const MapLocalObstacleTileData& tileData) {
  platform::SceneObject& obj = platform::SceneObject::Create("Obstacle View");
  auto& renderer = obj.AddComponent<platform::MeshRenderer>();
  // If the load gives no material, the view is still built and the renderer's material is left
  // unset.
  if (auto* material = dynamic_cast<platform::Material*>(MapModuleResourceMgr::LoadMaterial(mObstacleMaterialPath))) {
    renderer.material = material;
  }
  // Each view gets a mesh of its own, which is why OnDestroy can release the mesh of each pooled
  // view without touching another's.
  platform::Mesh& mesh = platform::Mesh::Create("Obstacle View");
  mesh.SetVertices(tileData.vertices());
  mesh.SetUvs(tileData.uvs());
  std::vector<std::uint32_t> triangles;
  triangles.reserve(tileData.triangles().size());
  for (const std::int32_t i : tileData.triangles()) triangles.push_back(static_cast<std::uint32_t>(i));
  mesh.SetTriangles(std::move(triangles));
  // The shape's data stays with its tile data; the view needs only the GPU copy.
  mesh.UploadMeshData(true);
  renderer.mesh = &mesh;
  return &obj;
}

// ---- MapLocalObstacleManager ----

MapLocalObstacleManager::MapLocalObstacleManager(float mapWidth, float mapHeight, float regionWidth, float regionHeight,
                                                 std::vector<std::int32_t> tiles, const Shapes& prefabObstacles,
                                                 const std::string&, bool circleMap)
    : mObstacleViewer(MapModule::defaultObstacleMaterial().value_or("")),
      mRegionWidth(regionWidth),
      mRegionHeight(regionHeight),
      mMapWidth(mapWidth),
      mMapHeight(mapHeight),
      mIsCircleMap(circleMap) {
  // Without a valid region size the counts stay 0, which avoids dividing by zero. Otherwise they
  // round up: a map 100 wide with regions of 30 has 4 columns, the last reaching past the edge.
  if (regionWidth > 0 && regionHeight > 0) {
    mHorizontalRegionCount = static_cast<std::int32_t>(std::ceil(mapWidth / regionWidth));
    mVerticalRegionCount = static_cast<std::int32_t>(std::ceil(mapHeight / regionHeight));
  }
  mTiles = std::move(tiles);  // the file always holds the list, if empty
  if (!mTiles || prefabObstacles.empty()) return;
  // Keeps only the shapes that some region names, each once however many regions share it. An id
  // without a shape in the file is passed over and blocks nothing.
  for (const std::int32_t id : *mTiles) {
    if (!IsObstacleShapeID(id) || mPrefabTileDatas.contains(id)) continue;
    const auto shape = prefabObstacles.find(id);
    if (shape == prefabObstacles.end()) continue;
    mPrefabTileDatas.emplace(id, MapLocalObstacleTileData(shape->second.first, shape->second.second,
                                                          PrefabOutlineType::ObjectPlacementObstacle, regionWidth));
  }
  // Must follow the loop, as it builds one tree for each shape stored by then.
  CreateQuadTrees();
}

std::unique_ptr<MapLocalObstacleManager> MapLocalObstacleManager::FromRecord(
    const config::MapLocalObstacleManager& record, float mapWidth, float mapHeight, bool circleMap) {
  Shapes shapes;
  // If two records carry the same id, the later one replaces the earlier.
  for (const auto& obstacle : record.obstacles) shapes[obstacle.id] = {obstacle.vertices, obstacle.triangleIndices};
  return std::make_unique<MapLocalObstacleManager>(mapWidth, mapHeight, record.regionWidth, record.regionHeight,
                                                   record.tiles, shapes, record.obstacleMaterialPath, circleMap);
}

void MapLocalObstacleManager::CreateQuadTrees() {
  for (const auto& [id, data] : mPrefabTileDatas) {
    TriangleQuadTree tree;
    // The box is one region, starting at (0, 0), because shapes are in region-local coordinates.
    // One tree therefore serves all regions with that shape. It works on its own shared copies of
    // the lists.
    tree.Create({0, 0}, {mRegionWidth, mRegionHeight}, std::make_shared<const std::vector<Vector3>>(data.vertices()),
                std::make_shared<const std::vector<std::int32_t>>(data.triangles()), 0,
                static_cast<std::int32_t>(data.triangles().size()) - 1, kObstacleTreeDepth, false);
    mQuadTrees.emplace(id, std::move(tree));
  }
}

bool MapLocalObstacleManager::IsInsideRegion(float centerX, float centerZ, float radius,
                                             const Vector2Int& region) const {
  const float regionCenterX = (static_cast<float>(region.x) + 0.5f) * mRegionWidth;
  const float regionCenterZ = (static_cast<float>(region.y) + 0.5f) * mRegionHeight;
  // True when the whole circle lies in the region, touching its edge included. In a region of 10
  // by 10 a radius of 2 lets the centre be 3 from the middle on each axis. A radius above 5 makes
  // the limit negative, so the answer is false.
  return std::abs(centerX - regionCenterX) <= mRegionWidth / 2 - radius &&
         std::abs(centerZ - regionCenterZ) <= mRegionHeight / 2 - radius;
}

void MapLocalObstacleManager::GetIntersectedRegions(float centerX, float centerZ, float radius,
                                                    std::vector<Vector2Int>& regions) const {
  // Rounds down rather than towards zero, so a position just below 0 falls in region -1 and not in
  // region 0.
  const Vector2Int own(static_cast<int>(std::floor(centerX / mRegionWidth)),
                       static_cast<int>(std::floor(centerZ / mRegionHeight)));
  // The centre's region goes first and is tested first. The list is only appended to, so the
  // caller must pass it empty.
  regions.push_back(own);
  if (IsInsideRegion(centerX, centerZ, radius, own)) return;
  // Takes the regions under the square around the circle. With regions of 10, centre (9, 5) and
  // radius 2, x runs from 7 to 11 and region (1, 0) is added to (0, 0). A corner region the circle
  // misses may be included; the triangle test settles that. Regions outside the map are sorted out
  // by the caller of the trees.
  const int x0 = static_cast<int>(std::floor((centerX - radius) / mRegionWidth));
  const int x1 = static_cast<int>(std::floor((centerX + radius) / mRegionWidth));
  const int z0 = static_cast<int>(std::floor((centerZ - radius) / mRegionHeight));
  const int z1 = static_cast<int>(std::floor((centerZ + radius) / mRegionHeight));
  for (int z = z0; z <= z1; ++z) {
    for (int x = x0; x <= x1; ++x) {
      if (x != own.x || z != own.y) regions.emplace_back(x, z);
    }
  }
}

bool MapLocalObstacleManager::IsIntersectedWithRegionObstacles(float centerX, float centerZ, float radius,
                                                               const std::vector<Vector2Int>& regions) const {
  for (const Vector2Int& region : regions) {
    // A column past the map's edge would name the first region of the next row.
    if (region.x < 0 || region.x >= mHorizontalRegionCount || region.y < 0) continue;
    // Row-major index in 64 bits, so a far row cannot overflow. Rows past the end are caught by
    // the list's size, which also covers a list shorter than the map.
    const std::int64_t index = static_cast<std::int64_t>(region.y) * mHorizontalRegionCount + region.x;
    if (index >= static_cast<std::int64_t>(mTiles->size())) continue;
    const std::int32_t id = (*mTiles)[static_cast<std::size_t>(index)];
    if (!IsObstacleShapeID(id)) continue;
    const auto tree = mQuadTrees.find(id);
    if (tree == mQuadTrees.end()) continue;
    // Shifts the centre into the region's coordinates: with regions 10 wide, x = 25 in column 2
    // becomes 5. The radius is unchanged, as shapes are not scaled.
    if (tree->second.IsTriangleIntersectedWithCircle(centerX - mRegionWidth * static_cast<float>(region.x),
                                                     centerZ - mRegionHeight * static_cast<float>(region.y), radius)) {
      return true;
    }
  }
  return false;
}

bool MapLocalObstacleManager::IsIntersectedWithObstacles(float centerX, float centerZ, float radius, bool multithread) {
  if (!mTiles) return false;
  if (LeavesMapF(centerX, centerZ, radius, mMapWidth, mMapHeight, mIsCircleMap)) return true;
  // The region search divides by these sizes, so it must not be reached without them. The border
  // has been tested by then and still counts.
  if (!(mRegionWidth > 0) || !(mRegionHeight > 0)) return false;
  // Worker threads get a list of their own, because the member list would be changed by several
  // calls at once. The main thread reuses the member list and its memory, and
  // lastIntersectedRegions shows what it gathered.
  if (multithread) {
    std::vector<Vector2Int> regions;
    GetIntersectedRegions(centerX, centerZ, radius, regions);
    return IsIntersectedWithRegionObstacles(centerX, centerZ, radius, regions);
  }
  mIntersectedRegions.clear();
  GetIntersectedRegions(centerX, centerZ, radius, mIntersectedRegions);
  return IsIntersectedWithRegionObstacles(centerX, centerZ, radius, mIntersectedRegions);
}

platform::SceneObject* MapLocalObstacleManager::RequireObstacleView(std::int32_t modelTemplateID) {
  const auto data = mPrefabTileDatas.find(modelTemplateID);
  // Null for an id that no region uses, even if the map file holds its shape, since only used
  // shapes were stored.
  if (data == mPrefabTileDatas.end()) return nullptr;
  return mObstacleViewer.Require(modelTemplateID, data->second);
}

void MapLocalObstacleManager::ReleaseObstacleView(std::int32_t modelTemplateID, platform::SceneObject* gameObject) {
  if (!gameObject) return;
  // Refused before the object is touched: a view of a shape never required stays with its caller.
  if (!mObstacleViewer.HasPool(modelTemplateID)) {
    throw platform::MissingKey("no obstacle view of shape " + std::to_string(modelTemplateID) + " was required");
  }
  // Hidden and detached before it enters the pool, so an idle view is neither shown nor tied to
  // its last borrower's object.
  gameObject->SetActive(false);
  gameObject->Transform().SetParent(nullptr, false);
  mObstacleViewer.Release(modelTemplateID, gameObject);
}

void MapLocalObstacleManager::OnDestroy() {
  // The tile list stays, but no id finds a tree any more, so a later test reports only circles
  // that leave the map. The destructor runs this again on the emptied containers.
  mQuadTrees.clear();
  mPrefabTileDatas.clear();
  mObstacleViewer.OnDestroy();
}

}  // namespace HRX::Map
