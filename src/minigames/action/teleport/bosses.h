// Bosses: one per boss level, several hits to kill. Each hit turns the boss limp and white for a moment; then it
// jumps to the next of its positions, raises its shield for 3 s and glares. It throws at the player from a distance
// and may carry a sword. Its machine has the states Idle, Attack, Dead and Hurt; Hurt needs exit time. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "minigames/action/teleport/services.h"
#include "minigames/action/teleport/state_machine.h"
#include "platform/anim/animator.h"
#include "platform/physics/collider.h"
#include "platform/physics/puppet.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/skinned_mesh_renderer.h"

namespace mq::ZazudoviZidavi {

class PlayerController;
class EnemyWeaponPosTag;
class EnemySword;
class EnemyBossStateMachine;

enum class EnemyBossState : std::int32_t { Idle = 0, Attack = 1, Hurt = 2, Dead = 3 };

class EnemyBossBase : public platform::Behaviour {
  HRX_OBJECT(EnemyBossBase, platform::Behaviour, "mq::ZazudoviZidavi::EnemyBossBase")

 public:
  static void Describe(platform::Type<EnemyBossBase>& type);
  static constexpr float kDetectRadius = 6;
  static constexpr float kShieldSeconds = 3;

  std::int32_t bossTpye = 0;
  std::vector<platform::Vector3> allPosArray;
  std::vector<platform::Handle<platform::Transform>> posTransArray;
  platform::Handle<platform::Object> grayMat;
  platform::Handle<platform::Object> whiteMat;
  std::int32_t posindex = 0;
  platform::Handle<platform::Puppet> puppet;
  platform::Handle<platform::Animator> animator;
  platform::Handle<platform::Rigidbody> parentRig;
  platform::Handle<platform::Collider> _Collider;
  platform::Handle<platform::SkinnedMeshRenderer> skinnedMeshRenderer;
  platform::Handle<platform::Object> orgMat;
  platform::Handle<platform::Collider> wudiCollider;
  platform::Handle<EnemyWeaponPosTag> weponParent;
  platform::Handle<EnemySword> handWeapon;
  platform::Handle<platform::Object> enemyWeaponBasePrefab;
  platform::Quaternion orgQuaterion{1, 0, 0, 0};
  platform::Handle<PlayerController> playerController;

  void InitPos();
  bool DetectPlayer();
  void FacePlayer();
  void AttackPlayerByEvent();
  bool CheckCurrentIsBeyondOne(const std::string& stateName) const;
  void SetHandWeapon(bool active);
  void ShowShield(bool shown);
  void ShowPuppet(platform::PuppetMode mode, bool shown);
  // The hurt show: limp, white for 0.2 s, "02beattacked".
  void BeHurt();
  // The jump to the next position and the angry show.
  void Jump();
  void BeDead();

 private:
  void OnCreate() override;
  void OnFirstFrame() override;
};

// The boss machine's four states, each with its enter and logic steps over the machine that owns it.
class EnemyBossIdle {
 public:
  explicit EnemyBossIdle(EnemyBossStateMachine& machine) : machine_(&machine) {}
  StateMachine::State Make();
  void OnEnter();

 private:
  platform::Handle<EnemyBossStateMachine> machine_;
};

class EnemyBossAttack {
 public:
  explicit EnemyBossAttack(EnemyBossStateMachine& machine) : machine_(&machine) {}
  StateMachine::State Make();
  void OnEnter();

 private:
  platform::Handle<EnemyBossStateMachine> machine_;
};

class EnemyBossHurt {
 public:
  explicit EnemyBossHurt(EnemyBossStateMachine& machine) : machine_(&machine) {}
  StateMachine::State Make();
  void OnEnter();
  void OnLogic();

  Timer timer;
  bool isFlash = false;

 private:
  platform::Handle<EnemyBossStateMachine> machine_;
};

class EnemyBossDead {
 public:
  explicit EnemyBossDead(EnemyBossStateMachine& machine) : machine_(&machine) {}
  StateMachine::State Make();
  void OnEnter();

 private:
  platform::Handle<EnemyBossStateMachine> machine_;
};

class EnemyBossStateMachine : public platform::Behaviour {
  HRX_OBJECT(EnemyBossStateMachine, platform::Behaviour, "mq::ZazudoviZidavi::EnemyBossStateMachine")

 public:
  static void Describe(platform::Type<EnemyBossStateMachine>& type) {
    type.Field("healtlh", &EnemyBossStateMachine::healtlh);
  }
  static constexpr float kJumpAt = 1.5f;
  static constexpr float kHurtSeconds = 3;

  std::int32_t currentState = 0;  // EnemyBossState
  platform::Handle<EnemyBossBase> enemyBossBase;
  StateMachine fsm;
  Timer timer;
  bool isDead = false;
  bool canHurt = false;
  std::int32_t healtlh = 3;
  // The states, made with the machine.
  std::unique_ptr<EnemyBossIdle> idle;
  std::unique_ptr<EnemyBossAttack> attack;
  std::unique_ptr<EnemyBossHurt> hurt;
  std::unique_ptr<EnemyBossDead> dead;

  void GetHurt(platform::Vector3 direction, platform::Vector3 position, float force);

 private:
  void OnFirstFrame() override;
  void OnFrame() override;
  void Build();
};

}  // namespace mq::ZazudoviZidavi
