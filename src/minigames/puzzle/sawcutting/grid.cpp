/*
 * Runs the dragging, snapping and win check of the polygon puzzle. GridCtrl turns two init events
 * into handles, edges and the target outline; the polygon list stays its owner's, and a drop
 * writes the new grid point straight into it. A press goes from CellButton over the event bus to
 * GridCtrl, whose OnFrame then polls the pointer until the release, when Drop picks the place. A
 * moved handle updates its marker and has the edges at it laid again. The polygon event must come
 * before the target event for the guide hand to be placed, and ResetInfo must run before another
 * board is built.
 */
#include "minigames/puzzle/sawcutting/grid.h"

#include <algorithm>
#include <cmath>

#include "minigames/puzzle/sawcutting/game_mgr.h"
#include "minigames/puzzle/sawcutting/level_view.h"
#include "minigames/puzzle/sawcutting/saw.h"
#include "platform/input/input.h"

namespace mq::VezevAziririve {
namespace {

constexpr float kFarAway = 10000;
constexpr float kShowStep = 0.2f;  // seconds between two handles' finish shows, and each half of one

// Converts UI units to scene units. Positions under the saw rig are divided by half of it, so at
// 65 a UI offset of 130 becomes 4.
float Ratio() {
  GameMgr* manager = GameMgr::Instance();
  return manager ? manager->ratio : 65.0f;
}

int Position(const std::vector<int>& list, int value) {
  auto it = std::find(list.begin(), list.end(), value);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// The plain arctangent of the edge's slope, in degrees: an edge has no direction.
float EdgeAngle(platform::Vector3 p1, platform::Vector3 p2) {
  // A vertical edge divides by zero, which gives an infinite slope and so 90 or -90 degrees.
  // Swapping the two points leaves the slope as it was, so the order of an edge's handles does not
  // matter.
  return std::atan((p2.y - p1.y) / (p2.x - p1.x)) * 180.0f / 3.14159265358979f;
}

// The primary pointer: the left mouse button, or on a touch screen the first finger, which the engine reports as
// touch 0.
struct Pointer {
  platform::Vector2 position;
  bool held = false;
  bool released = false;
};
Pointer ReadPointer() {
  Pointer pointer{platform::Input::MousePosition(), platform::Input::GetMouseButton(0),
                  platform::Input::GetMouseButtonUp(0)};
  // Finger 0 overrides the mouse position, while its held and released states are added to those
  // of the mouse button. Other fingers are skipped, so a second finger cannot pull the handle
  // away.
  for (const platform::Touch& touch : platform::Input::Touches()) {
    if (touch.fingerId != 0) continue;
    pointer.position = touch.position;
    const bool ended = touch.phase == platform::TouchPhase::kEnded || touch.phase == platform::TouchPhase::kCanceled;
    pointer.held = pointer.held || !ended;
    pointer.released = pointer.released || ended;
  }
  return pointer;
}

}  // namespace

// Compares neighbours instead of places, so the start of the ring and its direction do not matter.
// With polygon 1,2,3,4 and target 4,3,2,1, corner 1 has neighbours 4 and 2 in the polygon and 2
// and 4 in the target, which the swapped comparison accepts. An empty list never matches.
bool MatchesTarget(const std::vector<int>& polygon, const std::vector<int>& target) {
  const std::size_t n = polygon.size();
  const std::size_t m = target.size();
  if (n == 0 || m == 0) return false;
  for (std::size_t i = 0; i < n; ++i) {
    const int p = polygon[i];
    // Adding n before taking 1 away keeps the unsigned index from wrapping below zero at the first
    // corner.
    const int a = polygon[(i + n - 1) % n];
    const int b = polygon[(i + 1) % n];
    const int found = Position(target, p);
    // A corner missing from the target still makes the whole test fail: the next corner has it as
    // a neighbour, and the target's neighbours there are target points only.
    const std::size_t j = found < 0 ? 0 : static_cast<std::size_t>(found);
    const int c = target[(j + m - 1) % m];
    const int d = target[(j + 1) % m];
    if (!((a == c && b == d) || (a == d && b == c))) return false;
  }
  return true;
}

void CellButton::OnPointerDown(platform::PointerEventData& data) {
  platform::Button* button = Standard();
  // This handler checks the standard button itself, so that switching that button off also stops
  // the select event and the sound.
  if (button && !button->IsActiveAndEnabled()) return;
  MainCtxEvtManager::PubEvt(kSelectCellEvent, GetComponent<CellCtrl>());
  if (SoundMgr* sound = SoundMgr::Instance()) sound->PlayAudio(kClipPress);
}

void CellCtrl::Describe(platform::Type<CellCtrl>& type) {
  type.Field("cellImg", &CellCtrl::cellImg).Field("alpha", &CellCtrl::alpha).Field("bigVal", &CellCtrl::bigVal);
}

void CellCtrl::OnCreate() { m_cellButton = GetComponent<CellButton>(); }

// Takes the resting colour, place and scale once. Whoever first needs them calls this, because a
// press or the finish show may come before the first frame; without the guard, a later call could
// record the enlarged, tinted handle as its resting state.
void CellCtrl::Record() {
  if (recorded_) return;
  recorded_ = true;
  if (platform::Image* image = cellImg.Get()) m_initColor = image->color;
  m_recordPos = Transform().LocalPosition();
  m_recordScale = Transform().LocalScale();
  m_cellButton = GetComponent<CellButton>();
}

void CellCtrl::OnFirstFrame() { Record(); }

void CellCtrl::SetSelectStatus() {
  Record();
  if (platform::Image* image = cellImg.Get()) {
    image->color = platform::Color{m_initColor.r, m_initColor.b, m_initColor.g, alpha};
  }
  // Scales from the recorded size, not the current one, so repeated selections do not add up.
  Transform().SetLocalScale(m_recordScale * bigVal);
}

void CellCtrl::SetCommonStatus() {
  Record();
  if (platform::Image* image = cellImg.Get()) image->color = m_initColor;
  Transform().SetLocalScale(m_recordScale);
}

void CellCtrl::AddLineCtrl(LineCtrl& line) { lineCtrlList.emplace_back(&line); }

void CellCtrl::OnMoveCallback() {
  if (platform::Transform* marker = m_scenePointTran.Get()) {
    // The same conversion as in MakeCell, so the marker stays where a freshly made one would
    // stand.
    marker->SetLocalPosition(Transform().LocalPosition() / (Ratio() * 0.5f));
  }
  for (auto& line : lineCtrlList) {
    if (LineCtrl* edge = line.Get()) edge->UpdateLengthAndRot();
  }
}

// Goes back to the last accepted place: the one Record took, or the one RecordPos took after a
// successful drop. The callback is needed because marker and edges do not follow the transform by
// themselves.
void CellCtrl::ResetPos() {
  platform::Tweens::PlaceLocal(Transform(), m_recordPos);
  OnMoveCallback();
}

// Switches both components together. It does not call Record, so it relies on OnCreate having
// looked up the button.
void CellCtrl::SetCellButtonStatus(bool enabled) {
  if (CellButton* button = m_cellButton.Get()) {
    button->SetEnabled(enabled);
    if (platform::Button* standard = button->Standard()) standard->SetEnabled(enabled);
  }
}

// Grows to bigVal times the resting scale and shrinks back, 0.2 seconds each way. The tween is
// kept in m_twList so that destroying the handle ends it.
void CellCtrl::DoFinishShow() {
  Record();
  platform::Transform& t = Transform();
  m_twList.push_back(
      platform::Tweens::Sequence()
          .Append(platform::Tweens::Scale(t, m_recordScale * bigVal, kShowStep).SetEase(platform::Ease::kLinear))
          .Append(platform::Tweens::Scale(t, m_recordScale, kShowStep).SetEase(platform::Ease::kLinear))
          .SetTarget(platform::Handle<platform::Object>(this)));
}

void CellCtrl::KillTweens() {
  for (auto& tween : m_twList) tween.Kill();
  m_twList.clear();
}

void LineCtrl::Describe(platform::Type<LineCtrl>& type) { type.Field("rect", &LineCtrl::rect); }

void LineCtrl::OnCreate() {
  // The template's own height: the edge is laid before its first frame.
  if (platform::UiRect* r = rect.Get()) m_size = r->SizeDelta();
}

void LineCtrl::SetBothPoint(CellCtrl& cellCtrl1, CellCtrl& cellCtrl2) {
  m_cellCtrl1 = &cellCtrl1;
  m_cellCtrl2 = &cellCtrl2;
  GameMgr* manager = GameMgr::Instance();
  SawCtrl* saw = SawCtrl::Instance();
  // The 3D twin is optional: without the prefab or the saw's parent, m_sceneLine stays null and
  // only the UI edge is laid.
  if (manager && saw && manager->sceneLinePrefab && saw->lineParent) {
    platform::SceneObject& edge = manager->sceneLinePrefab->Instantiate(saw->lineParent.Get());
    m_sceneLine = &edge.Transform();
  }
  UpdateLengthAndRot();
}

// Lays the edge afresh from the two handles' current places, keeping the template's height. With a
// ratio of 65 and handles at (0,0) and (0,130), the UI edge is 130 long, centred on (0,65) and
// turned 90 degrees; its scene twin sits at (0,2) with an x scale of 2.
void LineCtrl::UpdateLengthAndRot() {
  CellCtrl* one = m_cellCtrl1.Get();
  CellCtrl* two = m_cellCtrl2.Get();
  if (!one || !two) return;
  const platform::Vector3 p1 = one->Transform().LocalPosition();
  const platform::Vector3 p2 = two->Transform().LocalPosition();
  const float length = platform::Magnitude(p1 - p2);
  const platform::Vector3 middle = (p1 + p2) * 0.5f;
  const float angle = EdgeAngle(p1, p2);
  platform::Transform& t = Transform();
  platform::Tweens::PlaceLocal(t, middle);
  if (platform::UiRect* r = rect.Get()) r->SetSizeDelta({length, m_size.y});
  t.SetLocalEulerAngles({0, 0, angle});
  if (platform::Transform* edge = m_sceneLine.Get()) {
    const float r = Ratio();
    edge->SetLocalPosition(middle / (r * 0.5f));
    // Length is divided by the whole ratio but position by half of it, so the two divisors must
    // not be merged into one.
    edge->SetLocalScale({length / r, 1, 1});
    edge->SetLocalEulerAngles({0, 0, angle});
  }
}

void GridCtrl::Describe(platform::Type<GridCtrl>& type) {
  type.Field("pointNode", &GridCtrl::pointNode)
      .Field("pointParent", &GridCtrl::pointParent)
      .Field("lineParent", &GridCtrl::lineParent)
      .Field("polyline", &GridCtrl::polyline)
      .Field("tipRenderTexture", &GridCtrl::tipRenderTexture);
}

void GridCtrl::OnCreate() {
  MainCtxEvtManager::AddEvtListener<std::vector<int>*>(kInitControllerPoint,
                                                       platform::Bind(this, &GridCtrl::OnInitControllerPoint));
  MainCtxEvtManager::AddEvtListener<std::vector<int>*>(kInitTargetPoint,
                                                       platform::Bind(this, &GridCtrl::OnInitTargetPoint));
  MainCtxEvtManager::AddEvtListener<CellCtrl*>(kSelectCellEvent, platform::Bind(this, &GridCtrl::OnSelectCell));
  pointList.clear();
  if (platform::Transform* node = pointNode.Get()) {
    // The order of the children is the numbering of the grid: the polygon and target lists hold
    // indices into pointList, so reordering the children changes every board.
    for (platform::Transform* child : node->Children()) {
      // The points are read before the first layout: each takes its place from its anchors now.
      if (auto* rect = dynamic_cast<platform::UiRect*>(child)) rect->ApplyAnchors();
      pointList.emplace_back(child);
    }
  }
}

void GridCtrl::OnFirstFrame() {
  // Only the objects are switched off. Their transforms stay in pointList, and their local
  // positions are still read for snapping, the outline and the guide hand.
  for (auto& point : pointList) {
    if (platform::Transform* p = point.Get()) p->Owner().SetActive(false);
  }
}

void GridCtrl::OnDestroy() {
  MainCtxEvtManager::RemoveEvtListener<std::vector<int>*>(kInitControllerPoint,
                                                          platform::Bind(this, &GridCtrl::OnInitControllerPoint));
  MainCtxEvtManager::RemoveEvtListener<std::vector<int>*>(kInitTargetPoint,
                                                          platform::Bind(this, &GridCtrl::OnInitTargetPoint));
  MainCtxEvtManager::RemoveEvtListener<CellCtrl*>(kSelectCellEvent, platform::Bind(this, &GridCtrl::OnSelectCell));
  KillTweens();
}

CellCtrl* GridCtrl::CellAt(int position) const {
  auto it = m_cellCtrlDic.find(position);
  return it == m_cellCtrlDic.end() ? nullptr : it->second.Get();
}

// Needs m_posIndexList set and the manager with its uiPointPrefab present, which
// OnInitControllerPoint checks and sets before its loop. The position counts along the ring, while
// the value stored there is a grid point: in a list 4,9,12, position 1 makes a handle on grid
// point 9.
CellCtrl& GridCtrl::MakeCell(int position) {
  GameMgr* manager = GameMgr::Instance();
  SawCtrl* saw = SawCtrl::Instance();
  platform::SceneObject& made = manager->uiPointPrefab->Instantiate(pointParent.Get());
  CellCtrl* cell = made.GetComponent<CellCtrl>();
  if (!cell) cell = &made.AddComponent<CellCtrl>();
  const int point = (*m_posIndexList)[static_cast<std::size_t>(position)];
  cell->posIndex = point;
  if (point >= 0 && static_cast<std::size_t>(point) < pointList.size() && pointList[static_cast<std::size_t>(point)]) {
    const platform::Transform& anchor = *pointList[static_cast<std::size_t>(point)];
    platform::Tweens::PlaceLocal(made.Transform(), anchor.LocalPosition());
    made.Transform().SetLocalScale(anchor.LocalScale());
  }
  // Keyed by ring position, which a drop never changes; only posIndex and the list entry take the
  // new grid point.
  m_cellCtrlDic[position] = cell;
  if (manager->scenePointPrefab && saw && saw->pointParent) {
    platform::SceneObject& marker = manager->scenePointPrefab->Instantiate(saw->pointParent.Get());
    marker.Transform().SetLocalPosition(made.Transform().LocalPosition() / (manager->ratio * 0.5f));
    marker.Transform().SetLocalScale({1, 1, 1});
    saw->AddSceneCell(marker.Transform());
    cell->SetSceneCell(marker.Transform());
  }
  return *cell;
}

void GridCtrl::OnInitControllerPoint(std::vector<int>* polygon) {
  GameMgr* manager = GameMgr::Instance();
  if (!polygon || !manager || !manager->uiPointPrefab || !manager->uiLinePrefab) return;
  m_posIndexList = polygon;
  const int n = static_cast<int>(polygon->size());
  // Each pass joins corner k to the next, making handles only when they do not exist yet. For four
  // corners, pass 0 makes handles 0 and 1, passes 1 and 2 add one each, and pass 3 makes none but
  // closes the ring from 3 to 0.
  for (int k = 0; k < n; ++k) {
    CellCtrl* one = CellAt(k);
    if (!one) one = &MakeCell(k);
    CellCtrl* two = CellAt((k + 1) % n);
    if (!two) two = &MakeCell((k + 1) % n);
    platform::SceneObject& made = manager->uiLinePrefab->Instantiate(lineParent.Get());
    made.Transform().SetLocalScale({1, 1, 1});
    LineCtrl* line = made.GetComponent<LineCtrl>();
    if (!line) continue;
    line->SetBothPoint(*one, *two);
    // Both handles must know the edge, since dragging either end has to lay it again.
    one->AddLineCtrl(*line);
    two->AddLineCtrl(*line);
  }
  if (SawCtrl* saw = SawCtrl::Instance()) saw->UpdateSawNum();
}

void GridCtrl::OnInitTargetPoint(std::vector<int>* target) {
  if (!target) return;
  m_targetIndexList = *target;
  const float r = Ratio();
  if (platform::Polyline* outline = polyline.Get()) {
    for (int point : m_targetIndexList) {
      if (point < 0 || static_cast<std::size_t>(point) >= pointList.size()) continue;
      const platform::Vector3 p = pointList[static_cast<std::size_t>(point)]->LocalPosition();
      // The outline uses the whole ratio as divisor, so it is drawn at half the size of the
      // markers' layout.
      outline->AddPoint({p.x / r, p.y / r, 0});
    }
  }
  if (!m_posIndexList || m_posIndexList->empty() || m_targetIndexList.empty()) return;
  const auto& polygon = *m_posIndexList;
  // The guide hand shows one useful move: from the first corner the target lacks to the first
  // target point the polygon lacks. With polygon 0,1,2,3 and target 0,1,2,5 it goes from 3 to 5.
  // If nothing differs, the first entry of each list is used.
  int from = polygon[0];
  for (int p : polygon) {
    if (Position(m_targetIndexList, p) < 0) {
      from = p;
      break;
    }
  }
  int to = m_targetIndexList[0];
  for (int t : m_targetIndexList) {
    if (Position(polygon, t) < 0) {
      to = t;
      break;
    }
  }
  GameMgr* manager = GameMgr::Instance();
  const auto at = [&](int point) {
    if (point < 0 || static_cast<std::size_t>(point) >= pointList.size()) return platform::Vector3{};
    return pointList[static_cast<std::size_t>(point)]->LocalPosition();
  };
  if (manager) {
    if (LevelView* view = manager->levelView.Get()) view->SetHandPos(at(from), at(to));
  }
}

void GridCtrl::OnSelectCell(CellCtrl* cell) {
  // One handle at a time: a press while another is held is ignored.
  if (m_curCellCtrl || !cell) return;
  m_curCellCtrl = cell;
  cell->SetSelectStatus();
  // Starting from the press position means a press without movement leaves the handle where it is.
  m_prePos = ReadPointer().position;
  MainCtxEvtManager::PubEvt(kGuideStateEvent, false);
}

void GridCtrl::OnFrame() {
  CellCtrl* held = m_curCellCtrl.Get();
  if (!held) {
    // The held handle may have been destroyed during the drag; clearing the stale handle lets the
    // next press select again.
    m_curCellCtrl.Reset();
    return;
  }
  const Pointer now = ReadPointer();
  const platform::Vector2 pointer = now.position;
  if (now.held) {
    const platform::Vector2 step = pointer - m_prePos;
    // The step only decides whether there was movement. The handle is then put at the pointer
    // itself, not shifted by the step, so no drift builds up.
    if (glm::dot(step, step) >= 1e-10f) {
      GameMgr* manager = GameMgr::Instance();
      auto* space = dynamic_cast<platform::UiRect*>(pointParent.Get());
      if (manager && space) {
        if (auto local = manager->ScreenPointToLocalPointInRectangle(*space, pointer)) {
          platform::Tweens::PlaceLocal(held->Transform(), {local->x, local->y, 0});
          held->OnMoveCallback();
          if (SawCtrl* saw = SawCtrl::Instance()) saw->UpdateSawNum();
        }
      }
      m_prePos = pointer;
    }
  }
  // Comes after the move, so a frame that reports both held and released first places the handle
  // and then drops it there.
  if (now.released) Drop();
}

std::pair<int, float> GridCtrl::NearestPoint(platform::Vector3 local) const {
  int best = 0;
  float bestDistance = kFarAway;
  for (std::size_t i = 0; i < pointList.size(); ++i) {
    const platform::Transform* point = pointList[i].Get();
    if (!point) continue;
    const float d = platform::Magnitude(point->LocalPosition() - local);
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<int>(i);
    }
  }
  return {best, bestDistance};
}

// Settles the held handle on a grid point or sends it back, then refreshes the saw and plays the
// release sound in both cases.
void GridCtrl::Drop() {
  CellCtrl* held = m_curCellCtrl.Get();
  if (!held || !m_posIndexList) return;
  held->SetCommonStatus();
  const auto [candidate, distance] = NearestPoint(held->Transform().LocalPosition());
  auto& polygon = *m_posIndexList;
  // The handle's own point is still in the list, so a drop close to where it started counts as
  // occupied and ResetPos returns it there.
  const bool occupied = Position(polygon, candidate) >= 0;
  // At a ratio of 65 the reach is 130 units. The 10000 that NearestPoint returns when it finds
  // nothing fails this test too, so pointList is not indexed then.
  if (occupied || distance >= 2 * Ratio()) {
    held->ResetPos();
  } else {
    const int at = Position(polygon, held->posIndex);
    if (at >= 0) polygon[static_cast<std::size_t>(at)] = candidate;
    held->posIndex = candidate;
    const platform::Vector3 place = pointList[static_cast<std::size_t>(candidate)]->LocalPosition();
    platform::Tweens::PlaceLocal(held->Transform(), place);
    // Must follow the placing, because it records the current position as the one later failed
    // drops return to.
    held->RecordPos();
    held->OnMoveCallback();
    if (MatchesTarget(polygon, m_targetIndexList)) {
      if (GameMgr* manager = GameMgr::Instance()) manager->AllPointFinish();
    }
  }
  if (SawCtrl* saw = SawCtrl::Instance()) saw->UpdateSawNum();
  m_curCellCtrl.Reset();
  if (SoundMgr* sound = SoundMgr::Instance()) sound->PlayAudio(kClipRelease);
}

void GridCtrl::EnableAllCell(bool enabled) {
  for (auto& [position, cell] : m_cellCtrlDic) {
    if (CellCtrl* c = cell.Get()) c->SetCellButtonStatus(enabled);
  }
}

void GridCtrl::FinishShow() {
  for (auto& [position, cell] : m_cellCtrlDic) {
    platform::Handle<CellCtrl> handle = cell;
    // Handle k starts after k times 0.2 seconds, so each begins to grow as the one before begins
    // to shrink; the handle at position 3 starts at 0.6 seconds. The handle is looked up again
    // when the call fires, as the cell may be gone by then.
    m_twList.push_back(platform::Tweens::DelayedCall(
                           static_cast<float>(position) * kShowStep,
                           [handle] {
                             if (CellCtrl* c = handle.Get()) c->DoFinishShow();
                           },
                           true)
                           .SetTarget(platform::Handle<platform::Object>(this)));
  }
}

// Clears the grid's own UI objects and outline. The twins under the saw's parents are not touched
// here, and neither are the polygon and target lists.
void GridCtrl::ResetInfo() {
  for (platform::Transform* parent : {pointParent.Get(), lineParent.Get()}) {
    if (!parent) continue;
    // Walks a copy of the child list, so destroying children cannot disturb the loop.
    const std::vector<platform::Transform*> children = parent->Children();
    for (platform::Transform* child : children) platform::SceneObject::Destroy(&child->Owner());
  }
  m_cellCtrlDic.clear();
  m_curCellCtrl.Reset();
  if (platform::Polyline* outline = polyline.Get()) outline->ClearPoints();
  if (platform::RenderTexture* tip = tipRenderTexture.Get()) tip->Release();
}

// Stops finish shows that have not started. One already running is in its CellCtrl's own list and
// ends with that handle.
void GridCtrl::KillTweens() {
  for (auto& tween : m_twList) tween.Kill();
  m_twList.clear();
}

HRX_REGISTER(CellButton);
HRX_REGISTER(CellCtrl);
HRX_REGISTER(LineCtrl);
HRX_REGISTER(GridCtrl);

}  // namespace mq::VezevAziririve
