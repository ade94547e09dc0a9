/*
 * Passes each getter and setter straight on to the platform's render, quality and physics
 * settings. Nothing is stored here, so a caller that means to give a setting back has to read it
 * before changing it and keep the value itself.
 */
#include "minigames/arcade/zevo/host_environment.h"

#include "platform/physics/physics.h"

namespace RaruzaDevi::Zevo {

AmbientMode HostEnvironment::Ambient() { return platform::RenderSettings::AmbientMode(); }
void HostEnvironment::SetAmbient(AmbientMode mode) { platform::RenderSettings::SetAmbientMode(mode); }
float HostEnvironment::ReflectionIntensity() { return platform::RenderSettings::ReflectionIntensity(); }
void HostEnvironment::SetReflectionIntensity(float intensity) {
  platform::RenderSettings::SetReflectionIntensity(intensity);
}
platform::Material* HostEnvironment::Skybox() { return platform::RenderSettings::Skybox(); }
// The raw pointer is handed on as it is; this class keeps no hold on the material.
void HostEnvironment::SetSkybox(platform::Material* material) { platform::RenderSettings::SetSkybox(material); }
int HostEnvironment::PixelLightCount() { return platform::QualitySettings::PixelLightCount(); }
void HostEnvironment::SetPixelLightCount(int count) { platform::QualitySettings::SetPixelLightCount(count); }
ShadowResolution HostEnvironment::Resolution() { return platform::QualitySettings::ShadowResolution(); }
void HostEnvironment::SetResolution(ShadowResolution resolution) {
  platform::QualitySettings::SetShadowResolution(resolution);
}
float HostEnvironment::ShadowDistance() { return platform::QualitySettings::ShadowDistance(); }
void HostEnvironment::SetShadowDistance(float distance) { platform::QualitySettings::SetShadowDistance(distance); }
ShadowQuality HostEnvironment::Shadows() { return platform::QualitySettings::Shadows(); }
void HostEnvironment::SetShadows(ShadowQuality quality) { platform::QualitySettings::SetShadows(quality); }
bool HostEnvironment::AutoSimulation3D() { return platform::Physics::AutoSimulation(); }
// While this is off, 3D bodies move only when something steps the world explicitly.
void HostEnvironment::SetAutoSimulation3D(bool on) { platform::Physics::SetAutoSimulation(on); }
bool HostEnvironment::ReuseCollisionCallbacks3D() { return platform::Physics::ReuseCollisionCallbacks(); }
// With reuse on, a contact handler must copy what it needs from the collision record before
// returning, because a later contact may overwrite it.
void HostEnvironment::SetReuseCollisionCallbacks3D(bool on) { platform::Physics::SetReuseCollisionCallbacks(on); }

}  // namespace RaruzaDevi::Zevo
