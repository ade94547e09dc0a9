// The gun: a free rigid body in the vertical plane that floats until the first tap, then falls, spins and is thrown
// about by the recoil of its shots. Its aim line is cast along the barrel each frame; meeting an enemy close by, it
// slows time almost to a stop (bullet time) and zooms the camera in. Each tap fires at what the line touches. Lives
// on the gun's root; all timing is game time. Main thread only.
#pragma once

#include <string>

#include "minigames/action/gunflip/event_mgr.h"
#include "platform/math/math.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/line_renderer.h"
#include "platform/scene/scene_object.h"

namespace mq::ZedozeVezu {

// The staged recoil of one shot: the push in each of its three physics steps.
struct RecoilPlan {
  platform::Vector3 push{0, 0, 0};  // testAdd
  float spinKick = 0;               // the torque impulse about z, before foreMulti
  float nextTorque = 0;             // tempTorques after the shot
};
// The recoil of a shot in direction r = -d, with the gun's velocity v, angular speed w about z and spin t.
RecoilPlan PlanRecoil(platform::Vector3 r, platform::Vector3 v, float w, float t);

class WeaponFire : public platform::Behaviour {
  HRX_OBJECT(WeaponFire, platform::Behaviour, "mq::ZedozeVezu::WeaponFire")

 public:
  static void Describe(platform::Type<WeaponFire>& type);

  platform::Handle<platform::SceneObject> gunClip;
  platform::Handle<platform::LineRenderer> weaponLineRender;
  platform::Handle<platform::SceneObject> flash;
  platform::Ray ray;
  platform::Vector3 hitPoint{0, 0, 0};
  std::string hitTag;
  platform::Handle<platform::Transform> aimTarget;
  bool firstFlag = true;
  float rigionPositionZ = 0;
  std::int32_t layerMask = 4096;
  float normalAngularDrag = 0.1f;
  float normalDrag = 0.2f;
  bool equipFlag = false;
  platform::Vector3 testAdd{0, 0, 0};
  bool testAddFlag = false;
  std::int32_t testCurrAddCount = 0;
  std::int32_t testAddCount = 3;
  float testXiShu = 1;
  float targetTimeScale = 1;
  float timeSpeed = 0.2f;
  bool timeFlag = false;
  float pauseTime = 0.075f;
  float curPauseTime = 0;
  float checkIntervalTime = 0.5f;
  float notCheckTime = 0;
  float cameraChangeSizeTime = 0.4f;
  platform::Handle<platform::Transform> targets;
  bool aimFlag = false;
  float tempTorques = 0.2f;
  float collisionTorques = 10;
  float lineLen = 500;

  static constexpr float kLockDistance = 12;

  // The shot of a tap.
  void ClickFire();
  void WeaponEquip(bool reloading);
  void AimOver();
  void TriggerGun(const EventArgs* args);
  void TriggerRagDoll(const EventArgs* args);
  // Ends bullet time.
  void DelayGravity();

  platform::Rigidbody* Body() const;
  platform::Transform* Muzzle() const;

 private:
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnFixedStep() override;
  void OnCollisionEnter(const platform::Collision& collision) override;
  void OnCollisionStay(const platform::Collision& collision) override;

  void Aim();
  void Recoil(platform::Vector3 r);
  void HitResolution(platform::Vector3 d);
  void ResetDrags();

  platform::Vector3 firstNormal_{0, 0, 0};
};

}  // namespace mq::ZedozeVezu
