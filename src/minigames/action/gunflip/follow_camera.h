// The level camera: it follows the gun smoothly, always in height and in x only where the level's camera zones let
// it, so that each screen of a level is framed as placed; hits shake it. Main thread only.
#pragma once

#include "platform/async/task.h"
#include "platform/math/math.h"
#include "platform/scene/scene_object.h"

namespace mq::ZedozeVezu {

// One axis of critically damped smoothing towards `target`, with no speed limit; `velocity` carries over.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);

class FixedFollowCamera : public platform::Behaviour {
  HRX_OBJECT(FixedFollowCamera, platform::Behaviour, "mq::ZedozeVezu::FixedFollowCamera")

 public:
  static void Describe(platform::Type<FixedFollowCamera>& type);
  static FixedFollowCamera* _ins();

  platform::Handle<platform::Transform> target;
  bool freazeX = false;
  bool freazeY = false;
  bool freazeZ = true;
  float smoothTime = 0.3f;
  platform::Vector3 velocity{0, 0, 0};
  platform::Vector3 offset{0, 1, 0};
  platform::Vector3 startPosition{0, 0, 0};
  platform::Vector3 originePos{0, 0, 0};

  void SetTarget(platform::Transform* followed) { target = followed; }
  void SetFreezeX(bool freeze) { freazeX = freeze; }
  void ResetPosition() { Transform().SetPosition(startPosition); }
  void ShakeCam(bool light);

 private:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnLateFrame() override;
  void OnDestroy() override;
  platform::Task<void> Shake(float duration, float magnitude, int cycles);

  // Shakes that still have to run their step this frame, before the follow.
  int shakes_ = 0;
};

// A camera zone: entering it lets the camera follow the gun in x; a normal zone freezes x again once the camera has
// left its range, a boss zone centres the camera on its left mark.
class Direction : public platform::Behaviour {
  HRX_OBJECT(Direction, platform::Behaviour, "mq::ZedozeVezu::Direction")

 public:
  static void Describe(platform::Type<Direction>& type);

  bool BossFlag = false;
  bool HorizantalFlag = false;
  float leftX = 0;
  float rightX = 0;
  bool followX = false;
  bool leftAbsFlag = false;
  bool bossVerticalFlag = false;

  void Reset() { followX = false; }
  // The zone's reactions, with the camera's and the gun's positions as they stand.
  void Enter(platform::Vector3 gun);
  void Exit(platform::Vector3 gun);
  void Watch();

 private:
  void OnFirstFrame() override;
  void OnLateFrame() override;
  void OnTriggerEnter(platform::Component& other) override;
  void OnTriggerExit(platform::Component& other) override;
};

}  // namespace mq::ZedozeVezu
