// Two soldiers that march up and down near the map's centre, as the game logic animates its map units: one baked
// (its animator facade plays the baked walker, switched between standing and walking by its "moving" parameter) and
// one on the engine's animator (built from parts; its clips are made here and cross-faded through the facade). Both
// live below the map's root and go with it. Main thread.
#pragma once

#include "platform/math/math.h"
#include "platform/scene/scene_object.h"

namespace HRX::Map {
class AnimatorWrapper;
class Map;
}  // namespace HRX::Map

namespace Game {

// Walks its unit along a line and back, with a rest at each end, and tells the unit's animator through its facade.
class UnitMarch : public platform::Behaviour {
  HRX_OBJECT(UnitMarch, platform::Behaviour, "Game::UnitMarch")

 public:
  static constexpr float kSpeed = 12;        // metres a second, as the walk clip strides at this size
  static constexpr float kLegLength = 80;    // metres walked before a rest
  static constexpr float kRestSeconds = 2.5f;

  platform::Vector3 from{0, 0, 0};
  platform::Vector3 to{0, 0, 0};
  platform::Handle<HRX::Map::AnimatorWrapper> facade;
  bool baked = false;

 private:
  void OnFrame() override;
  void SetMoving(bool moving);

  float progress_ = 0;  // metres along the line
  float resting_ = 0;   // seconds still to rest
  bool outward_ = true;
  bool moving_ = false;
};

class MapUnits {
 public:
  // Puts the two soldiers a little south of `centre`, below the map's root.
  static void Spawn(HRX::Map::Map& map, const platform::Vector3& centre);
};

}  // namespace Game
