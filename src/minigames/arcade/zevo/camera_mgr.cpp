/*
 * Renders bloom and ambient occlusion as chains of blits through temporary textures, and drives
 * the camera that carries them. Each effect copies its settings into its material for every
 * picture it renders, so a changed value shows at the next render. The shaker turns feedback
 * requests into writes to the bloom's amount and threshold, noting first the values to go back to.
 * The manager finds the camera and effects at creation, then subscribes to frame-rate values after
 * start-up. Its moves share one helper that stops the previous move; they write the camera's local
 * transform while shakes write its parent's, so both can run together.
 */
#include "minigames/arcade/zevo/camera_mgr.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/console.h"
#include "platform/core/random.h"
#include "platform/render/display.h"
#include "platform/render/graphics.h"
#include "platform/render/render_pipeline.h"
#include "platform/render/system_info.h"

namespace RaruzaDevi::Zevo {

HRX_REGISTER(BloomEffect);
HRX_REGISTER(OcclusionEffect);
HRX_REGISTER(BloomShaker);
HRX_REGISTER(CameraMgr);

namespace {

// The sRGB curve, as colours picked in gamma space reach linear space.
float GammaToLinear(float c) {
  // The short linear piece keeps the curve from being infinitely steep at black; the two branches
  // meet at 0.04045. For example 0.5 becomes about 0.214, while 0 and 1 stay as they are.
  if (c <= 0.04045f) return c / 12.92f;
  return std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// Two separate numberings, each starting at 0: the first four index the passes of the bloom
// material, the last three those of the occlusion material. They must follow the pass order in the
// shaders.
constexpr int kPassPrefilter = 0;
constexpr int kPassDownsample = 1;
constexpr int kPassUpsample = 2;
constexpr int kPassCombine = 3;
constexpr int kPassOcclusion = 0;
constexpr int kPassBlur = 1;
constexpr int kPassOcclusionCombine = 2;

constexpr platform::Vector3 kLevelOffset{0, 10, -7.5f};
constexpr float kLevelPitch = 50;
constexpr float kEndHeight = 10;
constexpr float kStartHeight = 3.5f;
constexpr float kTopDownPitch = 90;
constexpr float kZoomedFieldOfView = 30;
constexpr float kZoomSeconds = 1;
constexpr float kReferenceAspect = 0.5625f;  // a phone held upright, 9:16

}  // namespace

// ---- Bloom ----

void BloomEffect::Describe(platform::Type<BloomEffect>& type) {
  // Only the settings are listed. The knee, format, RGBM flag, bloom data and descriptor are
  // worked out again at each render, so a value stored for them would be overwritten.
  type.Field("SetBloomIterations", &BloomEffect::SetBloomIterations)
      .Field("BloomIterations", &BloomEffect::BloomIterations)
      .Field("BloomDiffusion", &BloomEffect::BloomDiffusion)
      .Field("BloomColor", &BloomEffect::BloomColor)
      .Field("BloomAmount", &BloomEffect::BloomAmount)
      .Field("BloomThreshold", &BloomEffect::BloomThreshold)
      .Field("BloomSoftness", &BloomEffect::BloomSoftness)
      .Field("material", &BloomEffect::material);
}

// The count grows with the log of half the larger side, so each doubling of the screen adds one
// level. At 1080 x 1920 the half side is 960, log2 gives about 9.9, less 1 is 8.9, so 8 levels. A
// tiny screen still gets one level, which the render relies on when it reads the last entry of the
// chain.
int BloomEffect::LevelCount(int width, int height) const {
  if (SetBloomIterations) return std::max(1, BloomIterations);
  const int largest = std::max(width / 2, height / 2);
  const int levels = static_cast<int>(std::floor(std::log2(static_cast<float>(std::max(largest, 1))) - 1));
  return std::clamp(levels, 1, kMostLevels);
}

// Must run before the pyramid is allocated, because it also picks the texture format that the
// descriptor uses.
void BloomEffect::UpdateMaterial(platform::Material& m) {
  const platform::Vector3 linear{GammaToLinear(BloomColor.r), GammaToLinear(BloomColor.g), GammaToLinear(BloomColor.b)};
  // Dividing by the luminance leaves the hue to BloomColor and the strength to BloomAmount: pure
  // red has luminance 0.2126, so its red channel rises to about 4.7. Black has no luminance to
  // divide by and falls back to a white tint.
  const float l = glm::dot(linear, lm);
  const platform::Vector4 tint =
      l > 0 ? platform::Vector4(linear.x / l, linear.y / l, linear.z / l, BloomColor.a / l) : platform::Vector4(1);
  m.SetVector("_BloomColor", tint * BloomAmount);
  // The threshold is set in gamma space but compared with linear colours, hence the conversion.
  const float threshold = GammaToLinear(BloomThreshold);
  knee = threshold * BloomSoftness;
  // Packs the soft-threshold terms once here instead of per pixel. With threshold 1 and softness
  // 0.5 the knee is 0.5 and the vector is 1, 0.5, 1 and about 0.5. The small constant keeps the
  // last term finite when softness is 0 and the knee vanishes.
  bloomData = {threshold, threshold - knee, 2 * knee, 1 / (4 * knee + 0.0001f)};
  m.SetVector("_BloomData", bloomData);
  // Without HDR targets the pyramid falls back to 8 bits per channel, and the RGBM keyword makes
  // the shader pack values above 1 with a shared multiplier in alpha. Format and keyword have to
  // change together, or the passes would misread each other's output.
  const bool hdr = platform::SystemInfo::SupportsRenderTextureFormat(platform::RenderTextureFormat::kDefaultHDR);
  format = hdr ? platform::RenderTextureFormat::kDefaultHDR : platform::RenderTextureFormat::kARGB32;
  const bool wantRgbm = !hdr;
  if (wantRgbm != m.IsKeywordEnabled("_USE_RGBM")) {
    if (wantRgbm) {
      m.EnableKeyword("_USE_RGBM");
    } else {
      m.DisableKeyword("_USE_RGBM");
    }
  }
  rgbm = wantRgbm;
  // Maps diffusion 0 to 1 onto 0.05 to 0.95, so neither end of the setting reaches a blend of
  // exactly 0 or 1.
  m.SetFloat("_BlurAmount", 0.05f + 0.9f * std::clamp(BloomDiffusion, 0.0f, 1.0f));
}

// Goes down the pyramid and back up: with three levels, down[0] to down[2] are filled in turn,
// up[1] is made from down[1] and down[2], up[0] from down[0] and up[1], and the combine lays up[0]
// over the source.
void BloomEffect::OnRenderImage(platform::RenderTexture& source, platform::RenderTexture* destination) {
  platform::Material* m = material.Get();
  // The picture still has to reach the destination when there is nothing to add, so it is copied
  // unchanged.
  if ((BloomDiffusion == 0 && BloomAmount == 0) || !m) {
    platform::Graphics::Blit(source, destination);
    return;
  }
  UpdateMaterial(*m);
  const int width = platform::Screen::Width();
  const int height = platform::Screen::Height();
  opaqueDesc = {width, height, format, 0, 1};
  const auto n = static_cast<std::size_t>(LevelCount(width, height));
  std::vector<platform::RenderTexture*> down(n), up(n);
  for (std::size_t i = 0; i < n; ++i) {
    platform::RenderTextureDescriptor level = opaqueDesc;
    // Halving by shifts reaches 0 on a narrow side before the wide one is used up, and a texture
    // needs at least one pixel each way.
    level.width = std::max(1, width >> (i + 1));
    level.height = std::max(1, height >> (i + 1));
    down[i] = &platform::RenderTexture::GetTemporary(level);
    up[i] = &platform::RenderTexture::GetTemporary(level);
  }
  platform::RenderPipeline::Blit(source, down[0], *m, kPassPrefilter);
  for (std::size_t i = 0; i + 1 < n; ++i) platform::RenderPipeline::Blit(*down[i], down[i + 1], *m, kPassDownsample);
  // With one level the chain has no upsample step: the combine then reads the prefiltered level itself.
  platform::RenderTexture* last = down[n - 1];
  // The test comes before the decrement, so the unsigned index runs from n - 2 down to 0 and the
  // body is skipped when n is 1.
  for (std::size_t k = n - 1; k-- > 0;) {
    // The material holds a single "_BloomTex", so the smaller picture has to be set again before
    // each pass that reads it.
    m->SetTexture("_BloomTex", last);
    platform::RenderPipeline::Blit(*down[k], up[k], *m, kPassUpsample);
    last = up[k];
  }
  m->SetTexture("_BloomTex", last);
  platform::RenderPipeline::Blit(source, destination, *m, kPassCombine);
  // Released only after the combine, which still reads one of these textures.
  for (std::size_t i = 0; i < n; ++i) {
    platform::RenderTexture::ReleaseTemporary(*down[i]);
    platform::RenderTexture::ReleaseTemporary(*up[i]);
  }
}

// ---- Ambient occlusion ----

void OcclusionEffect::Describe(platform::Type<OcclusionEffect>& type) {
  type.Field("Intensity", &OcclusionEffect::Intensity)
      .Field("BlurAmount", &OcclusionEffect::BlurAmount)
      .Field("Radius", &OcclusionEffect::Radius)
      .Field("Area", &OcclusionEffect::Area)
      .Field("FastMode", &OcclusionEffect::FastMode)
      .Field("material", &OcclusionEffect::material);
}

void OcclusionEffect::OnCreate() {
  cam = GetComponent<platform::Camera>();
  // The occlusion pass reads scene depth, so the camera must produce a depth texture. Or-ing the
  // flag in keeps the modes that others have already asked for.
  if (cam) cam->depthTextureMode |= platform::kDepthTextureDepth;
}

// Radius is halved and Area raised by 0.1 on the way to the shader, so an Area of 0 arrives as
// 0.1, not 0.
void OcclusionEffect::UpdateMaterial(platform::Material& m) const {
  m.SetFloat("_Intensity", Intensity);
  m.SetFloat("_BlurAmount", BlurAmount);
  m.SetFloat("_Radius", Radius / 2);
  m.SetFloat("_Area", Area + 0.1f);
  if (FastMode) {
    m.EnableKeyword("FAST");
  } else {
    m.DisableKeyword("FAST");
  }
}

// Occlusion is computed at full size and blurred by two half-size steps: 1080 x 1920 goes to 540 x
// 960, then 270 x 480. The combine reads the untouched source together with the smallest picture.
void OcclusionEffect::OnRenderImage(platform::RenderTexture& source, platform::RenderTexture* destination) {
  platform::Material* m = material.Get();
  if (!m) {
    platform::Graphics::Blit(source, destination);
    return;
  }
  UpdateMaterial(*m);
  const int width = platform::Screen::Width();
  const int height = platform::Screen::Height();
  // The chain keeps the source's format, so an HDR source is not clamped to 8 bits on the way.
  const platform::RenderTextureFormat format = source.Format();
  auto& full = platform::RenderTexture::GetTemporary(width, height, 0, format);
  auto& half = platform::RenderTexture::GetTemporary(std::max(1, width / 2), std::max(1, height / 2), 0, format);
  auto& quarter = platform::RenderTexture::GetTemporary(std::max(1, width / 4), std::max(1, height / 4), 0, format);
  platform::RenderPipeline::Blit(source, &full, *m, kPassOcclusion);
  platform::RenderPipeline::Blit(full, &half, *m, kPassBlur);
  platform::RenderPipeline::Blit(half, &quarter, *m, kPassBlur);
  m->SetTexture("_BlurTex", &quarter);
  platform::RenderPipeline::Blit(source, destination, *m, kPassOcclusionCombine);
  platform::RenderTexture::ReleaseTemporary(full);
  platform::RenderTexture::ReleaseTemporary(half);
  platform::RenderTexture::ReleaseTemporary(quarter);
}

// ---- Bloom shaker ----

void BloomShaker::Describe(platform::Type<BloomShaker>& type) {
  type.Field("RelativeValues", &BloomShaker::RelativeValues)
      .Field("ShakeIntensity", &BloomShaker::ShakeIntensity)
      .Field("RemapIntensityZero", &BloomShaker::RemapIntensityZero)
      .Field("RemapIntensityOne", &BloomShaker::RemapIntensityOne)
      .Field("ShakeThreshold", &BloomShaker::ShakeThreshold)
      .Field("RemapThresholdZero", &BloomShaker::RemapThresholdZero)
      .Field("RemapThresholdOne", &BloomShaker::RemapThresholdOne)
      .Field("target", &BloomShaker::target);
}

// A target that was assigned wins; otherwise the bloom on the same object is taken. It runs again
// at the start of each shake, so a bloom added later is still found.
void BloomShaker::Initialization() {
  if (!target) target = GetComponent<BloomEffect>();
}

void BloomShaker::StartListening() {
  platform::BloomShakeEvent::Requests().Add(platform::Bind(this, &BloomShaker::OnBloomShakeRequest));
}

void BloomShaker::StopListening() {
  // Names the same object and method as the Add in StartListening, which is what identifies the
  // handler to remove.
  platform::BloomShakeEvent::Requests().Remove(platform::Bind(this, &BloomShaker::OnBloomShakeRequest));
}

// Requests for other channels are ignored, and a stop request returns before any setting is
// touched.
void BloomShaker::OnBloomShakeRequest(const platform::BloomShakeRequest& request) {
  if (!ListensTo(request.channel)) return;
  if (request.stop) {
    StopShaking();
    return;
  }
  if (request.resetShakerValuesAfterShake) {
    // Has to be taken before the assignments below overwrite these fields. The values are listed
    // in the order in which Settings declares its members.
    saved_ = Settings{RelativeValues,    ShakeIntensity,     ShakeThreshold,    RemapIntensityZero,
                      RemapIntensityOne, RemapThresholdZero, RemapThresholdOne, shakeDuration};
  }
  resetShakerValuesAfterShake = request.resetShakerValuesAfterShake;
  resetTargetValuesAfterShake = request.resetTargetValuesAfterShake;
  ShakeIntensity = request.intensity;
  ShakeThreshold = request.threshold;
  shakeDuration = request.duration;
  RelativeValues = request.relativeValues;
  // The feedback's intensity scales only the amount's range: 0 to 10 at intensity 0.5 becomes 0 to
  // 5. The threshold's range is taken as sent.
  RemapIntensityZero = request.remapIntensityZero * request.feedbacksIntensity;
  RemapIntensityOne = request.remapIntensityOne * request.feedbacksIntensity;
  RemapThresholdZero = request.remapThresholdZero;
  RemapThresholdOne = request.remapThresholdOne;
  StartShaking();
}

void BloomShaker::ShakeStarts() {
  Initialization();
  if (BloomEffect* bloom = target.Get()) {
    initialAmount_ = bloom->BloomAmount;
    initialThreshold_ = bloom->BloomThreshold;
  }
}

// Works from the values noted at the start, not the bloom's present ones, so the frames of a shake
// do not pile up. With the default curve and range and a starting amount of 1, the relative peak
// is 1 + 10 = 11.
void BloomShaker::Shake() {
  BloomEffect* bloom = target.Get();
  if (!bloom) return;
  bloom->BloomAmount =
      ShakeFloat(ShakeIntensity, RemapIntensityZero, RemapIntensityOne, RelativeValues, initialAmount_);
  bloom->BloomThreshold =
      ShakeFloat(ShakeThreshold, RemapThresholdZero, RemapThresholdOne, RelativeValues, initialThreshold_);
}

void BloomShaker::ResetTargetValues() {
  if (BloomEffect* bloom = target.Get()) {
    bloom->BloomAmount = initialAmount_;
    bloom->BloomThreshold = initialThreshold_;
  }
}

void BloomShaker::ResetShakerValues() {
  // Nothing is saved unless the request asked for a reset, and the saved set is dropped after use,
  // so a second call changes nothing.
  if (!saved_) return;
  RelativeValues = saved_->relative;
  ShakeIntensity = saved_->intensity;
  ShakeThreshold = saved_->threshold;
  RemapIntensityZero = saved_->intensityZero;
  RemapIntensityOne = saved_->intensityOne;
  RemapThresholdZero = saved_->thresholdZero;
  RemapThresholdOne = saved_->thresholdOne;
  shakeDuration = saved_->duration;
  saved_.reset();
}

// ---- Camera manager ----

void CameraMgr::Describe(platform::Type<CameraMgr>& type) {
  // The effects and the initial field of view are not listed, since OnCreate reads them from the
  // main camera.
  type.Field("mainCam", &CameraMgr::mainCam)
      .Field("uiCam", &CameraMgr::uiCam)
      .Field("fpsSsao1", &CameraMgr::fpsSsao1)
      .Field("fpsSsao2", &CameraMgr::fpsSsao2)
      .Field("fpsBloom1", &CameraMgr::fpsBloom1)
      .Field("fpsBloom2", &CameraMgr::fpsBloom2);
}

void CameraMgr::OnCreate() {
  SingletonBase::OnCreate();
  // Cameras assigned here are handed to the game root; a missing main camera is borrowed from it
  // instead. This comes before the lookup below, which needs the final main camera.
  if (auto* root = ZelG::ZelGame::Instance()) {
    if (mainCam) root->SetMainCam(mainCam.Get());
    if (uiCam) root->SetUiCam(uiCam.Get());
    if (!mainCam) mainCam = root->mainCam();
  }
  if (platform::Camera* cam = mainCam.Get()) {
    bloom = cam->GetComponent<BloomEffect>();
    occlusion = cam->GetComponent<OcclusionEffect>();
    initFieldOfView = cam->fieldOfView;
  }
  // The callback may run after this object is gone, so it holds a handle and subscribes only if
  // the manager still exists.
  platform::Handle<CameraMgr> self(this);
  ZelG::ZelGame::RegisterOnAsyncInited([self] {
    CameraMgr* mgr = self.Get();
    auto* bus = ZelG::ZelGame::GetMgr<ZelG::DelegateMgr>();
    if (mgr && bus) bus->Sub<std::int32_t>(*mgr, platform::Bind(mgr, &CameraMgr::OnFpsValue));
  });
}

void CameraMgr::OnFpsValue(const std::int32_t& fps) { OnFps(fps); }

// With the default thresholds, a fall from 60 to 42 turns off occlusion alone and 38 turns off
// bloom too. On the way back 52 restores bloom, but occlusion waits for more than 55. Checking the
// present state first means each switch is made and logged once.
void CameraMgr::OnFps(int fps) {
  if (OcclusionEffect* effect = occlusion.Get()) {
    if (fps < fpsSsao1 && effect->Enabled()) {
      effect->SetEnabled(false);
      platform::Console::Info("occlusion off");
    } else if (fps > fpsSsao2 && !effect->Enabled()) {
      effect->SetEnabled(true);
      platform::Console::Info("occlusion on");
    }
  }
  if (BloomEffect* effect = bloom.Get()) {
    if (fps < fpsBloom1 && effect->Enabled()) {
      effect->SetEnabled(false);
      platform::Console::Info("bloom off");
    } else if (fps > fpsBloom2 && !effect->Enabled()) {
      effect->SetEnabled(true);
      platform::Console::Info("bloom on");
    }
  }
}

void CameraMgr::KillTween() {
  if (t1) t1.Kill();
  if (t2) t2.Kill();
}

// Stops the running tweens first, since an old one would go on writing the same transform. A
// duration of zero or less places the camera within the call. Position and rotation are local to
// the camera's parent.
void CameraMgr::MoveTo(platform::Vector3 position, float pitchDegrees, float duration) {
  KillTween();
  platform::Camera* cam = mainCam.Get();
  if (!cam) return;
  targetPos = position;
  targetQua = platform::Euler({pitchDegrees, 0, 0});
  platform::Transform& transform = cam->Transform();
  if (duration <= 0) {
    transform.SetLocalPosition(targetPos);
    transform.SetLocalRotation(targetQua);
    return;
  }
  t1 = platform::Tweens::LocalMove(transform, targetPos, duration);
  t2 = platform::Tweens::LocalRotate(transform, {pitchDegrees, 0, 0}, duration);
}

platform::Task<void> CameraMgr::TranToLevel(platform::Vector3 part, float duration) {
  MoveTo(part + kLevelOffset, kLevelPitch, duration);
  // Waits for the time, not for the tween, so the caller goes on after the duration even if
  // another move has replaced this one.
  co_await platform::WaitSeconds(duration);
}

void CameraMgr::TranToLevel2(platform::Vector3 part, float duration) {
  const platform::Vector3 target = part + kLevelOffset;
  // A zero duration makes MoveTo jump. The limit is exclusive: a height difference of exactly 7 is
  // still animated.
  if (std::abs(Transform().Position().y - target.y) > kJumpHeight) duration = 0;
  MoveTo(target, kLevelPitch, duration);
  // The ratio is 1 on a 9:16 screen, where the view opens from 30 degrees to the initial angle,
  // say 60. At 3:4 it is about 1.33, giving 22.5 to 45: wider screens get a smaller angle.
  const float a = (float(platform::Screen::Width()) / float(platform::Screen::Height())) / kReferenceAspect;
  for (platform::Camera* cam : {mainCam.Get(), uiCam.Get()}) {
    if (!cam) continue;
    cam->fieldOfView = kZoomedFieldOfView / a;
    // The tween can outlive the camera, so both callbacks go through a handle and check it.
    platform::Handle<platform::Camera> held(cam);
    platform::Tweens::To([held] { return held ? held->fieldOfView : 0.0f; },
                         [held](float v) {
                           if (held) held->fieldOfView = v;
                         },
                         initFieldOfView / a, kZoomSeconds, held);
  }
}

platform::Task<void> CameraMgr::TranToEnd(platform::Vector3 position, float duration) {
  MoveTo(position + platform::Vector3(0, kEndHeight, 0), kTopDownPitch, duration);
  co_await platform::WaitSeconds(duration);
}

platform::Task<void> CameraMgr::TranToStart(platform::Vector3 position, float duration) {
  MoveTo(position + platform::Vector3(0, kStartHeight, 0), kTopDownPitch, duration);
  co_await platform::WaitSeconds(duration);
}

void CameraMgr::Shake(float duration, float amount, float decrease) {
  platform::Routines::Start(this, ShakeRoutine(duration, amount, decrease), "Shake");
}

// Does nothing if the camera has no parent to shake. The strength stays the same throughout;
// decrease sets how fast the time runs out, so a duration of 1 with decrease 2 lasts half a
// second. It must be above zero for the countdown to end.
platform::Task<void> CameraMgr::ShakeRoutine(float duration, float amount, float decrease) {
  platform::Camera* cam = mainCam.Get();
  platform::Transform* rig = cam ? cam->Transform().Parent() : nullptr;
  if (!rig) co_return;
  platform::Handle<platform::Transform> held(rig);
  const platform::Vector3 rest = rig->LocalPosition();
  float left = duration;
  while (left > 0 && held) {
    // Offsets start from the noted rest position, so they do not add up from frame to frame.
    held->SetLocalPosition(rest + RandomInUnitSphere() * amount);
    left -= platform::Time::Delta() * decrease;
    co_await platform::NextFrame();
  }
}

// Draws points in a cube until one lies inside the unit sphere, which spreads them evenly through
// its volume. (0.9, 0.9, 0) has squared length 1.62 and is drawn again; about half the draws pass.
platform::Vector3 CameraMgr::RandomInUnitSphere() {
  auto& random = platform::Random::Shared();
  for (;;) {
    const platform::Vector3 p{random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f)};
    if (glm::dot(p, p) <= 1) return p;
  }
}

}  // namespace RaruzaDevi::Zevo
