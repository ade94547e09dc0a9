// Day and night on the world map. The scene is lit by an ambient colour and one directional light; LightingUpdater
// blends both (and the light's intensity) from source to target values over a time, and from them derives the night
// colour that every shader sees as the global colour "_NightColor" (its alpha is the global fade value) and that
// tints the main camera's background. Night decorations (NightMesh, NightSprite, NightParticle) switch on or off
// with a random delay each. LightingMgr knows the updater and every decoration that has been enabled; switching
// day and night (the flag, the decorations, the transition values) is the game logic's. Main thread only.
#pragma once

#include <vector>

#include "platform/assets/template.h"
#include "platform/async/task.h"
#include "platform/math/math.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/scene/scene_object.h"

namespace HRX::Light {

class LightingUpdater;
class NightObject;

// The registry of the run.
class LightingMgr {
 public:
  static LightingMgr& GetInstance();

  // Appends the decoration unless it is registered already. Destroyed ones stay in the list (as false handles).
  void RegisterNightObject(NightObject& obj);
  bool IsNight() const { return mIsNight; }
  // The game logic's switch; nothing here reads it but a decoration enabled at night.
  void SetIsNight(bool night) { mIsNight = night; }
  void SetLightingUpdater(LightingUpdater* updater);
  LightingUpdater* lightingUpdater() const;
  const std::vector<platform::Handle<NightObject>>& nightObjects() const { return mNightObjects; }

 private:
  bool mIsNight = false;
  platform::Handle<LightingUpdater> mLightingUpdater;
  std::vector<platform::Handle<NightObject>> mNightObjects;
};

// Sets "_NightColor" to its default colour when its object wakes, before any updater has computed one.
class LightingSetting : public platform::Behaviour {
  HRX_OBJECT(LightingSetting, platform::Behaviour, "HRX::Light::LightingSetting")

 public:
  static void Describe(platform::Type<LightingSetting>& type);

  platform::Color mDefaultNightColor{1, 1, 1, 1};

 protected:
  void OnCreate() override;
};

class LightingUpdater : public platform::Behaviour {
  HRX_OBJECT(LightingUpdater, platform::Behaviour, "HRX::Light::LightingUpdater")

 public:
  static void Describe(platform::Type<LightingUpdater>& type);

  static constexpr const char* kNightColorName = "_NightColor";
  // The share of the light that the night colour takes on top of the ambient colour.
  static constexpr float kLightShare = 0.75f;

  platform::Color m_CameraFillBaseColor{0.5255f, 0.6314f, 0.3216f, 1};
  platform::Handle<platform::Light> m_DirectionLight;
  // The values last applied.
  platform::Color m_LightAmbientColor{0, 0, 0, 1};
  platform::Color m_LightDirectionColor{0, 0, 0, 1};
  float m_LightDirectionIntensity = 1;
  platform::Color m_SourceAmbientColor{0, 0, 0, 1};
  platform::Color m_SourceDirectionColor{0, 0, 0, 1};
  float m_SourceDirectionIntensity = 1;
  platform::Color m_TargetAmbientColor{0, 0, 0, 1};
  platform::Color m_TargetDirectionColor{0, 0, 0, 1};
  float m_TargetDirectionIntensity = 1;
  float m_TimeInterval = 1;  // seconds of a transition
  float m_TimeDelta = 0;     // seconds into it

  // The global fade: stored, put into the night colour's alpha and published with it.
  static float FadeAlpha();
  static void SetFadeAlpha(float alpha);
  static platform::Color NightColor();

  bool IsLightUpdating() const { return mIsLightUpdating; }
  // True starts the transition from the source to the target values: set those, the interval and the time first.
  void SetIsLightUpdating(bool updating) { mIsLightUpdating = updating; }

  // sNightColor := ambient + light colour x intensity x 0.75 with the fade as alpha; published, and the main
  // camera's background := it x m_CameraFillBaseColor.
  void ComputeNightColor();

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  void Step(float deltaSeconds);

  bool mIsLightUpdating = false;
};

// A decoration that shows only at night. Enabled, it registers with LightingMgr and lights up when it is night.
class NightObject : public platform::Behaviour {
  HRX_OBJECT(NightObject, platform::Behaviour, "HRX::Light::NightObject")

 public:
  static void Describe(platform::Type<NightObject>& type);

  float m_LightOnRandomTime = 1;  // the longest random delay before a switch, seconds

  // At once while the decoration is not active and enabled; otherwise after a uniform random delay in
  // [0, m_LightOnRandomTime] (a negative longest delay becomes 1).
  void EnableLight(bool enable);

 protected:
  void OnEnable() override;
  // Waits the delay, then switches; the base waits a frame and does nothing.
  virtual platform::Task<void> DoEnableLight(bool enable, float delay);
  virtual void DoEnableLightImmediately(bool enable) {}
  // The decorations' routine: waits the delay in seconds, then switches.
  platform::Task<void> SwitchAfter(bool enable, float delay);
};

// A mesh that is off until switched on.
class NightMesh : public NightObject {
  HRX_OBJECT(NightMesh, NightObject, "HRX::Light::NightMesh")

 public:
  platform::MeshRenderer* meshRenderer() const { return mMeshRenderer.Get(); }

 protected:
  void OnCreate() override;
  platform::Task<void> DoEnableLight(bool enable, float delay) override { return SwitchAfter(enable, delay); }
  void DoEnableLightImmediately(bool enable) override;

 private:
  platform::Handle<platform::MeshRenderer> mMeshRenderer;
};

// A sprite switched on and off; its state is left as it is until then.
class NightSprite : public NightObject {
  HRX_OBJECT(NightSprite, NightObject, "HRX::Light::NightSprite")

 protected:
  void OnCreate() override;
  platform::Task<void> DoEnableLight(bool enable, float delay) override { return SwitchAfter(enable, delay); }
  void DoEnableLightImmediately(bool enable) override;

 private:
  platform::Handle<platform::SpriteRenderer> mSpriteRender;
};

// A lamp's glow: an effect made from its template when switched on and destroyed when switched off.
class NightParticle : public NightObject {
  HRX_OBJECT(NightParticle, NightObject, "HRX::Light::NightParticle")

 public:
  static void Describe(platform::Type<NightParticle>& type);

  // The effect's template (a template asset or a scene object to copy); anything else makes no effect.
  platform::Handle<platform::Object> m_ParticleAsset;

  platform::SceneObject* particleObject() const { return mParticleObj.Get(); }
  // Stops the effect's particle system, when there is an effect with one.
  void StopParticle();
  // Destroys the effect, when there is one.
  void DestroyParticle();

 protected:
  platform::Task<void> DoEnableLight(bool enable, float delay) override { return SwitchAfter(enable, delay); }
  void DoEnableLightImmediately(bool enable) override;

 private:
  platform::Handle<platform::SceneObject> mParticleObj;
};

}  // namespace HRX::Light
