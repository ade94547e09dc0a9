/*
 * Runs the day and night transition of the scene's light and switches the decorations that follow
 * it. While a transition is on, each frame advances the time, blends the ambient and directional
 * light, applies them, and then derives the night colour from the applied values for the shaders
 * and the main camera. The manager, the fade and the night colour are run-local state shared by
 * all the components. Decorations register when enabled, and a switch reaches the renderer or
 * effect through virtual calls, usually after a random delay.
 */
#include "map/game/lighting.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "platform/core/console.h"
#include "platform/core/random.h"
#include "platform/core/run_local.h"
#include "platform/render/particle_system.h"
#include "platform/render/shader.h"
#include "platform/scene/frame_loop.h"

namespace HRX::Light {
namespace {

// The fade is kept apart from the night colour because ComputeNightColor builds that colour anew
// and needs the fade to restore its alpha.
struct LightingState {
  LightingMgr manager;
  float sFadeAlpha = 1;
  platform::Color sNightColor{0, 0, 0, 1};
};
platform::RunLocal<LightingState> g_lighting;

// The end of a blend is the target itself: from + (to - from) x 1 can miss it by a rounding step.
platform::Color Blend(const platform::Color& from, const platform::Color& to, float t) {
  // With t = 0.25, a channel going from 0.2 to 0.6 gives 0.2 + 0.4 x 0.25 = 0.3. There is no lower
  // limit here; the caller keeps t from going below 0.
  if (t >= 1) return to;
  return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
          from.a + (to.a - from.a) * t};
}

float Blend(float from, float to, float t) { return t >= 1 ? to : from + (to - from) * t; }

}  // namespace

HRX_REGISTER(LightingSetting);
HRX_REGISTER(LightingUpdater);
HRX_REGISTER(NightObject);
HRX_REGISTER(NightMesh);
HRX_REGISTER(NightSprite);
HRX_REGISTER(NightParticle);

// ---- LightingMgr ----

LightingMgr& LightingMgr::GetInstance() { return g_lighting->manager; }

// A decoration comes here each time it is enabled, so the search by handle keeps it from being
// listed twice.
void LightingMgr::RegisterNightObject(NightObject& obj) {
  const platform::Handle<NightObject> handle(&obj);
  if (std::find(mNightObjects.begin(), mNightObjects.end(), handle) == mNightObjects.end()) {
    mNightObjects.push_back(handle);
  }
}

void LightingMgr::SetLightingUpdater(LightingUpdater* updater) { mLightingUpdater = updater; }
LightingUpdater* LightingMgr::lightingUpdater() const { return mLightingUpdater.Get(); }

// ---- LightingSetting ----

void LightingSetting::Describe(platform::Type<LightingSetting>& type) {
  type.Field("mDefaultNightColor", &LightingSetting::mDefaultNightColor);
}

// Only the shader global is written. The stored night colour stays as it was, so NightColor() does
// not report this default.
void LightingSetting::OnCreate() {
  platform::Shader::SetGlobalColor(LightingUpdater::kNightColorName, mDefaultNightColor);
}

// ---- LightingUpdater ----

void LightingUpdater::Describe(platform::Type<LightingUpdater>& type) {
  type.Field("m_CameraFillBaseColor", &LightingUpdater::m_CameraFillBaseColor)
      .Field("m_DirectionLight", &LightingUpdater::m_DirectionLight)
      .Field("m_SourceAmbientColor", &LightingUpdater::m_SourceAmbientColor)
      .Field("m_SourceDirectionColor", &LightingUpdater::m_SourceDirectionColor)
      .Field("m_SourceDirectionIntensity", &LightingUpdater::m_SourceDirectionIntensity)
      .Field("m_TargetAmbientColor", &LightingUpdater::m_TargetAmbientColor)
      .Field("m_TargetDirectionColor", &LightingUpdater::m_TargetDirectionColor)
      .Field("m_TargetDirectionIntensity", &LightingUpdater::m_TargetDirectionIntensity)
      .Field("m_TimeInterval", &LightingUpdater::m_TimeInterval);
}

