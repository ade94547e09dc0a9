/*
 * Runs the weapons enemies throw, fire, swing or hold, and the turret that shoots copies of one. A
 * launch goes through WeaponAttack, where the base version marks the weapon as thrown and frees
 * its body, and each thrown kind then adds its own push, tween or delay. Contacts arrive in
 * OnCollisionEnter, which sorts them by layer and passes them to hooks that the kinds override. A
 * weapon ends through BreakUp or, for the special weapon, Burst; both set isDestory first, and
 * delayed steps and later contacts check that flag. The turret aims and fires while its linked
 * enemy lives, launching its clones through the same WeaponAttack.
 */
#include "minigames/action/teleport/enemy_weapons.h"

#include <cmath>

#include "minigames/action/teleport/audio_manager.h"
#include "minigames/action/teleport/enemies.h"
#include "minigames/action/teleport/player.h"
#include "minigames/action/teleport/props.h"
#include "minigames/action/teleport/zazudovizidavi_enter.h"
#include "platform/async/task.h"
#include "platform/core/random.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderers.h"
#include "platform/scene/frame_loop.h"

namespace mq::ZazudoviZidavi {
namespace {

// World units around the weapon's position within which a blast reaches the player.
constexpr float kExplosionRadius = 1.2f;
// Upper limit of a fragment's starting speed: it scales a random point inside the unit circle, so
// speeds run from 0 to 2.
constexpr float kPieceSpeed = 2;

// Gives a unit vector, or zero when the input is too short to divide by its length: (3, 4, 0)
// becomes (0.6, 0.8, 0), while two coinciding points give no direction instead of infinities.
platform::Vector3 DirectionOrZero(platform::Vector3 v) {
  const float length = platform::Magnitude(v);
  return length < 0.00001f ? platform::Vector3(0, 0, 0) : v / length;
}

// The rotation that keeps the weapon facing along z with its up axis along `up`.
platform::Quaternion UpAlong(platform::Vector3 up) {
  // An `up` that is zero or parallel to z leaves the roll undefined, so callers first check that x
  // or y is non-zero.
  return platform::LookRotation({0, 0, 1}, platform::Normalized(up));
}

}  // namespace

void EnemyWeaponBase::Describe(platform::Type<EnemyWeaponBase>& type) {
  type.Field("canRotate", &EnemyWeaponBase::canRotate)
      .Field("rotateSpeed", &EnemyWeaponBase::rotateSpeed)
      .Field("Explodeparticle", &EnemyWeaponBase::Explodeparticle);
}

void EnemyWeaponBase::OnCreate() {
  rig = Owner().GetComponent<platform::Rigidbody>();
  _collider = Owner().GetComponent<platform::Collider>();
  allRigs.clear();
  // Inactive children are included because the fragments may sit under a child that stays switched
  // off until BreakUp.
  for (platform::Rigidbody* body : Owner().GetComponentsInChildren<platform::Rigidbody>(true))
    allRigs.emplace_back(body);
}

// Overrides call this before they push: a kinematic body ignores forces, so AddForce would do
// nothing without it. Gravity is turned off to keep the flight straight.
void EnemyWeaponBase::WeaponAttack(platform::Vector3, platform::Transform*) {
  isThorw = true;
  if (platform::Rigidbody* body = rig.Get()) {
    body->SetIsKinematic(false);
    body->useGravity = false;
  }
}

void EnemyWeaponBase::OnFrame() {
  if (!isThorw || !canRotate || isDestory) return;
  // Scaling by frame time keeps the spin independent of frame rate: a rotateSpeed of 360 turns 7.2
  // degrees in a 0.02 s frame.
  Transform().Rotate({0, 0, rotateSpeed * platform::Time::Delta()}, true);
}

PlayerController* EnemyWeaponBase::PlayerOf(const platform::Collision& collision) {
  const platform::Component* other = collision.collider.Get();
  return other ? other->Owner().GetComponentInParent<PlayerController>() : nullptr;
}

// The vector runs from the weapon to the player's body and is not normalised: a weapon at (0, 1,
// 0) and a body at (2, 1, 0) give (2, 0, 0). PlayerDead thus receives the distance as well as the
// direction.
void EnemyWeaponBase::KillPlayer(PlayerController& player) {
  player.PlayerDead(player.BodyPosition() - Transform().Position());
}

// One contact takes a single branch, chosen by the other object's layer. A hit on the subgrade
// layer also triggers a prop, if the object carries one. The building layer alone is not enough to
// count as the player's weapon; a WeaponCtrl must be found on the object or above it.
void EnemyWeaponBase::OnCollisionEnter(const platform::Collision& collision) {
  const platform::Component* other = collision.collider.Get();
  if (!other) return;
  platform::SceneObject& object = other->Owner();
  if (GameLayers::On(object, GameLayers::kImageEffect)) {
    OnCollidePlayer(collision);
  } else if (GameLayers::On(object, GameLayers::kSubgrade)) {
    OnCollideSence(collision);
    if (PropBase* prop = object.GetComponent<PropBase>()) prop->EnemyTakeEffect();
  } else if (GameLayers::On(object, GameLayers::kBuilding) && object.GetComponentInParent<WeaponCtrl>()) {
    OnCollidePlayerWeapon(collision);
  }
}

// Swaps the intact model for its fragments. It expects child 0 to be the whole weapon and child 1
// the broken one; a weapon with fewer children skips the missing step. Repeated calls return at
// once, so two contacts in one step cannot scatter the pieces twice.
void EnemyWeaponBase::BreakUp(bool explode) {
  if (isDestory) return;
  isDestory = true;
  if (Transform().ChildCount() > 0) Transform().GetChild(0).Owner().SetActive(false);
  if (Transform().ChildCount() > 1) Transform().GetChild(1).Owner().SetActive(true);
  if (platform::Collider* collider = _collider.Get()) collider->enabled = false;
  if (platform::Rigidbody* body = rig.Get()) {
    body->SetIsKinematic(true);
    body->useGravity = false;
  }
  isThorw = false;
  // Runs after isDestory is set and before the pieces move, so a kind can stop its own motion
  // here.
  OnBreakUp();
  platform::Random& random = platform::Random::Shared();
  // The pieces are released in a pass of their own, before any is pushed, since a kinematic body
  // would ignore the push. The weapon's own body is skipped and stays frozen.
  for (const auto& piece : allRigs) {
    platform::Rigidbody* body = piece.Get();
    if (!body || body == rig.Get()) continue;
    body->SetIsKinematic(false);
  }
  for (const auto& piece : allRigs) {
    platform::Rigidbody* body = piece.Get();
    if (!body || body == rig.Get()) continue;
    // Starts outside the unit circle (1 + 1 > 1) so that the loop draws at least once. Redrawing
    // until the point lies inside spreads directions evenly; a plain square would favour the
    // diagonals.
    platform::Vector2 inside{1, 1};
    while (inside.x * inside.x + inside.y * inside.y > 1) inside = {random.Range(-1.f, 1.f), random.Range(-1.f, 1.f)};
    body->AddForce({kPieceSpeed * inside.x, kPieceSpeed * inside.y, 0}, platform::ForceMode::kVelocityChange);
    platform::Tweens::Scale(body->Transform(), {0.1f, 0.1f, 0.1f}, kPiecesSeconds);
  }
  if (explode) Explode();
  platform::SceneObject::Destroy(&Owner(), kDestroySeconds);
}

void EnemyWeaponBase::Explode() {
  PlayEffectAt(Explodeparticle, Transform().Parent(), Transform().Position(), Transform().Rotation());
  // The overlap works per collider, so a player with several colliders in the sphere gets a
  // PlayerDead call for each one found.
  for (const auto& collider : platform::Physics::OverlapSphere(Transform().Position(), kExplosionRadius,
                                                               GameLayers::Mask(GameLayers::kAircraft))) {
    if (!collider) continue;
    if (PlayerController* player = collider->Owner().GetComponentInParent<PlayerController>()) KillPlayer(*player);
  }
  GameManager* manager = GameManager::Instance();
  // A blast out of view still kills but makes no sound.
  if (manager && manager->IsInView(Transform().Position())) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound("05bang");
  }
}

