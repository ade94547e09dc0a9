/*
 * Runs a round from setup to result and moves the guide along with it. Init builds the map, fits
 * the camera and opens play by setting Battle; a failure on the way leaves the state at Ready, so
 * taps are refused. Each action is claimed through CanTouch and closed by CheckGameResult, which
 * frees the claim, advances the guide and then looks for an end of the round. GameMgr and
 * GuideBehaviour share GuideIndex, and the guide's step map follows elements that BuildBoard
 * replaces.
 */
#include "minigames/puzzle/vezozired/game_mgr.h"

#include <algorithm>

#include "minigames/host/launch_request.h"
#include "minigames/puzzle/vezozired/elements.h"
#include "minigames/puzzle/vezozired/level_data.h"
#include "minigames/puzzle/vezozired/presentation.h"
#include "minigames/puzzle/vezozired/vezozired_enter.h"
#include "platform/core/console.h"
#include "platform/core/error.h"
#include "platform/core/run_local.h"
#include "platform/core/text_format.h"
#include "platform/tween/tween.h"

namespace mq::VezOzired {
namespace {

constexpr float kTallestAspect = 0.5625f;  // 9:16; narrower screens get more room around the grid
constexpr float kBackgroundUnits = 6.14f;  // the background picture's half-height at scale 1

// Set in OnCreate and cleared in OnDestroy, so Instance also finds a guide that is hidden.
platform::RunLocal<platform::Handle<GuideBehaviour>> g_guide;

bool NodePresent(const MapNode* node) { return node && node->Owner().ActiveInHierarchy(); }

}  // namespace

// The column rule comes first and the narrow-screen rule builds on its size. For 5 columns at
// aspect 0.4 the size is 6, then max(6 + 2, 3.6 / 0.4) = 9, and the background scale is 9 / 6.14,
// about 1.47. The 3.6 / aspect term keeps size times aspect at 3.6 or more. With fewer than 5
// columns and an aspect of 0.5625 or above, the defaults stand and the background is left alone.
CameraFit FitCamera(int columns, float aspect) {
  CameraFit fit;
  if (columns >= 5) {
    fit.size = static_cast<float>(columns) + 1;
    fit.backgroundScale = fit.size / kBackgroundUnits;
    fit.scalesBackground = true;
  }
  if (aspect < kTallestAspect) {
    fit.size = std::max(fit.size + 2, 3.6f / aspect);
    fit.backgroundScale = fit.size / kBackgroundUnits;
    fit.scalesBackground = true;
  }
  return fit;
}

// Leaves CurGameState and mapMgr as they are; Init sets both itself.
void GameMgr::CleanData() {
  _worldPos = {};
  isAction = false;
  CurStep = 0;
  GuideIndex = -1;
}

void GameMgr::CleanGameObj() {
  CleanData();
  if (mapMgr) mapMgr->ReleaseAll();
}

namespace {

// A level that cannot be played: said on the console and to the host, which shows the player why.
void LevelFails(const std::string& line) {
  platform::Console::Error(line);
  mq::ReportMiniGameLaunchFailure(line);
}

}  // namespace

void GameMgr::Init() {
  CleanData();
  // Set before anything can fail, so each early return below leaves a state in which CanTouch
  // answers false.
  CurGameState = EGameState::Ready;
  ResBehaviour* res = ResBehaviour::Instance();
  if (!res) {
    platform::Console::Error("VezOzired: the round has no resources holder");
    return;
  }
  mapMgr = std::make_unique<MapManager>(res->NF());
  const LevelStaticItem* row = LevelMgr::Instance().GetLevelInfo();
  if (!row) {
    LevelFails(platform::Format("VezOzired: level {0} has no row in the level table", LevelMgr::Instance().levelId));
    return;
  }
  const LevelConfigs* configs = res->levelConfigs.Get();
  // Level indexes count from 1 and the maps from 0, so level index 1 asks for map 0.
  const platform::TextAsset* file = configs ? configs->GetMap(row->LevelIndex() - 1) : nullptr;
  if (!file) {
    LevelFails(platform::Format("VezOzired: there is no grid file {0} for level {1}", row->LevelIndex(), row->Id()));
    return;
  }
  if (!mapMgr->Init(file->bytes, file->Path())) {
    // A damaged grid file gives no round: nothing can be tapped, and the host decides what follows.
    LevelFails(platform::Format("VezOzired: level {0} cannot be played: its grid file {1} is damaged", row->Id(),
                                file->Path()));
    return;
  }
  // The fit needs the grid's width, so it follows the load. The screen corners are read after it
  // because they depend on the camera's size.
  FitCameraToGrid();
  _worldPos = res->GetWorldPos();
  CurGameState = EGameState::Battle;
  if (GuideBehaviour* guide = GuideBehaviour::Instance()) {
    try {
      guide->Init(mapMgr.get());
    } catch (const platform::Error& e) {
      // Guide steps that clash damage the grid file like any other fault in it: no round, and no guide shown.
      platform::Console::Error("VezOzired: the guide of the grid file " + std::string(file->Path()) + " was refused: " + e.what());
      LevelFails(platform::Format("VezOzired: level {0} cannot be played: the guide of its grid file {1} is damaged",
                                  row->Id(), file->Path()));
      // The guide may already have set its index to 0 and shown itself before it threw, so the
      // state, the index and the visibility are all put back here.
      CurGameState = EGameState::Ready;
      GuideIndex = -1;
      guide->Owner().SetActive(false);
    }
  }
}

void GameMgr::FitCameraToGrid() {
  ResBehaviour* res = ResBehaviour::Instance();
  platform::Camera* camera = res ? res->camera.Get() : nullptr;
  if (!camera) return;
  const CameraFit fit = FitCamera(mapMgr->Width(), camera->Aspect());
  camera->orthographicSize = fit.size;
  if (fit.scalesBackground) res->SetBgScale(fit.backgroundScale);
}

// Null also stands for a node that is not a board and for a round without a map, so a caller
// cannot tell these from a board with no next node.
MapNode* GameMgr::CheckBoardCanMove(MapNode& board) {
  auto* b = dynamic_cast<BoardBehaviour*>(&board);
  return b && mapMgr ? mapMgr->GetNextNode(board, b->Dir()) : nullptr;
}

MapNode* GameMgr::CheckBoardComplete(MapNode& board) {
  auto* b = dynamic_cast<BoardBehaviour*>(&board);
  return b && mapMgr ? mapMgr->HasBlock(board, b->Dir()) : nullptr;
}

MapNode* GameMgr::CheckBoardCanMoveByIndex(platform::Vector2Int cell, Direction direction) {
  return mapMgr ? mapMgr->GetNextNodeByIndex(cell, direction) : nullptr;
}

// Tests and claims in one call. A caller that gets true must end its action in CheckGameResult,
// which clears isAction; until then, or until the data is reset, further calls are refused.
bool GameMgr::CanTouch() {
  if (CurGameState != EGameState::Battle || isAction) return false;
  isAction = true;
  return true;
}

void GameMgr::BlockBoardCanMove(MapNode* node) {
  if (auto* board = dynamic_cast<BoardBehaviour*>(node)) board->ShowBlockAnim();
}

// Null means an empty cell inside the grid; a missing map raises the same error as a cell outside
// it.
MapNode* GameMgr::GetNodeByIndex(platform::Vector2Int cell) {
  if (!mapMgr || !mapMgr->Contains(cell)) {
    throw platform::IndexError(
        platform::Format("VezOzired: the cell ({0}, {1}) lies outside the grid", cell.x, cell.y));
  }
  return mapMgr->At(cell);
}

void GameMgr::UpdateMapIndex(MapNode& node, int columnOffset, int rowOffset) {
  // A zero offset has to stop here: source and target would be the same cell, and the last step
  // would wipe the node that was just written.
  if (!mapMgr || (columnOffset == 0 && rowOffset == 0)) return;
  const platform::Vector2Int from = node.mapIndex;
  const platform::Vector2Int to = from + platform::Vector2Int(columnOffset, rowOffset);
  node.OnSetMap(to);
  mapMgr->Set(to, &node);
  // The old cell is emptied only while it still holds this node. If A leaves (1, 1) after B has
  // been written there, B stays.
  if (mapMgr->At(from) == &node) mapMgr->Set(from, nullptr);
}

void GameMgr::UpdateNumberElement() {
  if (!mapMgr) return;
  for (MapNode* node : mapMgr->LiveNodes(EProps::Number)) {
    if (!NodePresent(node)) continue;
    if (auto* number = dynamic_cast<NumberBehaviour*>(node)) number->OnUpdateNumber();
  }
}

// Swaps a number for a board in the same cell, keeping its direction and guide step.
void GameMgr::BuildBoard(NumberBehaviour& number) {
  if (!mapMgr) return;
  // These values are copied out first because the number is given up before the board is made.
  const platform::Vector2Int cell = number.mapIndex;
  const Direction direction = number.dir;
  const int step = number.GuideIndex();
  mapMgr->ReleaseNode(&number);
  auto* board = dynamic_cast<BoardBehaviour*>(mapMgr->AddNodes(EProps::Board, cell));
  if (!board) return;
  board->SetDir(direction);
  board->guideIndex = step;
  if (GuideBehaviour* guide = GuideBehaviour::Instance(); guide && step >= 0 && guide->nodeMap.contains(step)) {
    // The step must lead to the new board, or the guide would point at the released number. Steps
    // the guide does not know are not added.
    guide->nodeMap[step] = board;
  }
}

void GameMgr::RemoveNode(MapNode& node, EProps kind) {
  // Deactivating first makes NodePresent false at once, so the loops over live nodes skip the
  // element whenever the destruction takes effect.
  node.Owner().SetActive(false);
  platform::SceneObject::Destroy(&node.Owner());
  RemoveNodeImmediate(node, kind);
}

void GameMgr::RemoveNodeImmediate(MapNode& node, EProps kind) {
  if (mapMgr) mapMgr->RemoveNode(kind, &node);
}

// Corner 0 is the bottom left, 1 the bottom right and 2 the top left; the fourth is not needed.
// Each side is widened by offset and the limits are exclusive: with a right edge at 3 and an
// offset of 0.5, x = 3.4 is inside and 3.5 is not.
bool GameMgr::IsInScreen(platform::Vector3 position) const {
  const platform::Vector3 bottomLeft = _worldPos[0];
  const platform::Vector3 bottomRight = _worldPos[1];
  const platform::Vector3 topLeft = _worldPos[2];
  return bottomLeft.x - offset < position.x && position.x < bottomRight.x + offset &&
         bottomLeft.y - offset < position.y && position.y < topLeft.y + offset;
}

void GameMgr::CheckGameResult() {
  // The claim is freed and the guide moved on before the result is looked at, so both happen even
  // when there is no map or the round ends here.
  isAction = false;
  if (GuideBehaviour* guide = GuideBehaviour::Instance()) guide->Next();
  if (!mapMgr) return;
  // A count below zero is treated as none left, which wins the round.
  const int left = std::max(mapMgr->GetCount(EProps::Board), 0);
  platform::Console::Info(platform::Format("剩余：{0}", left));
  if (left == 0) {
    GameWin();
    return;
  }
  for (MapNode* node : mapMgr->LiveNodes(EProps::Board)) {
    auto* board = dynamic_cast<BoardBehaviour*>(node);
    if (board && NodePresent(board) && !mapMgr->CanMove(*board, board->Dir())) return;
  }
  // With no rotate element present, anyCanRotate stays false and the round is lost. One element
  // that can turn and is not over keeps it going; if all present ones are over, it is lost even
  // though one could still turn.
  bool anyCanRotate = false;
  bool allOver = true;
  for (MapNode* node : mapMgr->LiveNodes(EProps::Rotate)) {
    auto* rotate = dynamic_cast<RotateElement*>(node);
    if (!rotate || !NodePresent(rotate)) continue;
    anyCanRotate = anyCanRotate || rotate->CanMove();
    allOver = allOver && rotate->IsOver();
  }
  if (!anyCanRotate || allOver) GameFail();
}

void GameMgr::GameWin() {
  // Leaving Battle here makes the result final: a second GameWin or GameFail returns at once, and
  // CanTouch refuses taps while the sound plays.
  if (CurGameState != EGameState::Battle) return;
  CurGameState = EGameState::Over;
  auto finish = [] { VezOziredEnter::Instance().Finish(); };
  if (SoundMgr* sound = SoundMgr::Instance()) {
    sound->PlayGameSuccessEvent(finish);
  } else {
    finish();
  }
}

void GameMgr::GameFail() {
  if (CurGameState != EGameState::Battle) return;
  CurGameState = EGameState::Over;
  // Counts present boards only, so their fail animations get the orders 0, 1, 2 without gaps.
  int order = 0;
  for (MapNode* node : (mapMgr ? mapMgr->LiveNodes(EProps::Board) : std::vector<MapNode*>{})) {
    if (auto* board = dynamic_cast<BoardBehaviour*>(node); board && NodePresent(board)) board->PlayFailAnim(order++);
  }
  auto fail = [] { VezOziredEnter::Instance().Fail(); };
  if (SoundMgr* sound = SoundMgr::Instance()) {
    sound->PlayGameFailEvent(fail);
  } else {
    fail();
  }
}

GuideBehaviour* GuideBehaviour::Instance() { return g_guide->Get(); }

void GuideBehaviour::OnCreate() {
  *g_guide = this;
  nodeMap.clear();
  Owner().SetActive(false);
}

void GuideBehaviour::OnDestroy() {
  // A guide created later may have taken the slot already; destroying the older one must not clear
  // it.
  if (g_guide->Get() == this) g_guide->Reset();
}

void GuideBehaviour::Show(bool shown) { Owner().SetActive(shown); }

void GuideBehaviour::Init(MapManager* grid) {
  mapMgr = nullptr;
  nodeMap.clear();
  // A pulse from an earlier round could have stopped halfway, so it is killed and the scale put
  // back before the guide is used again.
  platform::Tweens::Kill(Transform());
  Transform().SetLocalScale({1, 1, 1});
  const LevelStaticItem* row = LevelMgr::Instance().GetLevelInfo();
  const int levelIndex = row ? row->LevelIndex() : 0;
  GameMgr& game = GameMgr::Instance();
  if (std::find(Const::GUIDE_LEVEL.begin(), Const::GUIDE_LEVEL.end(), levelIndex) != Const::GUIDE_LEVEL.end()) {
    mapMgr = grid;
    game.GuideIndex = 0;
    Show(true);
  }
  if (!mapMgr) return;
  for (int y = 0; y < mapMgr->Height(); ++y) {
    for (int x = 0; x < mapMgr->Width(); ++x) {
      auto* element = dynamic_cast<ElementBase*>(mapMgr->At({x, y}));
      // A step of -1 marks an element that takes no part in the guide.
      if (!element || element->GuideIndex() == -1) continue;
      if (!nodeMap.emplace(element->GuideIndex(), element).second) {
        // Raised after the guide has been shown; GameMgr::Init catches it and hides the guide
        // again.
        throw platform::DuplicateKey(
            platform::Format("VezOzired: guide step {0} is given twice", element->GuideIndex()));
      }
    }
  }
  if (!nodeMap.contains(game.GuideIndex)) {
    // A guide level without its first step: play it without the guide rather than with every tap refused.
    platform::Console::Warning("VezOzired: the guide level has no element for its first step");
    game.GuideIndex = -1;
    Show(false);
    mapMgr = nullptr;
    return;
  }
  MapNode* first = nodeMap[game.GuideIndex].Get();
  Transform().SetPosition(first->Transform().Position());
  PlayCliCKAnim();
}

// One pulse lasts a second and starts the next on completion. The chain ends when the guide is
// inactive or gone; the handle lets the callback notice the latter. The sequence names the
// transform as its target because Init and Next stop animations by that transform.
void GuideBehaviour::PlayCliCKAnim() {
  platform::Handle<GuideBehaviour> self(this);
  platform::Tween pulse = platform::Tweens::Sequence();
  pulse.Append(platform::Tweens::Scale(Transform(), {1.2f, 1.2f, 1}, 0.5f))
      .Append(platform::Tweens::Scale(Transform(), {1, 1, 1}, 0.5f))
      .SetTarget(platform::Handle<platform::Object>(&Transform()))
      .OnComplete([self] {
        if (GuideBehaviour* guide = self.Get(); guide && guide->Owner().ActiveInHierarchy()) guide->PlayCliCKAnim();
      });
}

void GuideBehaviour::MoveTo(int step, float seconds) {
  auto it = nodeMap.find(step);
  MapNode* node = it == nodeMap.end() ? nullptr : it->second.Get();
  // For a missing step or a destroyed element the guide stays where it is, without a pulse.
  if (!node) return;
  platform::Handle<GuideBehaviour> self(this);
  platform::Tweens::Move(Transform(), node->Transform().Position(), seconds).OnComplete([self] {
    if (GuideBehaviour* guide = self.Get()) guide->PlayCliCKAnim();
  });
}

void GuideBehaviour::Next() {
  // A hidden guide leaves GuideIndex untouched, so actions on ordinary levels do not count as
  // steps.
  if (!Owner().ActiveSelf()) return;
  GameMgr& game = GameMgr::Instance();
  ++game.GuideIndex;
  // Steps are expected to run from 0 without gaps, since their number marks the end. With steps 0,
  // 1 and 2, the third action raises the index to 3, equal to the map's size, and the guide is
  // hidden.
  if (game.GuideIndex >= static_cast<int>(nodeMap.size())) {
    platform::Tweens::Kill(Transform());
    Show(false);
    return;
  }
  platform::Tweens::Kill(Transform());
  Transform().SetLocalScale({1, 1, 1});
  MoveTo(game.GuideIndex, 0.5f);
}

HRX_REGISTER(GuideBehaviour);

}  // namespace mq::VezOzired
