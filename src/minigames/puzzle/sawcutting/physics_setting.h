// The engine settings the saw-cutting game changes while it is open, kept so that closing the game puts each back:
// the collision between the "Default" and "aircraft" layers, the quality level, shadows, anti-aliasing and fog.
// Main thread only.
#pragma once

#include <vector>

#include "platform/math/math.h"
#include "platform/render/camera.h"
#include "platform/render/quality_settings.h"

namespace mq::VezevAziririve {

struct PhysicsSetting {
  static inline int DefaultLayer = 0;
  static inline int L13Layer = 0;
  static inline int DefaultQuality = 0;
  static inline float DefaultShadowDistance = 0;
  static inline std::vector<bool> s_rawSetting;  // saved flags for ignoring the two layers' collisions
  static inline platform::ShadowQuality DefaultShadowQuality = platform::ShadowQuality::kDisable;
  static inline platform::ShadowResolution DefaultShadowResolution = platform::ShadowResolution::kLow;
  static inline bool DefaultFog = false;
  static inline platform::Color DefaultFogColor{0, 0, 0, 0};
  static inline platform::FogMode DefaultFogMode = platform::FogMode::kLinear;
  static inline float DefaultFogStartDistance = 0;
  static inline float DefaultFogEndDistance = 0;
  static inline int DefaultAntiAliasing = 0;
  static inline bool s_saved = false;  // Init ran and Reset has not put the settings back yet

  // Saves the settings and switches to the game's: no "Default"-"aircraft" collisions, quality level 4, 8 samples,
  // shadows hard and soft at very high resolution to 150 units. The fog is saved for the level build to change.
  static void Init();
  // Puts every saved setting back; nothing when nothing was saved (a Close before any Open).
  static void Reset();
};

}  // namespace mq::VezevAziririve
