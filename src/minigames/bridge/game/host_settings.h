// Process-wide settings that the bridge game changes for its lifetime and gives back when it ends: the 2D world's
// stepping mode and collision masks (the 2D physics' own), the 3D world's automatic stepping and the shadow distance
// (the quality settings'). Main thread only.
#pragma once

namespace RaruzaDevi::QoVedeRedodu {

class HostSettings {
 public:
  static bool AutoSimulation3D();
  static void SetAutoSimulation3D(bool on);
  static float ShadowDistance();
  static void SetShadowDistance(float distance);
};

// Gives the main camera the scene's sky (the render settings' skybox): it clears with it while there is one, with its
// colour otherwise.
void ApplySky();

}  // namespace RaruzaDevi::QoVedeRedodu
