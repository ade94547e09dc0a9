// Straight-ahead movement along world z for runner-style games: SingleMove sets a body's forward speed each physics
// step, optionally after an eased start; FixCollisionMoveStuck notices a moving body held still by a contact and
// shakes it sideways until it moves forward again. Main thread only.
#pragma once

#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/scene_object.h"
#include "platform/tween/tween.h"

namespace RaruzaDevi::ModeControlCommon {

class SingleMove : public platform::Behaviour {
  HRX_OBJECT(SingleMove, platform::Behaviour, "RaruzaDevi::ModeControlCommon::SingleMove")

 public:
  static void Describe(platform::Type<SingleMove>& type);

  // Seconds of moving before the eased start hands over to the velocity.
  static constexpr float kEasedStartSeconds = 0.8f;

  platform::Handle<platform::Rigidbody> rigidbody;
  bool isMove = false;
  unsigned speed = 1;
  float dir = 3;
  bool openAccSpeed = false;
  float _z = 0;  // the forward speed, units a second
  platform::Tween _tweennSeq;
  float _curTime = 0;  // seconds moved since the start

 private:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFixedStep() override;
  void SetVelocity();
};

class FixCollisionMoveStuck : public platform::Behaviour {
  HRX_OBJECT(FixCollisionMoveStuck, platform::Behaviour, "RaruzaDevi::ModeControlCommon::FixCollisionMoveStuck")

 public:
  static void Describe(platform::Type<FixCollisionMoveStuck>& type);

  float escapeSpeed = 1;
  float EPSILON = 0.0001f;
  int count = 0;
  int stuckCount = 0;
  float lastX = 0;
  float lastZ = 0;
  float escapeTime = 0;
  float shakeSpeed = 0;
  platform::Handle<SingleMove> singleMove;

  // Counts a still frame while in contact; true from the sixth still frame in a row.
  bool IsMoveStuck();
  // Starts an escape now: a second, in a new random direction.
  void TryShakeMove();
  void SetShakeSpeed();

  void OnCollisionEnter(const platform::Collision& collision) override { ++count; }
  void OnCollisionExit(const platform::Collision& collision) override { --count; }

 private:
  void OnFirstFrame() override;
  void OnFrame() override;
};

}  // namespace RaruzaDevi::ModeControlCommon
