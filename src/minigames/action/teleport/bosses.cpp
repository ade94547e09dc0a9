/*
 * Runs a boss fight as a state machine over a body that does the visible work. Hits enter through
 * GetHurt, which spends a hit point and fires the Hurt or Die trigger; the frame step advances the
 * machine, whose states call the body's methods for animation, rag doll, shield, sword and
 * materials. The player found by DetectPlayer is kept in playerController, and turning and
 * throwing aim at it. The machine's timer, restarted by Idle and Attack, paces the changes between
 * those two. InitPos has to run before the first jump, or the boss has no positions to go to.
 */
#include "minigames/action/teleport/bosses.h"

#include "minigames/action/teleport/audio_manager.h"
#include "minigames/action/teleport/enemies.h"
#include "minigames/action/teleport/enemy_weapons.h"
#include "minigames/action/teleport/figure_motions.h"
#include "minigames/action/teleport/player.h"
#include "minigames/action/teleport/zazudovizidavi_enter.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/material.h"
#include "platform/tween/tween.h"

namespace mq::ZazudoviZidavi {
namespace {

constexpr float kFade = 0.1f;
constexpr float kWhiteSeconds = 0.2f;
constexpr float kSwordSeconds = 1.5f;

platform::SkinnedMeshRenderer* FirstSkinUnder(platform::Transform& transform) {
  return transform.Owner().GetComponentInChildren<platform::SkinnedMeshRenderer>(true);
}

}  // namespace

void EnemyBossBase::Describe(platform::Type<EnemyBossBase>& type) {
  type.Field("bossTpye", &EnemyBossBase::bossTpye)
      .Field("allPosArray", &EnemyBossBase::allPosArray)
      .Field("posTransArray", &EnemyBossBase::posTransArray)
      .Field("grayMat", &EnemyBossBase::grayMat)
      .Field("whiteMat", &EnemyBossBase::whiteMat);
}

void EnemyBossBase::OnCreate() {
  puppet = Owner().GetComponentInChildren<platform::Puppet>(true);
  if (puppet) FigureMotions::FitPuppet(*puppet);
  animator = Owner().GetComponentInChildren<platform::Animator>(true);
  parentRig = Owner().GetComponent<platform::Rigidbody>();
  _Collider = Owner().GetComponent<platform::Collider>();
  // The model is taken to be the third child; with fewer children there is no skin to hold, and
  // BeHurt then leaves out the white flash.
  if (Transform().ChildCount() > 2) skinnedMeshRenderer = FirstSkinUnder(Transform().GetChild(2));
  if (skinnedMeshRenderer) orgMat = skinnedMeshRenderer->material;
  if (platform::Transform* shield = Transform().Find("BossShield")) {
    wudiCollider = shield->Owner().GetComponentInChildren<platform::Collider>(true);
  }
  weponParent = Owner().GetComponentInChildren<EnemyWeaponPosTag>(true);
}

// Takes a snapshot of world positions, so markers moved later have no effect. Empty handles are
// skipped, which moves later entries down: with markers A, empty, B, index 1 means B.
void EnemyBossBase::InitPos() {
  allPosArray.clear();
  for (const auto& each : posTransArray) {
    if (each) allPosArray.push_back(each->Position());
  }
}

void EnemyBossBase::OnFirstFrame() {
  posindex = 0;
  orgQuaterion = Transform().Rotation();
  const EnemyReferenceList* list = EnemyReferenceList::Instance();
  if (list && bossTpye >= 0 && static_cast<std::size_t>(bossTpye) < list->bossWeaponList.size()) {
    enemyWeaponBasePrefab = list->bossWeaponList[static_cast<std::size_t>(bossTpye)];
  }
  if (animator) FigureMotions::Apply(*animator, "boss");
  if (bossTpye <= 7) {
    if (bossTpye > 0 && list && Transform().ChildCount() > 2) {
      platform::Transform& model = Transform().GetChild(2);
      // The skin list starts at type 1, so type 3 takes enemyBossSkinList[2]; type 0 keeps the
      // mesh it came with.
      const std::size_t skin = static_cast<std::size_t>(bossTpye - 1);
      if (model.ChildCount() > 2 && skin < list->enemyBossSkinList.size()) {
        if (auto* mesh = model.GetChild(2).Owner().GetComponent<platform::SkinnedMeshRenderer>()) {
          mesh->sharedMesh = list->enemyBossSkinList[skin];
        }
      }
    }
    // The holder's children are indexed by the type itself, type 3 showing child 3. A negative
    // type becomes a huge unsigned number and fails the range test.
    if (platform::Transform* holder = weponParent ? &weponParent->Transform() : nullptr;
        holder && static_cast<std::size_t>(bossTpye) < holder->ChildCount()) {
      holder->GetChild(static_cast<std::size_t>(bossTpye)).Owner().SetActive(true);
    }
  }
  handWeapon = Owner().GetComponentInChildren<EnemySword>(true);
  SetHandWeapon(false);
  // The boss's own colliders, its rag doll's among them, pass through its shield and its hand weapon.
  if (platform::Puppet* rig = puppet.Get()) rig->Build();
  platform::Collider* weaponCollider =
      handWeapon ? handWeapon->Owner().GetComponentInChildren<platform::Collider>(true) : nullptr;
  for (platform::Collider* each : Owner().GetComponentsInChildren<platform::Collider>(true)) {
    if (platform::Collider* shield = wudiCollider.Get(); shield && each != shield) {
      platform::Physics::IgnoreCollision(*each, *shield);
    }
    if (weaponCollider && each != weaponCollider) platform::Physics::IgnoreCollision(*each, *weaponCollider);
  }
  ShowShield(false);
}

// Looks in a sphere of radius 6 centred 2 above the boss's origin and judges by the first collider
// alone. A miss leaves playerController as it was, so a boss that loses the player still knows
// whom to face and throw at.
bool EnemyBossBase::DetectPlayer() {
  const auto found = platform::Physics::OverlapSphere(Transform().Position() + platform::Vector3(0, 2, 0),
                                                      kDetectRadius, GameLayers::Mask(GameLayers::kImageEffect));
  if (found.empty() || !found.front()) return false;
  PlayerController* player = found.front()->Owner().GetComponentInParent<PlayerController>();
  if (!player) return false;
  playerController = player;
  return true;
}

void EnemyBossBase::FacePlayer() {
  const PlayerController* player = playerController.Get();
  if (!player) return;
  const platform::Vector3 dir =
      Transform().Position().x > player->BodyPosition().x ? platform::Vector3(-1, 0, 0) : platform::Vector3(1, 0, 0);
  // Turns only when the boss faces away from or square to the player: at x = 4 with the player at
  // x = 1, dir is (-1, 0, 0), and a forward of (1, 0, 0) gives -1, so a half-second turn starts.
  if (platform::Dot(dir, Transform().Forward()) <= 0) {
    platform::Tweens::Rotate(Transform(), platform::EulerAngles(platform::LookRotation(dir)), 0.5f);
  }
}

void EnemyBossBase::SetHandWeapon(bool active) {
  if (EnemySword* sword = handWeapon.Get()) sword->SetCollider(active);
}

void EnemyBossBase::ShowShield(bool shown) {
  if (platform::Collider* shield = wudiCollider.Get()) shield->Owner().SetActive(shown);
}

void EnemyBossBase::ShowPuppet(platform::PuppetMode mode, bool shown) {
  platform::Puppet* rig = puppet.Get();
  if (!rig) return;
  rig->SetMode(mode);
  rig->Owner().SetActive(shown);
}

// A normalizedTime of 1 is one full play of the clip; while another state is current the answer is
// false.
bool EnemyBossBase::CheckCurrentIsBeyondOne(const std::string& stateName) const {
  if (!animator) return false;
  const platform::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
  return info.IsName(stateName) && info.normalizedTime >= 1;
}

void EnemyBossBase::AttackPlayerByEvent() {
  PlayerController* player = playerController.Get();
  if (!player || !weponParent || !enemyWeaponBasePrefab) return;
  const platform::Vector3 direction = platform::Normalized(player->BodyPosition() - Transform().Position());
  platform::SceneObject* made = InstantiateObject(enemyWeaponBasePrefab.Get(), nullptr);
  if (!made) return;
  made->Transform().SetPosition(weponParent->Transform().Position());
  made->Transform().SetRotation(platform::IdentityQuaternion());
  // The throw leaves through the boss's own shield.
  if (platform::Collider* shield = wudiCollider.Get()) {
    if (auto* shot = made->GetComponentInChildren<platform::Collider>(true))
      platform::Physics::IgnoreCollision(*shield, *shot);
  }
  made->Transform().SetParent(Transform().Parent(), true);
  // The z is flattened after the reparenting, so the shot starts in the plane z = 0 wherever the
  // hand is. WeaponAttack comes last, once the object is placed and active.
  made->Transform().SetPosition(WithZ(made->Transform().Position(), 0));
  made->SetActive(true);
  if (auto* weapon = made->GetComponent<EnemyWeaponBase>()) weapon->WeaponAttack(direction, &player->Transform());
}

void EnemyBossBase::BeHurt() {
  if (animator) animator->Play("Idle");
  SetHandWeapon(false);
  if (platform::Puppet* rig = puppet.Get()) {
    // With the pins off and the muscles at a tenth, the rag doll goes limp, and a full
    // mappingWeight lets the model follow it. Jump restores pins and muscles; Idle and Attack set
    // the mapping back to 0.
    rig->muscleWeight = 0.1f;
    rig->mappingWeight = 1;
    rig->pinWeight = 0;
  }
  EventCenter::Broadcast(MyEventType::BossHurt);
  if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound("02beattacked");
  if (platform::SkinnedMeshRenderer* mesh = skinnedMeshRenderer.Get()) {
    if (auto* white = dynamic_cast<platform::Material*>(whiteMat.Get())) mesh->material = white;
    // The delayed step holds a handle and not a bare pointer, because the boss may be destroyed
    // within the 0.2 s.
    const platform::Handle<EnemyBossBase> self(this);
    DelayExtend::NewDelay(*this, kWhiteSeconds, [self] {
      EnemyBossBase* boss = self.Get();
      if (!boss || !boss->skinnedMeshRenderer) return;
      boss->skinnedMeshRenderer->material = dynamic_cast<platform::Material*>(boss->orgMat.Get());
    });
  }
}

// The rag doll goes off and the body turns kinematic before the boss is moved, so that physics
// doesn't act against the sudden change of place; the body is handed back to physics once it
// stands at the new one.
void EnemyBossBase::Jump() {
  ShowPuppet(platform::PuppetMode::kDisabled, false);
  if (platform::Puppet* rig = puppet.Get()) {
    rig->pinWeight = 1;
    rig->muscleWeight = 1;
  }
  // Counts up first, so the first jump goes to entry 1. Past the end the boss stays where it is:
  // with three positions, a third jump moves it nowhere.
  ++posindex;
  platform::Rigidbody* body = parentRig.Get();
  if (body) body->SetIsKinematic(true);
  Transform().SetRotation(orgQuaterion);
  if (posindex >= 0 && static_cast<std::size_t>(posindex) < allPosArray.size()) {
    Transform().SetPosition(allPosArray[static_cast<std::size_t>(posindex)]);
  }
  if (body) body->SetIsKinematic(false);
  if (animator) animator->CrossFadeInFixedTime("Angry", kFade);
  ShowShield(true);
  const platform::Handle<EnemyBossBase> self(this);
  // The shield outlasts the hurt state: raised about 1.5 s into it, it drops near 4.5 s, while the
  // state may end just after 3 s.
  DelayExtend::NewDelay(*this, kShieldSeconds, [self] {
    if (EnemyBossBase* boss = self.Get()) boss->ShowShield(false);
  });
}

void EnemyBossBase::BeDead() {
  EventCenter::Broadcast(MyEventType::BossHurt);
  if (animator) animator->CrossFadeInFixedTime("Dead", kFade);
  if (platform::Puppet* rig = puppet.Get()) {
    rig->SetMode(platform::PuppetMode::kActive);
    rig->SetState(platform::PuppetState::kDead);
  }
  SetAllMaterials(Owner(), grayMat);
  if (EnemyWeaponPosTag* holder = weponParent.Get()) {
    // Once parted from the boss, the held weapon can fall on its own: kinematic off, gravity on,
    // and a solid collider in place of a trigger so that it can land.
    holder->Transform().SetParent(Transform().Parent(), true);
    if (auto* body = holder->Owner().GetComponentInChildren<platform::Rigidbody>()) {
      body->SetIsKinematic(false);
      body->useGravity = true;
    }
    if (auto* collider = holder->Owner().GetComponentInChildren<platform::Collider>()) collider->isTrigger = false;
  }
}

// ---- The machine ----

void EnemyBossStateMachine::OnFirstFrame() {
  // Taken before Build, since the states reach the boss through this handle.
  enemyBossBase = Owner().GetComponent<EnemyBossBase>();
  Build();
  isDead = false;
  canHurt = true;
}

void EnemyBossIdle::OnEnter() {
  EnemyBossStateMachine* machine = machine_.Get();
  if (!machine) return;
  machine->timer.Reset();
  // Idle is the one state that gives canHurt back, so after a hit the boss can't be hit again
  // until it has passed through here, even if it attacks straight from Hurt.
  machine->canHurt = true;
  if (EnemyBossBase* boss = machine->enemyBossBase.Get()) {
    boss->ShowPuppet(platform::PuppetMode::kActive, true);
    if (boss->puppet) boss->puppet->mappingWeight = 0;
    if (boss->animator) boss->animator->CrossFadeInFixedTime("Idle", kFade);
  }
}

StateMachine::State EnemyBossIdle::Make() {
  const auto m = machine_;
  return {"Idle",
          [m] {
            if (m && m->idle) m->idle->OnEnter();
          },
          {},
          {},
          false};
}

void EnemyBossAttack::OnEnter() {
  EnemyBossStateMachine* machine = machine_.Get();
  if (!machine) return;
  if (EnemyBossBase* boss = machine->enemyBossBase.Get()) {
    boss->ShowPuppet(platform::PuppetMode::kActive, true);
    if (boss->puppet) boss->puppet->mappingWeight = 0;
    if (boss->animator) boss->animator->CrossFadeInFixedTime("Attack", kFade);
    boss->FacePlayer();
    if (boss->handWeapon) {
      boss->SetHandWeapon(true);
      const platform::Handle<EnemyBossBase> owner(boss);
      // The sword's collider is live for at most the first 1.5 s of an attack; BeHurt turns it off
      // sooner when a hit breaks the swing.
      DelayExtend::NewDelay(*boss, kSwordSeconds, [owner] {
        if (owner) owner->SetHandWeapon(false);
      });
    }
  }
  machine->timer.Reset();
}

StateMachine::State EnemyBossAttack::Make() {
  const auto m = machine_;
  return {"Attack",
          [m] {
            if (m && m->attack) m->attack->OnEnter();
          },
          {},
          {},
          false};
}

void EnemyBossHurt::OnEnter() {
  timer.Reset();
  EnemyBossStateMachine* machine = machine_.Get();
  if (machine && machine->enemyBossBase) machine->enemyBossBase->BeHurt();
  isFlash = false;
}

void EnemyBossHurt::OnLogic() {
  EnemyBossStateMachine* machine = machine_.Get();
  if (!machine) return;
  // The limp phase lasts 1.5 s; isFlash then lets Jump run once per hurt, although the time test
  // stays true on later frames. After 3 s the state allows its exit.
  if (timer.Elapsed() > EnemyBossStateMachine::kJumpAt && !isFlash) {
    isFlash = true;
    if (machine->enemyBossBase) machine->enemyBossBase->Jump();
  }
  if (timer.Elapsed() > EnemyBossStateMachine::kHurtSeconds) machine->fsm.StateCanExit();
}

// The closing true makes this state need exit time, so Idle or Attack can't follow until OnLogic
// calls StateCanExit.
StateMachine::State EnemyBossHurt::Make() {
  const auto m = machine_;
  return {"Hurt",
          [m] {
            if (m && m->hurt) m->hurt->OnEnter();
          },
          [m] {
            if (m && m->hurt) m->hurt->OnLogic();
          },
          {},
          true};
}

void EnemyBossDead::OnEnter() {
  EnemyBossStateMachine* machine = machine_.Get();
  if (machine && machine->enemyBossBase) machine->enemyBossBase->BeDead();
}

StateMachine::State EnemyBossDead::Make() {
  const auto m = machine_;
  return {"Dead",
          [m] {
            if (m && m->dead) m->dead->OnEnter();
          },
          {},
          {},
          false};
}

// The states live with the machine; the steps they hand it reach them through the machine's handle.
void EnemyBossStateMachine::Build() {
  fsm = StateMachine();
  idle = std::make_unique<EnemyBossIdle>(*this);
  attack = std::make_unique<EnemyBossAttack>(*this);
  hurt = std::make_unique<EnemyBossHurt>(*this);
  dead = std::make_unique<EnemyBossDead>(*this);
  fsm.AddState(idle->Make());
  fsm.AddState(attack->Make());
  fsm.AddState(dead->Make());
  fsm.AddState(hurt->Make());
  const platform::Handle<EnemyBossStateMachine> self(this);
  const auto detect = [self] {
    // DetectPlayer stands before the timer test, so playerController is refreshed even when the
    // timer then refuses the change.
    return self && self->enemyBossBase && self->enemyBossBase->DetectPlayer() && self->timer.Elapsed() > 0.1f;
  };
  fsm.AddTriggerTransitionFromAny("Die", "Dead");
  fsm.AddTransition("Idle", "Attack", detect);
  fsm.AddTransition("Attack", "Idle", [self] {
    return self && self->timer.Elapsed() > 0.2f && self->enemyBossBase &&
           self->enemyBossBase->CheckCurrentIsBeyondOne("Attack");
  });
  fsm.AddTriggerTransition("Hurt", "Idle", "Hurt");
  fsm.AddTriggerTransition("Hurt", "Attack", "Hurt");
  fsm.AddTransition("Hurt", "Idle", [self] {
    return self && self->enemyBossBase && self->enemyBossBase->CheckCurrentIsBeyondOne("Angry2");
  });
  // Hurt doesn't restart the machine's timer, so after its 3 s the 0.1 s in detect has long passed
  // and finding the player is what decides.
  fsm.AddTransition("Hurt", "Attack", detect);
  fsm.Init();
}

void EnemyBossStateMachine::OnFrame() {
  fsm.OnLogic();
  static constexpr std::pair<const char*, EnemyBossState> kNames[] = {{"Idle", EnemyBossState::Idle},
                                                                      {"Attack", EnemyBossState::Attack},
                                                                      {"Hurt", EnemyBossState::Hurt},
                                                                      {"Dead", EnemyBossState::Dead}};
  for (const auto& [name, value] : kNames) {
    if (fsm.ActiveStateName() == name) currentState = static_cast<std::int32_t>(value);
  }
}

void EnemyBossStateMachine::GetHurt(platform::Vector3, platform::Vector3, float) {
  if (!canHurt) return;
  // Dropped at once, so several contacts of one blow cost a single point.
  canHurt = false;
  --healtlh;
  // With healtlh at 3 the hits leave 2, 1 and 0: two hurts, then death.
  if (healtlh >= 1) {
    fsm.Trigger("Hurt");
    return;
  }
  // No transition leads out of Dead and canHurt stays false, so the kill is counted once.
  isDead = true;
  fsm.Trigger("Die");
  if (GameManager* manager = GameManager::Instance()) manager->EnemyKilled();
}

HRX_REGISTER(EnemyBossBase);
HRX_REGISTER(EnemyBossStateMachine);

}  // namespace mq::ZazudoviZidavi
