// The offline scene's helpers that the game logic shares: a troop entity made at a place and added to the current
// map's dynamic object layer. Main thread only.
#pragma once

#include <memory>
#include <string_view>

#include "platform/math/math.h"

namespace HRX::Map {

class DynamicEntity;

class MapOffline {
 public:
  // The troop's object template.
  static constexpr std::string_view kTroopPrefabPath = "troops/troop.prefab";

  // A troop at the position with a random turn about y, added through the dynamic wrapper; null without a current
  // map or when the troop template is not among the assets.
  static std::shared_ptr<DynamicEntity> CreateEntity(const platform::Vector3& position);

  // ---- City and building level of detail ----
  // The offline scene's step after the facade's late update: the building level of detail without force, and on a
  // middle click the resource spot test at the clicked ground point (each click shows or removes it).
  static void UpdateBuildingLOD();
};

}  // namespace HRX::Map
