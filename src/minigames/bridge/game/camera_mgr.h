// The bridge game's main camera and its haptics gate. `CameraMgr` widens the field of view on screens narrower than
// 9:16, switches between the still construction view and the run view, in which the camera turns (never moves) to
// keep a followed car in sight, and tweens the field of view. `VibrationMgr` decides whether a haptic request would
// play; no device output stands behind it in this game. Main thread only.
#pragma once

#include "minigames/bridge/game/later.h"
#include "minigames/toolkit/bridge/zel.h"
#include "platform/render/camera.h"
#include "platform/tween/tween.h"

namespace RaruzaDevi::QoVedeRedodu {

class CameraMgr : public ZelG::ZelBehaviourSingleton<CameraMgr> {
  using SingletonBase = ZelG::ZelBehaviourSingleton<CameraMgr>;
  HRX_OBJECT(CameraMgr, SingletonBase, "RaruzaDevi::QoVedeRedodu::CameraMgr")

 public:
  static void Describe(platform::Type<CameraMgr>& type);
  static constexpr float kNarrowestKept = 0.5625f;  // 9:16
  static constexpr float kRange = 15;               // world units over which the view turns fully
  static constexpr float kBackSeconds = 0.5f;

  platform::Handle<platform::Camera> camMain;
  float defaultFov = 60;  // degrees on a 9:16 screen
  float curFov = 60;
  float camRatio = 1;
  platform::Handle<platform::SceneObject> target;
  bool isRunning = false;
  float defaultXEuler = 5;  // degrees
  platform::Quaternion defaultQua = platform::Euler({5, 0, 0});
  platform::Tween fovTween;

  // The screen adjustment factor a width-to-height ratio gives: at least 1.
  static float RatioFor(float aspect);
  // The rotation the run view turns towards for a target at that place.
  platform::Quaternion WantedRotation(platform::Vector3 targetPosition) const;

  void FollowTran(platform::SceneObject* followed);
  void TranFrom2DTo3D() { isRunning = true; }
  void TranFrom3DTo2D();
  void TranFrom3DTo2DFast();
  void Sync2DSize() {}
  void DoFov(float value, float duration);
  void BackFov(float duration) { DoFov(60, duration); }

 protected:
  void OnCreate() override;
  void OnLateFrame() override;

 private:
  void BackToRest(bool fast);
  platform::Tween rotationTween_;
};

class VibrationMgr : public ZelG::ZelBehaviourSingleton<VibrationMgr> {
  using SingletonBase = ZelG::ZelBehaviourSingleton<VibrationMgr>;
  HRX_OBJECT(VibrationMgr, SingletonBase, "RaruzaDevi::QoVedeRedodu::VibrationMgr")

 public:
  static void Describe(platform::Type<VibrationMgr>& type);
  float minFps = 35;
  bool isOn = true;

  // Whether the request passes the gate: on, with a game root and its frame-rate meter.
  bool PlayPreset(HapticType type);
  bool PlayEmphasis(float strength, float frequency);
  bool PlayConstant(float strength, float frequency, float duration);

 private:
  bool Gate();
};

}  // namespace RaruzaDevi::QoVedeRedodu
