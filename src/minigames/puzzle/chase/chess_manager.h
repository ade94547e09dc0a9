// The police chase's turns: after each police move the thief, the grandmas and the traffic lights take theirs, the
// board's occupancy is restored and the end is decided. A traffic light stands on a board point; while red it holds
// the pieces on its point and closes the point to the police, never to the thief.
//
// The driver works on a board it does not own, which must outlive it. Time comes in through Update (game seconds).
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "minigames/puzzle/chase/board.h"

namespace mq::VuUrgentPursuit {

enum class ELight_State : std::int32_t { Green = 0, Red = 1, Yellow = 2, RedBlink = 3 };

// A traffic light; `light` is its place on the board.
class ObstacleController {
 public:
  static constexpr float kBlinkInterval = 0.2f;  // seconds between blink images

  Board::TrafficLight* light = nullptr;
  ELight_State state = ELight_State::Green;
  ELight_State lastState = ELight_State::Green;
  std::int32_t nowIndex = 0;
  std::int32_t continueRound = 0;
  std::array<ELight_State, 5> stateList{ELight_State::Green, ELight_State::Green, ELight_State::Yellow,
                                        ELight_State::Red, ELight_State::RedBlink};
  std::int32_t num = 0;  // the level's art theme
  bool nowEnpty = true;

  // What it shows: an entry of its sprite list (0 green, 1 red, 2 yellow), or, between blinks, the theme's off image.
  std::int32_t image = 0;
  bool showingOff = false;
  bool blinking = false;
  float blinkClock = 0;  // seconds since the last blink image changed
  std::int32_t blinkSprite = 0;
  bool stopMarkerShown = false;  // child 1 of the point
  bool goMarkerShown = false;    // child 2 of the point

  MovePoint& NowPoint() const { return *light->point; }
  bool isAnyHide() const { return light->isAnyHide; }
};

class ChessManager {
 public:
  static constexpr float kSkipDelay = 1.0f;  // seconds before the thief moves again when no police can move

  // Installs the light rules as the board's hooks. `lights` are made for the board's traffic lights, in their order.
  explicit ChessManager(Board& board);
  ChessManager(const ChessManager&) = delete;
  ChessManager& operator=(const ChessManager&) = delete;

  // The lights' first update: each enters Green and takes the theme.
  void Start(std::int32_t theme = 0);
  // One frame: runs a pending turn, counts down a skipped turn and steps the blinking.
  void Update(float deltaSeconds);

  bool isInLight(const Board::BaseController& piece) const;
  void CheckInLight(Board::BaseController& piece);
  void CheckLeaveLight(Board::BaseController& piece);
  void ResetGrandma();
  void ResetBoxs();
  void ReSetPoint();
  void ResetNowEnptyState(ObstacleController& light);
  void UpdateState(ObstacleController& light);
  void ChangeState(ObstacleController& light);
  void ChangeImage(ObstacleController& light, bool red);
  bool CheckAllPoliceCanMove();
  void Delay() { board_.isPlayerMove = true; }
  // The grandmas' turn; a grandma held by a red light stays.
  void GrandMaMove() { board_.MoveGrandmas(); }
  // Ends the light's blinking and shows its phase's image again.
  static void StopBlink(ObstacleController& light) {
    light.blinking = false;
    light.showingOff = false;
    light.blinkClock = 0;
  }
  Board::AIController* theif() const { return board_.thief; }

  Board& board() { return board_; }
  std::vector<ObstacleController>& lightList() { return lightList_; }
  MovePoint* nextTheifPoint = nullptr;
  bool isGameOver() const { return board_.isGameOver; }

  // The level's end: true for a win.
  std::function<void(bool success)> gameOver;
  // The tutorial's step after each thief move.
  std::function<void()> tutorialAdvance;
  // Box sprites: whether a box shows the hidden thief.
  std::function<void(Board::AIController& box, bool hideTheif)> boxLook;
  std::function<void(const std::string&)> log;

 private:
  void TurnOnce();
  void TehifMove();
  void End(bool success, const char* line);
  void SetSprite(PlayerController& piece, std::int32_t sprite);

  Board& board_;
  std::vector<ObstacleController> lightList_;
  float delayLeft_ = -1;
};

}  // namespace mq::VuUrgentPursuit
