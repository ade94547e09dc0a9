/*
 * Holds the current quality level and the render settings that go with it, in one state object per
 * run. Choosing a level copies a whole row of a constant table into that state, and the single
 * setters then overwrite fields of the copy, so the table never changes. The render pipeline reads
 * the values back as it draws, so a change shows from the next read on.
 */
#include "platform/render/quality_settings.h"

#include <algorithm>
#include <array>

#include "platform/core/run_local.h"

namespace platform {
namespace {

struct LevelSettings {
  float shadowDistance;
  ShadowQuality shadows;
  ShadowResolution resolution;
  int antiAliasing;
  int shadowCascades = 1;
};

// Rows are copied without passing through ValidSamples or ValidCascades, so they must hold only
// values those would return. A missing row would still compile, zero-filled.
constexpr std::array<LevelSettings, QualitySettings::kLevelCount> kLevels{{
    {15, ShadowQuality::kDisable, ShadowResolution::kLow, 0, 1},
    {20, ShadowQuality::kHardOnly, ShadowResolution::kLow, 0, 1},
    {40, ShadowQuality::kHardOnly, ShadowResolution::kMedium, 0, 1},
    {70, ShadowQuality::kAll, ShadowResolution::kMedium, 2, 1},
    {150, ShadowQuality::kAll, ShadowResolution::kHigh, 4, 1},
    {150, ShadowQuality::kAll, ShadowResolution::kVeryHigh, 8, 1},
}};

struct QualityState {
  int level = 0;
  LevelSettings settings = kLevels[0];
  // Kept outside LevelSettings, so these two survive a level switch.
  int pixelLightCount = 4;
  int vSyncCount = 0;
};
RunLocal<QualityState> g_quality;

int ValidCascades(int cascades) {
  if (cascades >= 4) return 4;
  if (cascades >= 2) return 2;
  return 1;
}

// For example 6 gives 4, and 1 gives 0.
int ValidSamples(int samples) {
  if (samples >= 8) return 8;
  if (samples >= 4) return 4;
  if (samples >= 2) return 2;
  return 0;
}

}  // namespace

int QualitySettings::GetQualityLevel() { return g_quality->level; }

// Replaces all the settings, so earlier single changes to shadows or anti-aliasing are lost. The
// level is stored uncapped: 9 reads back as 9 but uses row 5.
void QualitySettings::SetQualityLevel(int level, bool applyExpensiveChanges) {
  g_quality->level = std::max(level, 0);
  g_quality->settings = kLevels[static_cast<std::size_t>(std::min(g_quality->level, kLevelCount - 1))];
}

float QualitySettings::ShadowDistance() { return g_quality->settings.shadowDistance; }
void QualitySettings::SetShadowDistance(float distance) {
  g_quality->settings.shadowDistance = std::max(distance, 0.0f);
}
ShadowQuality QualitySettings::Shadows() { return g_quality->settings.shadows; }
void QualitySettings::SetShadows(platform::ShadowQuality quality) { g_quality->settings.shadows = quality; }
ShadowResolution QualitySettings::ShadowResolution() { return g_quality->settings.resolution; }
// The type needs its namespace here, since inside the class the bare name finds the method.
void QualitySettings::SetShadowResolution(platform::ShadowResolution resolution) {
  g_quality->settings.resolution = resolution;
}
int QualitySettings::ShadowCascades() { return g_quality->settings.shadowCascades; }
void QualitySettings::SetShadowCascades(int cascades) { g_quality->settings.shadowCascades = ValidCascades(cascades); }
int QualitySettings::AntiAliasing() { return g_quality->settings.antiAliasing; }
void QualitySettings::SetAntiAliasing(int samples) { g_quality->settings.antiAliasing = ValidSamples(samples); }
int QualitySettings::PixelLightCount() { return g_quality->pixelLightCount; }
void QualitySettings::SetPixelLightCount(int count) { g_quality->pixelLightCount = std::max(count, 0); }
int QualitySettings::VSyncCount() { return g_quality->vSyncCount; }
void QualitySettings::SetVSyncCount(int count) { g_quality->vSyncCount = count < 0 ? 0 : (count > 4 ? 4 : count); }

}  // namespace platform
