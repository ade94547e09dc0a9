/*
 * Reacts to the gun touching or shooting the level's props. Ducts, hearts and spikes work from
 * trigger callbacks, while TriggerRope and BoomExplosion are called by the gun's hit handling.
 * Effects on the gun's health and aim go out as events, and effect prototypes and nearby enemies
 * come from the level controller. One-shot props guard themselves with a flag, and delayed work
 * holds its prop by handle because the prop may be gone by then.
 */
#include "minigames/action/gunflip/props.h"

#include <cmath>

#include "minigames/action/gunflip/body_ops.h"
#include "minigames/action/gunflip/enemy.h"
#include "minigames/action/gunflip/entry.h"
#include "minigames/action/gunflip/event_mgr.h"
#include "minigames/action/gunflip/level_controller.h"
#include "minigames/action/gunflip/sound_manager.h"
#include "platform/anim/animator.h"
#include "platform/core/console.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/tween/tween.h"

namespace mq::ZedozeVezu {
namespace {

platform::SceneObject* PlaceCopy(const platform::Handle<platform::SceneObject>& prototype,
                                 platform::Transform& parent) {
  // Without a prototype nothing is made, and callers skip their placement. The copy is switched on
  // explicitly, so the prototype itself may stay inactive.
  if (!prototype) return nullptr;
  platform::SceneObject& made = platform::SceneObject::Clone(*prototype, &parent, prototype->Name());
  made.SetActive(true);
  return &made;
}

void Later(platform::Behaviour& owner, float seconds, std::function<void()> call) {
  // The owner is set as the tween's target, so killing the owner's tweens also drops a waiting
  // call.
  platform::Tweens::DelayedCall(seconds, std::move(call)).SetTarget(platform::Handle<platform::Object>(&owner));
}

}  // namespace

bool IsGunCenter(const platform::Component& other) {
  return other.Owner().Tag() == "big_object" && other.Owner().Name() == "centerCube";
}

void AirDuct::OnFirstFrame() {
  VavoreDaviZizuvAzezo* level = VavoreDaviZizuvAzezo::_ins();
  // The wind is hung under the first child, so a duct without children shows none but still
  // pushes.
  if (!level || Transform().ChildCount() == 0) return;
  if (platform::SceneObject* wind = PlaceCopy(level->windEffect, Transform().GetChild(0))) {
    wind->Transform().SetLocalScale({0.5f, 0.5f, 0.5f});
    wind->Transform().SetLocalPosition({-0.006f, 0, 0});
    wind->Transform().SetLocalEulerAngles({90, 0, 0});
  }
}

void AirDuct::OnTriggerEnter(platform::Component& other) {
  if (!IsGunCenter(other)) return;
  platform::Transform* parent = other.Transform().Parent();
  auto* body = parent ? parent->Owner().GetComponent<platform::Rigidbody>() : nullptr;
  if (body) {
    // One impulse per entry, along the duct's own right axis, so turning the duct in the level
    // turns the push. It goes to the parent's body because the collider object is not where the
    // body is looked up.
    body->AddForce(Transform().Right() * (30 * RizudiZaruDidir::foreMulti * 5), platform::ForceMode::kImpulse);
  }
}

void Heart::OnTriggerEnter(platform::Component& other) {
  // The flag lets one heart heal once, even if another of the gun's colliders enters before the
  // object is gone. The test is on the tag alone, so it is wider than IsGunCenter.
  if (destroyFlag || other.Owner().Tag() != "big_object") return;
  EventMgr::ExecuteEvent(EventName(EventEnum::TriggerGun), EventArgs{platform::Value(1)});
  platform::Console::Info("ZedozeVezu: a heart is taken");
  platform::SceneObject::Destroy(&Owner());
  destroyFlag = true;
}

void Thorn::OnTriggerEnter(platform::Component& other) { Hurt(other); }
// A gun that stays on the spikes is hurt again once they are armed again.
void Thorn::OnTriggerStay(platform::Component& other) { Hurt(other); }

void Thorn::Hurt(platform::Component& other) {
  // Enter and stay both end here, and the flag turns them into at most one hurt per second: a gun
  // resting on the spikes for 2.5 seconds is hurt at about 0, 1 and 2.
  if (!flag || other.Owner().Tag() != "big_object") return;
  flag = false;
  EventMgr::ExecuteEvent(EventName(EventEnum::TriggerGun), EventArgs{platform::Value(-1)});
  const platform::Handle<Thorn> self(this);
  Later(*this, 1, [self] {
    if (Thorn* live = self.Get()) live->flag = true;
  });
}

void WallClock::Describe(platform::Type<WallClock>& type) {
  type.Field("fallTrans", &WallClock::fallTrans).Field("gan", &WallClock::gan);
}

void WallClock::TriggerRope(platform::Vector3 cutPoint) {
  if (breakFlag) return;
  // A running animator could keep driving the parts that must now fall.
  if (auto* animator = GetComponent<platform::Animator>()) animator->SetEnabled(false);
  EventMgr::ExecuteEvent(EventName(EventEnum::AimOver));
  platform::SceneObject* rope = gan.Get();
  if (rope) {
    if (auto* body = rope->GetComponent<platform::Rigidbody>()) {
      // The rope is released and retagged before it is cloned, so the copy starts from the same
      // state. The new tag is not one the gun treats as an enemy part.
      body->SetIsKinematic(false);
      body->freezeRotation = false;
      body->constraints = platform::RigidbodyConstraints::kNone;
    }
    rope->SetTag("DemoCamera");
  }
  breakFlag = true;
  if (rope) {
    platform::Transform& t = rope->Transform();
    const platform::Vector3 p = t.Position();
    const float b = t.LocalScale().y;
    // With the rope at height 5, a y scale of 1 and the cut at 3, d is 2: the copy goes to height
    // 3 with y scale 3, and the original stays at 5 with y scale -2.
    const float d = std::abs(p.y - cutPoint.y);
    platform::SceneObject& upper = platform::SceneObject::Clone(*rope, &Transform(), rope->Name());
    upper.Transform().SetPosition({p.x, cutPoint.y, p.z});
    const platform::Vector3 s = t.LocalScale();
    upper.Transform().SetLocalScale({s.x, d + b, s.z});
    t.SetLocalScale({s.x, -d, s.z});
    initGan = upper;
  }
  // Must come before Later, whose delayed call has this clock as its target and would be killed
  // too.
  platform::Tweens::Kill(*this);
  if (fallTrans && !fallTrans->GetComponent<platform::Rigidbody>()) fallTrans->AddComponent<platform::Rigidbody>();
  const platform::Handle<WallClock> self(this);
  Later(*this, 1.5f, [self] {
    WallClock* live = self.Get();
    if (!live) return;
    platform::SceneObject::Destroy(live->gan.Get());
    platform::SceneObject::Destroy(live->initGan.Get());
    platform::SceneObject::Destroy(live);
  });
}

void Explosion::OnFirstFrame() {
  VavoreDaviZizuvAzezo* level = VavoreDaviZizuvAzezo::_ins();
  if (!level || Transform().ChildCount() == 0) return;
  if (platform::SceneObject* idle = PlaceCopy(level->explosionPutEffect, Transform().GetChild(0))) {
    idle->Transform().SetLocalScale({1, 1, 1});
    idle->Transform().SetLocalPosition({0, 0.48f, 0.035f});
  }
}

void Explosion::BoomExplosion() {
  // Set before anything else happens, so a barrel hit again during its two remaining seconds does
  // not explode twice.
  if (deadFlag) return;
  deadFlag = true;
  EventMgr::ExecuteEvent(EventName(EventEnum::AimOver));
  VavoreDaviZizuvAzezo* level = VavoreDaviZizuvAzezo::_ins();
  const platform::Vector3 at = Transform().Position();
  if (level) {
    for (platform::Transform* around : level->GetAroundEnemy(at, kRadius)) {
      // Body and enemy are looked up separately: an object with just a body is thrown, one with an
      // Enemy also goes limp and dies.
      if (auto* body = around->Owner().GetComponent<platform::Rigidbody>()) {
        body->AddExplosionForce(500 * RizudiZaruDidir::foreMulti, at, kRadius);
      }
      if (auto* enemy = around->Owner().GetComponent<Enemy>()) {
        enemy->EnableRagdoll();
        enemy->Dead();
      }
    }
    level->ExplosionEffect(at);
  }
  PlaySound(SoundType::Explosion, &Owner());
  // The barrel is hidden and made untouchable at once but lives two more seconds, because the
  // explosion sound plays from a source on this very object.
  Transform().SetLocalScale({0, 0, 0});
  if (auto* collider = GetComponent<platform::Collider>()) collider->enabled = false;
  if (Transform().ChildCount() > 0) Transform().GetChild(0).Owner().SetActive(false);
  platform::SceneObject::Destroy(&Owner(), 2);
}

HRX_REGISTER(AirDuct);
HRX_REGISTER(Heart);
HRX_REGISTER(Thorn);
HRX_REGISTER(WallClock);
HRX_REGISTER(Explosion);

}  // namespace mq::ZedozeVezu
