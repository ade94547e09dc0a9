// The round's rules: GameMgr sets a round up from the level's grid file, fits the camera to the grid, lets one
// action (a slide or a rotation) run at a time, decides win and loss after each and reports the result to the
// entry once the result sound has played. GuideBehaviour walks the player through the guide levels one element at
// a time. GameMgr lives for the run; its fields are reset by each round. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>

#include "minigames/common/singleton.h"
#include "minigames/puzzle/vezozired/level_data.h"
#include "minigames/puzzle/vezozired/map_manager.h"
#include "platform/math/math.h"
#include "platform/render/camera.h"
#include "platform/scene/scene_object.h"

namespace mq::VezOzired {

class ElementBase;
class NumberBehaviour;

enum class EGameState : std::int32_t { Ready = 0, Battle = 1, Over = 2 };

// The camera's orthographic size for a grid of `columns` on a view of `aspect` (width / height), and the
// background scale that goes with it, when the background is to be scaled at all.
struct CameraFit {
  float size = Const::DEFAULT_WIDTH;
  float backgroundScale = 0;
  bool scalesBackground = false;
};
CameraFit FitCamera(int columns, float aspect);

class GameMgr {
 public:
  static GameMgr& Instance() { return MiniGameCommon::Singleton<GameMgr>::Instance(); }

  EGameState CurGameState = EGameState::Ready;
  bool isAction = false;
  int CurStep = 0;
  int GuideIndex = -1;
  std::array<platform::Vector3, 4> _worldPos{};  // the screen corners in the world (ResBehaviour::GetWorldPos)
  float offset = 0.5f;
  std::unique_ptr<MapManager> mapMgr;

  // Starts a round of the level set on LevelMgr.
  void Init();
  MapNode* CheckBoardCanMove(MapNode& board);
  MapNode* CheckBoardComplete(MapNode& board);
  MapNode* CheckBoardCanMoveByIndex(platform::Vector2Int cell, Direction direction);
  // Claims the one action of the round: true in Battle while no action runs.
  bool CanTouch();
  void BlockBoardCanMove(MapNode* node);
  // The element in a grid cell; raises IndexError for a cell outside the grid.
  MapNode* GetNodeByIndex(platform::Vector2Int cell);
  void UpdateMapIndex(MapNode& node, int columnOffset, int rowOffset);
  void UpdateNumberElement();
  void BuildBoard(NumberBehaviour& number);
  // Deactivates and destroys the element, then takes it out of the grid and its list.
  void RemoveNode(MapNode& node, EProps kind);
  void RemoveNodeImmediate(MapNode& node, EProps kind);
  bool IsInScreen(platform::Vector3 position) const;
  void CheckGameResult();
  void GameWin();
  void GameFail();
  void OnGameBackEvent() { CurGameState = EGameState::Over; }
  void CleanData();
  void CleanGameObj();

 private:
  void FitCameraToGrid();
};

class GuideBehaviour : public platform::Behaviour {
  HRX_OBJECT(GuideBehaviour, platform::Behaviour, "mq::VezOzired::GuideBehaviour")

 public:
  static void Describe(platform::Type<GuideBehaviour>& type) {}
  static GuideBehaviour* Instance();

  MapManager* mapMgr = nullptr;                      // set on a guide level only
  std::map<int, platform::Handle<MapNode>> nodeMap;  // guide step -> element

  void Init(MapManager* grid);
  // Moves on to the next step after an action; hides the guide after the last.
  void Next();
  // Pulses without end: scale 1.2 in 0.5 s and back.
  void PlayCliCKAnim();

 private:
  void OnCreate() override;
  void OnDestroy() override;
  void Show(bool shown);
  void MoveTo(int step, float seconds);
};

}  // namespace mq::VezOzired
