// The chase-puzzle board: a graph of points on which police pieces, a thief, grandmas and boxes stand. The player
// moves one police piece a turn; the thief then searches its way towards the nearest exit it can reach. Both chase
// games run this one engine, each through its own instance (see Rules below for what differs), and each game's turn
// driver puts the primitives here together into a turn.
//
// The board owns its points and pieces for its lifetime; pieces and points refer to each other by pointer, which
// stays valid because nothing is freed before the board. Presentation (highlights, tweens, sounds, vibration) is
// reached through the hooks, which a game installs. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/random.h"
#include "platform/math/math.h"

namespace mq::ChaseBoard {

enum class E_PointType : std::int32_t { Normal = 0, Exit = 1 };

// Where the two games differ. `kLights`: the board has traffic lights, marks passability once before the search
// (grandmas, boxes, lights) and clears the search after each grandma. Otherwise the grandma and box marking is
// repeated at the start of every search call and the search is cleared once after the grandmas.
struct UrgentPursuitRules {
  static constexpr bool kLights = true;
};
struct RudUdRules {
  static constexpr bool kLights = false;
};

// A release within this distance (strictly less, in the anchored plane) of a target moves the piece there.
inline constexpr float kSnapDistance = 60;

template <typename Rules>
class Board {
 public:
  struct MovePoint;

  // Anything that stands on a point.
  struct BaseController {
    MovePoint* NowPoint = nullptr;
    platform::Vector2 anchoredPosition{};
  };

  // The thief, a grandma or a box.
  struct AIController : BaseController {
    bool isTheifHide = false;
    std::int32_t intervalTime = 0;  // a box's cool-down, in thief turns
    bool hidden = false;            // the thief only: hidden with a grandma or in a box
  };

  // A police piece.
  struct PlayerController : BaseController {
    bool isChoose = false;
    bool isMouseChoose = false;
    bool isRed = false;       // held by a red light
    std::int32_t sprite = 0;  // 0 idle, 1 selected, 2 held by a red light
  };

  struct TrafficLight {
    MovePoint* point = nullptr;
    bool isAnyHide = false;  // a piece stands on the light
  };

  struct MovePoint {
    E_PointType pointType = E_PointType::Normal;
    std::vector<MovePoint*> connectPointList;
    std::vector<MovePoint*> canMovePointList;
    std::int32_t step = 0;
    std::int32_t temp = 0;
    bool isEnpty = true;
    MovePoint* frontPoint = nullptr;
    platform::Vector2 anchoredPosition{};
    bool highlightShown = false;  // child 0, the highlight of a reachable target
    std::string name;

    // Appends each enterable neighbour not yet listed; never removes.
    void GetCanMovePoint();
    // Whether any neighbour is enterable.
    bool IsCanMove() const;
  };

  // What a game shows and plays around the rules.
  struct Hooks {
    std::function<void(PlayerController&, bool selected)> selectionFeedback;
    std::function<void(MovePoint&, bool shown)> targetsShown;  // after the highlights of the point's targets change
    std::function<void(BaseController&, MovePoint& from)> moved;
    std::function<void(int sound)> playSound;
    std::function<void()> vibrate;
    std::function<void(BaseController&)> checkInLight;
    std::function<void(BaseController&)> checkLeaveLight;
    std::function<bool(const AIController& grandma)> isHeldByLight;
    // Whether a press on the piece is refused beyond the common rules (the game's state, a tutorial).
    std::function<bool(const PlayerController&)> refusePress;
    // May replace the thief's random draw when no exit is reachable; null keeps the draw.
    std::function<MovePoint*(MovePoint& thiefPoint)> overrideThiefDraw;
    // A press or drag on a police piece that is taken (the thief-blocking puzzle hides its finger hint).
    std::function<void()> touched;
    // First thing of every police move (a tutorial step).
    std::function<void()> policeMoving;
    std::function<void(const std::string&)> log;
  };

  explicit Board(std::uint64_t seed = 0x5EEDu) : random_(seed) {}
  Board(const Board&) = delete;
  Board& operator=(const Board&) = delete;

