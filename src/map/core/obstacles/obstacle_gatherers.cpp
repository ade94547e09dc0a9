// The outline gatherers of the map toolbox: obstacles from the contents of the current map's layers.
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

std::vector<Utils::ObstacleProxy> Utils::GetModelLayerObstacles(const std::string& name) {
  std::vector<ObstacleProxy> obstacles;
  Map* map = Map::currentMap();
  const auto* layer = map ? dynamic_cast<const ModelLayer*>(map->GetMapLayer(name)) : nullptr;
  if (!layer) return obstacles;
  const ModelTemplateManager* templates = map->data() ? map->data()->modelTemplateManager().get() : nullptr;
  std::vector<IMapObjectData*> objects;
  layer->GetAllObjects(objects);
  for (IMapObjectData* object : objects) {
    const ModelTemplate* modelTemplate = templates ? templates->FindModelTemplate(object->GetModelTemplateID()) : nullptr;
    if (!modelTemplate) continue;
    for (PrefabOutline* outline : modelTemplate->GetPrefabOutlines()) obstacles.emplace_back(outline, object->GetPosition());
  }
  return obstacles;
}

std::vector<Utils::ObstacleProxy> Utils::GetRailwayLayerObstacles() {
  std::vector<ObstacleProxy> obstacles;
  Map* map = Map::currentMap();
  const auto* layer = map ? dynamic_cast<const RailwayLayer*>(map->GetMapLayer(kRailwayLayerName)) : nullptr;
  if (!layer) return obstacles;
  for (PrefabOutline* outline : layer->GetColliderOutlines()) obstacles.emplace_back(outline, Vector3(0, 0, 0));
  return obstacles;
}

std::vector<Utils::ObstacleProxy> Utils::GetCollisionLayerObstacles(PrefabOutlineType, CheckMapCollisionOperation,
                                                                    bool, bool) {
  return {};
}

std::optional<std::vector<Utils::ObstacleProxy>> Utils::CreateObstacles(LayerTypeMask, bool, PrefabOutlineType,
                                                                        CheckMapCollisionOperation, bool, bool) {
  return std::nullopt;
}

std::shared_ptr<MeshCfg> Utils::CreateNavMesh(LayerTypeMask, std::int32_t, std::int32_t, PrefabOutlineType, bool,
                                              NavigationCreateMode, bool, bool, float, float, float) {
  return nullptr;
}

}  // namespace HRX::Map
