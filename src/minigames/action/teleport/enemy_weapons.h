// What enemies throw, fire and hold: knives, boomerangs, bombs, missiles, special shots, swords in the hand and
// shields, on one base that routes each contact to the player, the scenery or the player's weapon; and the turret
// tied to an enemy, which aims at the player and fires every 2 s while that enemy lives. Projectiles fly without
// gravity. Main thread.
#pragma once

#include <vector>

#include "minigames/action/teleport/services.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/tween/tween.h"

namespace mq::ZazudoviZidavi {

class PlayerController;
class EnemyBase;

class EnemyWeaponBase : public platform::Behaviour {
  HRX_OBJECT(EnemyWeaponBase, platform::Behaviour, "mq::ZazudoviZidavi::EnemyWeaponBase")

 public:
  static void Describe(platform::Type<EnemyWeaponBase>& type);
  static constexpr float kPiecesSeconds = 2;
  static constexpr float kDestroySeconds = 2.2f;

  bool canRotate = false;
  bool isThorw = false;
  float rotateSpeed = 500;  // degrees a second
  platform::Handle<platform::Rigidbody> rig;
  platform::Handle<platform::Collider> _collider;
  bool isDestory = false;

  // The base step of every launch: launched, the body dynamic and without gravity.
  virtual void WeaponAttack(platform::Vector3 direction, platform::Transform* player);
  virtual void OnCollidePlayer(const platform::Collision& collision) {}
  virtual void OnCollideSence(const platform::Collision& collision) {}
  virtual void OnCollidePlayerWeapon(const platform::Collision& collision) {}

 protected:
  void OnCreate() override;
  void OnFrame() override;
  void OnCollisionEnter(const platform::Collision& collision) override;
  // The player that owns the collider of a contact; null for anything else.
  static PlayerController* PlayerOf(const platform::Collision& collision);
  // The player dies with direction (player - this weapon).
  void KillPlayer(PlayerController& player);
  // Break-up: the whole weapon hides, its pieces fly apart and shrink, and it goes 2.2 s later; once.
  void BreakUp(bool explode);
  virtual void OnBreakUp() {}
  void Explode();

 public:
  std::vector<platform::Handle<platform::Rigidbody>> allRigs;
  platform::Handle<platform::Object> Explodeparticle;
};

class EnemyKnife : public EnemyWeaponBase {
  HRX_OBJECT(EnemyKnife, EnemyWeaponBase, "mq::ZazudoviZidavi::EnemyKnife")

 public:
  static void Describe(platform::Type<EnemyKnife>& type) { type.Field("headToPlayer", &EnemyKnife::headToPlayer); }
  static constexpr float kSpeed = 4;
  bool headToPlayer = false;
  void WeaponAttack(platform::Vector3 direction, platform::Transform* player) override;
  void OnCollidePlayer(const platform::Collision& collision) override;
  void OnCollideSence(const platform::Collision&) override { BreakUp(false); }
  void OnCollidePlayerWeapon(const platform::Collision&) override { BreakUp(false); }
};

class EnemyBoomerang : public EnemyWeaponBase {
  HRX_OBJECT(EnemyBoomerang, EnemyWeaponBase, "mq::ZazudoviZidavi::EnemyBoomerang")

 public:
  static void Describe(platform::Type<EnemyBoomerang>& type) {}
  platform::Tween t1;
  platform::Tween t2;
  // The range of the last launch (2.5 to 4.5 units).
  float range = 0;
  // Launches with a given range instead of a random one.
  void Launch(platform::Vector3 direction, float r);
  void WeaponAttack(platform::Vector3 direction, platform::Transform* player) override;
  void OnCollidePlayer(const platform::Collision& collision) override;
  void OnCollideSence(const platform::Collision&) override { BreakUp(false); }
  void OnCollidePlayerWeapon(const platform::Collision&) override { BreakUp(false); }

 protected:
  void OnBreakUp() override;
};

class EnemyBomb : public EnemyWeaponBase {
  HRX_OBJECT(EnemyBomb, EnemyWeaponBase, "mq::ZazudoviZidavi::EnemyBomb")

 public:
  static void Describe(platform::Type<EnemyBomb>& type) {}
  static constexpr float kSpeed = 6;
  void WeaponAttack(platform::Vector3 direction, platform::Transform* player) override;
  void OnCollidePlayer(const platform::Collision&) override { BreakUp(true); }
  void OnCollideSence(const platform::Collision&) override { BreakUp(true); }
  void OnCollidePlayerWeapon(const platform::Collision&) override { BreakUp(true); }
};

class EnemyMissile : public EnemyWeaponBase {
  HRX_OBJECT(EnemyMissile, EnemyWeaponBase, "mq::ZazudoviZidavi::EnemyMissile")

 public:
  static void Describe(platform::Type<EnemyMissile>& type) {}
  static constexpr float kSpeed = 6;
  void WeaponAttack(platform::Vector3 direction, platform::Transform* player) override;
  void OnCollidePlayer(const platform::Collision&) override { BreakUp(true); }
  void OnCollideSence(const platform::Collision&) override { BreakUp(true); }
  void OnCollidePlayerWeapon(const platform::Collision&) override { BreakUp(true); }
};

class EnemySpecialWeapon : public EnemyWeaponBase {
  HRX_OBJECT(EnemySpecialWeapon, EnemyWeaponBase, "mq::ZazudoviZidavi::EnemySpecialWeapon")

 public:
  static void Describe(platform::Type<EnemySpecialWeapon>& type);
  platform::Handle<platform::Object> hiteffect;
  bool upToDir = false;
  std::int32_t type = 0;  // 1: a homing shot after 1 s; otherwise straight
  void WeaponAttack(platform::Vector3 direction, platform::Transform* player) override;
  void OnCollidePlayer(const platform::Collision& collision) override;
  void OnCollideSence(const platform::Collision&) override { Burst(); }
  void OnCollidePlayerWeapon(const platform::Collision&) override { Burst(); }

 private:
  void Burst();
};

class EnemySword : public EnemyWeaponBase {
  HRX_OBJECT(EnemySword, EnemyWeaponBase, "mq::ZazudoviZidavi::EnemySword")

 public:
  static void Describe(platform::Type<EnemySword>& type) {}
  void SetCollider(bool active);
  void OnCollidePlayer(const platform::Collision& collision) override;
};

class EnemyShield : public EnemyWeaponBase {
  HRX_OBJECT(EnemyShield, EnemyWeaponBase, "mq::ZazudoviZidavi::EnemyShield")

 public:
  static void Describe(platform::Type<EnemyShield>& type) {}
  platform::Handle<EnemyBase> enemyBase;
  void OnCollidePlayer(const platform::Collision& collision) override;

 protected:
  void OnCreate() override;
};

class Paotai : public platform::Behaviour {
  HRX_OBJECT(Paotai, platform::Behaviour, "mq::ZazudoviZidavi::Paotai")

 public:
  static void Describe(platform::Type<Paotai>& type);
  static constexpr float kFireSeconds = 2;
  static constexpr float kPitchMin = -45;
  static constexpr float kPitchMax = 30;

  platform::Handle<EnemyBase> connectedEnemy;
  platform::Handle<platform::Object> grayMat;
  platform::Handle<platform::Transform> center;
  platform::Handle<EnemyWeaponBase> bullet;
  platform::Handle<platform::Collider> _collider;
  Timer timer;
  platform::Handle<PlayerController> playerController;
  bool turnGray = false;
  std::int32_t shots = 0;

  void Fire();

 private:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void Aim();
};

}  // namespace mq::ZazudoviZidavi