// ---- Kinds ----

void EnemyKnife::WeaponAttack(platform::Vector3 direction, platform::Transform* player) {
  EnemyWeaponBase::WeaponAttack(direction, player);
  // A trigger reports no collisions, so the collider must turn solid for OnCollisionEnter to see
  // the hit.
  if (_collider) _collider->isTrigger = false;
  if (headToPlayer && (direction.x != 0 || direction.y != 0)) Transform().SetRotation(UpAlong(direction));
  if (rig) rig->AddForce(direction * kSpeed, platform::ForceMode::kVelocityChange);
}

void EnemyKnife::OnCollidePlayer(const platform::Collision& collision) {
  if (isDestory) return;
  if (PlayerController* player = PlayerOf(collision)) KillPlayer(*player);
}

void EnemyBoomerang::WeaponAttack(platform::Vector3 direction, platform::Transform* player) {
  // With Value() between 0 and 1, the reach falls between 2.5 and 4.5 units.
  Launch(direction, 2 * platform::Random::Shared().Value() + 2.5f);
  (void)player;
}

// Flies by tweens instead of forces. With a unit direction and r = 3, it travels 3 units out in
// 1.5 s, waits there until the 3 s delay ends, then returns in 1.5 s and destroys itself. The
// delay counts from the launch, not from the end of the outward move.
void EnemyBoomerang::Launch(platform::Vector3 direction, float r) {
  EnemyWeaponBase::WeaponAttack(direction, nullptr);
  if (_collider) _collider->isTrigger = false;
  range = r;
  const platform::Vector3 out = Transform().Position() + direction * r;
  t1 = platform::Tweens::Move(Transform(), out, r * 0.5f).SetEase(platform::Ease::kLinear);
  // The callbacks hold a handle rather than `this`, because the weapon may be destroyed before
  // they run.
  const platform::Handle<EnemyBoomerang> self(this);
  DelayExtend::NewDelay(*this, r, [self, direction, r] {
    EnemyBoomerang* boomerang = self.Get();
    if (!boomerang || boomerang->isDestory) return;
    // Measured from where the boomerang is when the delay ends, not from a stored launch point.
    const platform::Vector3 back = boomerang->Transform().Position() - direction * r;
    boomerang->t2 = platform::Tweens::Move(boomerang->Transform(), back, r * 0.5f)
                        .SetEase(platform::Ease::kLinear)
                        .OnComplete([self] {
                          if (self) platform::SceneObject::Destroy(&self->Owner());
                        });
  });
}

