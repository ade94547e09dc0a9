#include "minigames/puzzle/sawcutting/physics_setting.h"

#include "platform/physics/physics.h"
#include "platform/scene/layers.h"

namespace mq::VezevAziririve {

namespace {
constexpr int kGameQualityLevel = 4;
constexpr int kGameAntiAliasing = 8;
constexpr float kGameShadowDistance = 150;
constexpr int kAircraftSlot = 20;
}  // namespace

void PhysicsSetting::Init() {
  using platform::QualitySettings;
  using platform::RenderSettings;
  // The project's "aircraft" layer takes slot 20 when nothing has named it yet.
  if (platform::Layers::NameToLayer("aircraft") < 0 && platform::Layers::LayerToName(kAircraftSlot).empty()) {
    platform::Layers::SetName(kAircraftSlot, "aircraft");
  }
  DefaultLayer = platform::Layers::NameToLayer("Default");
  L13Layer = platform::Layers::NameToLayer("aircraft");
  if (DefaultLayer >= 0 && L13Layer >= 0) {
    s_rawSetting.push_back(platform::Physics::GetIgnoreLayerCollision(L13Layer, DefaultLayer));
    platform::Physics::IgnoreLayerCollision(L13Layer, DefaultLayer, true);
  }
  // Everything is saved before the quality level switches: the switch brings its own shadows and samples, and
  // saving those would put the game's values back on close instead of the player's. An Open that follows an Open
  // without a Close keeps what the first one saved.
  const bool save = !s_saved;
  if (save) {
    DefaultQuality = QualitySettings::GetQualityLevel();
    DefaultShadowDistance = QualitySettings::ShadowDistance();
    DefaultAntiAliasing = QualitySettings::AntiAliasing();
    DefaultShadowQuality = QualitySettings::Shadows();
    DefaultShadowResolution = QualitySettings::ShadowResolution();
    DefaultFog = RenderSettings::Fog();
    DefaultFogColor = RenderSettings::FogColor();
    DefaultFogMode = RenderSettings::FogMode();
    DefaultFogStartDistance = RenderSettings::FogStartDistance();
    DefaultFogEndDistance = RenderSettings::FogEndDistance();
  }
  QualitySettings::SetQualityLevel(kGameQualityLevel, true);
  QualitySettings::SetAntiAliasing(kGameAntiAliasing);
  QualitySettings::SetShadowDistance(kGameShadowDistance);
  QualitySettings::SetShadows(platform::ShadowQuality::kAll);
  QualitySettings::SetShadowResolution(platform::ShadowResolution::kVeryHigh);
  s_saved = true;
}

void PhysicsSetting::Reset() {
  using platform::QualitySettings;
  using platform::RenderSettings;
  if (!s_saved) return;
  s_saved = false;
  QualitySettings::SetQualityLevel(DefaultQuality, true);
  QualitySettings::SetShadowDistance(DefaultShadowDistance);
  QualitySettings::SetAntiAliasing(DefaultAntiAliasing);
  QualitySettings::SetShadows(DefaultShadowQuality);
  QualitySettings::SetShadowResolution(DefaultShadowResolution);
  RenderSettings::SetFogColor(DefaultFogColor);
  RenderSettings::SetFog(DefaultFog);
  RenderSettings::SetFogMode(DefaultFogMode);
  RenderSettings::SetFogStartDistance(DefaultFogStartDistance);
  RenderSettings::SetFogEndDistance(DefaultFogEndDistance);
  if (!s_rawSetting.empty()) {
    platform::Physics::IgnoreLayerCollision(L13Layer, DefaultLayer, s_rawSetting.front());
    s_rawSetting.clear();
  }
}

}  // namespace mq::VezevAziririve
