// The hole-shot game's view: the main camera that follows the level from part to part and shakes, the UI camera,
// and the two full-screen effects on the main camera, a bloom over a pyramid of half-size pictures and a screen-space
// ambient occlusion, which the camera manager switches off as the measured frame rate falls and on again as it
// recovers (each with a band between its two thresholds where nothing changes). The effects' shaders are content:
// bloom passes 0 prefilter ("_BloomData"), 1 downsample ("_BlurAmount"), 2 upsample ("_BloomTex"), 3 combine
// ("_BloomColor"); occlusion passes 0 occlusion from depth, 1 blur, 2 combine ("_BlurTex"). Main thread only.
#pragma once

#include <cstdint>

#include <optional>

#include "minigames/toolkit/arcade/zel.h"
#include "platform/feedback/feedback.h"
#include "platform/feedback/shaker.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/system_info.h"
#include "platform/render/texture.h"
#include "platform/tween/tween.h"

namespace RaruzaDevi::Zevo {

class BloomEffect : public platform::Behaviour {
  HRX_OBJECT(BloomEffect, platform::Behaviour, "RaruzaDevi::Zevo::BloomEffect")

 public:
  static void Describe(platform::Type<BloomEffect>& type);
  static constexpr int kMostLevels = 9;

  bool SetBloomIterations = false;
  int BloomIterations = 5;
  float BloomDiffusion = 1;
  platform::Color BloomColor{1, 1, 1, 1};
  float BloomAmount = 1;
  float BloomThreshold = 1;
  float BloomSoftness = 0;
  platform::Handle<platform::Material> material;

  float knee = 0;
  platform::RenderTextureFormat format = platform::RenderTextureFormat::kARGB32;
  bool rgbm = false;
  platform::Vector4 bloomData{0, 0, 0, 0};
  platform::RenderTextureDescriptor opaqueDesc;  // the screen-size picture the pyramid halves
  platform::Vector3 lm{0.2126f, 0.7152f, 0.0722f};

  // Pyramid levels for a screen of that size.
  int LevelCount(int width, int height) const;
  // This frame's values into the material.
  void UpdateMaterial(platform::Material& m);
  void OnRenderImage(platform::RenderTexture& source, platform::RenderTexture* destination) override;
};

class OcclusionEffect : public platform::Behaviour {
  HRX_OBJECT(OcclusionEffect, platform::Behaviour, "RaruzaDevi::Zevo::OcclusionEffect")

 public:
  static void Describe(platform::Type<OcclusionEffect>& type);

  float Intensity = 1;
  float BlurAmount = 1;
  float Radius = 1;
  float Area = 1;
  bool FastMode = false;
  platform::Handle<platform::Material> material;
  platform::Handle<platform::Camera> cam;

  void UpdateMaterial(platform::Material& m) const;
  void OnRenderImage(platform::RenderTexture& source, platform::RenderTexture* destination) override;

 protected:
  void OnCreate() override;
};

// Carries the feedback package's bloom-shake requests of its channel to the bloom: during a shake the bloom's amount
// and threshold follow the two curves, remapped to their ranges and, when relative, added to the values the shake
// started from.
class BloomShaker : public platform::Shaker {
  HRX_OBJECT(BloomShaker, platform::Shaker, "RaruzaDevi::Zevo::BloomShaker")

 public:
  static void Describe(platform::Type<BloomShaker>& type);

  bool RelativeValues = true;
  platform::KeyframeCurve ShakeIntensity{{{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}}};
  float RemapIntensityZero = 0;
  float RemapIntensityOne = 10;
  platform::KeyframeCurve ShakeThreshold{{{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}}};
  float RemapThresholdZero = 0;
  float RemapThresholdOne = 0;
  platform::Handle<BloomEffect> target;

  void OnBloomShakeRequest(const platform::BloomShakeRequest& request);
  void StartListening() override;
  void StopListening() override;

 protected:
  void Initialization() override;
  void ShakeStarts() override;
  void Shake() override;
  void ResetTargetValues() override;
  void ResetShakerValues() override;

 private:
  struct Settings {
    bool relative = true;
    platform::KeyframeCurve intensity, threshold;
    float intensityZero = 0, intensityOne = 0, thresholdZero = 0, thresholdOne = 0, duration = 0;
  };
  float initialAmount_ = 0;
  float initialThreshold_ = 0;
  std::optional<Settings> saved_;
};

class CameraMgr : public ZelG::ZelBehaviourSingleton<CameraMgr> {
  using SingletonBase = ZelG::ZelBehaviourSingleton<CameraMgr>;
  HRX_OBJECT(CameraMgr, SingletonBase, "RaruzaDevi::Zevo::CameraMgr")

 public:
  static void Describe(platform::Type<CameraMgr>& type);
  static constexpr float kJumpHeight = 7;  // a move to a part further above or below than this is made at once

  platform::Handle<platform::Camera> mainCam, uiCam;
  platform::Vector3 targetPos{0, 0, 0};
  platform::Quaternion targetQua{1, 0, 0, 0};
  platform::Handle<BloomEffect> bloom;
  platform::Handle<OcclusionEffect> occlusion;
  int fpsSsao1 = 45;
  int fpsSsao2 = 55;
  int fpsBloom1 = 40;
  int fpsBloom2 = 50;
  float initFieldOfView = 60;
  platform::Tween t1, t2;

  platform::Task<void> TranToLevel(platform::Vector3 part, float duration);
  void TranToLevel2(platform::Vector3 part, float duration);
  platform::Task<void> TranToEnd(platform::Vector3 position, float duration);
  platform::Task<void> TranToStart(platform::Vector3 position, float duration);
  void Shake(float duration, float amount, float decrease);
  void KillTween();
  // The frame-rate handler: switches the effects by the thresholds.
  void OnFps(int fps);

 protected:
  void OnCreate() override;

 private:
  void OnFpsValue(const std::int32_t& fps);
  void MoveTo(platform::Vector3 position, float pitchDegrees, float duration);
  static platform::Vector3 RandomInUnitSphere();
  platform::Task<void> ShakeRoutine(float duration, float amount, float decrease);
};

}  // namespace RaruzaDevi::Zevo
