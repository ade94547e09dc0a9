/*
 * Answers a police move with one whole turn and times the loss. Update counts the delays down
 * first and then runs Turn if isPlayerMove is set; Turn moves the thief, settles the box and the
 * grandma, and ends in an escape, a win or an open game.
 */
#include "minigames/puzzle/chase/rudud_game_manager.h"

namespace mq::VaRudUd {

namespace {

// Counts a pending delay down; true once when it runs out.
bool Expired(float& left, float delta) {
  // A negative value means idle. With 0.02 left and a delta of 0.03 the call returns true and
  // parks the value at -1, so one start fires once.
  if (left < 0) return false;
  left -= delta;
  if (left > 0) return false;
  left = -1;
  return true;
}

}  // namespace

GameManager::GameManager(Board& board, int level) : board_(board), level_(level) {}

void GameManager::CloseGrandmaAndBox() {
  if (Board::AIController* g = grandma()) g->NowPoint->isEnpty = false;
  if (Board::AIController* b = box()) b->NowPoint->isEnpty = false;
}

void GameManager::Turn() {
  Board::AIController& thief = *board_.thief;
  if (board_.IsTheifCanMove(*thief.NowPoint)) {
    board_.isPlayerMove = false;
    board_.ClearAllPoint();
    board_.GetAllMovePoint(*thief.NowPoint);
    nextPoint = board_.ChooseThiefStep();
    if (box() != nullptr && box()->NowPoint == thief.NowPoint) hideTheif = false;
    board_.ReleaseFromBoxes();
    if (nextPoint != nullptr) board_.MoveAI(thief, *nextPoint);
    CloseGrandmaAndBox();
    board_.HideInBoxes();
    if (box() != nullptr && box()->NowPoint == thief.NowPoint) hideTheif = true;
    if (thief.NowPoint->pointType == E_PointType::Exit) {
      if (level_ > kQuickFailLevel) {
        FailVoid();
      } else {
        failStartIn_ = kFailStartDelay;
      }
      board_.isGameOver = true;
      return;
    }
    board_.ClearAllPoint();
    board_.ReleaseGrandmas();
    // Asked again because the thief stands on a new point and the grandmas were released; with no
    // step left, control falls through to the win below.
    if (board_.IsTheifCanMove(*thief.NowPoint)) {
      CloseGrandmaAndBox();
      board_.MoveGrandmas();
      return;
    }
  }
  board_.isGameOver = true;
  if (successCallBack) successCallBack();
  if (playSound) playSound(2);
  Log("gameover");
}

void GameManager::FailVoid() {
  failMessageIn_ = kFailMessageDelay;
  isFail = true;
  if (failStarted) failStarted();
  if (playSound) playSound(3);
  Log("失败");
}

void GameManager::Update(float deltaSeconds) {
  // The timers stand above the isGameOver check because an escape sets that flag while its delays
  // still have to run. When FailVoid runs here, the same delta already counts toward the message
  // delay.
  if (Expired(failStartIn_, deltaSeconds)) FailVoid();
  if (Expired(failMessageIn_, deltaSeconds)) {
    isFail = false;
    if (failCallBack) failCallBack();
  }
  if (board_.isGameOver || !board_.isPlayerMove || board_.thief == nullptr) return;
  Turn();
}

}  // namespace mq::VaRudUd
