// Process-wide settings that the bridge game changes for its lifetime and gives back when it ends: the 2D world's
// stepping mode and collision masks (the 2D physics' own), the 3D world's automatic stepping and the shadow
// distance. The engine has neither of the last two as a setting yet; until it has, they are kept here for the run,
// so that the game's save-and-restore of them holds. Main thread only.
#pragma once

namespace RaruzaDevi::QoVedeRedodu {

class HostSettings {
 public:
  static bool AutoSimulation3D();
  static void SetAutoSimulation3D(bool on);
  static float ShadowDistance();
  static void SetShadowDistance(float distance);
};

}  // namespace RaruzaDevi::QoVedeRedodu
