// The level props besides platforms, boards and enemies: air ducts blow the gun away, hearts heal it, spikes hurt
// it, wall clocks drop their weight when the rope is shot, and explosive barrels blow up the enemies around them. The
// gun is its collider named "centerCube" tagged "big_object"; its body is on that collider's parent. Main thread only.
#pragma once

#include "platform/math/math.h"
#include "platform/scene/scene_object.h"

namespace mq::ZedozeVezu {

// Whether a trigger's other object is the gun's centre collider.
bool IsGunCenter(const platform::Component& other);

class AirDuct : public platform::Behaviour {
  HRX_OBJECT(AirDuct, platform::Behaviour, "mq::ZedozeVezu::AirDuct")

 public:
  static void Describe(platform::Type<AirDuct>& type) {}

 private:
  void OnFirstFrame() override;
  void OnTriggerEnter(platform::Component& other) override;
};

class Heart : public platform::Behaviour {
  HRX_OBJECT(Heart, platform::Behaviour, "mq::ZedozeVezu::Heart")

 public:
  static void Describe(platform::Type<Heart>& type) {}
  bool destroyFlag = false;

 private:
  void OnTriggerEnter(platform::Component& other) override;
};

class Thorn : public platform::Behaviour {
  HRX_OBJECT(Thorn, platform::Behaviour, "mq::ZedozeVezu::Thorn")

 public:
  static void Describe(platform::Type<Thorn>& type) {}
  bool flag = true;  // armed

 private:
  void OnTriggerEnter(platform::Component& other) override;
  void OnTriggerStay(platform::Component& other) override;
  void Hurt(platform::Component& other);
};

class WallClock : public platform::Behaviour {
  HRX_OBJECT(WallClock, platform::Behaviour, "mq::ZedozeVezu::WallClock")

 public:
  static void Describe(platform::Type<WallClock>& type);

  platform::Handle<platform::SceneObject> fallTrans;  // the weight
  platform::Handle<platform::SceneObject> gan;        // the rope
  bool breakFlag = false;
  platform::Handle<platform::SceneObject> initGan;  // the upper rope piece made at the cut

  void TriggerRope(platform::Vector3 cutPoint);
};

class Explosion : public platform::Behaviour {
  HRX_OBJECT(Explosion, platform::Behaviour, "mq::ZedozeVezu::Explosion")

 public:
  static void Describe(platform::Type<Explosion>& type) {}

  static constexpr float kRadius = 8;
  bool deadFlag = false;

  void BoomExplosion();

 private:
  void OnFirstFrame() override;
};

}  // namespace mq::ZedozeVezu