void EnemyBoomerang::OnCollidePlayer(const platform::Collision& collision) {
  if (isDestory) return;
  if (PlayerController* player = PlayerOf(collision)) KillPlayer(*player);
}

// Cancels the pending return and both moves; otherwise a tween would go on dragging the broken
// weapon along its path.
void EnemyBoomerang::OnBreakUp() {
  platform::Routines::StopAll(this);
  t1.Kill();
  t2.Kill();
}

void EnemyBomb::WeaponAttack(platform::Vector3 direction, platform::Transform* player) {
  EnemyWeaponBase::WeaponAttack(direction, player);
  if (_collider) _collider->isTrigger = false;
  // Ignores `direction` and leaves along its own up axis, so whoever places the bomb aims it by
  // its rotation.
  if (rig) rig->AddForce(Transform().Up() * kSpeed, platform::ForceMode::kVelocityChange);
}

void EnemyMissile::WeaponAttack(platform::Vector3 direction, platform::Transform* player) {
  EnemyWeaponBase::WeaponAttack(direction, player);
  if (_collider) _collider->isTrigger = false;
  if (rig) rig->AddForce(direction * kSpeed, platform::ForceMode::kVelocityChange);
}

void EnemySpecialWeapon::Describe(platform::Type<EnemySpecialWeapon>& type) {
  type.Field("hiteffect", &EnemySpecialWeapon::hiteffect)
      .Field("upToDir", &EnemySpecialWeapon::upToDir)
      .Field("type", &EnemySpecialWeapon::type);
}