float LightingUpdater::FadeAlpha() { return g_lighting->sFadeAlpha; }

// Red, green and blue keep their last computed values and the camera background is not touched.
// The separate copy lets the next ComputeNightColor carry the same fade.
void LightingUpdater::SetFadeAlpha(float alpha) {
  g_lighting->sFadeAlpha = alpha;
  g_lighting->sNightColor.a = alpha;
  platform::Shader::SetGlobalColor(kNightColorName, g_lighting->sNightColor);
}

platform::Color LightingUpdater::NightColor() { return g_lighting->sNightColor; }

void LightingUpdater::OnCreate() { LightingMgr::GetInstance().SetLightingUpdater(this); }

void LightingUpdater::OnFirstFrame() { ComputeNightColor(); }

void LightingUpdater::ComputeNightColor() {
  const platform::Color ambient = platform::RenderSettings::AmbientLight();
  // Starts at zero so that without a directional light the night colour is the ambient colour
  // alone. For one channel, ambient 0.2 with light 0.8 at intensity 0.5 gives 0.2 + 0.4 x 0.75 =
  // 0.5.
  platform::Color light{0, 0, 0, 0};
  if (const platform::Light* direction = m_DirectionLight.Get()) light = direction->color * direction->intensity;
  platform::Color night = ambient + light * kLightShare;
  // The sum has also mixed the alphas of the two colours, so alpha is replaced by the fade before
  // the colour is stored and published.
  night.a = g_lighting->sFadeAlpha;
  g_lighting->sNightColor = night;
  platform::Shader::SetGlobalColor(kNightColorName, night);
  if (platform::Camera* camera = platform::Camera::Main()) camera->backgroundColor = night * m_CameraFillBaseColor;
}

void LightingUpdater::OnFrame() {
  if (!mIsLightUpdating) return;
  try {
    Step(platform::Time::Delta());
  } catch (const std::exception& e) {
    // The transition goes on in the next frame.
    platform::Console::Warning(std::string("Lighting transition frame failed: ") + e.what());
  }
}

// The position in the transition is the time summed so far over the interval: 0.5 seconds into an
// interval of 2 gives t = 0.25. The blend starts from the fixed source values each time, so
// rounding does not build up from frame to frame.
void LightingUpdater::Step(float deltaSeconds) {
  m_TimeDelta += deltaSeconds;
  // A transition of no length is over at once, also on a frame that took no time (0 / 0).
  const float ratio = m_TimeDelta / m_TimeInterval;
  float t = std::isnan(ratio) ? 1.0f : std::min(ratio, 1.0f);
  // Ending the transition does not skip the rest of this call: with t at 1 the blends below return
  // the exact target values, which are applied one last time. The time goes back to 0 for the next
  // transition.
  if (t >= 1) {
    mIsLightUpdating = false;
    m_TimeDelta = 0;
  }
  t = std::max(t, 0.0f);
  m_LightAmbientColor = Blend(m_SourceAmbientColor, m_TargetAmbientColor, t);
  m_LightDirectionIntensity = Blend(m_SourceDirectionIntensity, m_TargetDirectionIntensity, t);
  m_LightDirectionColor = Blend(m_SourceDirectionColor, m_TargetDirectionColor, t);
  // The ambient colour and the light must be set before ComputeNightColor, which reads both back
  // from the scene rather than from the members here. In the other order the night colour would
  // lag one step behind.
  platform::RenderSettings::SetAmbientLight(m_LightAmbientColor);
  if (platform::Light* direction = m_DirectionLight.Get()) {
    direction->intensity = m_LightDirectionIntensity;
    direction->color = m_LightDirectionColor;
  }
  ComputeNightColor();
}

// ---- NightObject ----

void NightObject::Describe(platform::Type<NightObject>& type) {
  type.Field("m_LightOnRandomTime", &NightObject::m_LightOnRandomTime);
}

