/*
 * Runs an ordinary enemy from its set-up to its death. EnemyBase gathers the parts, the weapon and
 * the walk limits, then has EnemyStateMachine build the states for its type. The machine is
 * stepped each frame and asks EnemyBase whether a player is near and whether a clip has played
 * out. It does not strike by itself: the attack clip calls AnimationEvent, which passes the moment
 * on to EnemyBase. A throw uses the player that detection stored, while a melee blow looks again.
 * EnemyDead closes the life once and tells the manager, the machine and the event listeners.
 */
#include "minigames/action/teleport/enemies.h"

#include <cmath>
#include <span>

#include "minigames/action/teleport/bosses.h"
#include "minigames/action/teleport/collider_bounds.h"
#include "minigames/action/teleport/enemy_weapons.h"
#include "minigames/action/teleport/figure_motions.h"
#include "minigames/action/teleport/player.h"
#include "minigames/action/teleport/zazudovizidavi_enter.h"
#include "platform/physics/physics.h"
#include "platform/scene/frame_loop.h"
#include "platform/tween/tween.h"

namespace mq::ZazudoviZidavi {
namespace {

constexpr float kEnemyCrossFade = 0.1f;
constexpr float kDistanceCheckSeconds = 1;

GameManager* CurrentGameManager() { return GameManager::Instance(); }

// Turns the object about its local y by `degrees` over `seconds`, relative to where it stands.
void TurnBy(platform::Transform& transform, float degrees, float seconds) {
  const platform::Handle<platform::Transform> handle(&transform);
  // Rotate adds to the present turn, so the tween runs a plain number and applies the growth since
  // the last call. Readings of 60 and then 180 turn the object by 60 and then by 120. The number
  // is shared because both functions need it after this one has returned.
  auto turned = std::make_shared<float>(0);
  platform::Tweens::To([turned] { return *turned; },
                       [handle, turned](float now) {
                         if (!handle) return;
                         handle->Rotate({0, now - *turned, 0}, false);
                         *turned = now;
                       },
                       degrees, seconds, handle);
}

// A vector with almost no length gives zero instead of being divided by a number near 0.
platform::Vector3 NormalizedOrZero(platform::Vector3 v) {
  const float length = platform::Magnitude(v);
  return length <= 0.00001f ? platform::Vector3(0, 0, 0) : v / length;
}

}  // namespace

void EnemyReferenceList::Describe(platform::Type<EnemyReferenceList>& type) {
  type.Field("LongWeaponList", &EnemyReferenceList::LongWeaponList)
      .Field("shortWeaponList", &EnemyReferenceList::shortWeaponList)
      .Field("grayMat", &EnemyReferenceList::grayMat)
      .Field("knifeController", &EnemyReferenceList::knifeController)
      .Field("swordController", &EnemyReferenceList::swordController)
      .Field("rocketController", &EnemyReferenceList::rocketController)
      .Field("unarmAttackController", &EnemyReferenceList::unarmAttackController)
      .Field("enemySkinList", &EnemyReferenceList::enemySkinList)
      .Field("bossWeaponList", &EnemyReferenceList::bossWeaponList)
      .Field("enemyBossSkinList", &EnemyReferenceList::enemyBossSkinList);
}

void EnemyBase::Describe(platform::Type<EnemyBase>& type) {
  type.Field("enemyType", &EnemyBase::enemyType)
      .Field("enemyWeaponType", &EnemyBase::enemyWeaponType)
      .Field("skinType", &EnemyBase::skinType)
      .Field("canMove", &EnemyBase::canMove);
}

// The masks decide what the searches see: players are sought on the kImageEffect layer and the
// ground on kSubgrade.
void EnemyBase::OnCreate() {
  FindParts();
  playerLayer = GameLayers::Mask(GameLayers::kImageEffect);
  groundLayer = GameLayers::Mask(GameLayers::kSubgrade);
}

// Depends on the order of the children: the third one is the model with the animator, and the
// model's first child carries the skin. With fewer children the handles stay empty and their users
// skip them.
void EnemyBase::FindParts() {
  puppet = Owner().GetComponentInChildren<platform::Puppet>(true);
  if (puppet) FigureMotions::FitPuppet(*puppet);
  if (Transform().ChildCount() > 2) {
    platform::Transform& model = Transform().GetChild(2);
    animator = model.Owner().GetComponent<platform::Animator>();
    if (model.ChildCount() > 0) skinRender = model.GetChild(0).Owner().GetComponent<platform::SkinnedMeshRenderer>();
  }
  enemyStateMachine = Owner().GetComponent<EnemyStateMachine>();
  ownBody_ = Owner().GetComponent<platform::Rigidbody>();
  ownCollider_ = Owner().GetComponent<platform::Collider>();
}

void EnemyBase::OnFirstFrame() {
  InitEnemy(static_cast<EnemyType>(enemyType), static_cast<EnemyWeaponType>(enemyWeaponType), skinType);
  // The place from which CheckDistance measures how far the enemy has been moved.
  stratPos = Transform().Position();
  const platform::Handle<EnemyBase> self(this);
  DelayExtend::NewDelay(*this, kDistanceCheckSeconds, [self] {
    if (EnemyBase* enemy = self.Get()) enemy->CheckDistance();
  });
  GameManager* manager = CurrentGameManager();
  if (manager && manager->levelNum == 2 && Owner().Name() == kLevel2Target) manager->QZTwoEnamy = this;
}

// Books itself again after each check, and the chain ends with the enemy's death. An enemy further
// than kPostRange from its starting place is killed without a push.
void EnemyBase::CheckDistance() {
  if (isDead) return;
  if (platform::Distance(Transform().Position(), stratPos) > kPostRange) {
    if (GameManager* manager = CurrentGameManager()) manager->TimeScaleChangeSlowAndCountDown(true);
    EnemyDead({0, 0, 0}, Transform().Position(), 0);
    return;
  }
  const platform::Handle<EnemyBase> self(this);
  DelayExtend::NewDelay(*this, kDistanceCheckSeconds, [self] {
    if (EnemyBase* enemy = self.Get()) enemy->CheckDistance();
  });
}

// The order matters: the walk limits are found before they are copied into the machine, and the
// machine gets its enemyBase before Build, which reads canMove through it. A missing machine is
// added here.
void EnemyBase::InitEnemy(EnemyType type, EnemyWeaponType weaponType, std::int32_t skin) {
  enemyType = static_cast<std::int32_t>(type);
  enemyWeaponType = static_cast<std::int32_t>(weaponType);
  skinType = skin;
  detectLongRange = 5;
  detectShortRange = 2;
  PickWeapons();
  FindWalkLimits();
  if (!enemyStateMachine) enemyStateMachine = &Owner().AddComponent<EnemyStateMachine>();
  enemyStateMachine->enemyBase = this;
  // A copy, so a later change of the enemy's own range does not reach the machine.
  enemyStateMachine->xRange = xRange;
  const EnemyReferenceList* list = EnemyReferenceList::Instance();
  // Used when there is no reference list to name the motions.
  std::string motions = "knife";
  if (list) {
    // Some types share motions: the unarmed enemy uses the knife set, and the shielder uses that
    // of the unarmed fighter.
    switch (type) {
      case EnemyType::unarmed:
      case EnemyType::knife:
        motions = list->knifeController;
        break;
      case EnemyType::sword:
        motions = list->swordController;
        break;
      case EnemyType::rocket:
        motions = list->rocketController;
        break;
      case EnemyType::shielder:
      case EnemyType::unarmedfight:
        motions = list->unarmAttackController;
        break;
    }
  }
  if (animator) FigureMotions::Apply(*animator, motions);
  enemyStateMachine->Build(type);
  // A skin number outside the list, negative ones included, keeps the mesh the model came with.
  if (list && skinRender && skin >= 0 && static_cast<std::size_t>(skin) < list->enemySkinList.size()) {
    skinRender->sharedMesh = list->enemySkinList[static_cast<std::size_t>(skin)];
  }
  // The weight stays at 0 during life; EnemyDead raises it to 1 together with the puppet's dead
  // state.
  if (puppet) puppet->mappingWeight = 0;
}

// The weapon number picks a holder and a child in it: 0 to 2 show that same child of the
// long-range holder, and 3 to 7 show the melee child three lower, so 5 shows child 2. The rocket
// and the shield are children 4 and 3 of the long-range holder. If several tags name the same
// holder, the last one found is used.
void EnemyBase::PickWeapons() {
  for (EnemyWeaponPosTag* tag : Owner().GetComponentsInChildren<EnemyWeaponPosTag>(true)) {
    if (tag->posTag == static_cast<std::int32_t>(PosTag::meleeweapon)) meleeweaponPos = &tag->Transform();
    if (tag->posTag == static_cast<std::int32_t>(PosTag::longrangeweapon)) longrangeweaponPos = &tag->Transform();
  }
  // Gives null for a missing holder or a child past its end, so a model without that weapon simply
  // shows none.
  const auto show = [](platform::Transform* holder, std::size_t child) -> platform::Transform* {
    if (!holder || child >= holder->ChildCount()) return nullptr;
    platform::Transform& shown = holder->GetChild(child);
    shown.Owner().SetActive(true);
    return &shown;
  };
  const EnemyReferenceList* list = EnemyReferenceList::Instance();
  const int weapon = enemyWeaponType;
  // Emptied first, so a second set-up with a melee weapon does not keep the projectile of the
  // first.
  enemyWeaponBasePrefab.Reset();
  if (weapon >= 0 && weapon <= 2) {
    show(longrangeweaponPos.Get(), static_cast<std::size_t>(weapon));
    if (list && static_cast<std::size_t>(weapon) < list->LongWeaponList.size()) {
      enemyWeaponBasePrefab = list->LongWeaponList[static_cast<std::size_t>(weapon)];
    }
  } else if (weapon >= 3 && weapon <= 7) {
    show(meleeweaponPos.Get(), static_cast<std::size_t>(weapon - 3));
  } else if (weapon == static_cast<int>(EnemyWeaponType::rocket)) {
    if (platform::Transform* launcher = show(longrangeweaponPos.Get(), 4)) {
      // The rocket is not taken from the list: the shot lying in the launcher serves as the
      // template that RocketFire2 clones.
      if (auto* shot = launcher->Owner().GetComponentInChildren<EnemyWeaponBase>(true))
        enemyWeaponBasePrefab = &shot->Owner();
    }
  } else if (weapon == static_cast<int>(EnemyWeaponType::shielder)) {
    show(longrangeweaponPos.Get(), 3);
  }
}

void EnemyBase::FindWalkLimits() {
  // The ray starts half a unit above the enemy's position, so that it does not begin inside the
  // ground, and reaches 4.5 units below that position. Without a hit, xRange keeps its value.
  const platform::Vector3 from = Transform().Position() + platform::Vector3(0, 0.5f, 0);
  const auto hit = platform::Physics::Raycast(platform::Ray{from, {0, -1, 0}}, 5, groundLayer);
  if (!hit) return;
  const platform::Collider* ground = hit->collider.Get();
  const std::optional<WorldBox> box = ground ? WorldBoundsOf(*ground) : std::nullopt;
  if (!box) return;
  // The limits lie 0.8 inside the edges: ground centred on 0 and 10 wide gives -4.2 to 4.2.
  xRange = {box->centre.x - box->half.x + 0.8f, box->centre.x + box->half.x - 0.8f};
}

// Looks at the first collider of the result alone and searches from it upwards, as the controller
// may sit on a parent of the object that was hit.
PlayerController* EnemyBase::FirstPlayerWithin(platform::Vector3 center, float radius) const {
  const auto found = platform::Physics::OverlapSphere(center, radius, playerLayer);
  if (found.empty() || !found.front()) return nullptr;
  return found.front()->Owner().GetComponentInParent<PlayerController>();
}

// More than a question: a hit also stores the player for the throw and may start a turn. Used as a
// condition of the machine, it therefore acts each time it is evaluated with a player in range.
bool EnemyBase::LongRangeDetectPlayer() {
  PlayerController* player = FirstPlayerWithin(Transform().Position() + offY, detectLongRange);
  if (!player) return false;
  playerController = player;
  FaceToPlayerAndReadyToThrow();
  return true;
}

void EnemyBase::FaceToPlayerAndReadyToThrow() {
  const PlayerController* player = playerController.Get();
  if (!player) return;
  // The vector points from the player to the enemy, so a result of 0 or more means the enemy looks
  // away or sideways. With the enemy at x = 5, the player at x = 0 and forward along +x the result
  // is 5, and it turns round in half a second.
  if (platform::Dot(Transform().Position() - player->BodyPosition(), Transform().Forward()) >= 0) {
    TurnBy(Transform(), 180, 0.5f);
  }
}

bool EnemyBase::ShortRangeDetectPlayer() {
  // The centre lies one unit up and one ahead, so with the radius of 2 the search reaches 3 units
  // ahead at that height but only 1 behind.
  const platform::Vector3 center = Transform().Position() + Transform().Up() + Transform().Forward();
  PlayerController* player = FirstPlayerWithin(center, detectShortRange);
  if (!player) return false;
  playerController = player;
  return true;
}

// Turns to a fixed heading, whereas TurnBy adds to the present one, so repeating a call with the
// same direction ends in the same pose.
void EnemyBase::ChangeDir(platform::Vector3 direction) {
  const platform::Quaternion to = platform::LookRotation(direction);
  const platform::Vector3 degrees = platform::EulerAngles(to);
  platform::Tweens::Rotate(Transform(), degrees, 0.2f);
}

bool EnemyBase::CheckCurrentIsBeyondOne(const std::string& stateName) const {
  if (!animator) return false;
  const platform::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
  // A normalized time of 1 is one full pass of the clip. The name is compared too, because another
  // clip may be current and already past its end.
  return info.IsName(stateName) && info.normalizedTime >= 1;
}

// Searches again at the moment of the blow instead of trusting the stored player, so one who has
// stepped away is missed. The direction given to PlayerDead is zero if both stand on the same
// spot.
void EnemyBase::ShortRangeAttackPlayer() {
  const platform::Vector3 center = Transform().Position() + 0.6f * Transform().Up() + 0.4f * Transform().Forward();
  if (PlayerController* player = FirstPlayerWithin(center, kMeleeRadius)) {
    player->PlayerDead(NormalizedOrZero(player->BodyPosition() - Transform().Position()));
  }
  playerController.Reset();
}

void EnemyBase::LongRangeAttackPlayer() {
  PlayerController* player = playerController.Get();
  platform::Transform* holder = longrangeweaponPos.Get();
  // The throw is spent whatever it found to throw: the player is sought again before the next one.
  playerController.Reset();
  if (!player || !holder || !enemyWeaponBasePrefab) return;
  const platform::Vector3 direction = platform::Normalized(player->BodyPosition() - Transform().Position());
  platform::SceneObject* made = InstantiateObject(enemyWeaponBasePrefab.Get(), nullptr);
  if (made) {
    // The weapon is placed at the hand first and then joins the enemy's parent with its world
    // position kept, so it does not move along with the enemy. Depth is set to 0 last, after the
    // change of parent.
    made->Transform().SetPosition(holder->Position());
    made->Transform().SetRotation(platform::IdentityQuaternion());
    made->Transform().SetParent(Transform().Parent(), true);
    made->Transform().SetPosition(WithZ(made->Transform().Position(), 0));
    made->SetActive(true);
    if (auto* weapon = made->GetComponent<EnemyWeaponBase>()) weapon->WeaponAttack(direction, &player->Transform());
  }
}

// Clones the shot in the launcher and leaves that shot in place for the next one. The clone takes
// over its position and rotation, then moves to the enemy's parent so that it no longer follows
// the launcher. Unlike a thrown weapon it is given neither a direction nor a target.
void EnemyBase::RocketFire2() {
  auto* shot = dynamic_cast<platform::SceneObject*>(enemyWeaponBasePrefab.Get());
  if (!shot) return;
  platform::Transform* parent = shot->Transform().Parent();
  platform::SceneObject& made = platform::SceneObject::Clone(*shot, parent, shot->Name());
  made.Transform().SetPosition(shot->Transform().Position());
  made.Transform().SetRotation(shot->Transform().Rotation());
  made.SetActive(true);
  made.Transform().SetParent(Transform().Parent(), true);
  made.Transform().SetPosition(WithZ(made.Transform().Position(), 0));
  if (auto* weapon = made.GetComponent<EnemyWeaponBase>()) weapon->WeaponAttack({0, 0, 0}, nullptr);
}

// Detaches both weapon holders so they stay in the level apart from the body. Gravity lets the
// weapon fall, and its collider must stop being a trigger to come to rest on the ground.
void EnemyBase::DropWeapon() {
  for (platform::Transform* holder : {longrangeweaponPos.Get(), meleeweaponPos.Get()}) {
    if (!holder) continue;
    holder->SetParent(Transform().Parent(), true);
    if (auto* body = holder->Owner().GetComponentInChildren<platform::Rigidbody>()) {
      body->SetIsKinematic(false);
      body->useGravity = true;
    }
    if (auto* collider = holder->Owner().GetComponentInChildren<platform::Collider>()) collider->isTrigger = false;
  }
}

void EnemyBase::EnemyDead(platform::Vector3 direction, platform::Vector3, float force) {
  if (isDead) return;
  // Set before the calls below, so that a second death, even one caused from within them, returns
  // at once and the kill is counted a single time.
  isDead = true;
  GameManager* manager = CurrentGameManager();
  // Set ahead of EnemyKilled, so the flag is already true while that call runs.
  if (manager && manager->levelNum == 2 && Owner().Name() == kLevel2Target) manager->QZLEVEL2Over = true;
  if (manager) manager->EnemyKilled();
  if (enemyStateMachine) enemyStateMachine->EnemyDead();
  if (platform::Puppet* rig = puppet.Get()) {
    rig->SetState(platform::PuppetState::kDead);
    rig->mappingWeight = 1;
  }
  if (animator) animator->Play("Dead");
  if (const EnemyReferenceList* list = EnemyReferenceList::Instance()) SetAllMaterials(Owner(), list->grayMat);
  DropWeapon();
  // The enemy's own body and collider step back, leaving the fall to the bodies of the puppet.
  if (platform::Rigidbody* body = ownBody_.Get()) body->SetIsKinematic(true);
  if (platform::Collider* collider = ownCollider_.Get()) collider->enabled = false;
  // A velocity change takes no account of mass: direction (1, 0, 0) with force 6 adds a speed of 6
  // along x. Deaths by distance or by the air box pass 0 and get no push.
  if (force != 0 && puppet) {
    if (platform::Rigidbody* root = puppet->RootBody())
      root->AddForce(direction * force, platform::ForceMode::kVelocityChange);
  }
  // Sent last, when the enemy is already fully dead; GamePanel ticks off a marker on it.
  EventCenter::Broadcast(MyEventType::OneEnenmyDead);
}

void EnemyBase::OnCollisionEnter(const platform::Collision& collision) {
  const platform::Component* other = collision.collider.Get();
  if (!other || other->Owner().Name() != "airBox") return;
  // Contacts before or after play do not kill, nor does a body that goes on colliding after its
  // death.
  if (!ZazudoviZidaviEnter::gamePlay || isDead) return;
  if (GameManager* manager = CurrentGameManager()) manager->TimeScaleChangeSlowAndCountDown(true);
  EnemyDead(collision.point - Transform().Position(), collision.point, 0);
}

// ---- The machine ----

void EnemyStateMachine::AddIdle() {
  const platform::Handle<EnemyStateMachine> self(this);
  // A state takes its functions for entering, running and leaving in that order. The timer
  // restarts on entry, so the transitions measure the time spent in this state.
  fsm.AddState({"Idle",
                [self] {
                  if (!self) return;
                  if (self->enemyBase && self->enemyBase->animator)
                    self->enemyBase->animator->CrossFadeInFixedTime("Idle", kEnemyCrossFade);
                  self->timer.Reset();
                },
                {},
                {},
                false});
}

void EnemyStateMachine::AddAttack() {
  const platform::Handle<EnemyStateMachine> self(this);
  fsm.AddState({"Attack",
                [self] {
                  if (!self) return;
                  if (self->enemyBase && self->enemyBase->animator)
                    self->enemyBase->animator->CrossFadeInFixedTime("Attack", kEnemyCrossFade);
                  self->timer.Reset();
                },
                {},
                {},
                false});
}

// A short wait between noticing the player and striking; it leaves the animation as it is.
void EnemyStateMachine::AddReady() {
  const platform::Handle<EnemyStateMachine> self(this);
  fsm.AddState({"Ready",
                [self] {
                  if (self) self->timer.Reset();
                },
                {},
                {},
                false});
}

// currentIndex names the end of xRange being walked to: 0 goes left to the lower limit, 1 goes
// right to the upper one. It flips on leaving the state, so a walk broken off by an attack also
// resumes in the other direction.
void EnemyStateMachine::AddWalk() {
  const platform::Handle<EnemyStateMachine> self(this);
  fsm.AddState({"Walk",
                [self] {
                  if (!self) return;
                  EnemyBase* enemy = self->enemyBase.Get();
                  if (enemy && enemy->animator) enemy->animator->CrossFadeInFixedTime("Walk", kEnemyCrossFade);
                  self->walkDirection_ =
                      self->currentIndex == 0 ? platform::Vector3(-1, 0, 0) : platform::Vector3(1, 0, 0);
                  if (enemy) enemy->ChangeDir(self->walkDirection_);
                },
                [self] {
                  if (!self) return;
                  // Moves along the world axes, because ChangeDir is turning the enemy while it
                  // walks.
                  self->Transform().Translate(self->walkDirection_ * platform::Time::Delta() * kWalkSpeed, true);
                },
                [self] {
                  if (self) self->currentIndex = (self->currentIndex + 1) % 2;
                },
                false});
}

// Has no functions of its own, since EnemyBase::EnemyDead sets the pose and the physics.
void EnemyStateMachine::AddDie() { fsm.AddState({"Die", {}, {}, {}, false}); }

void EnemyStateMachine::Build(EnemyType type) {
  // Starts from an empty machine, so that building again for another type leaves no old states or
  // transitions.
  fsm = StateMachine();
  const platform::Handle<EnemyStateMachine> self(this);
  // These helpers return conditions that are evaluated later, while the machine runs. They hold a
  // handle and test it, so a condition yields false when the machine or its enemy is gone.
  const auto timerAtLeast = [self](float seconds) {
    return [self, seconds] { return self && self->timer.AtLeast(seconds); };
  };
  const auto played = [self](const char* state) {
    return [self, state] { return self && self->enemyBase && self->enemyBase->CheckCurrentIsBeyondOne(state); };
  };
  const auto longRange = [self] { return self && self->enemyBase && self->enemyBase->LongRangeDetectPlayer(); };
  const auto shortRange = [self] { return self && self->enemyBase && self->enemyBase->ShortRangeDetectPlayer(); };
  const bool canMove = enemyBase && enemyBase->canMove;
  switch (type) {
    case EnemyType::unarmed:
      AddIdle();
      AddDie();
      break;
    case EnemyType::knife:
      AddIdle();
      AddDie();
      AddAttack();
      fsm.AddTransition("Idle", "Attack", longRange);
      // Both tests are needed: the clip must have played through, and the state must have lasted
      // at least 0.1 s.
      fsm.AddTransition("Attack", "Idle",
                        [timerAtLeast, played] { return timerAtLeast(0.1f)() && played("Attack")(); });
      break;
    case EnemyType::sword:
    case EnemyType::unarmedfight:
      AddIdle();
      AddDie();
      AddAttack();
      AddReady();
      fsm.AddTransition("Idle", "Ready", [shortRange, timerAtLeast] { return shortRange() && timerAtLeast(0.1f)(); });
      // Once ready, the enemy strikes whether or not the player is still near; the blow itself
      // checks again who is there.
      fsm.AddTransition("Ready", "Attack", timerAtLeast(0.1f));
      fsm.AddTransition("Attack", "Idle",
                        [timerAtLeast, played] { return timerAtLeast(0.1f)() && played("Attack")(); });
      break;
    case EnemyType::shielder:
      AddIdle();
      AddWalk();
      AddDie();
      AddAttack();
      // Without canMove the Walk state exists but no transition leads to it, and the shielder
      // stands its ground.
      if (canMove) {
        fsm.AddTransition("Idle", "Walk", [self] { return self && self->timer.Elapsed() > 2; });
        // Arriving within 0.1 of the limit is enough, as a step of a frame will seldom hit it
        // exactly. With a limit of -4.2, x = -4.15 ends the walk.
        fsm.AddTransition("Walk", "Idle", [self] {
          return self && std::fabs(self->Transform().Position().x -
                                   self->xRange[static_cast<std::size_t>(self->currentIndex)]) <= 0.1f;
        });
        fsm.AddTransition("Walk", "Attack", shortRange);
      }
      // An idle shielder can attack after 1 s, earlier than the 2 s after which it sets off.
      fsm.AddTransition("Idle", "Attack", [shortRange, timerAtLeast] { return shortRange() && timerAtLeast(1)(); });
      fsm.AddTransition("Attack", "Idle",
                        [played, timerAtLeast] { return played("Attack")() && timerAtLeast(0.4f)(); });
      break;
    case EnemyType::rocket:
      AddIdle();
      AddAttack();
      fsm.AddTransition("Idle", "Attack", [timerAtLeast, played, longRange] {
        // Detection comes last on purpose: it stores the player and may turn the enemy, so it must
        // not run before the other two conditions hold.
        return timerAtLeast(1)() && played("Idle")() && longRange();
      });
      fsm.AddTransition("Attack", "Idle", played("Attack"));
      break;
  }
  // The rocket enemy adds no Die state, so it gets no transition to one.
  if (type != EnemyType::rocket) fsm.AddTriggerTransitionFromAny("Die", "Die");
  fsm.Init();
}

void EnemyStateMachine::OnFrame() {
  // The machine moves first, so currentState shows the state reached in this frame. A name missing
  // from the table would leave the old value.
  fsm.OnLogic();
  static constexpr std::pair<const char*, EnemyState> kNames[] = {
      {"Idle", EnemyState::Idle}, {"Walk", EnemyState::Walk},   {"Attack", EnemyState::Attack},
      {"Die", EnemyState::Die},   {"Ready", EnemyState::Ready},
  };
  for (const auto& [name, value] : kNames) {
    if (fsm.ActiveStateName() == name) currentState = static_cast<std::int32_t>(value);
  }
}

// ---- The model's attack moment ----

void AnimationEvent::Describe(platform::Type<AnimationEvent>& type) {
  // The attack clips call these by name at their attack moment.
  const auto call = [](void (AnimationEvent::*operation)()) {
    // Wraps a plain method in the form the type description expects; the arguments are ignored and
    // an empty value is returned.
    return [operation](AnimationEvent& self, std::span<const platform::Value>) {
      (self.*operation)();
      return platform::Value();
    };
  };
  type.Method("MeleeWeaponAttack", call(&AnimationEvent::MeleeWeaponAttack))
      .Method("LongRangeAttack", call(&AnimationEvent::LongRangeAttack))
      .Method("RocketFire", call(&AnimationEvent::RocketFire))
      .Method("BossAttack", call(&AnimationEvent::BossAttack));
}

// The model may belong to an ordinary enemy or to a boss, so both are sought above it; calls meant
// for the one that is missing do nothing.
void AnimationEvent::OnFirstFrame() {
  enemyBase = Owner().GetComponentInParent<EnemyBase>();
  enemyBossBase = Owner().GetComponentInParent<EnemyBossBase>();
}

// A dead enemy's clip may still pass its moment while it cross-fades away; it strikes no more.
EnemyBase* AnimationEvent::LivingEnemy() const {
  EnemyBase* enemy = enemyBase.Get();
  return enemy && !enemy->isDead ? enemy : nullptr;
}

void AnimationEvent::MeleeWeaponAttack() {
  if (EnemyBase* enemy = LivingEnemy()) enemy->ShortRangeAttackPlayer();
}
void AnimationEvent::LongRangeAttack() {
  if (EnemyBase* enemy = LivingEnemy()) enemy->LongRangeAttackPlayer();
}
void AnimationEvent::RocketFire() {
  if (EnemyBase* enemy = LivingEnemy()) enemy->RocketFire2();
}
void AnimationEvent::BossAttack() {
  if (enemyBossBase) enemyBossBase->AttackPlayerByEvent();
}

HRX_REGISTER(EnemyWeaponPosTag);
HRX_REGISTER(EnemyWeaponTag);
HRX_REGISTER(EnemyReferenceList);
HRX_REGISTER(EnemyBase);
HRX_REGISTER(EnemyStateMachine);
HRX_REGISTER(AnimationEvent);

}  // namespace mq::ZazudoviZidavi
