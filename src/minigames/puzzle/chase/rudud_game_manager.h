// The thief-blocking puzzle's turns: after each police move the thief answers, the box and the one grandma take
// theirs and the end is decided. A win reports at once; an escape runs the loss sequence, which reports a second
// after it starts (it starts 1.5 s after the escape on the first five levels, at once later).
//
// The manager works on a board it does not own, which must outlive it. Time comes in through Update (game seconds).
// Main thread only.
#pragma once

#include <functional>
#include <string>

#include "minigames/puzzle/chase/board.h"

namespace mq::VaRudUd {

class GameManager {
 public:
  static constexpr float kFailStartDelay = 1.5f;  // seconds, levels up to kQuickFailLevel
  static constexpr int kQuickFailLevel = 5;
  static constexpr float kFailMessageDelay = 1.0f;

  // `level` is the level being played; it picks how soon a loss starts its sequence.
  GameManager(Board& board, int level);
  GameManager(const GameManager&) = delete;
  GameManager& operator=(const GameManager&) = delete;

  void Update(float deltaSeconds);

  Board& board() { return board_; }
  Board::AIController* grandma() const { return board_.grandmas.empty() ? nullptr : board_.grandmas.front(); }
  Board::AIController* box() const { return board_.boxs.empty() ? nullptr : board_.boxs.front(); }

  MovePoint* nextPoint = nullptr;
  bool isFail = false;     // the loss sequence is running
  bool hideTheif = false;  // the thief is shown inside the box

  std::function<void()> successCallBack;
  std::function<void()> failCallBack;
  // The loss sequence's start (the thief's hop away); sound 3 plays with it.
  std::function<void()> failStarted;
  std::function<void(int sound)> playSound;
  std::function<void(const std::string&)> log;

 private:
  void Turn();
  void CloseGrandmaAndBox();
  void FailVoid();
  void Log(const char* text) {
    if (log) log(text);
  }

  Board& board_;
  int level_;
  float failStartIn_ = -1;
  float failMessageIn_ = -1;
};

}  // namespace mq::VaRudUd
