// The race camera: an intro animation when the player taps to start (its end starts the run), then following the
// player's runner at a fixed offset, riding along through a turn-around, and field-of-view zooms for turn-arounds and
// nitro. Main thread only.
#pragma once

#include <string>

#include "platform/anim/animator.h"
#include "platform/render/camera.h"
#include "platform/scene/scene_object.h"
#include "platform/tween/tween.h"

namespace mq::VuvozIvarIrezovo {

class CameraAnimatorController : public platform::Behaviour {
  HRX_OBJECT(CameraAnimatorController, platform::Behaviour, "mq::VuvozIvarIrezovo::CameraAnimatorController")

 public:
  static void Describe(platform::Type<CameraAnimatorController>& type);

  const std::string& CurrentName() const { return current_; }
  void OnStartGame();
  void OnReset();
  // Called by the intro animations when they finish.
  void OnAnimatorComplete();

 private:
  void OnCreate() override;
  void OnDestroy() override;
  void OnRaceLost() {}

  platform::Handle<platform::Animator> animator_;
  std::string current_ = "Idle";
};

class FollowCamera : public platform::Behaviour {
  HRX_OBJECT(FollowCamera, platform::Behaviour, "mq::VuvozIvarIrezovo::FollowCamera")

 public:
  static void Describe(platform::Type<FollowCamera>& type) {}
  static FollowCamera* Instance();
  static constexpr float kNitroZoom = 12;

  void SetTarget(platform::Transform* target);
  platform::Transform* Target() const { return target_.Get(); }
  void SetParent(platform::Transform* parent, bool follow);
  void OnReset();
  void OnLateUpdate();
  void OnStartTurn(float zoom, float time);
  void OnEndTurn(float zoom, float time);
  void OnZoomOut(float time);
  void OnZoomIn(float time);

  platform::Vector3 Offset() const { return offset_; }
  bool Following() const { return follow_; }
  bool TurnZoom() const { return turnZoom_; }
  bool NitroZoom() const { return nitroZoom_; }

 private:
  void OnCreate() override;
  void OnDestroy() override;
  float Fov() const;
  void SetFov(float fov);
  // Before a zoom starts from the resting view.
  void KeepRestFov();
  platform::Tween FovTo(float to, float time);

  platform::Vector3 offset_{0, 0, 0};
  platform::Handle<platform::Transform> target_;
  platform::Handle<platform::Camera> camera_;
  platform::Vector3 startPosition_{0, 0, 0};
  platform::Vector3 savedOffset_{0, 0, 0};
  bool nitroZoom_ = false;
  bool turnZoom_ = false;
  bool follow_ = true;
  float restFov_ = 0;  // the field of view before the zoom in effect
  platform::Tween turnTween_;
  platform::Tween nitroTween_;
};

}  // namespace mq::VuvozIvarIrezovo