  // Building a board. Points first; a piece's point becomes not enterable when the piece is added.
  MovePoint& AddPoint(platform::Vector2 anchored, E_PointType type = E_PointType::Normal, std::string name = {});
  static void Connect(MovePoint& from, MovePoint& to, bool bothWays = true);
  PlayerController& AddPolice(MovePoint& at);
  AIController& SetThief(MovePoint& at);
  AIController& AddGrandma(MovePoint& at);
  AIController& AddBox(MovePoint& at);
  TrafficLight& AddLight(MovePoint& at);

  // PointManager.
  std::vector<MovePoint*> allPoint;
  std::vector<MovePoint*> endPoint;
  MovePoint* GetNextPoint();
  void ClearAllPoint();

  // PoliceManager.
  std::vector<PlayerController*> polices;
  void ChangeChoose(PlayerController& piece);
  void ClearAllChoose();
  // Moves the selected piece whose point lists `target` as reachable; false when none does.
  bool MovePolice(MovePoint& target);

  // The pieces of the level.
  AIController* thief = nullptr;
  std::vector<AIController*> grandmas;
  std::vector<AIController*> boxs;
  std::vector<TrafficLight*> lights;

  // Turn state shared with the driver.
  bool isPlayerMove = false;
  bool isGameOver = false;

  Hooks hooks;

  // Police input. `localPoint` is the pointer in the plane of the pieces' parent, when the conversion succeeded.
  void OnPress(PlayerController& piece);
  void OnDrag(PlayerController& piece, std::optional<platform::Vector2> localPoint);
  void OnRelease(PlayerController& piece);
  void OnClickPoint(MovePoint& point) { MovePolice(point); }

  // Shows or hides the highlight of each reachable target of the point.
  void ChangeBKPoint(MovePoint& point, bool isActive);

  // The thief's search from `point` (run after ClearAllPoint): shortest distances in `step`, predecessors in
  // `frontPoint`.
  void GetAllMovePoint(MovePoint& point);
  // Marks the points the thief may pass through before the search.
  void GetTheifCanMovePoint();
  // The trapped test: marks the possible ways out, then whether the point has an enterable neighbour.
  bool IsTheifCanMove(MovePoint& thiefPoint);
  // The thief's next point after a search: along the shortest path to the nearest exit, else a random free
  // neighbour (or the override). Null when the thief has nowhere to go.
  MovePoint* ChooseThiefStep();

  // Moves a piece: frees the old point, takes the new one.
  void MoveAI(AIController& piece, MovePoint& target);
  void MovePlayer(PlayerController& piece, MovePoint& target);

  // Box rules around a thief move: release before it, hide and cool down after it.
  void ReleaseFromBoxes();
  void HideInBoxes();
  // After a thief move that did not end on an exit.
  void ReleaseGrandmas();
  // Each grandma in turn wanders, stays, or hides the thief standing with her.
  void MoveGrandmas();

  platform::Random& random() { return random_; }

 private:
  void Deselect(PlayerController& piece);
  void MarkGrandmaAndBox();
  void Log(const std::string& text) {
    if (hooks.log) hooks.log(text);
  }
  template <typename F, typename... A>
  static void Call(const F& hook, A&&... args) {
    if (hook) hook(std::forward<A>(args)...);
  }

  std::vector<std::unique_ptr<MovePoint>> points_;
  std::vector<std::unique_ptr<PlayerController>> policeStore_;
  std::vector<std::unique_ptr<AIController>> aiStore_;
  std::vector<std::unique_ptr<TrafficLight>> lightStore_;
  platform::Random random_;
};

extern template class Board<UrgentPursuitRules>;
extern template class Board<RudUdRules>;

}  // namespace mq::ChaseBoard

namespace mq::VuUrgentPursuit {
using Board = ChaseBoard::Board<ChaseBoard::UrgentPursuitRules>;
using E_PointType = ChaseBoard::E_PointType;
using MovePoint = Board::MovePoint;
using AIController = Board::AIController;
using PlayerController = Board::PlayerController;
}  // namespace mq::VuUrgentPursuit

namespace mq::VaRudUd {
using Board = ChaseBoard::Board<ChaseBoard::RudUdRules>;
using E_PointType = ChaseBoard::E_PointType;
using MovePoint = Board::MovePoint;
using AIController = Board::AIController;
using PlayerController = Board::PlayerController;
}  // namespace mq::VaRudUd
