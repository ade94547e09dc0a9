// The sample logic's driving of the map layers that no wrapper of the facade updates, as the game logic would: the
// fog of war, cleared round the start and wherever the troops march, its mask uploaded when it changed; the region
// and territory layers' viewport; and a few troops, added as run-time entities and moved along a ring round the
// start. Made once the map is loaded; dropped before it unloads. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/math.h"

namespace HRX::Map {
class DynamicEntity;
class Map;
}  // namespace HRX::Map

namespace Game {

class MapOverlays {
 public:
  static constexpr float kClearRadius = 100;  // metres of fog cleared round the start
  static constexpr float kTroopSight = 70;    // metres of fog a troop clears round itself
  static constexpr int kTroopCount = 4;
  static constexpr float kTroopRingRadius = 45;
  static constexpr float kTroopSpeed = 8;  // metres a second along the ring

  // Clears the fog round `start` and sends out the troops.
  MapOverlays(HRX::Map::Map& map, const platform::Vector3& start);

  // Once a frame, after the facade's late update.
  void Drive(float deltaSeconds);

  // Where troop i stands after `seconds` on its ring.
  platform::Vector3 TroopPosition(int troop, float seconds) const;
  const std::vector<std::shared_ptr<HRX::Map::DynamicEntity>>& troops() const { return troops_; }

 private:
  void ClearFogAround(const platform::Vector3& centre, float radius);
  void MoveTroops();

  platform::Vector3 start_;
  float seconds_ = 0;
  float sinceMove_ = 0;
  bool drivenOnce_ = false;
  platform::Rect drivenViewport_;
  float drivenZoom_ = 0;
  std::vector<std::shared_ptr<HRX::Map::DynamicEntity>> troops_;
};

}  // namespace Game