// Registration happens by day too, so the decoration can be found through the manager later. By
// day its light is left as it is.
void NightObject::OnEnable() {
  LightingMgr& manager = LightingMgr::GetInstance();
  manager.RegisterNightObject(*this);
  if (manager.IsNight()) EnableLight(true);
}

void NightObject::EnableLight(bool enable) {
  if (!IsActiveAndEnabled()) {
    DoEnableLightImmediately(enable);
    return;
  }
  // The corrected value is written back to the field, so later calls see 1 as well. Zero is kept
  // and leaves no spread in the delay.
  if (m_LightOnRandomTime < 0) m_LightOnRandomTime = 1;
  const float delay = platform::Random::Shared().Range(0.0f, m_LightOnRandomTime);
  // The virtual call picks the routine: the mesh, sprite and particle classes answer with
  // SwitchAfter.
  platform::Routines::Start(this, DoEnableLight(enable, delay), "DoEnableLight");
}

platform::Task<void> NightObject::DoEnableLight(bool, float) { co_await platform::NextFrame(); }

// Both parameters are held by value in the coroutine, so they outlast the caller during the wait.
platform::Task<void> NightObject::SwitchAfter(bool enable, float delay) {
  co_await platform::WaitSeconds(delay);
  DoEnableLightImmediately(enable);
}

// ---- NightMesh, NightSprite ----

void NightMesh::OnCreate() {
  // The renderer is looked up once and kept by handle, so an object without one, or one whose
  // renderer has gone, simply ignores switches.
  mMeshRenderer = Owner().GetComponent<platform::MeshRenderer>();
  if (platform::MeshRenderer* renderer = mMeshRenderer.Get()) renderer->enabled = false;
}

void NightMesh::DoEnableLightImmediately(bool enable) {
  if (platform::MeshRenderer* renderer = mMeshRenderer.Get()) renderer->enabled = enable;
}

void NightSprite::OnCreate() { mSpriteRender = Owner().GetComponent<platform::SpriteRenderer>(); }

void NightSprite::DoEnableLightImmediately(bool enable) {
  if (platform::SpriteRenderer* renderer = mSpriteRender.Get()) renderer->enabled = enable;
}

// ---- NightParticle ----

void NightParticle::Describe(platform::Type<NightParticle>& type) {
  type.Field("m_ParticleAsset", &NightParticle::m_ParticleAsset);
}

// The effect object stays in place and particleObject() still returns it; only DestroyParticle
// lets go of it.
void NightParticle::StopParticle() {
  platform::SceneObject* effect = mParticleObj.Get();
  platform::ParticleSystem* system = effect ? effect->GetComponent<platform::ParticleSystem>() : nullptr;
  if (system) system->Stop();
}

void NightParticle::DestroyParticle() {
  platform::SceneObject::Destroy(mParticleObj.Get());
  // Cleared at once, so a switch-on right after this makes a new effect and does not depend on
  // when the destroyed object disappears.
  mParticleObj = nullptr;
}

void NightParticle::DoEnableLightImmediately(bool enable) {
  if (!enable) {
    DestroyParticle();
    return;
  }
  platform::Object* asset = m_ParticleAsset.Get();
  // Switching on twice keeps the first effect instead of adding a second one.
  if (mParticleObj || !asset) return;
  platform::SceneObject* effect = nullptr;
  if (auto* source = dynamic_cast<platform::Template*>(asset)) {
    effect = &source->Instantiate();
  } else if (auto* object = dynamic_cast<platform::SceneObject*>(asset)) {
    effect = &platform::SceneObject::Clone(*object);
  }
  if (!effect) return;
  mParticleObj = effect;
  effect->Transform().SetParent(&Transform(), false);
  // Puts the effect exactly at the decoration's position, whatever offset the copied asset brought
  // with it.
  effect->Transform().SetPosition(Transform().Position());
  if (auto* system = effect->GetComponent<platform::ParticleSystem>()) system->Play();
}

}  // namespace HRX::Light
