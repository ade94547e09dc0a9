#include "minigames/bridge/game/host_settings.h"

#include "platform/core/run_local.h"

namespace RaruzaDevi::QoVedeRedodu {

namespace {
struct Settings {
  bool autoSimulation3D = true;
  float shadowDistance = 150;
};
platform::RunLocal<Settings> g_settings;
}  // namespace

bool HostSettings::AutoSimulation3D() { return g_settings->autoSimulation3D; }
void HostSettings::SetAutoSimulation3D(bool on) { g_settings->autoSimulation3D = on; }
float HostSettings::ShadowDistance() { return g_settings->shadowDistance; }
void HostSettings::SetShadowDistance(float distance) { g_settings->shadowDistance = distance; }

}  // namespace RaruzaDevi::QoVedeRedodu
