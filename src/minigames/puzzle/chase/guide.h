// The police chase's tutorial: which piece the player must pick at each step, where the thief goes while no exit is
// in reach, and the step texts. A level has a tutorial only when its template holds one. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "minigames/puzzle/chase/board.h"
#include "minigames/puzzle/chase/chess_manager.h"

namespace mq::VuUrgentPursuit {

class Guide {
 public:
  static constexpr std::int32_t kStepText = 30810003;
  static constexpr std::int32_t kLastStepText = 30810004;
  static constexpr std::size_t kForcedThiefPoint = 2;

  struct Hooks {
    std::function<void(std::int32_t textId)> showTip;       // the step text, id 1
    std::function<void(bool shown)> showImage;              // the guide's own image
    std::function<void(std::int32_t index)> animatorIndex;  // the animator's integer "index"
    std::function<void(std::int32_t id)> showTipPanel;      // the tip panel of tutorials other than 1
    std::function<void(std::int32_t id)> animatorTrigger;   // the trigger named by the id
  };

  // The guide's first update.
  void Start();
  // Installs the tutorial's hooks on the board and its driver: the pick it allows, its hiding on a police move, the
  // thief's forced step and the advance after each thief move. The guide must outlive both.
  void Attach(Board& board, ChessManager& chess);

  bool CheckChoose(const PlayerController& piece) const;
  void CheckHide();
  void UpdateGuide();

  std::int32_t id = -1;
  std::int32_t index = 0;
  std::vector<PlayerController*> canChoosePlayer;
  std::vector<MovePoint*> canMovePoint;
  std::vector<std::int32_t> content;
  bool tipShown = true;
  Hooks hooks;
};

}  // namespace mq::VuUrgentPursuit