// Types other than 1 leave at once along `direction`. Type 1 hangs still for a second, then is
// pushed once towards where the player is at that moment; it does not steer afterwards. With no
// player it turns solid but stays in place.
void EnemySpecialWeapon::WeaponAttack(platform::Vector3 direction, platform::Transform* player) {
  EnemyWeaponBase::WeaponAttack(direction, player);
  if (upToDir && (direction.x != 0 || direction.y != 0)) Transform().SetRotation(UpAlong(direction));
  if (type != 1) {
    if (_collider) _collider->isTrigger = false;
    if (rig) rig->AddForce(direction * 5.f, platform::ForceMode::kVelocityChange);
    return;
  }
  const platform::Handle<EnemySpecialWeapon> self(this);
  const platform::Handle<platform::Transform> target(player);
  DelayExtend::NewDelay(*this, 1, [self, target] {
    EnemySpecialWeapon* shot = self.Get();
    if (!shot || shot->isDestory) return;
    if (shot->_collider) shot->_collider->isTrigger = false;
    if (!target || !shot->rig) return;
    const platform::Vector3 toward = DirectionOrZero(target->Position() - shot->Transform().Position());
    shot->rig->AddForce(3.f * toward, platform::ForceMode::kVelocityChange);
  });
}

void EnemySpecialWeapon::OnCollidePlayer(const platform::Collision& collision) {
  if (isDestory) return;
  // Burst sets isDestory before the player is told, so further contacts of this shot are ignored.
  Burst();
  if (PlayerController* player = PlayerOf(collision)) KillPlayer(*player);
}

void EnemySpecialWeapon::Burst() {
  if (isDestory) return;
  isDestory = true;
  if (_collider) _collider->enabled = false;
  if (rig) {
    rig->SetIsKinematic(true);
    rig->useGravity = false;
  }
  isThorw = false;
  PlayEffectAt(hiteffect, Transform().Parent(), Transform().Position(), Transform().Rotation());
  // Type 1 shrinks away before it is destroyed; the others vanish straight after the hit effect.
  if (type != 1) {
    platform::SceneObject::Destroy(&Owner());
    return;
  }
  platform::Tweens::Scale(Transform(), {0.1f, 0.1f, 0.1f}, kPiecesSeconds);
  platform::SceneObject::Destroy(&Owner(), kDestroySeconds);
}

// Switches the blade's contacts on and off, which lets the sword hurt during part of a swing while
// it stays in the hand.
void EnemySword::SetCollider(bool active) {
  if (_collider) _collider->enabled = active;
}

void EnemySword::OnCollidePlayer(const platform::Collision& collision) {
  if (PlayerController* player = PlayerOf(collision)) KillPlayer(*player);
}

void EnemyShield::OnCreate() {
  EnemyWeaponBase::OnCreate();
  // Looked up once, so the shield must already sit under its enemy when created; without one,
  // touching it has no effect.
  enemyBase = Owner().GetComponentInParent<EnemyBase>();
}

void EnemyShield::OnCollidePlayer(const platform::Collision& collision) {
  if (!enemyBase || enemyBase->isDead) return;
  // A zero direction kills without a push, unlike KillPlayer.
  if (PlayerController* player = PlayerOf(collision)) player->PlayerDead({0, 0, 0});
}

// ---- Turret ----

void Paotai::Describe(platform::Type<Paotai>& type) {
  type.Field("connectedEnemy", &Paotai::connectedEnemy).Field("grayMat", &Paotai::grayMat);
}

void Paotai::OnCreate() {
  if (Transform().ChildCount() > 0) center = &Transform().GetChild(0);
  // This child serves as the template that Fire clones; it is never launched itself.
  bullet = Owner().GetComponentInChildren<EnemyWeaponBase>(true);
  _collider = Owner().GetComponent<platform::Collider>();
  timer.Reset();
}

