// The ground's own way to play a switch to and from the whole-map level: the picture before the switch is captured
// and blended into the live one through the radial fade material ("_Tex" the picture, "_Strength" the fade) by the
// screen effect RadialFadingTransitionImpl on a map camera; meanwhile the camera goes to a rising or falling height
// through the camera manager, the camera setting is swapped, drag and zoom are blocked, and a cover object (a paper
// map, say) stands in for the ground at the far level.
//
// The host owns the handler (shared with the ground's transition record); the handler owns its cover object and
// destroys it in OnDestroy. The effect is a component of the camera's object, owned by the scene; the handler names
// it by handle. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "map/core/curve_config.h"
#include "map/layers/ground/lod_switch_transition.h"
#include "platform/core/event.h"
#include "platform/core/lifetime.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/texture.h"
#include "platform/scene/scene_object.h"

namespace HRX::Map {

// The screen effect. While it runs, a quad over the camera's whole view draws `_Tex` through the fade material: the
// captured picture while the strength climbs to the first ceiling, then (after OnChangeTexture) the live picture
// while it falls back below zero, when OnFinish is raised and the effect switches itself off. The live picture is
// the camera's own drawing of the frame, taken into a texture just before the frame is drawn.
class RadialFadingTransitionImpl : public platform::Behaviour {
  HRX_OBJECT(RadialFadingTransitionImpl, platform::Behaviour, "HRX::Map::RadialFadingTransitionImpl")

 public:
  static void Describe(platform::Type<RadialFadingTransitionImpl>& type);
  // The fade shader, registered on first use: a radial blur of `_Tex` towards the view's centre whose reach and
  // brightening follow `_Strength` (0: the picture unchanged).
  static platform::Shader& RadialFadeShader();

  platform::Event<> OnChangeTexture;
  platform::Event<> OnFinish;
  AnimationCurve m_NextCurve;
  float m_fCurrnetStep = 1;
  float m_fCurrentCeiling = 0.15f;
  AnimationCurve m_CurrentCurve;
  float m_fNextStep = 1;
  float m_fNextCeiling = 0.4f;
  const AnimationCurve* m_Curve = nullptr;
  float m_fStep = 1;
  float m_fCeiling = 0.15f;
  platform::Handle<platform::RenderTexture> m_RenderTexture;
  platform::Handle<platform::Material> m_Material;
  float m_fStrength = 0;
  bool m_bStart = false;
  platform::Handle<platform::Camera> mCamera;

  // Captures the picture as the camera draws it now and starts the effect.
  void BlitTwoScreenshot();
  // One step of the effect over `deltaTime` seconds; nothing while it is not running.
  void ImagePass(float deltaTime);
  platform::SceneObject* screenQuad() const { return mQuad.Get(); }

 protected:
  void OnCreate() override;
  void OnLateFrame() override;
  void OnDestroy() override;

 private:
  // The camera's drawing without the quad, into the effect's texture.
  void CaptureInto(platform::RenderTexture& target);
  void PlaceQuad();
  platform::RenderTexture& Texture();

  platform::Handle<platform::SceneObject> mQuad;
  bool mLivePicture = false;
};

class RadialFadingTransition : public IGroundLayerLODSwitchTransitionHandler, public platform::Lifetime {
 public:
  // Each callback is told whether the switch goes to a farther level; any may be empty.
  using SwitchCallback = std::function<void(bool)>;

  // The cover object is a copy of `coverTemplate`, kept inactive until the far level shows. Raises MissingObject
  // when no map camera carries a RadialFadingTransitionImpl.
  RadialFadingTransition(const platform::SceneObject& coverTemplate, float risingCameraHeight,
                         float fallingCameraHeight, std::string paperLODCameraSettingName,
                         bool keepOriginalDurationWhenBreakMoving, SwitchCallback onStartTransitionCallback,
                         SwitchCallback onFinishTransitionCallback, SwitchCallback onPreStartTransitionCallback);
  ~RadialFadingTransition() override;

  void OnDestroy() override;
  void OnStartTransition(int lastLOD, int curLOD, float forceToCameraHeight,
                         const platform::Vector3& newViewCenter) override;
  void OnFinishTransition(int lastLOD, int curLOD, float forceToCameraHeight) override;
  bool UpdateTransition(int, int, float) override { return mTransitionFinished; }
  float GetTransitionDuration() override { return 0; }

  platform::SceneObject* cover() const { return mPrefab.Get(); }
  RadialFadingTransitionImpl* impl() const { return mImpl.Get(); }
  bool transitionFinished() const { return mTransitionFinished; }

 private:
  void OnChangeTexture();
  void OnEffectFinish();
  void BlockCamera(bool block);

  bool mTransitionFinished = true;
  bool mKeepOriginalDurationWhenBreakMoving;
  platform::Handle<platform::SceneObject> mPrefab;
  platform::Handle<RadialFadingTransitionImpl> mImpl;
  int mStartLOD = 0;
  int mEndLOD = 0;
  float mRisingCameraHeight;
  float mFallingCameraHeight;
  std::string mPaperLODCameraSettingName;
  std::string mOriginalCameraSettingName;
  SwitchCallback mOnFinishTransitionCallback;
  SwitchCallback mOnStartTransitionCallback;
  SwitchCallback mOnPreStartTransitionCallback;
};

}  // namespace HRX::Map
