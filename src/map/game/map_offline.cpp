#include "map/game/map_offline.h"

#include <string>

#include "map/core/map_resource_mgr.h"
#include "map/core/model/model_template.h"
#include "map/core/runtime/map.h"
#include "map/game/map_layer.h"
#include "map/layers/dynamic/dynamic_object_layer.h"
#include "map/view/lod/building_lod_manager.h"
#include "map/view/lod/resource_building_lod.h"
#include "platform/input/input.h"
#include "platform/core/random.h"

namespace HRX::Map {

std::shared_ptr<DynamicEntity> MapOffline::CreateEntity(const platform::Vector3& position) {
  Map* map = Map::currentMap();
  const std::string path(kTroopPrefabPath);
  if (!map || !MapModuleResourceMgr::Exists(path)) return nullptr;
  ModelTemplate* modelTemplate = map->GetOrCreateModelTemplate(0, path, false, false);
  if (!modelTemplate) return nullptr;
  const float turn = platform::Random::Shared().Range(0.0f, 360.0f);
  auto entity =
      std::make_shared<DynamicEntity>(map->nextCustomObjectID(), kAddToObjectList, position,
                                      platform::Euler(0, turn, 0), platform::Vector3(1, 1, 1), modelTemplate->id());
  MapLayerDynamicObject::AddEntity(entity);
  return entity;
}

// ---- City and building level of detail ----

void MapOffline::UpdateBuildingLOD() {
  constexpr int kMiddleButton = 2;
  Map* map = Map::currentMap();
  if (map && platform::Input::GetMouseButtonDown(kMiddleButton)) {
    ResourceBuildingLODTest::Test(map->FromScreenToWorldPosition(platform::Input::MousePosition(), 0), false);
  }
  BuildingLODManagerController::Update(false);
}

}  // namespace HRX::Map
