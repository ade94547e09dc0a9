// The process-wide render and physics settings that the hole-shot game changes while it is open and gives back when
// it closes: the ambient light and fog of the scene's render settings, and beside them the ambient mode, reflection
// intensity, sky material, pixel light count, shadow settings and the 3D world's stepping options, which are kept
// here for the run and read by the drawing of the game's scene. Main thread only.
#pragma once

#include "platform/render/camera.h"
#include "platform/render/material.h"

namespace RaruzaDevi::Zevo {

enum class AmbientMode { kSkybox = 0, kTrilight = 1, kFlat = 3 };
enum class ShadowResolution { kLow = 0, kMedium = 1, kHigh = 2, kVeryHigh = 3 };
enum class ShadowQuality { kDisable = 0, kHardOnly = 1, kAll = 2 };

class HostEnvironment {
 public:
  static AmbientMode Ambient();
  static void SetAmbient(AmbientMode mode);
  static float ReflectionIntensity();
  static void SetReflectionIntensity(float intensity);
  // The scene's sky material; null until set.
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
  // The 3D world steps itself every fixed step; true in a new run.
  static bool AutoSimulation3D();
  static void SetAutoSimulation3D(bool on);
  // Contact callbacks share one collision record; false in a new run.
  static bool ReuseCollisionCallbacks3D();
  static void SetReuseCollisionCallbacks3D(bool on);
};

}  // namespace RaruzaDevi::Zevo
