/*
 * Drives a level from start to its one reported end. LevelStart ticks at once and Update repeats
 * the tick each second; watchers call Succeed or Die, and LevelIsOver makes whichever end comes
 * second return early.
 */
#include "minigames/puzzle/stickfigure/level_flow.h"

namespace mq::KRTHuoChaiRen {

namespace {

// A negative timer is idle. Expiry puts it back to -1, so each arming gives true once.
bool Expired(float& left, float delta) {
  if (left < 0) return false;
  left -= delta;
  if (left > 0) return false;
  left = -1;
  return true;
}

}  // namespace

void CollisionToEnd::OnContact(std::uintptr_t other, std::uintptr_t lineObject) {
  for (std::uintptr_t object : Collisions) {
    if (object == other) ChangeLevel();
  }
  if (includeLine && lineObject != 0 && other == lineObject) ChangeLevel();
}

void CollisionToEnd::ChangeLevel() {
  if (!flow_.GameStart || fired || flow_.LevelIsOver) return;
  if (isOverOrNext) {
    hidden = true;
    flow_.Die();
  } else {
    flow_.Succeed();
  }
  fired = true;
}

void LevelFlow::LevelStart() {
  if (GameStart) return;
  GameStart = true;
  ticking_ = true;
  Tick();
}

void LevelFlow::Tick() {
  if (LevelIsOver) {
    ticking_ = false;
    if (hooks_.countdownText) hooks_.countdownText(false, 0);
    return;
  }
  // Starting from 3, the text shows 3, 2 and 1 at seconds 0, 1 and 2, and the level ends at second
  // 3.
  if (CountDown == 0) {
    ticking_ = false;
    LevelIsOver = true;
    if (hooks_.finish) hooks_.finish(NextLevelOrOver);
    if (hooks_.countdownText) hooks_.countdownText(false, 0);
    return;
  }
  if (hooks_.countdownText) hooks_.countdownText(true, CountDown);
  --CountDown;
  tickIn_ = kTick;
}

void LevelFlow::Succeed() {
  if (LevelIsOver) return;
  LevelIsOver = true;
  if (hooks_.succeed) hooks_.succeed();
}

void LevelFlow::Die() {
  if (LevelIsOver) return;
  LevelIsOver = true;
  if (hooks_.deathEffect) hooks_.deathEffect();
  // Update keeps counting this after LevelIsOver is set, so the failure is still reported.
  failIn_ = kDeathReport;
}

void LevelFlow::Update(float deltaSeconds) {
  if (ticking_ && Expired(tickIn_, deltaSeconds)) Tick();
  if (Expired(failIn_, deltaSeconds) && hooks_.failed) hooks_.failed();
}

}  // namespace mq::KRTHuoChaiRen