void Paotai::OnFirstFrame() {
  // If no manager exists here, playerController stays null and the turret neither aims nor fires.
  if (GameManager* manager = GameManager::Instance()) playerController = manager->playerController;
}

// Turns the barrel part of the way each frame. `toward` keeps its full length, so a distant player
// pulls the aim round faster: at 10 units square to the barrel and a 0.02 s frame, the blend is
// 0.98 forward and 0.2 sideways, a turn of about 11.5 degrees.
void Paotai::Aim() {
  platform::Transform* barrel = center.Get();
  const PlayerController* player = playerController.Get();
  if (!barrel || !player) return;
  const float t = platform::Clamp01(platform::Time::Delta());
  const platform::Vector3 f = barrel->Forward();
  const platform::Vector3 toward = player->BodyPosition() - barrel->Position();
  const platform::Vector3 aimed = f + (toward - f) * t;
  if (platform::Magnitude(aimed) > 0.00001f) barrel->SetRotation(platform::LookRotation(aimed, Transform().Up()));
  platform::Vector3 local = barrel->LocalEulerAngles();
  // Euler angles may come back as 0 to 360, so a slight tilt of -10 can read as 350; wrapping it
  // into (-180, 180] makes the comparison with the limits valid.
  float pitch = local.x;
  while (pitch > 180) pitch -= 360;
  while (pitch <= -180) pitch += 360;
  if (pitch < kPitchMin || pitch > kPitchMax) {
    local.x = std::clamp(pitch, kPitchMin, kPitchMax);
    barrel->SetLocalEulerAngles(local);
  }
}

void Paotai::OnFrame() {
  EnemyBase* enemy = connectedEnemy.Get();
  // A turret without a linked enemy stays idle in its own colours; only its enemy's death greys it.
  if (!enemy) return;
  if (enemy->isDead) {
    // The flag limits the material change to a single time, though this branch runs each frame
    // after the enemy's death.
    if (!turnGray) {
      turnGray = true;
      SetAllMaterials(Owner(), grayMat);
    }
    return;
  }
  if (!playerController) return;
  Aim();
  if (timer.Elapsed() > kFireSeconds) {
    timer.Reset();
    Fire();
  }
}

void Paotai::Fire() {
  EnemyWeaponBase* shot = bullet.Get();
  if (!shot) return;
  platform::SceneObject& made = platform::SceneObject::Clone(shot->Owner(), nullptr, shot->Owner().Name());
  made.Transform().SetPosition(shot->Transform().Position());
  made.Transform().SetRotation(shot->Transform().Rotation());
  // The shot joins the turret's parent, not the turret, so it does not follow the turret's own
  // movement; `true` keeps its world position.
  made.Transform().SetParent(Transform().Parent(), true);
  // The shot leaves through the turret's own collider.
  if (platform::Collider* own = _collider.Get()) {
    if (auto* shotCollider = made.GetComponentInChildren<platform::Collider>(true)) {
      platform::Physics::IgnoreCollision(*own, *shotCollider);
    }
  }
  made.SetActive(true);
  ++shots;
  // The launch follows activation because WeaponAttack relies on the body and collider that
  // OnCreate looks up. The turret's up axis is passed as direction; a bomb disregards it and uses
  // the rotation copied from the template.
  if (auto* weapon = made.GetComponent<EnemyWeaponBase>()) weapon->WeaponAttack(Transform().Up(), nullptr);
}

HRX_REGISTER(EnemyWeaponBase);
HRX_REGISTER(EnemyKnife);
HRX_REGISTER(EnemyBoomerang);
HRX_REGISTER(EnemyBomb);
HRX_REGISTER(EnemyMissile);
HRX_REGISTER(EnemySpecialWeapon);
HRX_REGISTER(EnemySword);
HRX_REGISTER(EnemyShield);
HRX_REGISTER(Paotai);

}  // namespace mq::ZazudoviZidavi
