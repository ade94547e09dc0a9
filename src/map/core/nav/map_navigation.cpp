// The map's obstacle, region and navigation queries: the parts of the map built from its obstacle and grid-region
// sections, and the forwarding to the navigation manager.
#include <memory>

#include "map/core/config/map_records.h"
#include "map/core/config/vellorn_data.h"
#include "map/core/map_core_def.h"
#include "map/core/nav/navigation_manager.h"
#include "map/core/obstacles/map_camera_collider.h"
#include "map/core/obstacles/obstacle_managers.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_data.h"
#include "map/core/spatial/grid_region_setting.h"

namespace HRX::Map {

// Builds the obstacle-related parts from one loaded record. The local and global managers both
// take the map's width, height and circle flag, so their shapes agree. gridRegions and camera stay
// null when the data has no such section, and users of the parts must test for that.
MapObstacleParts CreateObstacleParts(const config::VellornData& data, platform::Transform* viewParent) {
  const config::MapData& record = data.map;
  MapObstacleParts parts;
  parts.local =
      MapLocalObstacleManager::FromRecord(data.localObstacleManager, record.width, record.height, record.isCircle);
  parts.global = MapGlobalObstacleManager::FromRecord(data.globalObstacleManager, record.width, record.height,
                                                      record.isCircle, viewParent);
  if (data.gridRegionSetting) parts.gridRegions = std::make_shared<GridRegionSetting>(*data.gridRegionSetting);
  // Absent and empty vertex lists are treated alike: no collider is made. Missing indices become
  // an empty list instead of preventing the collider.
  if (const auto& collider = data.cameraCollider; collider.vertices && !collider.vertices->empty()) {
    parts.camera = std::make_shared<MapCameraCollider>(*collider.vertices,
                                                       collider.indices.value_or(std::vector<std::int32_t>{}));
  }
  return parts;
}

// None of the navigation calls below passes on which map they came from, so the state they act on
// belongs to the manager and not to this object.
void Map::StartInitNavigation(const std::string& navDataPath) {
  NavigationManager::StartInitNavigation(navDataPath, mapWidth(), mapHeight());
}

void Map::WaitInitNavigation() { NavigationManager::WaitInitNavigation(); }

void Map::UninitNavigation() { NavigationManager::UninitNavigation(); }

// The manager searches in coordinates relative to the map's origin, so both ends are shifted first
// and the origin is handed over as well. With the origin at (100, 0, 50), a start of (130, 0, 70)
// goes in as (30, 0, 20).
void Map::FindPath(const platform::Vector3& start, const platform::Vector3& end, std::vector<platform::Vector3>& path) {
  NavigationManager::FindPath(start - origin(), end - origin(), path, origin());
}

void Map::SetRegionState(std::int32_t regionID, bool enable) { NavigationManager::SetRegionState(regionID, enable); }

bool Map::GetRegionState(std::int32_t regionID) { return NavigationManager::GetRegionState(regionID); }

std::int32_t Map::GetNavMeshRegionID(const platform::Vector3& pos) {
  return NavigationManager::GetNavMeshRegionID(pos);
}

std::optional<std::vector<std::int32_t>> Map::GetNavMeshRegionIDs(const platform::Vector3& center, float radius) {
  return NavigationManager::GetNavMeshRegionIDs(center, radius);
}

void Map::ShowNavMeshRegions(bool show) { NavigationManager::ShowNavMeshRegions(show); }

// Asks the grid-region section, not the navigation mesh; 0 is the answer when there is no map data
// or no such section.
std::int32_t Map::GetRegionID(const platform::Vector3& pos) const {
  const GridRegionSetting* grid = mData ? mData->gridRegionSetting().get() : nullptr;
  return grid ? grid->GetRegionID(pos) : 0;
}

// Without a grid the output list is left as the caller passed it, old entries included.
void Map::GetIntersectedRegions(const platform::Vector3& center, float radius,
                                std::vector<std::int32_t>& intersectedRegions) const {
  if (const GridRegionSetting* grid = mData ? mData->gridRegionSetting().get() : nullptr) {
    grid->GetIntersectedRegions(center, radius, intersectedRegions);
  }
}

// The local manager is asked first and a hit there ends the query. The multithread flag reaches
// only the local manager. Without map data nothing intersects.
bool Map::IsIntersectedWithObstacles(float centerX, float centerZ, float radius, bool multithread) const {
  if (!mData) return false;
  if (const auto& local = mData->localObstacleManager();
      local && local->IsIntersectedWithObstacles(centerX, centerZ, radius, multithread)) {
    return true;
  }
  const auto& global = mData->globalObstacleManager();
  return global && global->IsIntersectedWithObstacles(centerX, centerZ, radius);
}

// Looks at the global obstacles alone, so a cell covered only by a local obstacle is not reported
// here.
bool Map::IsObstacleGrid(std::int32_t x, std::int32_t y) const {
  const auto* global = mData ? mData->globalObstacleManager().get() : nullptr;
  return global && global->IsCollidedWithObstacle(x, y);
}

}  // namespace HRX::Map
