/*
 * Runs the police chase one turn at a time. Update waits for the board's isPlayerMove flag, then
 * TurnOnce moves the thief, the grandmas and the lights in that order and clears the flag.
 * Occupancy lives in each point's isEnpty, which the thief's search and trapped test overwrite, so
 * ReSetPoint rebuilds it from the lights, grandmas and boxes afterwards. The constructor hooks the
 * light rules into the board, and Start must run before the first turn to put the lights in their
 * first phase.
 */
#include "minigames/puzzle/chase/chess_manager.h"

namespace mq::VuUrgentPursuit {

ChessManager::ChessManager(Board& board) : board_(board) {
  for (Board::TrafficLight* light : board_.lights) {
    ObstacleController controller;
    controller.light = light;
    // Closed until Start enters Green, which opens the point again unless a piece is marked as
    // standing on the light.
    light->point->isEnpty = false;
    lightList_.push_back(controller);
  }
  board_.hooks.checkInLight = [this](Board::BaseController& piece) { CheckInLight(piece); };
  board_.hooks.checkLeaveLight = [this](Board::BaseController& piece) { CheckLeaveLight(piece); };
  board_.hooks.isHeldByLight = [this](const Board::AIController& grandma) { return isInLight(grandma); };
  board_.hooks.selectionFeedback = [this](PlayerController& piece, bool selected) {
    SetSprite(piece, selected ? 1 : 0);
  };
}

void ChessManager::Start(std::int32_t theme) {
  for (ObstacleController& light : lightList_) {
    light.num = theme;
    ChangeState(light);
  }
}

// A held piece keeps its red-light sprite whatever the selection does; ChangeImage writes the
// sprite directly to get past this.
void ChessManager::SetSprite(PlayerController& piece, std::int32_t sprite) {
  if (!piece.isRed) piece.sprite = sprite;
}

bool ChessManager::isInLight(const Board::BaseController& piece) const {
  for (const ObstacleController& light : lightList_) {
    if (&light.NowPoint() != piece.NowPoint) continue;
    // RedBlink holds a piece through lastState, which is Red during that phase. The Green after it
    // has lastState RedBlink, so the piece is free again.
    if (light.state == ELight_State::Red || light.lastState == ELight_State::Red) return true;
  }
  return false;
}

void ChessManager::CheckInLight(Board::BaseController& piece) {
  for (ObstacleController& light : lightList_) {
    if (&light.NowPoint() == piece.NowPoint) light.light->isAnyHide = true;
  }
}

void ChessManager::CheckLeaveLight(Board::BaseController& piece) {
  for (ObstacleController& light : lightList_) {
    if (&light.NowPoint() == piece.NowPoint) light.light->isAnyHide = false;
  }
}

void ChessManager::ResetGrandma() {
  for (Board::AIController* grandma : board_.grandmas) grandma->NowPoint->isEnpty = false;
}

void ChessManager::ResetBoxs() {
  for (Board::AIController* box : board_.boxs) box->NowPoint->isEnpty = false;
}

void ChessManager::ResetNowEnptyState(ObstacleController& light) {
  if (!light.isAnyHide()) light.NowPoint().isEnpty = light.nowEnpty;
  // Opening the light's point may have uncovered a grandma standing there, so the grandmas close
  // their points again.
  ResetGrandma();
}

void ChessManager::ReSetPoint() {
  // The thief's light is marked first, so that the loop below leaves its point alone. Grandmas and
  // boxes come last because a green light would otherwise reopen a point they occupy.
  if (board_.thief != nullptr) CheckInLight(*board_.thief);
  for (ObstacleController& light : lightList_) ResetNowEnptyState(light);
  ResetGrandma();
  ResetBoxs();
}

void ChessManager::ChangeImage(ObstacleController& light, bool red) {
  for (PlayerController* piece : board_.polices) {
    if (piece->NowPoint != &light.NowPoint()) continue;
    if (red) {
      piece->sprite = 2;
      piece->isRed = true;
    } else {
      piece->isRed = false;
      piece->sprite = piece->isChoose ? 1 : 0;
    }
  }
}

void ChessManager::ChangeState(ObstacleController& light) {
  light.lastState = light.state;
  light.state = light.stateList[static_cast<std::size_t>(light.nowIndex)];
  StopBlink(light);
  switch (light.state) {
    case ELight_State::Green:
      light.continueRound = 2;
      light.nowEnpty = true;
      light.image = 0;
      light.stopMarkerShown = false;
      light.goMarkerShown = true;
      ChangeImage(light, false);
      break;
    case ELight_State::Red:
    case ELight_State::RedBlink:
      light.continueRound = 1;
      light.nowEnpty = false;
      light.image = 1;
      light.stopMarkerShown = true;
      light.goMarkerShown = false;
      ChangeImage(light, true);
      if (light.state == ELight_State::RedBlink) {
        light.blinking = true;
        light.blinkSprite = 1;
      }
      break;
    // nowEnpty and the markers keep their Green values, so a yellow light does not close its
    // point.
    case ELight_State::Yellow:
      light.continueRound = 1;
      light.image = 2;
      light.blinking = true;
      light.blinkSprite = 2;
      break;
  }
  if (light.state != ELight_State::Yellow && !light.isAnyHide()) ResetNowEnptyState(light);
}

void ChessManager::UpdateState(ObstacleController& light) {
  // Counts turns left in the phase. From Start, the two Green entries last 2 turns each, then
  // Yellow, Red and RedBlink 1 each, so the cycle repeats after 7 turns.
  if (--light.continueRound > 0) return;
  light.nowIndex = (light.nowIndex + 1) % static_cast<std::int32_t>(light.stateList.size());
  ChangeState(light);
}

bool ChessManager::CheckAllPoliceCanMove() {
  bool found = false;
  for (PlayerController* piece : board_.polices) {
    // A held piece counts as unable to move even when its neighbours are free.
    if (isInLight(*piece)) continue;
    piece->NowPoint->GetCanMovePoint();
    if (!piece->NowPoint->canMovePointList.empty()) {
      found = true;
      break;
    }
  }
  board_.ClearAllChoose();
  return found;
}

// The callback can run in the middle of a turn that goes on using this object, so it must not
// destroy it.
void ChessManager::End(bool success, const char* line) {
  board_.isGameOver = true;
  if (line != nullptr && log) log(line);
  if (gameOver) gameOver(success);
}

void ChessManager::TehifMove() {
  Board::AIController& thief = *board_.thief;
  board_.GetTheifCanMovePoint();
  board_.ClearAllPoint();
  board_.GetAllMovePoint(*thief.NowPoint);
  nextTheifPoint = board_.ChooseThiefStep();
  for (Board::AIController* box : board_.boxs) {
    if (box->NowPoint == thief.NowPoint && boxLook) boxLook(*box, false);
  }
  board_.ReleaseFromBoxes();
  // Matches lights by the thief's current point, so it must precede the move. If the thief stays,
  // ReSetPoint marks the light again.
  CheckLeaveLight(thief);
  if (nextTheifPoint != nullptr) board_.MoveAI(thief, *nextTheifPoint);
  if (tutorialAdvance) tutorialAdvance();
  ReSetPoint();
  board_.HideInBoxes();
  for (Board::AIController* box : board_.boxs) {
    if (box->NowPoint == thief.NowPoint && boxLook) boxLook(*box, true);
  }
  if (thief.NowPoint->pointType == E_PointType::Exit) {
    End(false, "失败");
    return;
  }
  board_.ClearAllPoint();
  board_.ReleaseGrandmas();
  if (board_.IsTheifCanMove(*thief.NowPoint)) {
    // The trapped test has changed the passability marks, so occupancy is restored before the
    // grandmas move.
    ReSetPoint();
    return;
  }
  End(true, "gameover");
}

void ChessManager::TurnOnce() {
  if (board_.thief == nullptr) return;
  if (!board_.IsTheifCanMove(*board_.thief->NowPoint)) {
    End(true, nullptr);
    return;
  }
  TehifMove();
  GrandMaMove();
  for (ObstacleController& light : lightList_) UpdateState(light);
  board_.isPlayerMove = false;
  // Checked after the lights change, since one may just have turned red. The skipped turn still
  // advances the lights, which lets held pieces go in time.
  if (!CheckAllPoliceCanMove()) delayLeft_ = kSkipDelay;
}

void ChessManager::Update(float deltaSeconds) {
  // Each light blinks on a clock of its own, from the moment its phase began.
  for (ObstacleController& light : lightList_) {
    if (!light.blinking) continue;
    light.blinkClock += deltaSeconds;
    // A long frame catches up: 0.5 s flips the image twice and carries about 0.1 s over.
    while (light.blinkClock >= ObstacleController::kBlinkInterval) {
      light.blinkClock -= ObstacleController::kBlinkInterval;
      light.showingOff = !light.showingOff;
    }
  }
  if (delayLeft_ >= 0) {
    delayLeft_ -= deltaSeconds;
    if (delayLeft_ <= 0) {
      // A negative value means no skip is pending. Delay sets isPlayerMove, so the turn runs in
      // this same call unless the game is over.
      delayLeft_ = -1;
      Delay();
    }
  }
  if (board_.isGameOver || !board_.isPlayerMove) return;
  TurnOnce();
}

}  // namespace mq::VuUrgentPursuit
