/*
 * Keeps the 3D stepping flag itself, passes the shadow distance straight through to the quality
 * settings, and fits the main camera to the scene's sky on request.
 */
#include "minigames/bridge/game/host_settings.h"

#include "platform/core/run_local.h"
#include "platform/render/camera.h"
#include "platform/render/quality_settings.h"

namespace RaruzaDevi::QoVedeRedodu {

namespace {
struct Settings {
  bool autoSimulation3D = true;
};
platform::RunLocal<Settings> g_settings;
}  // namespace

bool HostSettings::AutoSimulation3D() { return g_settings->autoSimulation3D; }
// Stores the flag and does nothing more; it has an effect only where AutoSimulation3D is asked.
void HostSettings::SetAutoSimulation3D(bool on) { g_settings->autoSimulation3D = on; }
float HostSettings::ShadowDistance() { return platform::QualitySettings::ShadowDistance(); }
void HostSettings::SetShadowDistance(float distance) { platform::QualitySettings::SetShadowDistance(distance); }

void ApplySky() {
  platform::Camera* camera = platform::Camera::Main();
  if (!camera) return;
  platform::Material* sky = platform::RenderSettings::Skybox();
  auto* component = camera->Owner().GetComponent<platform::Skybox>();
  if (!sky) {
    // The component is emptied, not removed, so a later call with a sky finds it and fills it
    // again.
    if (component) component->material = {};
    return;
  }
  // Added only when absent, so repeated calls do not pile up sky components on the camera.
  if (!component) component = &camera->Owner().AddComponent<platform::Skybox>();
  component->material = platform::Handle<platform::Material>(sky);
  camera->clearFlags = platform::CameraClear::kSkybox;
}

}  // namespace RaruzaDevi::QoVedeRedodu
