// Scene props among the platforms, on layer "subgrade": mines that blow up at a touch, breakable crates and walls,
// saw blades on rails and powder kegs that blow up the enemies around them. Weapons treat them as scenery and then
// tell the prop it was struck. Main thread.
#pragma once

#include <string>
#include <vector>

#include "minigames/action/teleport/services.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/tween/tween.h"

namespace mq::ZazudoviZidavi {

class PropBase : public platform::Behaviour {
  HRX_OBJECT(PropBase, platform::Behaviour, "mq::ZazudoviZidavi::PropBase")

 public:
  static void Describe(platform::Type<PropBase>& type) {}
  // Struck by the player's weapon.
  virtual void TakeEffect() {}
  // Struck by an enemy weapon.
  virtual void EnemyTakeEffect() {}
};

class Bomb : public PropBase {
  HRX_OBJECT(Bomb, PropBase, "mq::ZazudoviZidavi::Bomb")

 public:
  static void Describe(platform::Type<Bomb>& type);
  bool canMove = false;
  float moveLength = 0;
  float internalTime = 1;
  platform::Handle<platform::Object> explodeparticle;
  float explodeRange = 2;
  bool exploded = false;
  void TakeEffect() override { Explode(); }
  void Explode();

 private:
  void OnFirstFrame() override;
  void OnDestroy() override;
  void OnCollisionEnter(const platform::Collision& collision) override;
  void OnTriggerEnter(platform::Component& other) override;
  void Touched(platform::Component& other);
  void Stroke(bool out);
  float startX_ = 0;
};

class Crashed : public PropBase {
  HRX_OBJECT(Crashed, PropBase, "mq::ZazudoviZidavi::Crashed")

 public:
  static void Describe(platform::Type<Crashed>& type);
  static constexpr float kNoneColSeconds = 3;
  std::string playsoundName;
  bool canBeNoneCol = false;
  std::vector<platform::Handle<platform::Collider>> _colliders;
  std::vector<platform::Handle<platform::Rigidbody>> Rigidbodies;
  platform::Handle<platform::Collider> parentCol;
  platform::Handle<platform::Rigidbody> parentRig;
  bool triggered = false;
  void TakeEffect() override { Smash(); }
  void EnemyTakeEffect() override { Smash(); }
  void Smash();

 private:
  void OnFirstFrame() override;
  void OnFixedStep() override;
  void OnCollisionEnter(const platform::Collision& collision) override;
};

class Gear : public PropBase {
  HRX_OBJECT(Gear, PropBase, "mq::ZazudoviZidavi::Gear")

 public:
  static void Describe(platform::Type<Gear>& type);
  static constexpr float kPause = 1.5f;
  static constexpr float kSpinDegrees = 200;
  float internalTime = 1;
  bool startToLeftOrDown = false;
  bool isUpDown = false;
  float moveLength = 0.5f;
  platform::Tween s;

 private:
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDestroy() override;
  void OnCollisionEnter(const platform::Collision& collision) override;
  void OnTriggerEnter(platform::Component& other) override;
  void Touched(platform::Component& other);
  void Stroke(bool forward);
};

class Powder : public PropBase {
  HRX_OBJECT(Powder, PropBase, "mq::ZazudoviZidavi::Powder")

 public:
  static void Describe(platform::Type<Powder>& type) { type.Field("explodeparticle", &Powder::explodeparticle); }
  static constexpr float kForce = 15;
  platform::Handle<platform::Object> explodeparticle;
  float explodeRange = 4;
  bool exploded = false;
  void TakeEffect() override;
};

class AirBox : public platform::Behaviour {
  HRX_OBJECT(AirBox, platform::Behaviour, "mq::ZazudoviZidavi::AirBox")

 public:
  static void Describe(platform::Type<AirBox>& type) {}
};

// Marks the level's bounds collider for the camera.
class ColliderTag : public platform::Behaviour {
  HRX_OBJECT(ColliderTag, platform::Behaviour, "mq::ZazudoviZidavi::ColliderTag")

 public:
  static void Describe(platform::Type<ColliderTag>& type) {}
};

// Plays a particle effect made from a template or a scene object, placed at `at` under `parent`; the effect object.
platform::SceneObject* PlayEffectAt(const platform::Handle<platform::Object>& prefab, platform::Transform* parent,
                                    platform::Vector3 at, platform::Quaternion rotation);

}  // namespace mq::ZazudoviZidavi
