/*
 * Runs an enemy from Init to its removal. Init gathers the rag-doll parts, picks the behaviour
 * from lv and may start the timer that leads from Attack through DelayAttack to a bullet. A hit
 * arrives as a TriggerRagDoll event, takes hit points and lets the body go limp; a survivor
 * recovers through DelayOpen, while Dead shuts the enemy down. deadFlag gates patrol, attacks and
 * hits, and the delayed calls have the enemy as their tween target so that Dead can cancel them
 * together. EnemyBullet flies on its own until a trigger recycles it.
 */
#include "minigames/action/gunflip/enemy.h"

#include <cmath>

#include "minigames/action/gunflip/body_ops.h"
#include "minigames/action/gunflip/entry.h"
#include "minigames/action/gunflip/game_data.h"
#include "minigames/action/gunflip/hud.h"
#include "minigames/action/gunflip/level_controller.h"
#include "minigames/action/gunflip/sound_manager.h"
#include "platform/async/task.h"
#include "platform/core/console.h"
#include "platform/physics/ragdoll.h"
#include "platform/render/renderers.h"
#include "platform/scene/frame_loop.h"
#include "platform/tween/tween.h"

namespace mq::ZedozeVezu {
namespace {

// Seconds between a hit that leaves hit points and the recovery in DelayOpen.
constexpr float kStagger = 0.3f;
constexpr float kRemoveAfter = 7;
// Seconds between the warning sound and the shot. With the 2.5 s timer, the first shot can come
// 3.5 s after Init.
constexpr float kWarnLead = 1;
// Negative, so the push goes against the direction sent with the hit: times foreMulti 0.2 it is an
// impulse of -20 along the unit vector.
constexpr float kHitPush = -100;

void SetShown(platform::SceneObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

// Takes a handle and tests it after the wait, because the animator can be destroyed before the
// frame ends.
platform::Task<void> AtEndOfFrame(platform::Handle<platform::Animator> animator, bool enabled) {
  co_await platform::EndOfFrame();
  if (animator) animator->SetEnabled(enabled);
}

}  // namespace

void Enemy::Describe(platform::Type<Enemy>& type) {
  type.Field("warningTrans", &Enemy::warningTrans)
      .Field("hitMat", &Enemy::hitMat)
      .Field("hitMat2", &Enemy::hitMat2)
      .Field("deadMat", &Enemy::deadMat)
      .Field("deadMat2", &Enemy::deadMat2)
      .Field("moveNormalSpeed", &Enemy::moveNormalSpeed);
}

std::int64_t Enemy::Identity() const { return static_cast<std::int64_t>(Owner().Id().slot); }

platform::SceneObject* Enemy::Model() const {
  return Transform().ChildCount() > 0 ? &Transform().GetChild(0).Owner() : nullptr;
}

// The kind decides the behaviour: 1 stands, 2 stands and shoots, 3 patrols, 4 patrols and shoots.
// The model must already be child 0, or the enemy gets no animator and no default material.
void Enemy::Init(std::int32_t kind, std::int32_t hp, platform::Vector2 moveArea,
                 platform::Handle<platform::SceneObject> block, std::int32_t type) {
  lv = kind;
  hpValue = hp;
  MoveArea = moveArea;
  destroyBlock = block;
  enemyType = type;
  const platform::Handle<Enemy> self(this);
  // Every enemy registers for the same event, and TriggerRagDoll picks out its own hits by
  // Identity. The handle makes a call that comes after this enemy is gone do nothing.
  EventMgr::RegisterEvent(EventName(EventEnum::TriggerRagDoll), [self](const EventArgs* args) {
    if (Enemy* live = self.Get()) live->TriggerRagDoll(args);
    return platform::Value();
  });
  platform::SceneObject* model = Model();
  if (model) Anim = model->GetComponent<platform::Animator>();
  if (platform::Transform* bar = Transform().Find("HP")) HP = &bar->Owner();
  if (platform::Transform* text = Transform().Find("HpValue"))
    HpValueText = text->Owner().GetComponent<platform::TextMesh>();
  maxHpValue = hpValue;
  if (HpValueText) HpValueText->text = std::to_string(hpValue);
  SetShown(HP.Get(), false);
  if (HpValueText) HpValueText->Owner().SetActive(false);
  // A model built as a rag doll gets its parts' bodies, colliders and joints before they are gathered.
  for (platform::Ragdoll* ragdoll : Owner().GetComponentsInChildren<platform::Ragdoll>(true)) ragdoll->Build();
  for (platform::Rigidbody* body : Owner().GetComponentsInChildren<platform::Rigidbody>(true)) {
    // The root's own body is not a rag-doll part; it stays as it is until Dead destroys it.
    if (&body->Owner() == &Owner()) continue;
    // Parts start as kinematic triggers, so they can be hit while the animation drives them.
    // EnableRagdoll reverses both settings.
    body->SetIsKinematic(true);
    auto* marker = body->GetComponent<EnemyCollider>();
    if (!marker) marker = body->AddComponent<EnemyCollider>();
    marker->Init(Owner());
    auto* collider = body->GetComponent<platform::Collider>();
    if (collider) collider->isTrigger = true;
    RagdollRigidbodys.emplace_back(body);
    // Added even when null, so that index i means the same part in both lists; the loops below
    // rely on that.
    RagdollColliders.emplace_back(collider);
  }
  if (Attacks()) {
    // Every 2.5 s from 2.5 s after Init, until the enemy dies.
    platform::Routines::Start(
        this,
        [](platform::Handle<Enemy> enemy) -> platform::Task<void> {
          while (true) {
            co_await platform::WaitSeconds(GameData::EnemyAtkInterval);
            Enemy* live = enemy.Get();
            if (!live || live->deadFlag) co_return;
            live->Attack();
          }
        }(self),
        "Attack");
  }
  if (lv == 3 || lv == 4) {
    moveFlag = true;
    if (model) {
      originAngle = model->Transform().LocalEulerAngles();
      // Yaw 90 faces right, which matches moveRightFlag starting as true.
      model->Transform().SetLocalEulerAngles({originAngle.x, 90, originAngle.z});
    }
    if (Anim) Anim->Play("run");
  } else if (Anim) {
    Anim->Play("standby");
  }
  if (model) {
    // The first renderer's material stands for the whole model: DelayOpen later puts it on all
    // renderers.
    if (auto* renderer = model->GetComponentInChildren<platform::Renderer>(true)) defaultMat = renderer->material;
  }
  // Kinds 2 and 4 show their hit points and warning from the start; for the others the bar and
  // number appear with the first hit, in ReduceHp.
  if (lv == 2 || lv == 4) {
    SetShown(HP.Get(), true);
    if (HpValueText) HpValueText->Owner().SetActive(true);
    SetShown(warningTrans.Get(), true);
  }
}

// Patrols between MoveArea.x on the left and MoveArea.y on the right, both world x. The turn
// happens on reaching or passing a limit, without clamping: with a limit of 5 and a step of 0.02,
// 4.99 becomes 5.01, the enemy turns, and the next frame brings it back to 4.99.
void Enemy::OnFrame() {
  if (!moveFlag || deadFlag) return;
  platform::Vector3 p = Transform().Position();
  const float step = moveSpeed * platform::Time::Delta();
  platform::SceneObject* model = Model();
  if (moveRightFlag) {
    p.x += step;
    if (p.x >= MoveArea.y) {
      moveRightFlag = false;
      if (model) model->Transform().SetLocalEulerAngles({originAngle.x, -90, originAngle.z});
    }
  } else {
    p.x -= step;
    if (p.x <= MoveArea.x) {
      moveRightFlag = true;
      if (model) model->Transform().SetLocalEulerAngles({originAngle.x, 90, originAngle.z});
    }
  }
  Transform().SetPosition(p);
}

// Range is tested here and not again when the shot falls due, so a gun that moves beyond 8 units
// during the warning is still shot at.
void Enemy::Attack() {
  VavoreDaviZizuvAzezo* level = VavoreDaviZizuvAzezo::_ins();
  platform::SceneObject* gun = level ? level->GetGun() : nullptr;
  if (!level || !level->IsStart() || !gun) return;
  if (platform::Distance(gun->Transform().Position(), Transform().Position()) > kAttackRange) return;
  PlaySound(SoundType::Warning, &Owner());
  const platform::Handle<Enemy> self(this);
  platform::Tweens::DelayedCall(kWarnLead, [self] {
    if (Enemy* live = self.Get()) live->DelayAttack();
  }).SetTarget(platform::Handle<platform::Object>(this));
}

// Stops the patrol for the length of the clip named "attack"; DelayBackAnimator then restarts it
// for kind 4 and returns the others to standby.
void Enemy::DelayAttack() {
  PlaySound(SoundType::EnemyAttack, &Owner());
  if (Anim) Anim->Play("attack");
  moveFlag = false;
  const platform::Handle<Enemy> self(this);
  if (Anim) {
    for (const auto& clip : Anim->animationClips()) {
      if (!clip || clip->Name() != "attack") continue;
      platform::Tweens::DelayedCall(clip->length, [self] {
        if (Enemy* live = self.Get()) live->DelayBackAnimator();
      }).SetTarget(platform::Handle<platform::Object>(this));
    }
  }
  VavoreDaviZizuvAzezo* level = VavoreDaviZizuvAzezo::_ins();
  platform::SceneObject* gun = level ? level->GetGun() : nullptr;
  // The gun can be non-null only when the level is, so this one test covers both.
  if (!gun) return;
  // Aims from half a unit above the root at where the gun is now; the bullet does not follow it
  // afterwards.
  const platform::Vector3 from = Transform().Position() + platform::Vector3(0, 0.5f, 0);
  level->EnemyLaunchBullet(from, NormalizedOrZero(gun->Transform().Position() - from));
}

void Enemy::DelayBackAnimator() {
  if (deadFlag) return;
  if (lv == 4) {
    moveFlag = true;
    if (Anim) Anim->Play("run");
  } else if (Anim) {
    Anim->Play("standby");
  }
}

// Expects three arguments: the enemy's identity, the object id of the part that was hit, and the
// direction. A direction of another type becomes zero, so the hit still does damage but gives no
// push. An unresolved part, or one without a body, drops the hit altogether.
void Enemy::TriggerRagDoll(const EventArgs* args) {
  if (deadFlag || !args || args->size() < 3) return;
  if (!(*args)[0].Is<std::int64_t>() || (*args)[0].As<std::int64_t>() != Identity()) return;
  const platform::Vector3 direction =
      NormalizedOrZero((*args)[2].Is<platform::Vector3>() ? (*args)[2].As<platform::Vector3>() : platform::Vector3());
  auto* part =
      (*args)[1].Is<platform::ObjectId>()
          ? dynamic_cast<platform::SceneObject*>(platform::Object::Resolve((*args)[1].As<platform::ObjectId>()))
          : nullptr;
  platform::Rigidbody* body = part ? part->GetComponent<platform::Rigidbody>() : nullptr;
  if (!body) return;
  SetMaterials(hitMat.Get(), hitMat2 ? hitMat2.Get() : hitMat.Get());
  ReduceHp(part->Tag());
  // Runs after ReduceHp on a fatal hit as well, so the corpse goes limp and takes the push. It
  // must precede AddForce, since a kinematic body does not react to forces.
  EnableRagdoll();
  body->AddForce(direction * (kHitPush * RizudiZaruDidir::foreMulti), platform::ForceMode::kImpulse);
  // Dead sets hpValue to 0, so a killed enemy never schedules a recovery.
  if (hpValue > 0) {
    const platform::Handle<Enemy> self(this);
    platform::Tweens::DelayedCall(kStagger, [self] {
      if (Enemy* live = self.Get()) live->DelayOpen();
    }).SetTarget(platform::Handle<platform::Object>(this));
  }
}

void Enemy::ReduceHp(const std::string& tag) {
  SetShown(HP.Get(), true);
  if (HpValueText) HpValueText->Owner().SetActive(true);
  VavoreDaviZizuvAzezo* level = VavoreDaviZizuvAzezo::_ins();
  const bool head = tag == "HeadPart";
  const platform::Vector3 at = Transform().Position();
  if (head && level) level->TextTip(at, "", false, true);
  const std::int32_t r = GameData::RageDraw();
  std::int32_t count = 1;
  // Counted before the damage is worked out, so the count passed on includes this hit. Without a
  // level, the count and the gun id are both 1.
  if (level) count = ++level->hitCount;
  // The draw must exceed 70 to count as a rage hit; 70 itself does not. The same test marks the
  // damage text.
  const std::int32_t damage =
      GameData::GetGunAtk(level ? level->GetGunId() : 1, head ? AttackPlace::Head : AttackPlace::Body, r > 70, count);
  if (level) level->TextTip(at, "-" + std::to_string(damage), r > 70, false);
  hpValue -= damage;
  if (hpValue <= 0) {
    Dead();
    EventMgr::ExecuteEvent(EventName(EventEnum::AimOver));
    return;
  }
  // hpValue is above 0 here, as the fatal case has returned. With 30 of 40 left the share is 0.75:
  // child 1 of the bar jumps to that width, and child 0 eases to it over 0.2 s.
  const float share = static_cast<float>(hpValue) / static_cast<float>(maxHpValue);
  if (HP && HP->Transform().ChildCount() > 1) {
    platform::Transform& easing = HP->Transform().GetChild(0);
    const platform::Vector3 s = easing.LocalScale();
    platform::Tweens::Scale(easing, {share, s.y, s.z}, 0.2f);
    HP->Transform().GetChild(1).SetLocalScale({share, 1, 1});
  }
  if (HpValueText) HpValueText->text = std::to_string(hpValue);
}

// The first renderer found gets one material and the rest another. Callers pass the first material
// twice when the second is not set.
void Enemy::SetMaterials(platform::Material* first, platform::Material* others) {
  platform::SceneObject* model = Model();
  if (!model) return;
  bool isFirst = true;
  for (platform::Renderer* renderer : model->GetComponentsInChildren<platform::Renderer>(true)) {
    renderer->material = isFirst ? first : others;
    isFirst = false;
  }
}

void Enemy::DelayOpen() {
  if (deadFlag) return;
  SetMaterials(defaultMat.Get(), defaultMat.Get());
  if (Anim) Anim->speed = 1;
  moveSpeed = moveSpeed < 0 ? -moveNormalSpeed : moveNormalSpeed;
  DisableRagdoll();
}

// Both rag-doll switches go through here, so the animator changes state after the frame's other
// work, not in the middle of a hit.
void Enemy::SetAnimatorEnabledAtEndOfFrame(bool enabled) {
  platform::Routines::Start(this, AtEndOfFrame(Anim, enabled), "Animator");
}

// Hands the pose to physics: parts become dynamic and solid, and the root collider is turned off
// so that it does not push against them. DisableRagdoll undoes each step.
void Enemy::EnableRagdoll() {
  for (std::size_t i = 0; i < RagdollRigidbodys.size(); ++i) {
    if (auto* body = RagdollRigidbodys[i].Get()) body->SetIsKinematic(false);
    if (auto* collider = RagdollColliders[i].Get()) collider->isTrigger = false;
  }
  if (auto* own = GetComponent<platform::Collider>()) own->enabled = false;
  SetAnimatorEnabledAtEndOfFrame(false);
}

void Enemy::DisableRagdoll() {
  for (std::size_t i = 0; i < RagdollRigidbodys.size(); ++i) {
    if (auto* body = RagdollRigidbodys[i].Get()) body->SetIsKinematic(true);
    if (auto* collider = RagdollColliders[i].Get()) collider->isTrigger = true;
  }
  if (auto* own = GetComponent<platform::Collider>()) own->enabled = true;
  SetAnimatorEnabledAtEndOfFrame(true);
}

// The flag makes a second call harmless, for example when an explosion reaches an enemy already
// shot dead.
void Enemy::Dead() {
  if (deadFlag) return;
  if (VavoreDaviZizuvAzezo* level = VavoreDaviZizuvAzezo::_ins()) level->RemoveEnemy(*this);
  // Any type other than 1, 2 or 3 keeps the boss sound.
  SoundType death = SoundType::BossDie;
  if (enemyType == 1) death = SoundType::ManDie;
  if (enemyType == 2) death = SoundType::EnemyDieHit;
  if (enemyType == 3) death = SoundType::WomenDie;
  PlaySound(death, &Owner());
  SetMaterials(deadMat.Get(), deadMat2 ? deadMat2.Get() : deadMat.Get());
  for (std::size_t i = 0; i < RagdollRigidbodys.size(); ++i) {
    platform::Rigidbody* body = RagdollRigidbodys[i].Get();
    if (!body) continue;
    // Bullets ignore this tag, so enemy shots pass through a corpse, its head included.
    body->Owner().SetTag("MapInfo");
    platform::Collider* collider = RagdollColliders[i].Get();
    if (auto* capsule = dynamic_cast<platform::CapsuleCollider*>(collider)) {
      // Smaller colliders let the corpse settle closer to the ground: a capsule of height 2
      // becomes 1, and a box keeps 35% of each side.
      capsule->height *= 0.5f;
    } else if (auto* box = dynamic_cast<platform::BoxCollider*>(collider)) {
      box->size = box->size * 0.35f;
    } else if (dynamic_cast<platform::SphereCollider*>(collider)) {
      body->AddForce({0, 0, -50 * RizudiZaruDidir::foreMulti}, platform::ForceMode::kImpulse);
    }
  }
  deadFlag = true;
  // Cancels a pending shot, return to standby or recovery, any of which would otherwise act on a
  // corpse.
  platform::Tweens::Kill(*this);
  platform::Routines::Stop(this, "Attack");
  hpValue = 0;
  SetShown(HP.Get(), false);
  if (HpValueText) HpValueText->Owner().SetActive(false);
  SetShown(warningTrans.Get(), false);
  if (auto* body = GetComponent<platform::Rigidbody>()) platform::SceneObject::Destroy(body);
  if (auto* collider = GetComponent<platform::Collider>()) platform::SceneObject::Destroy(collider);
  if (destroyBlock) platform::SceneObject::Destroy(destroyBlock.Get());
  if (platform::SceneObject* model = Model(); model && model->Transform().ChildCount() > 0) {
    if (auto* body = model->Transform().GetChild(0).Owner().GetComponent<platform::Rigidbody>()) {
      // Frees the model's first child to tumble, in case its rotation or axes were locked while
      // the enemy was alive.
      body->freezeRotation = false;
      body->constraints = platform::RigidbodyConstraints::kNone;
    }
  }
  platform::SceneObject::Destroy(&Owner(), kRemoveAfter);
}

void Enemy::OnExplosion() {
  EnableRagdoll();
  Dead();
}

// A "UIShop" object kills on contact when the normal points clearly downwards: a normal of (0, -1,
// 0) kills, a sideways (1, 0, 0) does not.
void Enemy::OnCollisionEnter(const platform::Collision& collision) {
  auto* other = collision.collider.Get();
  if (!other || deadFlag || other->Owner().Tag() != "UIShop" || collision.normal.y >= -0.5f) return;
  EnableRagdoll();
  Dead();
}

void EnemyBullet::Launch(platform::Vector3 direction) {
  moveDir = direction;
  // The bullet's right axis points against its flight.
  const float angle = std::atan2(-direction.y, -direction.x) * 180.0f / 3.14159265358979f;
  Transform().SetRotation(platform::Euler({0, 0, angle}));
  flag = true;
}

void EnemyBullet::OnFrame() {
  if (!flag) return;
  // No frame time is applied: at 60 frames a second, 0.08 makes 4.8 units a second for a unit
  // direction.
  Transform().SetPosition(Transform().Position() + moveDir * speed);
}

// Flies on through map objects, heads and corpses; any other tag ends the flight. An "ignore"
// object is recycled along with the bullet, and "big_object" reports a hit on the gun.
void EnemyBullet::OnTriggerEnter(platform::Component& other) {
  if (!flag) return;
  const std::string& tag = other.Owner().Tag();
  if (tag == "MapObjs" || tag == "HeadPart" || tag == "MapInfo") return;
  if (tag == "ignore") ObjectPool::Instance().RecycleObj(other.Owner());
  if (tag == "big_object") {
    // Sent before moveDir is cleared below, because the event carries the flight direction.
    EventMgr::ExecuteEvent(EventName(EventEnum::TriggerGun), EventArgs{platform::Value(-1), platform::Value(moveDir)});
  }
  // Cleared before recycling, so further triggers and frames do nothing until Launch sets it
  // again.
  flag = false;
  moveDir = {0, 0, 0};
  ObjectPool::Instance().RecycleObj(Owner());
}

HRX_REGISTER(Enemy);
HRX_REGISTER(EnemyCollider);
HRX_REGISTER(EnemyBullet);

}  // namespace mq::ZedozeVezu
