// The shaders of the territory lines and frames, registered for the run before the first of their materials loads:
// - "Map/TerritoryLine": a solid border in _Color, strong on the line (v 0) and fading towards the ribbon's inner
//   edge (v 1);
// - "Map/TerritoryDotted": the same broken into dots that repeat once per unit of u;
// - "Map/TerritoryFrame": a rounded frame, _Color2 along its outer border (v 0) and a light fill of _Color inside.
// All blend over the ground without writing depth and lift the ground-level meshes by _Lift (default 0.5) world
// units, so that they never fight the ground for depth. Main thread.
#pragma once

namespace HRX::Map {

class TerritoryShaders {
 public:
  static constexpr const char* kLine = "Map/TerritoryLine";
  static constexpr const char* kDotted = "Map/TerritoryDotted";
  static constexpr const char* kFrame = "Map/TerritoryFrame";

  // Registers the three unless the run has them already.
  static void Register();
};

}  // namespace HRX::Map
