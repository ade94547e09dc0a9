// Blocked ground as the map's placement test sees it: the obstacle interface of outline polygons and its proxy.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "map/core/obstacles/obstacle_gatherers.h"
#include "platform/math/math.h"

namespace platform {
class SceneObject;
}  // namespace platform

namespace HRX::Map {

// The kind of outline polygon an obstacle offers.
enum class PrefabOutlineType : std::int32_t {
  NavMeshObstacle = 0,
  ObjectPlacementObstacle = 1,
};

// The layers an obstacle or navigation mesh gathering takes its outlines from; flags.
enum LayerTypeMask : std::int32_t {
  kNoneLayer = 0,
  kAllLayers = -1,
  kModelLayer = 1,
  kGridModelLayer = 2,
  kRailwayLayer = 4,
  kCollisionLayer = 8,
  kComplexGridModelLayer = 16,
};

// What a gathering of the map's collision outlines serves.
enum class CheckMapCollisionOperation : std::int32_t {
  kCalculateValidArea = 0,
  kCreateNPCSpawnPoints = 1,
  kGenerateRuinPoints = 2,
  kGenerateNavMesh = 3,
  kGenerateMapObstacles = 4,
  kGenerateWaterNavMesh = 5,
};

// Shape ids of the local obstacle manager: a region entry of 0 or less names no shape.
constexpr bool IsObstacleShapeID(std::int32_t id) { return id > 0; }

// The shape that holds the outline of a front tile. Front tiles carry run-time ids, handed out while the map loads
// and so unknown to whoever writes the map file; their outlines are numbered by the tile record's local id in the
// front tile file instead: local id 0 is shape 1, and so on. 0 (no shape) for a local id that has no such shape.
constexpr std::int32_t FrontTileObstacleShapeID(std::int32_t localId) {
  return localId >= 0 && localId < std::numeric_limits<std::int32_t>::max() ? localId + 1 : 0;
}

class IObstacle {
 public:
  virtual ~IObstacle() = default;
  // The outline polygon of that kind in world space.
  virtual std::vector<Vector3> GetWorldSpaceOutlineVertices(PrefabOutlineType type) = 0;
  virtual platform::SceneObject* gameObject() = 0;
};

// Wraps an obstacle with an offset for its user; the outline is the wrapped one, unchanged.
class ObstacleGatherers::ObstacleProxy : public IObstacle {
 public:
  ObstacleProxy(IObstacle* obstacle, const Vector3& offset) : mObstacle(obstacle), mOffset(offset) {}

  std::vector<Vector3> GetWorldSpaceOutlineVertices(PrefabOutlineType type) override {
    return mObstacle ? mObstacle->GetWorldSpaceOutlineVertices(type) : std::vector<Vector3>{};
  }
  platform::SceneObject* gameObject() override { return mObstacle ? mObstacle->gameObject() : nullptr; }
  virtual void SetOffset(const Vector3& offset) { mOffset = offset; }

  IObstacle* obstacle() const { return mObstacle; }
  void SetObstacle(IObstacle* obstacle) { mObstacle = obstacle; }
  const Vector3& offset() const { return mOffset; }

 private:
  IObstacle* mObstacle = nullptr;  // not owned
  Vector3 mOffset{0, 0, 0};
};

}  // namespace HRX::Map
