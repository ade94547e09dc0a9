// The process-wide render and physics settings that the hole-shot game changes while it is open and gives back when
// it closes, in one place: the scene's ambient light and mode, reflection intensity, fog and sky material, the
// quality level's pixel light count and shadow settings, and the 3D world's stepping options. Main thread only.
#pragma once

#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/quality_settings.h"

namespace RaruzaDevi::Zevo {

using AmbientMode = platform::AmbientMode;
using ShadowResolution = platform::ShadowResolution;
using ShadowQuality = platform::ShadowQuality;

class HostEnvironment {
 public:
  static AmbientMode Ambient();
  static void SetAmbient(AmbientMode mode);
  static float ReflectionIntensity();
  static void SetReflectionIntensity(float intensity);
  // The scene's sky material; null when there is none.
  static platform::Material* Skybox();
  static void SetSkybox(platform::Material* material);
  static int PixelLightCount();
  static void SetPixelLightCount(int count);
  static ShadowResolution Resolution();
  static void SetResolution(ShadowResolution resolution);
  static float ShadowDistance();
  static void SetShadowDistance(float distance);
  static ShadowQuality Shadows();
  static void SetShadows(ShadowQuality quality);
  // The 3D world steps itself every fixed step.
  static bool AutoSimulation3D();
  static void SetAutoSimulation3D(bool on);
  // Contact callbacks share one collision record.
  static bool ReuseCollisionCallbacks3D();
  static void SetReuseCollisionCallbacks3D(bool on);
};

}  // namespace RaruzaDevi::Zevo
