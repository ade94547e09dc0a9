// The enemies: they stand or patrol on the platforms, shoot at the gun when it comes close, take damage from hits on
// their head or body, stagger as rag dolls for a moment and fall dead as rag dolls. Each rag-doll part carries an
// EnemyCollider that names its enemy; enemy bullets fly a fixed step a frame. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "minigames/action/gunflip/event_mgr.h"
#include "platform/anim/animator.h"
#include "platform/math/math.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/material.h"
#include "platform/scene/scene_object.h"
#include "platform/text/text_mesh.h"

namespace mq::ZedozeVezu {

class Enemy : public platform::Behaviour {
  HRX_OBJECT(Enemy, platform::Behaviour, "mq::ZedozeVezu::Enemy")

 public:
  static void Describe(platform::Type<Enemy>& type);

  static constexpr float kAttackRange = 8;

  platform::Handle<platform::SceneObject> destroyBlock;
  std::int32_t hpValue = 0;
  std::int32_t maxHpValue = 0;
  std::int32_t lv = 1;
  std::int32_t enemyType = 1;
  platform::Vector2 MoveArea{0, 0};
  bool moveRightFlag = true;
  bool moveFlag = false;
  float moveSpeed = 1;
  float moveNormalSpeed = 1;
  platform::Vector3 originAngle{0, 0, 0};
  platform::Handle<platform::Animator> Anim;
  platform::Handle<platform::SceneObject> HP;
  platform::Handle<platform::TextMesh> HpValueText;
  platform::Handle<platform::SceneObject> warningTrans;
  bool deadFlag = false;
  platform::Handle<platform::Material> defaultMat;
  platform::Handle<platform::Material> hitMat;
  platform::Handle<platform::Material> hitMat2;
  platform::Handle<platform::Material> deadMat;
  platform::Handle<platform::Material> deadMat2;
  std::vector<platform::Handle<platform::Rigidbody>> RagdollRigidbodys;
  std::vector<platform::Handle<platform::Collider>> RagdollColliders;

  void Init(std::int32_t kind, std::int32_t hp, platform::Vector2 moveArea,
            platform::Handle<platform::SceneObject> block, std::int32_t type);
  void TriggerRagDoll(const EventArgs* args);
  void Dead();
  void OnExplosion();
  void EnableRagdoll();
  void DisableRagdoll();
  // The identity the gun sends with a hit: the id of the enemy's root object.
  std::int64_t Identity() const;
  bool Attacks() const { return lv != 1 && lv != 3; }
  // The model: child 0, with the animator and the rag-doll parts.
  platform::SceneObject* Model() const;

 private:
  void OnFrame() override;
  void OnCollisionEnter(const platform::Collision& collision) override;

  void Attack();
  void DelayAttack();
  void DelayBackAnimator();
  void DelayOpen();
  void ReduceHp(const std::string& tag);
  void SetMaterials(platform::Material* first, platform::Material* others);
  void SetAnimatorEnabledAtEndOfFrame(bool enabled);
};

class EnemyCollider : public platform::Behaviour {
  HRX_OBJECT(EnemyCollider, platform::Behaviour, "mq::ZedozeVezu::EnemyCollider")

 public:
  static void Describe(platform::Type<EnemyCollider>& type) {
    type.Field("targetRagDoll", &EnemyCollider::targetRagDoll);
  }
  platform::Handle<platform::SceneObject> targetRagDoll;
  void Init(platform::SceneObject& enemy) { targetRagDoll = &enemy; }
  platform::SceneObject* GetRagDoll() const { return targetRagDoll.Get(); }
};

class EnemyBullet : public platform::Behaviour {
  HRX_OBJECT(EnemyBullet, platform::Behaviour, "mq::ZedozeVezu::EnemyBullet")

 public:
  static void Describe(platform::Type<EnemyBullet>& type) { type.Field("speed", &EnemyBullet::speed); }

  bool flag = false;
  float speed = 0.08f;  // world units a frame, whatever the time scale
  platform::Vector3 moveDir{0, 0, 0};

  void Launch(platform::Vector3 direction);

 private:
  void OnEnable() override { flag = false; }
  void OnFrame() override;
  void OnTriggerEnter(platform::Component& other) override;
};

}  // namespace mq::ZedozeVezu
