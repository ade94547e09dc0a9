// Process-wide settings that the bridge game changes for its lifetime and gives back when it ends: the 2D world's
// stepping mode and collision masks (the 2D physics' own), the 3D world's automatic stepping, the shadow distance
// (the quality settings'), and the parts of the render environment a theme sets that the renderer keeps no setting
// of yet: the reflection cube map and its mode and the shadow cascades, kept here for the run. Main thread only.
#pragma once

#include "platform/render/material.h"
#include "platform/render/texture.h"

namespace RaruzaDevi::QoVedeRedodu {

class HostSettings {
 public:
  static bool AutoSimulation3D();
  static void SetAutoSimulation3D(bool on);
  static float ShadowDistance();
  static void SetShadowDistance(float distance);
};

struct EnvironmentExtras {
  platform::Handle<platform::Texture> cubemap;
  int cubemapMode = 0;
  int shadowCascades = 1;
};
EnvironmentExtras& HostEnvironment();
// Gives the main camera the scene's sky (the render settings' skybox): it clears with it while there is one, with its
// colour otherwise.
void ApplySky();

}  // namespace RaruzaDevi::QoVedeRedodu
