#include "minigames/arcade/zevo/host_environment.h"

#include "platform/core/run_local.h"

namespace RaruzaDevi::Zevo {

namespace {
struct Settings {
  AmbientMode ambient = AmbientMode::kSkybox;
  float reflectionIntensity = 1;
  platform::Handle<platform::Material> skybox;
  int pixelLightCount = 4;
  ShadowResolution resolution = ShadowResolution::kMedium;
  float shadowDistance = 150;
  ShadowQuality shadows = ShadowQuality::kAll;
  bool autoSimulation3D = true;
  bool reuseCallbacks3D = false;
};
platform::RunLocal<Settings> g_settings;
}  // namespace

AmbientMode HostEnvironment::Ambient() { return g_settings->ambient; }
void HostEnvironment::SetAmbient(AmbientMode mode) { g_settings->ambient = mode; }
float HostEnvironment::ReflectionIntensity() { return g_settings->reflectionIntensity; }
void HostEnvironment::SetReflectionIntensity(float intensity) { g_settings->reflectionIntensity = intensity; }
platform::Material* HostEnvironment::Skybox() { return g_settings->skybox.Get(); }
void HostEnvironment::SetSkybox(platform::Material* material) {
  g_settings->skybox = platform::Handle<platform::Material>(material);
}
int HostEnvironment::PixelLightCount() { return g_settings->pixelLightCount; }
void HostEnvironment::SetPixelLightCount(int count) { g_settings->pixelLightCount = count; }
ShadowResolution HostEnvironment::Resolution() { return g_settings->resolution; }
void HostEnvironment::SetResolution(ShadowResolution resolution) { g_settings->resolution = resolution; }
float HostEnvironment::ShadowDistance() { return g_settings->shadowDistance; }
void HostEnvironment::SetShadowDistance(float distance) { g_settings->shadowDistance = distance; }
ShadowQuality HostEnvironment::Shadows() { return g_settings->shadows; }
void HostEnvironment::SetShadows(ShadowQuality quality) { g_settings->shadows = quality; }
bool HostEnvironment::AutoSimulation3D() { return g_settings->autoSimulation3D; }
void HostEnvironment::SetAutoSimulation3D(bool on) { g_settings->autoSimulation3D = on; }
bool HostEnvironment::ReuseCollisionCallbacks3D() { return g_settings->reuseCallbacks3D; }
void HostEnvironment::SetReuseCollisionCallbacks3D(bool on) { g_settings->reuseCallbacks3D = on; }

}  // namespace RaruzaDevi::Zevo
