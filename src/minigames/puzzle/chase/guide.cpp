/*
 * Steers the chase's tutorial through callbacks: Attach puts its rules into the hooks of the board
 * and its driver, and each advance then moves index on. Tutorial 1 uses index as its step into
 * content and canChoosePlayer; the other tutorials react to the first advance alone.
 */
#include "minigames/puzzle/chase/guide.h"

namespace mq::VuUrgentPursuit {

namespace {
constexpr std::int32_t kStepByStep = 1;  // the tutorial that walks through the first moves
}  // namespace

void Guide::Start() {
  content = {kStepText, kStepText, kLastStepText};
  if (id == kStepByStep) {
    if (hooks.showTip) hooks.showTip(content[static_cast<std::size_t>(index)]);
    return;
  }
  if (id == 4 || id == 5) {
    if (hooks.showImage) hooks.showImage(false);
    return;
  }
  if (hooks.animatorTrigger) hooks.animatorTrigger(id);
}

void Guide::Attach(Board& board, ChessManager& chess) {
  board.hooks.policeMoving = [this] { CheckHide(); };
  chess.tutorialAdvance = [this] { UpdateGuide(); };
  // The earlier refusePress is kept and asked first, so what it refuses stays refused. A hook
  // assigned after Attach would drop the tutorial's rule.
  auto previous = board.hooks.refusePress;
  board.hooks.refusePress = [this, previous](const PlayerController& piece) {
    if (previous && previous(piece)) return true;
    return id == kStepByStep && !CheckChoose(piece);
  };
  board.hooks.overrideThiefDraw = [this](MovePoint&) -> MovePoint* {
    // Just the thief draw at step 0 of tutorial 1 is forced, and the list needs three points for
    // position 2 to exist.
    if (id != kStepByStep || index != 0 || canMovePoint.size() <= kForcedThiefPoint) return nullptr;
    return canMovePoint[kForcedThiefPoint];
  };
}

bool Guide::CheckChoose(const PlayerController& piece) const {
  if (index < 0 || static_cast<std::size_t>(index) >= canChoosePlayer.size()) return false;
  return canChoosePlayer[static_cast<std::size_t>(index)] == &piece;
}

void Guide::CheckHide() {
  if (id != kStepByStep || index != 2) return;
  tipShown = false;
  if (hooks.showImage) hooks.showImage(false);
}

void Guide::UpdateGuide() {
  const std::int32_t old = index++;
  if (id == kStepByStep) {
    if (hooks.animatorIndex) hooks.animatorIndex(index);
    if (static_cast<std::size_t>(index) < content.size() && hooks.showTip) {
      hooks.showTip(content[static_cast<std::size_t>(index)]);
    }
    return;
  }
  // index has already moved on, so old == 0 marks the first advance.
  if (old != 0) return;
  if (hooks.showImage) hooks.showImage(false);
  if (hooks.showTipPanel) hooks.showTipPanel(id);
}

}  // namespace mq::VuUrgentPursuit
