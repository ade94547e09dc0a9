// The obstacle gatherers: the outline polygons of obstacles, and obstacles from the contents of the current map's
// layers. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "map/core/map_core_def.h"
#include "platform/math/math.h"

namespace HRX::Map {

using platform::Vector3;

class IObstacle;
class MeshCfg;
enum class PrefabOutlineType : std::int32_t;
enum LayerTypeMask : std::int32_t;
enum class CheckMapCollisionOperation : std::int32_t;

class ObstacleGatherers {
 public:
  // An obstacle with an offset for its user (map/core/obstacles/obstacle.h).
  class ObstacleProxy;

  // The elements as obstacles, in order.
  template <typename T>
  static std::vector<IObstacle*> ToObstacleList(std::span<T* const> list) {
    std::vector<IObstacle*> obstacles;
    obstacles.reserve(list.size());
    for (T* element : list) obstacles.push_back(element);
    return obstacles;
  }
  template <typename T>
  static std::vector<IObstacle*> ToObstacleList(const std::vector<T*>& list) {
    return ToObstacleList(std::span<T* const>(list));
  }

  // One list of outline points per obstacle, in order; the shrink radius takes no part.
  static std::vector<std::vector<Vector3>> CreatePolygonsFromObstacles(std::span<IObstacle* const> obstacles,
                                                                       PrefabOutlineType type,
                                                                       float borderLineShrinkRadius);
  // The obstacles of the model layer of that name: one proxy per outline of each object's model template, offset by
  // the object's position; empty for an absent layer or one of another class.
  static std::vector<ObstacleProxy> GetModelLayerObstacles(const std::string& name);
  // The obstacles of the railway layer: one proxy per collider outline, offset zero.
  static std::vector<ObstacleProxy> GetRailwayLayerObstacles();
  // The collision layer gives no obstacles.
  static std::vector<ObstacleProxy> GetCollisionLayerObstacles(PrefabOutlineType outlineType,
                                                               CheckMapCollisionOperation operation,
                                                               bool treatSpecialRegionAsObstacle,
                                                               bool ignoreSpecialRegionOfAreaType0);
  // Obstacles and navigation meshes are made by the map editing tool, not at run time: both answer none.
  static std::optional<std::vector<ObstacleProxy>> CreateObstacles(LayerTypeMask typeMask, bool useLayerOffset,
                                                                   PrefabOutlineType type,
                                                                   CheckMapCollisionOperation operation,
                                                                   bool treatSpecialRegionAsObstacle,
                                                                   bool ignoreSpecialRegionsWithAreaType0);
  static std::shared_ptr<MeshCfg> CreateNavMesh(LayerTypeMask typeMask, std::int32_t xTileCount,
                                                std::int32_t yTileCount, PrefabOutlineType type, bool useDelaunay,
                                                NavigationCreateMode createMode, bool treatSpecialRegionAsObstacle,
                                                bool oceanAreaWalkable, float radius = 0, float minimumAngle = 100,
                                                float maximumArea = 180000);
};

}  // namespace HRX::Map
