// The sample logic's alliance territories on the territory layer, as the game logic submits them: two alliances
// round the middle of the map, each with a source rectangle and ground joined to it (solid borders; the older
// alliance keeps the ground where they overlap), a ring with a hole in it, planned ground (dotted in the alliance's
// colour), an outpost cut off from its alliance's ground (dotted grey), and the placement preview frame following the
// pointer: green over free ground, red over another alliance's, in the alliance's colour over its own. Made once the
// map is loaded; dropped before it unloads. Main thread only.
#pragma once

#include <cstdint>

#include "platform/math/math.h"

namespace Game {

class MapTerritories {
 public:
  static constexpr std::int64_t kAzure = 101;
  static constexpr std::int64_t kEmber = 202;
  static constexpr platform::Color kAzureColour{0.16f, 0.50f, 0.95f, 1};
  static constexpr platform::Color kEmberColour{0.96f, 0.42f, 0.12f, 1};
  static constexpr std::int32_t kPreviewSize = 45000;  // thousandths of a unit: three cells

  explicit MapTerritories(const platform::Vector3& centre);
  ~MapTerritories();
  MapTerritories(const MapTerritories&) = delete;
  MapTerritories& operator=(const MapTerritories&) = delete;

  // Once a frame after the facade's frame: moves the preview when the pointer moved.
  void Drive();

 private:
  platform::Vector2 lastPointer_{-1, -1};
};

}  // namespace Game
