/*
 * Steers the AI runner and picks its speed from the gap between the two runners. In the fixed step
 * a held target is released when due, then, if no manoeuvre is under way, the way ahead is swept,
 * which may start a dodge or a turn toward a pickup. The late step turns the gap into a state, and
 * SpeedFor turns that state into a speed when it is asked. The two halves meet in curState_, which
 * also decides what the sweep looks for and whether dodging is left to chance.
 */
#include "minigames/action/vehiclerace/ai_player.h"

#include <algorithm>
#include <cmath>

#include "minigames/action/vehiclerace/events.h"
#include "minigames/action/vehiclerace/game_manager.h"
#include "minigames/action/vehiclerace/hud.h"
#include "minigames/action/vehiclerace/player.h"
#include "minigames/action/vehiclerace/race_physics.h"
#include "minigames/action/vehiclerace/track.h"
#include "minigames/action/vehiclerace/vehicle.h"
#include "platform/core/console.h"
#include "platform/core/random.h"
#include "platform/physics/physics.h"

namespace mq::VuvozIvarIrezovo {

HRX_REGISTER(AIPlayer);

namespace {

constexpr float kRunAfterBoost = 0.25f;
// Waiting speed falls from 0.9 of the base at gap 0 to 0.6 at a gap of -95.
constexpr float kSlowWaitStart = 0.9f;
constexpr float kSlowWaitDrop = -0.3f;
constexpr float kReleaseBehind = 10;  // a target behind is let go once this far away
constexpr float kReleaseAhead = 2;    // a target ahead once this near
constexpr platform::Vector3 kSweepHalfExtents{2, 2, 2};
constexpr float kWallRay = 3;
constexpr float kDodgeYaw = 35;
constexpr float kDodgeSeconds = 0.65f;
constexpr float kSteerSeconds = 0.5f;
constexpr std::size_t kFreeBodyMostParts = 3;

// Unsigned angle in degrees, 0 to 180. A zero-length vector gives 0 instead of a division by zero,
// and the clamp keeps rounding such as 1.0000001 from making acos return NaN.
float VectorAngle(platform::Vector3 a, platform::Vector3 b) {
  const float lengths = std::sqrt(platform::SqrMagnitude(a) * platform::SqrMagnitude(b));
  if (lengths < 1e-15f) return 0;
  return std::acos(std::clamp(platform::Dot(a, b) / lengths, -1.0f, 1.0f)) * platform::kRad2Deg;
}

bool RacePlaying() {
  const GameManager* game = GameManager::Instance();
  return game && game->State() == GameState::Playing;
}

}  // namespace

void AIPlayer::Describe(platform::Type<AIPlayer>& type) { type.Field("warmingDistance", &AIPlayer::warmingDistance); }

void AIPlayer::OnCreate() {
  move_ = GetComponent<PlayerMove>();
  curState_ = AiState::Normal;
}

Player* AIPlayer::Runner() const { return GetComponent<Player>(); }

const LevelStaticItem* AIPlayer::Row() const {
  const GameManager* game = GameManager::Instance();
  return game ? game->LevelStaticItemRow() : nullptr;
}

// With no player to read, the base stands in for its speed, which ends RunAfterStay and drops back
// to Normal. The gap is 0 unless the manager and both runners are found.
float AIPlayer::SpeedFor(float base) {
  if (curState_ == AiState::Normal) return base;
  const GameManager* game = GameManager::Instance();
  const Player* player = game ? game->RunnerPlayer() : nullptr;
  const Player* self = Runner();
  const float playerSpeed = player ? player->CalSpeed() : base;
  float gap = 0;
  if (game && player && self) gap = game->GetCurDistance(player->Transform()) - game->GetCurDistance(self->Transform());
  const std::optional<float> speed = SpeedRule(curState_, gap, base, playerSpeed);
  if (speed) return *speed;
  // The rule gave no speed, so keeping pace is over: the state changes here, inside a speed query,
  // not in the late step.
  OnRunAfterEnd();
  return base;
}

std::optional<float> AIPlayer::SpeedRule(AiState state, float gap, float base, float playerSpeed) {
  switch (state) {
    case AiState::Normal:
      return base;
    case AiState::RunAfter:
      // At a gap of 50 or more the AI runs at 1.25 times the player's speed, at 25 it runs at
      // 1.125 times. It scales the player's speed, not the base.
      return (std::min(gap, kRunAfterGap) / kRunAfterGap * kRunAfterBoost + 1) * playerSpeed;
    case AiState::RunAfterStay:
      if (playerSpeed <= base) return std::nullopt;
      return playerSpeed;
    case AiState::SlowWait:
      // The gap is negative here, so it is negated: -47.5 gives 47.5 * -0.3 / 95 + 0.9 = 0.75 of
      // the base. Past -95 the factor stays at 0.6.
      return (std::min(-gap, kSlowWaitGap) * kSlowWaitDrop / kSlowWaitGap + kSlowWaitStart) * base;
  }
  return base;
}

// The thresholds are spread out so that the state does not flicker: catching up starts at 50,
// turns into keeping pace at 17 and ends at 11. A wait starts at -95 and lasts until the gap is
// back at 0 or above. While keeping pace, a gap that grows past 50 again does not restart the
// catch-up.
void AIPlayer::UpdateState(float gap) {
  if (gap < 0) {
    if (curState_ == AiState::SlowWait) return;
    if (gap <= -kSlowWaitGap) {
      platform::Console::Info("ai开始减速");
      curState_ = AiState::SlowWait;
    } else if (curState_ == AiState::RunAfter) {
      // The AI has passed the player, so the boost ends. RunAfterStay is not changed at small
      // negative gaps; SpeedRule can still end it.
      curState_ = AiState::Normal;
    }
    return;
  }
  // Falls on into the switch as Normal, so a gap of 50 or more starts a catch-up in the same call.
  if (curState_ == AiState::SlowWait) curState_ = AiState::Normal;
  switch (curState_) {
    case AiState::RunAfterStay:
      if (gap <= kNormalGap) OnRunAfterEnd();
      break;
    case AiState::RunAfter:
      // One transition per call: a gap of 10 leads to RunAfterStay now and to Normal at the next
      // late step.
      if (gap <= kRunAfterStayGap) {
        curState_ = AiState::RunAfterStay;
        const GameManager* game = GameManager::Instance();
        const Player* player = game ? game->RunnerPlayer() : nullptr;
        runAfterStaySpeed_ = player ? player->CalSpeed() : 0;
        platform::Console::Info("ai开始保持");
      }
      break;
    case AiState::Normal:
      if (gap >= kRunAfterGap) {
        platform::Console::Info("ai开始加速");
        curState_ = AiState::RunAfter;
        CheckAiVehicle();
      }
      break;
    case AiState::SlowWait:
      break;
  }
}

void AIPlayer::OnRunAfterEnd() {
  curState_ = AiState::Normal;
  platform::Console::Info("ai结束加速");
}

// Gives the AI a body part at the start of a catch-up, if it holds at most three land parts and
// wheels and none of them is a body. The first table row of kind Body with the drawn level is
// taken; without such a row nothing changes.
void AIPlayer::CheckAiVehicle() {
  Player* runner = Runner();
  PlayerCollectable* parts = runner ? runner->Collectables() : nullptr;
  if (!parts || !parts->CheckByCount(kFreeBodyMostParts) || parts->CheckIsHaveBody()) return;
  const int level = platform::Random::Shared().Range(1, 3);
  const PartStatic* table = StaticPool::Parts();
  if (!table) return;
  // Iterated by reference because the inventory stores the address of the row; the address of a
  // loop copy would dangle.
  for (const PartStaticItem& row : table->m_datas) {
    if (row.Kind() != CollectableType::Body || row.m_lv != level) continue;
    parts->UpdateData(&row);
    if (VehicleController* vehicle = runner->Vehicle()) vehicle->AddBodyByName(level == 1 ? "BodyPart3" : "BodyPart5");
    if (PlayerAnimator* animator = runner->Animator()) animator->OnDriving();
    return;
  }
}

void AIPlayer::OnLateFrame() {
  if (!RacePlaying()) return;
  const LevelStaticItem* row = Row();
  // An m_aiAction of 0 turns the gap rules off for the level, and the state then stays as it is.
  if (!row || row->m_aiAction == 0) return;
  // RacePlaying has just found the manager, so the pointer is used without a test.
  const GameManager* game = GameManager::Instance();
  const Player* player = game->RunnerPlayer();
  const Player* self = Runner();
  if (!player || !self) return;
  UpdateState(game->GetCurDistance(player->Transform()) - game->GetCurDistance(self->Transform()));
}

void AIPlayer::FaceLane() {
  if (PlayerMove* move = move_.Get()) move->FaceLane();
}

void AIPlayer::ReleaseTarget() {
  manoeuvre_ = false;
  FaceLane();
  target_.Reset();
}

// Starts a turn relative to the present world yaw, replacing the one in progress. With
// endManoeuvre the manoeuvre ends with the turn; without it, it lasts until the target is released
// or OnTriggerCollectable runs.
void AIPlayer::TurnBy(float yawDegrees, float seconds, bool endManoeuvre) {
  rotateTween_.Kill(false);
  platform::Vector3 angles = Transform().EulerAnglesWorld();
  angles.y += yawDegrees;
  rotateTween_ = platform::Tweens::Rotate(Transform(), angles, seconds);
  if (endManoeuvre) {
    // The tween may outlive this behaviour, so the callback holds a handle and does nothing once
    // the object is gone.
    const platform::Handle<AIPlayer> self(this);
    rotateTween_.OnComplete([self] {
      if (AIPlayer* ai = self.Get()) {
        ai->manoeuvre_ = false;
        ai->FaceLane();
      }
    });
  }
  manoeuvre_ = true;
}

void AIPlayer::OnFixedStep() {
  Player* runner = Runner();
  const PlayerMove* move = move_.Get();
  if (!runner || !move || move->IsTurnAround()) return;
  const platform::Vector3 p = Transform().Position();
  // Checked before the manoeuvre test below, since releasing the target is what ends a pickup
  // turn. After that return it would not be reached, and the AI would stay in the manoeuvre.
  if (const platform::SceneObject* target = target_.Get()) {
    const platform::Vector3 d = target->Transform().Position() - p;
    const float distance = platform::Magnitude(d);
    const bool release = platform::Dot(p, d) < 0 ? distance > kReleaseBehind : distance < kReleaseAhead;
    // The handle is set but its object can no longer be reached. Releasing it also ends a
    // manoeuvre that was waiting on that object.
    if (release) ReleaseTarget();
  } else if (target_) {
    ReleaseTarget();
  }
  if (manoeuvre_) return;
  LookAhead(*runner);
}

void AIPlayer::LookAhead(Player& runner) {
  const platform::Vector3 p = Transform().Position();
  // While waiting for the player the sweep looks for pickups instead of obstacles, so the AI
  // dodges parts rather than taking them.
  const std::uint32_t mask =
      curState_ == AiState::SlowWait ? LayerDefine::LAYERMASK_COLLECTABLE() : LayerDefine::LAYERMASK_OBSTACLE();
  const auto hit = platform::Physics::BoxCast(p, kSweepHalfExtents, Transform().Forward(), Transform().Rotation(),
                                              warmingDistance, mask);
  platform::SceneObject* hitObject = hit && hit->collider ? &hit->collider->Owner() : nullptr;
  if (hitObject) {
    // Each new obstacle is handled once. While the same one stays in front, the pickup search is
    // skipped too.
    if (hitObject == ignoredObstacle_.Get()) return;
    ignoredObstacle_ = hitObject;
    target_ = hitObject;
    // Chance decides only in Normal; in the other states the dodge is certain. A failed roll, or
    // no level row, keeps the AI on its course.
    if (curState_ == AiState::Normal) {
      const int r = platform::Random::Shared().Range(0, 100);
      platform::Console::Info("躲避随机数:" + std::to_string(r));
      const LevelStaticItem* row = Row();
      if (!row || !ChanceActs(r, row->m_aiAvoidPro)) return;
    }
    // Dodges to the right by default, and to the left when terrain lies within 3 units on the
    // right.
    const bool wallOnRight =
        platform::Physics::Raycast({p, Transform().Right()}, kWallRay, LayerDefine::LAYERMASK_TERRAIN()).has_value();
    TurnBy(wallOnRight ? -kDodgeYaw : kDodgeYaw, kDodgeSeconds, true);
  }
  // Also reached right after a dodge has started; a pickup accepted here replaces the dodge's
  // turn.
  if (curState_ != AiState::SlowWait) CheckCollectable();
}

void AIPlayer::CheckCollectable() {
  const platform::Vector3 p = Transform().Position();
  const platform::Vector3 right = Transform().Right();
  // The three lines form a T: a stem from the runner to a point ahead and one unit up, and a
  // crossbar through that point. With a warmingDistance of 20 the bar reaches 20 units to each
  // side.
  const platform::Vector3 a = p + Transform().Up() + Transform().Forward() * warmingDistance;
  const std::uint32_t mask = LayerDefine::LAYERMASK_COLLECTABLE();
  const auto left = platform::Physics::Linecast(a, a - right * warmingDistance, mask);
  const auto rightHit = platform::Physics::Linecast(a, a + right * warmingDistance, mask);
  const auto ahead = platform::Physics::Linecast(p, a, mask);
  std::vector<platform::SceneObject*> candidates;
  // The order matters: on a full tie GetTargetByLevel keeps the earlier candidate, so the one
  // straight ahead wins over the sides.
  for (const auto* hit : {&ahead, &left, &rightHit}) {
    if (*hit && (*hit)->collider) candidates.push_back(&(*hit)->collider->Owner());
  }
  if (candidates.empty()) return;
  platform::SceneObject* choice = candidates.size() > 1 ? GetTargetByLevel(candidates, p) : candidates.front();
  if (!choice) return;
  target_ = choice;
  if (choice == ignoredPickup_.Get()) return;
  const int r = platform::Random::Shared().Range(0, 100);
  platform::Console::Info("捡零件随机数:" + std::to_string(r));
  const LevelStaticItem* row = Row();
  if (!row || !ChanceActs(r, row->m_aiCollectPro)) {
    // Remembers the refusal, so the roll is not repeated at each fixed step while the same pickup
    // is in view.
    ignoredPickup_ = choice;
    return;
  }
  const platform::Vector3 forward = Transform().Forward();
  const platform::Vector3 toTarget = choice->Transform().Position() - p;
  const float angle = VectorAngle(forward, toTarget);
  // The sign gives the side that the unsigned angle lacks. Facing (0,0,1) with the pickup at
  // (1,0,1), side is 1 and the turn is +45 degrees; at (-1,0,1) it is -45.
  const float side = toTarget.x * forward.z - toTarget.z * forward.x;
  TurnBy(side < 0 ? -angle : angle, kSteerSeconds, false);
}

// A candidate tagged TagNos wins at once. Otherwise the higher m_lv wins, then the higher m_type,
// then the shorter distance, so a level 3 part beats a nearer level 2 one. A candidate with a part
// row beats one without; if none has a row, the first is returned.
platform::SceneObject* AIPlayer::GetTargetByLevel(const std::vector<platform::SceneObject*>& candidates,
                                                  platform::Vector3 position) const {
  for (platform::SceneObject* candidate : candidates) {
    if (candidate && candidate->Tag() == TagsDefine::TagNos) return candidate;
  }
  if (candidates.empty()) return nullptr;
  platform::SceneObject* best = candidates.front();
  for (std::size_t i = 1; i < candidates.size(); ++i) {
    platform::SceneObject* c = candidates[i];
    const Collectable* bestPickup = best ? best->GetComponent<Collectable>() : nullptr;
    const Collectable* pickup = c ? c->GetComponent<Collectable>() : nullptr;
    PartRow bestRow = bestPickup ? bestPickup->StaticItem() : nullptr;
    PartRow row = pickup ? pickup->StaticItem() : nullptr;
    if (!row) continue;
    if (!bestRow) {
      best = c;
      continue;
    }
    if (row->m_lv != bestRow->m_lv) {
      if (row->m_lv > bestRow->m_lv) best = c;
      continue;
    }
    if (row->m_type != bestRow->m_type) {
      if (row->m_type > bestRow->m_type) best = c;
      continue;
    }
    if (platform::Distance(c->Transform().Position(), position) <
        platform::Distance(best->Transform().Position(), position)) {
      best = c;
    }
  }
  return best;
}

void AIPlayer::OnTriggerCollectable() {
  manoeuvre_ = false;
  // The turn is stopped before FaceLane, so that it cannot rotate the runner away from the lane
  // afterwards.
  rotateTween_.Kill(true);
  FaceLane();
  target_.Reset();
}

}  // namespace mq::VuvozIvarIrezovo
