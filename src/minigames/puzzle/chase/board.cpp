/*
 * Runs a chase on a graph of points, where isEnpty tells whether a point can be entered. Police
 * moves go from OnPress through OnDrag and OnRelease to MovePolice. For the thief, GetAllMovePoint
 * writes step and frontPoint outwards from its point and ChooseThiefStep reads them back from the
 * nearest exit, so ClearAllPoint must reset the steps before a search and must not run between the
 * two. canMovePointList serves both sides, as a piece's targets and as the search's branches.
 * Rules::kLights selects the traffic-light variant at compile time.
 */
#include "minigames/puzzle/chase/board.h"

#include <algorithm>

namespace mq::ChaseBoard {

namespace {

template <typename T>
bool Contains(const std::vector<T*>& list, const T* item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

// Only adds: a neighbour occupied since an earlier call stays listed until ClearAllPoint or
// ClearAllChoose empties the list.
template <typename Rules>
void Board<Rules>::MovePoint::GetCanMovePoint() {
  for (MovePoint* neighbour : connectPointList) {
    if (neighbour->isEnpty && !Contains(canMovePointList, neighbour)) canMovePointList.push_back(neighbour);
  }
}

template <typename Rules>
bool Board<Rules>::MovePoint::IsCanMove() const {
  return std::any_of(connectPointList.begin(), connectPointList.end(), [](const MovePoint* p) { return p->isEnpty; });
}

// points_ owns the point, while allPoint, endPoint and the neighbour lists hold bare pointers.
// Each point has its own allocation, so these pointers and the returned reference survive the
// growth of points_.
template <typename Rules>
typename Board<Rules>::MovePoint& Board<Rules>::AddPoint(platform::Vector2 anchored, E_PointType type,
                                                         std::string name) {
  auto point = std::make_unique<MovePoint>();
  point->anchoredPosition = anchored;
  point->pointType = type;
  point->name = std::move(name);
  MovePoint& result = *point;
  points_.push_back(std::move(point));
  allPoint.push_back(&result);
  if (type == E_PointType::Exit) endPoint.push_back(&result);
  return result;
}

template <typename Rules>
void Board<Rules>::Connect(MovePoint& from, MovePoint& to, bool bothWays) {
  // A neighbour listed twice would be dropped from the search by its own second visit.
  if (!Contains(from.connectPointList, &to)) from.connectPointList.push_back(&to);
  if (bothWays && !Contains(to.connectPointList, &from)) to.connectPointList.push_back(&from);
}

template <typename Rules>
typename Board<Rules>::PlayerController& Board<Rules>::AddPolice(MovePoint& at) {
  auto piece = std::make_unique<PlayerController>();
  piece->NowPoint = &at;
  piece->anchoredPosition = at.anchoredPosition;
  at.isEnpty = false;
  PlayerController& result = *piece;
  policeStore_.push_back(std::move(piece));
  polices.push_back(&result);
  return result;
}

template <typename Rules>
typename Board<Rules>::AIController& Board<Rules>::SetThief(MovePoint& at) {
  auto piece = std::make_unique<AIController>();
  piece->NowPoint = &at;
  piece->anchoredPosition = at.anchoredPosition;
  at.isEnpty = false;
  thief = piece.get();
  aiStore_.push_back(std::move(piece));
  return *thief;
}

template <typename Rules>
typename Board<Rules>::AIController& Board<Rules>::AddGrandma(MovePoint& at) {
  auto piece = std::make_unique<AIController>();
  piece->NowPoint = &at;
  piece->anchoredPosition = at.anchoredPosition;
  at.isEnpty = false;
  grandmas.push_back(piece.get());
  aiStore_.push_back(std::move(piece));
  return *grandmas.back();
}

template <typename Rules>
typename Board<Rules>::AIController& Board<Rules>::AddBox(MovePoint& at) {
  auto piece = std::make_unique<AIController>();
  piece->NowPoint = &at;
  piece->anchoredPosition = at.anchoredPosition;
  at.isEnpty = false;
  boxs.push_back(piece.get());
  aiStore_.push_back(std::move(piece));
  return *boxs.back();
}

template <typename Rules>
typename Board<Rules>::TrafficLight& Board<Rules>::AddLight(MovePoint& at) {
  auto light = std::make_unique<TrafficLight>();
  light->point = &at;
  lights.push_back(light.get());
  lightStore_.push_back(std::move(light));
  return *lights.back();
}

template <typename Rules>
typename Board<Rules>::MovePoint* Board<Rules>::GetNextPoint() {
  // Stable, so exits of equal distance keep the order the previous turn left.
  std::stable_sort(endPoint.begin(), endPoint.end(),
                   [](const MovePoint* a, const MovePoint* b) { return a->step < b->step; });
  // Exits the search did not reach have step 0 and sort to the front, so they are passed over:
  // steps 0, 4, 2 become 0, 2, 4 and the exit at 2 is returned.
  for (MovePoint* exit : endPoint) {
    if (exit->step != 0) return exit;
  }
  return nullptr;
}

// frontPoint is not reset; it means something only where a search has set step again.
template <typename Rules>
void Board<Rules>::ClearAllPoint() {
  for (MovePoint* point : allPoint) {
    point->step = 0;
    point->canMovePointList.clear();
  }
}

template <typename Rules>
void Board<Rules>::ChangeBKPoint(MovePoint& point, bool isActive) {
  for (MovePoint* target : point.canMovePointList) target->highlightShown = isActive;
  Call(hooks.targetsShown, point, isActive);
}

template <typename Rules>
void Board<Rules>::Deselect(PlayerController& piece) {
  ChangeBKPoint(*piece.NowPoint, false);
  piece.isChoose = false;
  Call(hooks.selectionFeedback, piece, false);
}

template <typename Rules>
void Board<Rules>::ChangeChoose(PlayerController& piece) {
  for (PlayerController* other : polices) {
    if (other->isChoose) Deselect(*other);
  }
  piece.isChoose = true;
  Call(hooks.selectionFeedback, piece, true);
}

template <typename Rules>
void Board<Rules>::ClearAllChoose() {
  for (PlayerController* piece : polices) {
    if (piece->isChoose) Deselect(*piece);
  }
  // Emptied in a second pass, because Deselect needs the list to find the highlights it must
  // switch off.
  for (PlayerController* piece : polices) piece->NowPoint->canMovePointList.clear();
}

template <typename Rules>
bool Board<Rules>::MovePolice(MovePoint& target) {
  for (PlayerController* piece : polices) {
    if (!piece->isChoose || !Contains(piece->NowPoint->canMovePointList, &target)) continue;
    Call(hooks.policeMoving);
    // Has to come before the move: the highlights and the lists are reached through NowPoint,
    // which MovePlayer changes. The light hooks stand on either side of the move so that one sees
    // the old point and the other the new.
    ClearAllChoose();
    if constexpr (Rules::kLights) Call(hooks.checkLeaveLight, static_cast<BaseController&>(*piece));
    MovePlayer(*piece, target);
    if constexpr (Rules::kLights) Call(hooks.checkInLight, static_cast<BaseController&>(*piece));
    isPlayerMove = true;
    return true;
  }
  return false;
}

template <typename Rules>
void Board<Rules>::OnPress(PlayerController& piece) {
  if (piece.isChoose || isGameOver) return;
  if (hooks.refusePress && hooks.refusePress(piece)) return;
  if constexpr (!Rules::kLights) Call(hooks.touched);
  // A piece held by a red light gets no targets.
  if (!(Rules::kLights && piece.isRed)) piece.NowPoint->GetCanMovePoint();
  // The old selection is cleared before the new highlights go on; in the other order a point that
  // both pieces can reach would end up dark.
  ChangeChoose(piece);
  ChangeBKPoint(*piece.NowPoint, true);
  piece.isMouseChoose = true;
  Call(hooks.playSound, 1);
  if constexpr (Rules::kLights) Call(hooks.vibrate);
}

template <typename Rules>
void Board<Rules>::OnDrag(PlayerController& piece, std::optional<platform::Vector2> localPoint) {
  if (isGameOver) return;
  if constexpr (!Rules::kLights) Call(hooks.touched);
  if (localPoint) piece.anchoredPosition = *localPoint;
}

template <typename Rules>
void Board<Rules>::OnRelease(PlayerController& piece) {
  if (!Rules::kLights && isGameOver) return;
  piece.isMouseChoose = false;
  // Copied: a move empties the list being walked.
  const std::vector<MovePoint*> targets = piece.NowPoint->canMovePointList;
  for (MovePoint* target : targets) {
    // The first listed target strictly nearer than kSnapDistance wins, which need not be the
    // nearest one. With none in range the piece goes back to its point, as dragging changed
    // neither NowPoint nor isEnpty.
    if (platform::Distance(target->anchoredPosition, piece.anchoredPosition) < kSnapDistance) {
      MovePolice(*target);
      return;
    }
  }
  piece.anchoredPosition = piece.NowPoint->anchoredPosition;
}

// Opens occupied points for the thief's search. A piece with isTheifHide set shares its point with
// the thief and keeps it closed, and a box also stays closed until its intervalTime has run down
// to 0.
template <typename Rules>
void Board<Rules>::MarkGrandmaAndBox() {
  for (AIController* grandma : grandmas) {
    if (!grandma->isTheifHide) grandma->NowPoint->isEnpty = true;
  }
  for (AIController* box : boxs) {
    if (!box->isTheifHide && box->intervalTime == 0) box->NowPoint->isEnpty = true;
  }
}

template <typename Rules>
void Board<Rules>::GetTheifCanMovePoint() {
  MarkGrandmaAndBox();
  if constexpr (Rules::kLights) {
    for (TrafficLight* light : lights) {
      if (!light->isAnyHide) light->point->isEnpty = true;
    }
  }
}

// A depth-first search that walks a point again when a shorter way turns up. If a point was
// reached at step 4 and a later path offers 3, it gets step 3 and a new frontPoint; another path
// of 4 is dropped, so the first route stays. The starting point has step 0, which also means
// unvisited, so it must be marked occupied or the search would walk back into it. With lights,
// GetTheifCanMovePoint has to open the points beforehand; without them each visit opens them
// itself.
template <typename Rules>
void Board<Rules>::GetAllMovePoint(MovePoint& point) {
  if constexpr (!Rules::kLights) MarkGrandmaAndBox();
  // An exit ends the path, so no route leads through one exit to another.
  if (point.pointType == E_PointType::Exit) return;
  for (MovePoint* neighbour : point.connectPointList) {
    point.temp = point.step + 1;
    auto& list = point.canMovePointList;
    if (!neighbour->isEnpty || (neighbour->step != 0 && point.temp >= neighbour->step)) {
      list.erase(std::remove(list.begin(), list.end(), neighbour), list.end());
      continue;
    }
    neighbour->step = point.temp;
    neighbour->frontPoint = &point;
    if (!Contains(list, neighbour)) list.push_back(neighbour);
  }
  // By index: deeper calls may change this list. Each entry was appended for a shorter distance, and distances
  // only fall, so the walk ends.
  for (std::size_t i = 0; i < point.canMovePointList.size(); ++i) GetAllMovePoint(*point.canMovePointList[i]);
}

// Changes the board as it asks: points it opens stay open. A grandma or box is opened only if its
// own point has an empty neighbour, and since this takes effect at once, a piece opened earlier
// can provide that neighbour for a later one.
template <typename Rules>
bool Board<Rules>::IsTheifCanMove(MovePoint& thiefPoint) {
  if constexpr (Rules::kLights) {
    for (AIController* grandma : grandmas) Call(hooks.checkInLight, static_cast<BaseController&>(*grandma));
    for (TrafficLight* light : lights) {
      if (!light->isAnyHide) light->point->isEnpty = true;
    }
  }
  for (AIController* grandma : grandmas) {
    if (grandma->NowPoint->IsCanMove() && !grandma->isTheifHide) grandma->NowPoint->isEnpty = true;
  }
  for (AIController* box : boxs) {
    if (box->NowPoint->IsCanMove() && !box->isTheifHide && box->intervalTime == 0) box->NowPoint->isEnpty = true;
  }
  return thiefPoint.IsCanMove();
}

template <typename Rules>
typename Board<Rules>::MovePoint* Board<Rules>::ChooseThiefStep() {
  if (thief == nullptr) return nullptr;
  if (MovePoint* exit = GetNextPoint()) {
    MovePoint* point = exit;
    // Walks back exit->step - 1 links to the point next to the thief: from an exit at step 3 it
    // follows frontPoint twice and stops at step 1, while an exit at step 1 is itself the move.
    for (std::int32_t i = 1; i < exit->step && point->frontPoint != nullptr; ++i) point = point->frontPoint;
    return point;
  }
  MovePoint& from = *thief->NowPoint;
  if (hooks.overrideThiefDraw) {
    if (MovePoint* forced = hooks.overrideThiefDraw(from)) return forced;
  }
  if (from.canMovePointList.empty()) return nullptr;
  const auto count = static_cast<std::int32_t>(from.canMovePointList.size());
  return from.canMovePointList[static_cast<std::size_t>(random_.Range(0, count))];
}

template <typename Rules>
void Board<Rules>::MoveAI(AIController& piece, MovePoint& target) {
  MovePoint& from = *piece.NowPoint;
  from.isEnpty = true;
  piece.NowPoint = &target;
  target.isEnpty = false;
  piece.anchoredPosition = target.anchoredPosition;
  Call(hooks.moved, static_cast<BaseController&>(piece), from);
}

template <typename Rules>
void Board<Rules>::MovePlayer(PlayerController& piece, MovePoint& target) {
  MovePoint& from = *piece.NowPoint;
  from.isEnpty = true;
  piece.NowPoint = &target;
  target.isEnpty = false;
  piece.anchoredPosition = target.anchoredPosition;
  Call(hooks.moved, static_cast<BaseController&>(piece), from);
  Call(hooks.playSound, 0);
  if constexpr (Rules::kLights) Call(hooks.vibrate);
}

// Must run while the thief still stands on the box's point, since the box is found by that shared
// point.
template <typename Rules>
void Board<Rules>::ReleaseFromBoxes() {
  if (thief == nullptr) return;
  for (AIController* box : boxs) {
    if (box->NowPoint != thief->NowPoint) continue;
    box->isTheifHide = false;
    thief->hidden = false;
  }
}

template <typename Rules>
void Board<Rules>::HideInBoxes() {
  if (thief == nullptr) return;
  for (AIController* box : boxs) {
    if (box->NowPoint == thief->NowPoint) {
      box->isTheifHide = true;
      thief->hidden = true;
      // The count drops in this same call, so 3 becomes 2 at once, and it is renewed while the
      // thief stays. After the thief leaves, two further calls bring 2 to 0, and the box can be
      // opened to the search again.
      box->intervalTime = 3;
    }
    if (box->intervalTime > 0) --box->intervalTime;
  }
}

// Works the other way round from ReleaseFromBoxes: it frees the grandmas who are not on the
// thief's point, so it takes effect once the thief has moved off.
template <typename Rules>
void Board<Rules>::ReleaseGrandmas() {
  if (thief == nullptr) return;
  for (AIController* grandma : grandmas) {
    if (grandma->NowPoint != thief->NowPoint) grandma->isTheifHide = false;
  }
}

// A grandma who shares the thief's point is flagged and stays there with it. The clearing in here
// wipes the search's steps, so the thief's own step has to be chosen before this runs.
template <typename Rules>
void Board<Rules>::MoveGrandmas() {
  for (AIController* grandma : grandmas) {
    const bool withThief = thief != nullptr && grandma->NowPoint == thief->NowPoint;
    if (withThief) {
      grandma->isTheifHide = true;
    } else if (!(Rules::kLights && hooks.isHeldByLight && hooks.isHeldByLight(*grandma))) {
      const std::int32_t r = random_.Range(0, 3);
      if (r == 1) {
        Log("不动");
        if constexpr (Rules::kLights) Call(hooks.checkInLight, static_cast<BaseController&>(*grandma));
      } else {
        MovePoint& from = *grandma->NowPoint;
        from.GetCanMovePoint();
        if (!from.canMovePointList.empty()) {
          const auto count = static_cast<std::int32_t>(from.canMovePointList.size());
          MovePoint& to = *from.canMovePointList[static_cast<std::size_t>(random_.Range(0, count))];
          if constexpr (Rules::kLights) Call(hooks.checkLeaveLight, static_cast<BaseController&>(*grandma));
          MoveAI(*grandma, to);
          if constexpr (Rules::kLights) Call(hooks.checkInLight, static_cast<BaseController&>(*grandma));
        }
      }
    }
    if constexpr (Rules::kLights) ClearAllPoint();
  }
  if constexpr (!Rules::kLights) ClearAllPoint();
}

// The member bodies are defined in this source file, so a rule set without a line here would
// compile elsewhere and then fail to link.
template class Board<UrgentPursuitRules>;
template class Board<RudUdRules>;

}  // namespace mq::ChaseBoard
