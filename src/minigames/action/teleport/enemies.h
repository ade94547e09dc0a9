// Ordinary enemies: rag-doll characters on the level's platforms that notice the player when it comes near and throw
// a weapon, fire a rocket or strike up close, each driven by a small state machine of its type; the per-level
// reference list of their weapons, skins and motions; and the model behaviour that turns the attack moment of the
// animation into the enemy's attack. Main thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "minigames/action/teleport/services.h"
#include "minigames/action/teleport/state_machine.h"
#include "platform/anim/animator.h"
#include "platform/physics/collider.h"
#include "platform/physics/puppet.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh.h"
#include "platform/render/skinned_mesh_renderer.h"

namespace mq::ZazudoviZidavi {

class PlayerController;
class EnemyStateMachine;
class EnemyBossBase;
class EnemyWeaponBase;

enum class EnemyType : std::int32_t { unarmed = 0, knife = 1, sword = 2, shielder = 3, rocket = 4, unarmedfight = 5 };
enum class EnemyWeaponType : std::int32_t {
  knife = 0,
  knife2 = 1,
  boomerang = 2,
  sword = 3,
  sword2 = 4,
  sword3 = 5,
  sword4 = 6,
  sword5 = 7,
  rocket = 8,
  shielder = 9,
  unarmed = 10,
};
enum class EnemyState : std::int32_t { Idle = 0, Walk = 1, Attack = 2, Die = 3, Ready = 4 };
enum class PosTag : std::int32_t { longrangeweapon = 0, meleeweapon = 1 };

// Marks a weapon holder inside an enemy.
class EnemyWeaponPosTag : public platform::Behaviour {
  HRX_OBJECT(EnemyWeaponPosTag, platform::Behaviour, "mq::ZazudoviZidavi::EnemyWeaponPosTag")

 public:
  static void Describe(platform::Type<EnemyWeaponPosTag>& type) { type.Field("posTag", &EnemyWeaponPosTag::posTag); }
  std::int32_t posTag = 0;  // PosTag
};

class EnemyWeaponTag : public platform::Behaviour {
  HRX_OBJECT(EnemyWeaponTag, platform::Behaviour, "mq::ZazudoviZidavi::EnemyWeaponTag")

 public:
  static void Describe(platform::Type<EnemyWeaponTag>& type) {}
};

class EnemyReferenceList : public SingletonBehaviour<EnemyReferenceList> {
  HRX_OBJECT(EnemyReferenceList, platform::Behaviour, "mq::ZazudoviZidavi::EnemyReferenceList")

 public:
  static void Describe(platform::Type<EnemyReferenceList>& type);

  std::vector<platform::Handle<platform::Object>> LongWeaponList;
  std::vector<platform::Handle<platform::Object>> shortWeaponList;
  platform::Handle<platform::Object> grayMat;
  // The motion sets of the four kinds of fighter.
  std::string knifeController = "knife";
  std::string swordController = "sword";
  std::string rocketController = "rocket";
  std::string unarmAttackController = "unarm";
  std::vector<platform::Handle<platform::Mesh>> enemySkinList;
  std::vector<platform::Handle<platform::Object>> bossWeaponList;
  std::vector<platform::Handle<platform::Mesh>> enemyBossSkinList;
};

class EnemyBase : public platform::Behaviour {
  HRX_OBJECT(EnemyBase, platform::Behaviour, "mq::ZazudoviZidavi::EnemyBase")

 public:
  static void Describe(platform::Type<EnemyBase>& type);
  static constexpr const char* kLevel2Target = "EnemyA Root (3)";
  static constexpr float kPostRange = 15;
  static constexpr float kMeleeRadius = 0.9f;

  std::int32_t enemyType = 0;        // EnemyType
  std::int32_t enemyWeaponType = 0;  // EnemyWeaponType
  std::int32_t skinType = 0;
  bool canMove = false;
  bool isDead = false;
  platform::Handle<platform::Puppet> puppet;
  platform::Handle<platform::Animator> animator;
  platform::Handle<EnemyStateMachine> enemyStateMachine;
  platform::Handle<platform::SkinnedMeshRenderer> skinRender;
  platform::Vector3 offY{0, 1, 0};
  float detectLongRange = 5;
  float detectShortRange = 2;
  std::uint32_t playerLayer = 0;
  std::uint32_t groundLayer = 0;
  platform::Handle<PlayerController> playerController;
  platform::Handle<platform::Transform> longrangeweaponPos;
  platform::Handle<platform::Transform> meleeweaponPos;
  platform::Handle<platform::Object> enemyWeaponBasePrefab;
  platform::Vector3 stratPos{0, 0, 0};
  std::array<float, 2> xRange{0, 0};

  void InitEnemy(EnemyType type, EnemyWeaponType weaponType, std::int32_t skin);
  bool LongRangeDetectPlayer();
  bool ShortRangeDetectPlayer();
  void FaceToPlayerAndReadyToThrow();
  void DropWeapon();
  void ChangeDir(platform::Vector3 direction);
  bool CheckCurrentIsBeyondOne(const std::string& stateName) const;
  void EnemyDead(platform::Vector3 direction, platform::Vector3 position, float force);
  void ShortRangeAttackPlayer();
  void LongRangeAttackPlayer();
  void RocketFire2();
  // The player that owns the first "image_effect" collider within the sphere; null when none or another's.
  PlayerController* FirstPlayerWithin(platform::Vector3 center, float radius) const;

 private:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnCollisionEnter(const platform::Collision& collision) override;
  void FindParts();
  void PickWeapons();
  void FindWalkLimits();
  void CheckDistance();
  platform::Handle<platform::Rigidbody> ownBody_;
  platform::Handle<platform::Collider> ownCollider_;
};

class EnemyStateMachine : public platform::Behaviour {
  HRX_OBJECT(EnemyStateMachine, platform::Behaviour, "mq::ZazudoviZidavi::EnemyStateMachine")

 public:
  static void Describe(platform::Type<EnemyStateMachine>& type) {}
  static constexpr float kWalkSpeed = 1;

  std::int32_t currentState = 0;  // EnemyState
  platform::Handle<EnemyBase> enemyBase;
  StateMachine fsm;
  std::array<float, 2> xRange{0, 0};
  std::int32_t currentIndex = 0;
  Timer timer;

  // Builds the machine of the enemy's type and enters its start state.
  void Build(EnemyType type);
  void EnemyDead() { fsm.Trigger("Die"); }

 private:
  void OnFrame() override;
  void AddIdle();
  void AddAttack();
  void AddReady();
  void AddWalk();
  void AddDie();
  platform::Vector3 walkDirection_{-1, 0, 0};
};

// On the animated model of an enemy or a boss: the operations its attack clip calls at the attack moment.
class AnimationEvent : public platform::Behaviour {
  HRX_OBJECT(AnimationEvent, platform::Behaviour, "mq::ZazudoviZidavi::AnimationEvent")

 public:
  static void Describe(platform::Type<AnimationEvent>& type);
  platform::Handle<EnemyBase> enemyBase;
  platform::Handle<EnemyBossBase> enemyBossBase;

  void MeleeWeaponAttack();
  void LongRangeAttack();
  void RocketFire();
  void BossAttack();

 private:
  void OnFirstFrame() override;
  EnemyBase* LivingEnemy() const;
};

}  // namespace mq::ZazudoviZidavi
