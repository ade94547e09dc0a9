/*
 * Runs the level props: a mine, a breakable crate, a saw blade and a powder keg. Contacts arrive
 * through the collision or trigger callbacks and are sorted by the other object's layer. The mine
 * and the blade kill the player by way of PlayerDead, passing the offset from the prop to the
 * body, while the keg calls EnemyDead on enemies in range. Mine, crate and keg act once, guarded
 * by a flag set before any effect runs. Mine and blade move in tweened strokes, and the end of one
 * stroke starts the next in the opposite direction.
 */
#include "minigames/action/teleport/props.h"

#include "minigames/action/teleport/audio_manager.h"
#include "minigames/action/teleport/enemies.h"
#include "minigames/action/teleport/player.h"
#include "platform/physics/physics.h"
#include "platform/render/particle_system.h"
#include "platform/scene/frame_loop.h"

namespace mq::ZazudoviZidavi {
namespace {

void PlaySound(const std::string& clip) {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(clip);
}

// The player whose collider this is, when it lies on layer "image_effect".
PlayerController* PlayerPart(platform::Component& other) {
  if (!GameLayers::On(other.Owner(), GameLayers::kImageEffect)) return nullptr;
  return other.Owner().GetComponentInParent<PlayerController>();
}

// Calls PlayerDead once for each collider found, so a player with three colliders in range gets
// three calls. When the mine was set off by touching the player, these come on top of the call
// made in Touched.
void KillPlayersWithin(platform::Vector3 center, float radius) {
  for (const auto& collider :
       platform::Physics::OverlapSphere(center, radius, GameLayers::Mask(GameLayers::kAircraft))) {
    if (!collider) continue;
    if (PlayerController* player = collider->Owner().GetComponentInParent<PlayerController>()) {
      player->PlayerDead(player->BodyPosition() - center);
    }
  }
}

}  // namespace

platform::SceneObject* PlayEffectAt(const platform::Handle<platform::Object>& prefab, platform::Transform* parent,
                                    platform::Vector3 at, platform::Quaternion rotation) {
  if (!prefab) return nullptr;
  platform::SceneObject* made = InstantiateObject(prefab.Get(), nullptr);
  if (!made) return nullptr;
  // The world pose is set before parenting, and the true passed to SetParent keeps it, so a moved
  // or rotated parent does not shift the effect.
  made->Transform().SetPosition(at);
  made->Transform().SetRotation(rotation);
  made->Transform().SetParent(parent, true);
  made->SetActive(true);
  if (auto* effect = made->GetComponentInChildren<platform::ParticleSystem>(true)) effect->Play();
  return made;
}

// ---- Mine ----

void Bomb::Describe(platform::Type<Bomb>& type) {
  type.Field("canMove", &Bomb::canMove)
      .Field("moveLength", &Bomb::moveLength)
      .Field("internalTime", &Bomb::internalTime)
      .Field("explodeparticle", &Bomb::explodeparticle);
}

void Bomb::OnFirstFrame() {
  // Must be read before the first stroke moves the mine, since each return stroke ends at this x.
  startX_ = Transform().Position().x;
  if (canMove) Stroke(true);
}

// Back and forth between where it started and x = moveLength, one stroke per internalTime.
void Bomb::Stroke(bool out) {
  // moveLength is a world x here, not a distance: a mine placed at x = 2 with moveLength 5 and
  // internalTime 3 reaches 5 after 3 s and is back at 2 after 6 s. The callback holds a handle
  // because the mine may be gone when the stroke ends.
  const platform::Handle<Bomb> self(this);
  platform::Tweens::MoveX(Transform(), out ? moveLength : startX_, internalTime)
      .SetEase(platform::Ease::kLinear)
      .OnComplete([self, out] {
        if (self && !self->exploded) self->Stroke(!out);
      });
}

void Bomb::OnDestroy() { platform::Tweens::Kill(Transform()); }

// Shared by collisions and triggers, so the mine works with either kind of collider. A touch on
// layer kDomain sets it off without killing directly; a player nearby then dies only through the
// blast radius.
void Bomb::Touched(platform::Component& other) {
  if (exploded) return;
  if (PlayerController* player = PlayerPart(other)) {
    player->PlayerDead(player->BodyPosition() - Transform().Position());
    Explode();
  } else if (GameLayers::On(other.Owner(), GameLayers::kDomain)) {
    Explode();
  }
}

void Bomb::OnCollisionEnter(const platform::Collision& collision) {
  if (platform::Component* other = collision.collider.Get()) Touched(*other);
}

void Bomb::OnTriggerEnter(platform::Component& other) { Touched(other); }

void Bomb::Explode() {
  if (exploded) return;
  exploded = true;
  PlaySound("05bang");
  // Parented beside the mine rather than under it, so switching the mine off below does not hide
  // the explosion.
  PlayEffectAt(explodeparticle, Transform().Parent(), Transform().Position(), Transform().Rotation());
  KillPlayersWithin(Transform().Position(), explodeRange);
  Owner().SetActive(false);
  platform::Tweens::Kill(Transform());
}

// ---- Breakable ----

void Crashed::Describe(platform::Type<Crashed>& type) {
  type.Field("playsoundName", &Crashed::playsoundName).Field("canBeNoneCol", &Crashed::canBeNoneCol);
}

void Crashed::OnFirstFrame() {
  parentCol = Owner().GetComponent<platform::Collider>();
  parentRig = Owner().GetComponent<platform::Rigidbody>();
  _colliders.clear();
  Rigidbodies.clear();
  for (platform::Collider* collider : Owner().GetComponentsInChildren<platform::Collider>(true)) {
    _colliders.emplace_back(collider);
    // The child search also returns the crate's own collider, which has to stay on: it is what
    // receives the hit that leads to Smash.
    if (collider != parentCol.Get()) collider->enabled = false;
  }
  for (platform::Rigidbody* body : Owner().GetComponentsInChildren<platform::Rigidbody>(true)) {
    Rigidbodies.emplace_back(body);
    body->mass = 0;
  }
  triggered = false;
}

void Crashed::OnFixedStep() {
  if (platform::Rigidbody* body = parentRig.Get()) {
    // Clearing both velocities at every physics step keeps pushes from building up into movement
    // while the crate's body is still dynamic.
    body->SetVelocity({0, 0, 0});
    body->SetAngularVelocity({0, 0, 0});
  }
}

void Crashed::OnCollisionEnter(const platform::Collision& collision) {
  const platform::Component* other = collision.collider.Get();
  if (!other) return;
  const platform::SceneObject& object = other->Owner();
  if (GameLayers::On(object, GameLayers::kDomain) || GameLayers::On(object, GameLayers::kImageEffect) ||
      GameLayers::On(object, GameLayers::kAircraft)) {
    Smash();
  }
}

void Crashed::Smash() {
  if (triggered) return;
  triggered = true;
  PlaySound(playsoundName);
  // The outer collider goes off before the pieces' colliders come on, so the pieces do not start
  // out overlapping a solid box.
  if (platform::Collider* own = parentCol.Get()) own->enabled = false;
  if (platform::Rigidbody* own = parentRig.Get()) own->SetIsKinematic(true);
  // A piece's mass was set to nothing while it waited; it falls as a light piece now.
  for (const auto& body : Rigidbodies) {
    if (!body || body.Get() == parentRig.Get()) continue;
    body->mass = 1;
    body->SetIsKinematic(false);
  }
  for (const auto& collider : _colliders) {
    if (collider && collider.Get() != parentCol.Get()) collider->enabled = true;
  }
  // Without canBeNoneCol the pieces stay solid. With it they lose their colliders after
  // kNoneColSeconds, while their bodies stay dynamic.
  if (!canBeNoneCol) return;
  const platform::Handle<Crashed> self(this);
  DelayExtend::NewDelay(*this, kNoneColSeconds, [self] {
    Crashed* crate = self.Get();
    if (!crate) return;
    for (const auto& collider : crate->_colliders) {
      if (collider && collider.Get() != crate->parentCol.Get()) collider->enabled = false;
    }
  });
}

// ---- Saw blade ----

void Gear::Describe(platform::Type<Gear>& type) {
  type.Field("internalTime", &Gear::internalTime)
      .Field("startToLeftOrDown", &Gear::startToLeftOrDown)
      .Field("isUpDown", &Gear::isUpDown);
}

void Gear::OnFirstFrame() { Stroke(true); }

// A pause, then a move by moveLength along its rail, played back and forth for ever: played backwards the move
// comes first, so the blade turns at the far end at once and rests twice as long at its start.
void Gear::Stroke(bool forward) {
  // The two choices multiply: with startToLeftOrDown set, moveLength 3 and a start at x = 10, the
  // forward stroke has sign -1 and goes to 7, and the backward one has sign +1 and returns to 10.
  // The target is worked out from the position at the start of each stroke, so moveLength is a
  // distance here.
  const float sign = (startToLeftOrDown ? -1.f : 1.f) * (forward ? 1.f : -1.f);
  const platform::Vector3 at = Transform().Position();
  const platform::Vector3 to = isUpDown ? platform::Vector3(at.x, at.y + sign * moveLength, at.z)
                                        : platform::Vector3(at.x + sign * moveLength, at.y, at.z);
  const platform::Handle<Gear> self(this);
  s = platform::Tweens::Sequence();
  if (forward) s.AppendInterval(kPause);
  s.Append(platform::Tweens::Move(Transform(), to, internalTime).SetEase(platform::Ease::kLinear));
  if (!forward) s.AppendInterval(kPause);
  // Appended last, so on the way back the pause at the start point has run out before the next
  // stroke is built.
  s.AppendCallback([self, forward] {
    if (self) self->Stroke(!forward);
  });
  // The sequence is tied to this component and not to the transform, which is why OnDestroy ends
  // it through s as well as killing the transform's tweens.
  s.SetTarget(platform::Handle<platform::Object>(this));
}

void Gear::OnFrame() { Transform().Rotate({0, 0, kSpinDegrees * platform::Time::Delta()}, true); }

void Gear::OnDestroy() {
  s.Kill();
  platform::Tweens::Kill(Transform());
}

void Gear::Touched(platform::Component& other) {
  if (PlayerController* player = PlayerPart(other)) player->PlayerDead(player->BodyPosition() - Transform().Position());
}

void Gear::OnCollisionEnter(const platform::Collision& collision) {
  if (platform::Component* other = collision.collider.Get()) Touched(*other);
}

void Gear::OnTriggerEnter(platform::Component& other) { Touched(other); }

// ---- Powder keg ----

void Powder::TakeEffect() {
  if (exploded) return;
  exploded = true;
  PlaySound("05bang");
  const platform::Vector3 at = Transform().Position();
  PlayEffectAt(explodeparticle, Transform().Parent(), at, Transform().Rotation());
  // An enemy may have several colliders in range, so each is gathered once before any is killed:
  // four colliders on one enemy still give a single EnemyDead call.
  std::vector<EnemyBase*> enemies;
  for (const auto& collider :
       platform::Physics::OverlapSphere(at, explodeRange, GameLayers::Mask(GameLayers::kDomain))) {
    if (!collider) continue;
    EnemyBase* enemy = collider->Owner().GetComponentInParent<EnemyBase>();
    if (enemy && std::find(enemies.begin(), enemies.end(), enemy) == enemies.end()) enemies.push_back(enemy);
  }
  for (EnemyBase* enemy : enemies) {
    // Normalised so that distance does not change the push: an enemy offset by (3, 4) gets
    // direction (0.6, 0.8), and kForce alone sets the strength.
    const platform::Vector3 direction = platform::Normalized(enemy->Transform().Position() - at);
    enemy->EnemyDead(direction, enemy->Transform().Position(), kForce);
  }
  Owner().SetActive(false);
}

HRX_REGISTER(PropBase);
HRX_REGISTER(Bomb);
HRX_REGISTER(Crashed);
HRX_REGISTER(Gear);
HRX_REGISTER(Powder);
HRX_REGISTER(AirBox);
HRX_REGISTER(ColliderTag);

}  // namespace mq::ZazudoviZidavi
