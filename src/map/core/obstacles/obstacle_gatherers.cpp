/*
 * Turns map contents into obstacles for placement tests. Model and railway layers of the current
 * map are read through their outlines, and each outline is wrapped in an ObstacleProxy, which
 * CreatePolygonsFromObstacles can then turn into point lists. The functions keep no state of their
 * own: without a current map or a fitting layer the result is simply empty.
 */
#include "map/core/obstacles/obstacle_gatherers.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "map/core/model/model_template.h"
#include "map/core/nav/nav_mesh.h"
#include "map/core/obstacles/obstacle.h"
#include "map/core/outline/prefab_outline.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_data.h"
#include "map/core/runtime/map_object_data.h"
#include "map/layers/map_layers.h"

namespace HRX::Map {

namespace {

constexpr const char* kRailwayLayerName = "LayerRailway";

}  // namespace

std::vector<std::vector<Vector3>> ObstacleGatherers::CreatePolygonsFromObstacles(std::span<IObstacle* const> obstacles,
                                                                                 PrefabOutlineType type, float) {
  std::vector<std::vector<Vector3>> polygons;
  for (IObstacle* obstacle : obstacles) {
    // A null obstacle still takes a slot, with no points, so polygon i belongs to obstacle i.
    polygons.push_back(obstacle ? obstacle->GetWorldSpaceOutlineVertices(type) : std::vector<Vector3>{});
  }
  return polygons;
}

std::vector<ObstacleGatherers::ObstacleProxy> ObstacleGatherers::GetModelLayerObstacles(const std::string& name) {
  std::vector<ObstacleProxy> obstacles;
  Map* map = Map::currentMap();
  // The cast gives null both for an absent layer and for a layer of another class, so one test
  // below covers both.
  const auto* layer = map ? dynamic_cast<const ModelLayer*>(map->GetMapLayer(name)) : nullptr;
  if (!layer) return obstacles;
  const ModelTemplateManager* templates = map->data() ? map->data()->modelTemplateManager().get() : nullptr;
  std::vector<IMapObjectData*> objects;
  layer->GetAllObjects(objects);
  for (IMapObjectData* object : objects) {
    const ModelTemplate* modelTemplate = templates ? templates->FindModelTemplate(object->GetModelTemplateID()) : nullptr;
    if (!modelTemplate) continue;
    // An object whose template has three outlines gives three proxies with the same offset.
    // Proxies hold bare pointers, so the outlines must outlive the returned list.
    for (PrefabOutline* outline : modelTemplate->GetPrefabOutlines()) obstacles.emplace_back(outline, object->GetPosition());
  }
  return obstacles;
}

std::vector<ObstacleGatherers::ObstacleProxy> ObstacleGatherers::GetRailwayLayerObstacles() {
  std::vector<ObstacleProxy> obstacles;
  Map* map = Map::currentMap();
  const auto* layer = map ? dynamic_cast<const RailwayLayer*>(map->GetMapLayer(kRailwayLayerName)) : nullptr;
  if (!layer) return obstacles;
  for (PrefabOutline* outline : layer->GetColliderOutlines()) obstacles.emplace_back(outline, Vector3(0, 0, 0));
  return obstacles;
}

std::vector<ObstacleGatherers::ObstacleProxy> ObstacleGatherers::GetCollisionLayerObstacles(PrefabOutlineType, CheckMapCollisionOperation,
                                                                    bool, bool) {
  return {};
}

std::optional<std::vector<ObstacleGatherers::ObstacleProxy>> ObstacleGatherers::CreateObstacles(LayerTypeMask, bool, PrefabOutlineType,
                                                                        CheckMapCollisionOperation, bool, bool) {
  // Differs from an empty list, which would mean a gathering that found nothing.
  return std::nullopt;
}

std::shared_ptr<MeshCfg> ObstacleGatherers::CreateNavMesh(LayerTypeMask, std::int32_t, std::int32_t, PrefabOutlineType, bool,
                                              NavigationCreateMode, bool, bool, float, float, float) {
  return nullptr;
}

}  // namespace HRX::Map
