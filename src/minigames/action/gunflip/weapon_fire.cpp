/*
 * Flies the gun by its recoil and slows time when it aims at an enemy part. OnFrame casts the aim
 * ray and stores what it meets; ClickFire uses that result for recoil and damage, and OnFixedStep
 * spreads the push over physics steps and eases the time scale. A lock is held by targets and
 * aimFlag together, and DelayGravity is the one place that undoes all of it. Other props and the
 * input reach the gun through events registered on its first frame.
 */
#include "minigames/action/gunflip/weapon_fire.h"

#include <cmath>

#include "minigames/action/gunflip/body_ops.h"
#include "minigames/action/gunflip/enemy.h"
#include "minigames/action/gunflip/entry.h"
#include "minigames/action/gunflip/follow_camera.h"
#include "minigames/action/gunflip/level_controller.h"
#include "minigames/action/gunflip/props.h"
#include "minigames/action/gunflip/sound_manager.h"
#include "platform/anim/animator.h"
#include "platform/core/console.h"
#include "platform/physics/physics.h"
#include "platform/scene/frame_loop.h"
#include "platform/tween/tween.h"

namespace mq::ZedozeVezu {
namespace {

constexpr float kLockedTimeScale = 0.03f;
constexpr float kLockedAngularDrag = 3;
constexpr float kMaxFall = -15;
constexpr const char* kZoomId = "ZedozeVezu.zoom";

// Barrels and ropes must carry one of these tags too, since both the lock and the hit handling
// test it first.
bool IsEnemyPart(std::string_view tag) { return tag == "MapObjs" || tag == "HeadPart"; }

void Zoom(float size, float seconds) {
  VavoreDaviZizuvAzezo* level = VavoreDaviZizuvAzezo::_ins();
  platform::Camera* camera = level ? level->tempMainCamera.Get() : nullptr;
  if (!camera) return;
  // A zoom in and a zoom out would fight over the same camera, so the running one is stopped by
  // its id first.
  platform::Tweens::Kill(kZoomId);
  const platform::Handle<platform::Camera> held(camera);
  platform::Tweens::To([held] { return held ? held->orthographicSize : 0.0f; },
                       [held](float s) {
                         if (held) held->orthographicSize = s;
                       },
                       size, seconds, held)
      .SetId(kZoomId);
}

void Send(EventEnum event, EventArgs args) { EventMgr::ExecuteEvent(EventName(event), args); }

}  // namespace

// Works out a shot's effect from the recoil direction r, velocity v, spin w and current torque t,
// without touching the body.
RecoilPlan PlanRecoil(platform::Vector3 r, platform::Vector3 v, float w, float t) {
  float b = 0;
  if (std::abs(r.y) > 0.001f) {
    if (r.y > 0) {
      // An upward recoil must also beat a fall: falling at -5 gives 15, near rest gives 10, and
      // rising faster than 2 adds just 1, which limits climbing by rapid fire.
      b = v.y > 2 ? 1 : (v.y >= 0 ? 10 : 10 - v.y);
    } else {
      // A downward recoil never pushes down; it cancels the fall, so -5 gives 5 and a rising gun
      // gets 0.
      b = v.y < 0 ? -v.y : 0;
    }
  }
  float a = 0;
  if (r.x > 0) {
    // Sideways works alike: for a recoil to the right, v.x of -2 gives 5, 1 gives 4 and 2 gives 1.
    // The left branch mirrors this.
    a = v.x > 1.5f ? 1 : (v.x >= 0 ? v.x + 3 : 3 - v.x);
  } else {
    a = v.x < -1.5f ? -1 : (v.x < 0 ? v.x - 3 : -3 - v.x);
  }
  RecoilPlan plan;
  // Only the sideways part is scaled by the direction, so a recoil straight up, with r.x at 0,
  // yields no sideways push whichever branch ran.
  plan.push = {std::abs(r.x) * a, b, 0};
  plan.nextTorque = -t;
  // The kick has the sign of the new steady torque, so both turn the gun the same way. With t = 10
  // and w = -2 the kick is -47; with t = -10 and w = 2 it is 43.
  const float k = t < 0 ? 45.0f : -45.0f;
  plan.spinKick = (w < 0 && t >= 0) ? w + k : k - w;
  return plan;
}

void WeaponFire::Describe(platform::Type<WeaponFire>& type) {
  type.Field("gunClip", &WeaponFire::gunClip)
      .Field("normalAngularDrag", &WeaponFire::normalAngularDrag)
      .Field("normalDrag", &WeaponFire::normalDrag);
}

platform::Rigidbody* WeaponFire::Body() const { return GetComponent<platform::Rigidbody>(); }

platform::Transform* WeaponFire::Muzzle() const {
  // The line renderer sits on the "Fire" child, so both branches give the same place; the lookup
  // by name serves a gun without a renderer.
  return weaponLineRender ? &weaponLineRender->Transform() : Transform().Find("Fire");
}

void WeaponFire::OnFirstFrame() {
  if (platform::Transform* f = Transform().Find("flash")) flash = &f->Owner();
  if (platform::Transform* fire = Transform().Find("Fire")) {
    weaponLineRender = fire->Owner().GetComponent<platform::LineRenderer>();
  }
  const platform::Handle<WeaponFire> self(this);
  // Wraps each handler so that it holds the gun by handle: an event arriving after the gun is gone
  // does nothing.
  auto on = [self](auto call) {
    return [self, call](const EventArgs* args) {
      if (WeaponFire* live = self.Get()) call(*live, args);
      return platform::Value();
    };
  };
  EventMgr::RegisterEvent(EventName(EventEnum::ClickFire), on([](WeaponFire& g, const EventArgs*) { g.ClickFire(); }));
  EventMgr::RegisterEvent(EventName(EventEnum::Equip), on([](WeaponFire& g, const EventArgs* args) {
                            // Anything but a bool true in first place counts as the end of
                            // reloading.
                            g.WeaponEquip(args && !args->empty() && (*args)[0].Is<bool>() && (*args)[0].As<bool>());
                          }));
  EventMgr::RegisterEvent(EventName(EventEnum::AimOver), on([](WeaponFire& g, const EventArgs*) { g.AimOver(); }));
  EventMgr::RegisterEvent(EventName(EventEnum::TriggerGun),
                          on([](WeaponFire& g, const EventArgs* args) { g.TriggerGun(args); }));
  EventMgr::RegisterEvent(EventName(EventEnum::TriggerRagDoll),
                          on([](WeaponFire& g, const EventArgs* args) { g.TriggerRagDoll(args); }));
  layerMask = 4096;
  if (platform::Rigidbody* body = Body()) {
    // The gun hangs still until the first shot turns gravity on in ClickFire.
    body->useGravity = false;
    body->SetVelocity({0, 0, 0});
    body->SetAngularVelocity({0, 0, 0});
  }
}

void WeaponFire::OnFrame() {
  // The lock's time limit: when it runs out, the slow motion ends even if the gun still aims at
  // the enemy.
  if (curPauseTime > 0) {
    curPauseTime -= platform::Time::Delta();
    if (curPauseTime < 0) DelayGravity();
  }
  if (notCheckTime > 0) notCheckTime -= platform::Time::Delta();
  Aim();
  if (platform::Rigidbody* body = Body(); body && body->Velocity().y < kMaxFall) {
    // Limits the fall to 15 units per second and leaves rising alone.
    body->SetVelocity({body->Velocity().x, kMaxFall, 0});
  }
}

void WeaponFire::Aim() {
  platform::Transform* muzzle = Muzzle();
  if (!muzzle) return;
  const platform::Vector3 from = muzzle->Position();
  // The barrel points along the muzzle's negative right axis.
  ray = platform::Ray{from, NormalizedOrZero(-muzzle->Right())};
  const auto hit = platform::Physics::Raycast(ray, lineLen, static_cast<std::uint32_t>(layerMask));
  platform::Transform* hitTransform = hit ? hit->transform() : nullptr;
  if (!hit || !hitTransform) {
    // Meeting nothing ends a lock and also restarts the pause before the next one, so each frame
    // of empty aim sets the time scale back to 1.
    DelayGravity();
    hitTag.clear();
    hitPoint = {0, 0, 0};
    if (weaponLineRender && weaponLineRender->PositionCount() > 1) {
      weaponLineRender->SetPosition(1, muzzle->Right() * -lineLen);
    }
    return;
  }
  hitPoint = hit->point;
  aimTarget = hitTransform;
  hitTag = hitTransform->Owner().Tag();
  if (weaponLineRender) {
    if (weaponLineRender->PositionCount() < 2) weaponLineRender->SetPositionCount(2);
    weaponLineRender->SetPosition(0, from);
    weaponLineRender->SetPosition(1, hitPoint);
  }
  if (flash) flash->Transform().SetPosition(hitPoint);
  // While reloading, an enemy part is treated like any other surface, so a lock held until then is
  // released below.
  if (IsEnemyPart(hitTag) && !equipFlag) {
    // An existing lock stays while the ray rests on any enemy part, even another one; its timer is
    // not restarted. A new lock also needs the pause to be over and the hit to be near enough.
    if (targets || notCheckTime > 0 || platform::Distance(hitPoint, from) > kLockDistance) return;
    targets = hitTransform;
    if (flash) flash->SetActive(true);
    timeFlag = true;
    aimFlag = true;
    // The scale is not set here; OnFixedStep moves it towards the target while timeFlag is up.
    targetTimeScale = kLockedTimeScale;
    if (platform::Rigidbody* body = Body()) body->angularDrag = kLockedAngularDrag;
    curPauseTime = pauseTime;
    if (VavoreDaviZizuvAzezo* level = VavoreDaviZizuvAzezo::_ins()) {
      Zoom(level->originOrthographicSize - 1, cameraChangeSizeTime);
    }
    return;
  }
  if (aimFlag) DelayGravity();
}

void WeaponFire::OnFixedStep() {
  platform::Rigidbody* body = Body();
  if (testAddFlag && body) {
    ++testCurrAddCount;
    // The push grows by 0.15 of testAdd each step: three steps apply 0.15, 0.3 and 0.45, together
    // 0.9 of it. A new shot restarts the series.
    body->AddForce(testAdd * testXiShu, platform::ForceMode::kImpulse);
    testXiShu += 0.15f;
    if (testCurrAddCount >= testAddCount) testAddFlag = false;
  }
  if (timeFlag) {
    const float scale = platform::Time::Scale();
    if (scale > targetTimeScale) {
      const float next = scale - timeSpeed;
      // The last step lands exactly on the target instead of passing it. Going from 1 to 0.03 with
      // a timeSpeed of 0.5, the first step gives 0.5; the next would give 0, so 0.03 is set and
      // the easing stops.
      if (targetTimeScale >= next) {
        platform::Time::SetScale(targetTimeScale);
        timeFlag = false;
      } else {
        platform::Time::SetScale(next);
      }
    } else if (scale < targetTimeScale) {
      const float next = scale + timeSpeed;
      if (targetTimeScale <= next) {
        platform::Time::SetScale(targetTimeScale);
        timeFlag = false;
      } else {
        platform::Time::SetScale(next);
      }
    } else {
      timeFlag = false;
    }
  }
  // After the first shot a steady torque keeps the gun turning; its sign flips with each recoil.
  if (!firstFlag && body) {
    body->AddTorque({0, 0, tempTorques * RizudiZaruDidir::foreMulti}, platform::ForceMode::kAcceleration);
  }
  // The gun turns in the plane and stays at its depth.
  platform::Transform& t = Transform();
  const platform::Vector3 euler = t.LocalEulerAngles();
  if (euler.x != 0 || euler.y != 0) t.SetLocalEulerAngles({0, 0, euler.z});
  const platform::Vector3 p = t.Position();
  if (p.z != rigionPositionZ) t.SetPosition({p.x, p.y, rigionPositionZ});
  if (body) {
    platform::Vector3 v = body->Velocity();
    platform::Vector3 w = body->AngularVelocity();
    // Collisions can add motion out of the plane, so depth speed and tilt are removed while the
    // planar parts stay.
    if (v.z != 0) body->SetVelocity({v.x, v.y, 0});
    if (w.x != 0 || w.y != 0) body->SetAngularVelocity({0, 0, w.z});
  }
}

// Ends the slow motion and the lock: view, flash, time scale, timer and angular drag go back to
// normal. It can be called without a lock.
void WeaponFire::DelayGravity() {
  VavoreDaviZizuvAzezo* level = VavoreDaviZizuvAzezo::_ins();
  if (level) {
    level->hitCount = 0;
    Zoom(level->originOrthographicSize, cameraChangeSizeTime);
  }
  if (flash) flash->SetActive(false);
  // Stops the easing first, or the next fixed step would pull the scale back down towards the old
  // target.
  timeFlag = false;
  platform::Time::SetScale(1);
  curPauseTime = 0;
  aimFlag = false;
  // Holds off the next lock, which would otherwise start again in the following frame while the
  // ray still meets the enemy.
  notCheckTime = checkIntervalTime;
  if (platform::Rigidbody* body = Body()) body->angularDrag = normalAngularDrag;
  targets.Reset();
  if (level) level->MaskOperation(false);
}

void WeaponFire::ResetDrags() {
  if (platform::Rigidbody* body = Body()) {
    body->angularDrag = normalAngularDrag;
    body->drag = normalDrag;
  }
}

void WeaponFire::ClickFire() {
  // No shot while reloading.
  if (equipFlag) return;
  platform::Rigidbody* body = Body();
  if (firstFlag) {
    firstFlag = false;
    if (body) body->useGravity = true;
  }
  PlaySound(SoundType::Shot);
  if (auto* animator = Owner().GetComponentInChildren<platform::Animator>()) {
    const std::string state = Owner().Name() + "_shot";
    // The state name must match the one ModelClips was given; a gun without it fires without the
    // animation.
    if (animator->HasState(state)) animator->Play(state, 0);
  }
  platform::Transform* muzzle = Muzzle();
  VavoreDaviZizuvAzezo* level = VavoreDaviZizuvAzezo::_ins();
  if (muzzle && level) level->LaunchEffect(Transform(), Transform().InverseTransformPoint(muzzle->Position()));
  const platform::Vector3 from = muzzle ? muzzle->Position() : Transform().Position();
  const platform::Vector3 d = NormalizedOrZero(hitPoint - from);
  // Recoil comes before the hit because it checks for a lock, and the hit may end that lock
  // through AimOver.
  Recoil(-d);
  HitResolution(d);
  if (level) {
    const platform::Vector3 p = Transform().Position();
    const float angle = Transform().LocalEulerAngles().z;
    const float radians = angle * 3.14159265358979f / 180.0f;
    // The gun's own up direction from its z angle: 0 degrees gives (0, 1), 90 gives (-1, 0).
    const platform::Vector3 up{-std::sin(radians), std::cos(radians), 0};
    level->BulletShell({p.x + 0.2f, p.y, p.z}, up, angle);
  }
}

void WeaponFire::Recoil(platform::Vector3 r) {
  // A locked gun does not recoil, so it stays on its target for several shots.
  if (targets) return;
  ResetDrags();
  platform::Rigidbody* body = Body();
  if (!body) return;
  const RecoilPlan plan = PlanRecoil(r, body->Velocity(), body->AngularVelocity().z, tempTorques);
  testAdd = plan.push;
  testXiShu = 0.15f;
  testCurrAddCount = 0;
  testAddFlag = true;
  ResetDrags();
  tempTorques = plan.nextTorque;
  body->AddTorque({0, 0, plan.spinKick * RizudiZaruDidir::foreMulti}, platform::ForceMode::kImpulse);
}

void WeaponFire::HitResolution(platform::Vector3 d) {
  platform::Transform* target = aimTarget.Get();
  if (!target) return;
  const std::string& tag = target->Owner().Tag();
  // The gun's own colliders and the map's info objects take no hits.
  if (tag == "big_object" || tag == "MapInfo") return;
  VavoreDaviZizuvAzezo* level = VavoreDaviZizuvAzezo::_ins();
  FixedFollowCamera* camera = FixedFollowCamera::_ins();
  if (tag == "tinyGameEnter") {
    if (level) level->AttackWall(hitPoint);
    if (camera) camera->ShakeCam(true);
    return;
  }
  if (!IsEnemyPart(tag)) return;
  if (camera) camera->ShakeCam(false);
  // The id is taken before the hit changes the target, and listeners get it as a value they must
  // resolve themselves.
  const platform::Value part(target->Owner().Id());
  // The order of these checks matters: a barrel or a rope is handled whole and returns, so it is
  // never treated as a body piece. Both send -1 where a body hit sends the enemy's slot.
  if (auto* barrel = target->Owner().GetComponent<Explosion>()) {
    barrel->BoomExplosion();
    Send(EventEnum::TriggerRagDoll, {platform::Value(-1), part, platform::Value(-d)});
    return;
  }
  if (platform::Transform* parent = target->Parent(); parent && parent->Owner().GetComponent<WallClock>()) {
    if (level) level->AttackOther(hitPoint);
    PlaySound(SoundType::CutRope);
    parent->Owner().GetComponent<WallClock>()->TriggerRope(hitPoint);
    Send(EventEnum::TriggerRagDoll, {platform::Value(-1), part, platform::Value(-d)});
    return;
  }
  if (auto* piece = target->Owner().GetComponent<EnemyCollider>()) {
    PlaySound(SoundType::EnemyBodyHit);
    if (level) level->AttackPeople(hitPoint);
    platform::SceneObject* enemy = piece->GetRagDoll();
    const std::int64_t identity = enemy ? static_cast<std::int64_t>(enemy->Id().slot) : 0;
    Send(EventEnum::TriggerRagDoll, {platform::Value(identity), part, platform::Value(-d)});
  }
}

void WeaponFire::TriggerRagDoll(const EventArgs* args) {
  if (!args || args->size() < 2 || !(*args)[1].Is<platform::ObjectId>()) return;
  auto* part = dynamic_cast<platform::SceneObject*>(platform::Object::Resolve((*args)[1].As<platform::ObjectId>()));
  const std::string tag = part ? part->Tag() : std::string();
  // A hit outside a lock changes nothing here.
  if (!aimFlag) return;
  if (IsEnemyPart(tag)) {
    if (VavoreDaviZizuvAzezo* level = VavoreDaviZizuvAzezo::_ins()) level->MaskOperation(true);
    // A hit on an enemy part replaces the time left. At the full slow-down of 0.03 it becomes
    // 0.045; at a scale of 0.5 it would be 0.75.
    curPauseTime = platform::Time::Scale() * 1.5f;
    return;
  }
  DelayGravity();
  aimFlag = false;
  curPauseTime = 0;
}

void WeaponFire::AimOver() {
  // Barrels and clocks send this on every break, so without a lock it must leave the gun alone.
  if (!targets) return;
  DelayGravity();
  ResetDrags();
}

void WeaponFire::TriggerGun(const EventArgs* args) {
  // Needs a direction as the second argument. Hearts and spikes send just a number, so they do not
  // push the gun from here.
  if (!args || args->size() < 2 || !(*args)[1].Is<platform::Vector3>()) return;
  DelayGravity();
  ResetDrags();
  if (platform::Rigidbody* body = Body()) {
    body->AddForce((*args)[1].As<platform::Vector3>() * (7 * RizudiZaruDidir::foreMulti),
                   platform::ForceMode::kImpulse);
  }
}

void WeaponFire::WeaponEquip(bool reloading) {
  equipFlag = reloading;
  // The end of reloading only lifts the block on firing.
  if (!reloading) return;
  PlaySound(SoundType::Reload);
  platform::SceneObject* clip = gunClip.Get();
  platform::Transform* parent = Transform().Parent();
  if (!clip) return;
  const platform::Vector3 at = clip->Transform().Position();
  const platform::Quaternion turn = clip->Transform().Rotation();
  const platform::Vector3 scale = clip->Transform().LocalScale();
  // The copy is made beside the gun, not under it, so it does not turn along while it drops. Its
  // world position and rotation are set after cloning, to start exactly where the clip sits.
  platform::SceneObject& copy = platform::SceneObject::Clone(*clip, parent, clip->Name());
  copy.Transform().SetLocalScale(scale);
  copy.Transform().SetPosition(at);
  copy.Transform().SetRotation(turn);
  const platform::Handle<platform::SceneObject> held(copy);
  const platform::Vector3 local = copy.Transform().LocalPosition();
  platform::Tweens::LocalMove(copy.Transform(), {local.x, at.y - 30, local.z}, 0.25f).OnComplete([held] {
    if (held) platform::SceneObject::Destroy(held.Get());
  });
}

void WeaponFire::OnCollisionEnter(const platform::Collision& collision) {
  if (targets) return;
  auto* other = collision.collider.Get();
  if (!other || other->Owner().Tag() != "tinyGameEnter") return;
  const platform::Vector3 n = collision.normal;
  // Stored before the checks below, because OnCollisionStay needs the normal of floor contacts
  // too, which return early here.
  firstNormal_ = n;
  // Only side contacts bounce: a normal of (1, 0, 0) gives a push to the right, while a floor's
  // (0, 1, 0) gives none.
  if (std::abs(n.x) < 0.2f || n.y > 0.8f) return;
  ResetDrags();
  platform::Rigidbody* body = Body();
  if (!body) return;
  const platform::Vector3 v = body->Velocity();
  // A gun already this fast gets no extra push.
  if (v.y > 15 || std::abs(v.x) > 15) return;
  body->AddForce({(n.x > 0 ? 1.5f : -1.5f) * RizudiZaruDidir::foreMulti, 0, 0}, platform::ForceMode::kImpulse);
}

void WeaponFire::OnCollisionStay(const platform::Collision& collision) {
  if (targets) return;
  auto* other = collision.collider.Get();
  // Only a contact that began on a nearly level floor turns the gun on, in the direction of its
  // steady torque.
  if (!other || other->Owner().Tag() != "tinyGameEnter" || firstNormal_.y < 0.9f) return;
  if (platform::Rigidbody* body = Body()) {
    const float sign = tempTorques > 0 ? 1.0f : -1.0f;
    body->AddTorque({0, 0, sign * collisionTorques * RizudiZaruDidir::foreMulti}, platform::ForceMode::kImpulse);
  }
}

HRX_REGISTER(WeaponFire);

}  // namespace mq::ZedozeVezu
