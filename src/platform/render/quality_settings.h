// The engine's quality level: the index into the project's quality levels (0 lowest) that content reads to choose
// its cheaper or richer variants. Each level carries the shadow settings and the anti-aliasing it starts with;
// switching level applies them, and each can be changed afterwards on its own. Main thread only.
#pragma once

namespace platform {

enum class ShadowQuality { kDisable = 0, kHardOnly = 1, kAll = 2 };
enum class ShadowResolution { kLow = 0, kMedium = 1, kHigh = 2, kVeryHigh = 3 };

class QualitySettings {
 public:
  // The number of defined levels; a level above the last takes the last one's settings.
  static constexpr int kLevelCount = 6;

  static int GetQualityLevel();
  // `applyExpensiveChanges` is accepted for content that distinguishes cheap and costly switches; the level and its
  // settings change either way. Negative levels count as 0.
  static void SetQualityLevel(int level, bool applyExpensiveChanges = true);

  // World units from the camera within which shadows are cast.
  static float ShadowDistance();
  static void SetShadowDistance(float distance);
  static platform::ShadowQuality Shadows();
  static void SetShadows(platform::ShadowQuality quality);
  static platform::ShadowResolution ShadowResolution();
  static void SetShadowResolution(platform::ShadowResolution resolution);
  // How many slices the directional shadow's map is cut into along the view within the shadow distance, each
  // drawn at the map's resolution, so that near shadows come out sharper: 1, 2 or 4 (1 at every level; other values
  // round down to one of those, below 1 to 1).
  static int ShadowCascades();
  static void SetShadowCascades(int cascades);
  // Samples a pixel of multisampled drawing: 0 (or 1) for none, else 2, 4 or 8; other values round down to one of
  // those.
  static int AntiAliasing();
  static void SetAntiAliasing(int samples);
  // Point lights drawn per pixel on each renderer, the most important first (4 in a new run, whatever the level);
  // the others do not light it. Directional lights always draw. Negative values count as 0.
  static int PixelLightCount();
  static void SetPixelLightCount(int count);
  // Display refreshes each frame waits for: 0 lets the frame loop pace itself, 1 to 4 tie a frame to the display.
  static int VSyncCount();
  static void SetVSyncCount(int count);
};

}  // namespace platform
