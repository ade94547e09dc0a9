/*
 * Turns the steps of each level's tutorial into editing actions. A lesson's Init sets up the HUD,
 * resolves its stored grid positions to points, aims the steps at controls, points or positions,
 * and attaches callbacks that drive the bar editor when a step is done, fails or is being pressed.
 * The callbacks run later than Init, so they hold handles and look managers up again instead of
 * keeping raw pointers. A bar is laid across two steps: one starts it in the editor, the next
 * finishes or cancels it, and the editor's current end point carries the state between them.
 */
#include "minigames/bridge/tutorial/lessons.h"

#include "minigames/bridge/editor/bar_creator_ui_mgr.h"
#include "minigames/bridge/editor/grid_point_view.h"
#include "minigames/bridge/editor/snapshot_mgr.h"
#include "minigames/bridge/editor/supports_mgr.h"
#include "minigames/bridge/game/camera_mgr.h"
#include "minigames/bridge/game/later.h"
#include "minigames/bridge/grid/grid_mgr.h"
#include "minigames/bridge/structures/supports.h"
#include "platform/core/console.h"

namespace RaruzaDevi::QoVedeRedodu {

HRX_REGISTER(TutorialLesson);
HRX_REGISTER(SnappedBarLesson);
HRX_REGISTER(Tutorial_level1);
HRX_REGISTER(Tutorial_Level2);
HRX_REGISTER(Tutorial_level3);
HRX_REGISTER(Tutorial_level4);
HRX_REGISTER(Tutorial_level5);
HRX_REGISTER(Tutorial2_level2);
HRX_REGISTER(Tutorial2_Level3);
HRX_REGISTER(Tutorial2_Level4);

namespace {

using UI::BarCreatorUIMgr;
using UI::PolyUIMgr;

// Compared with a squared distance, so the reach is 1e-5 grid units and no root is taken: a point
// 0.001 away gives 1e-6 and does not match.
constexpr float kSameSquared = 1e-10f;
constexpr float kZoomSeconds = 0.5f;
constexpr float kZoomBackSeconds = 1;

// Fetched at each use rather than stored, since step callbacks run after Init has returned;
// callers check for null.
BarCreatorUIMgr* Creator() { return OptionalMgr<BarCreatorUIMgr>(); }

platform::Vector3 Flat(platform::Vector2 p, float z = 0) { return {p.x, p.y, z}; }

template <class T>
platform::Handle<T> H(T* object) {
  return platform::Handle<T>(object);
}

}  // namespace

// ---- what the lessons share ----

GridPoint* TutorialLesson::ResolvePoint(platform::Vector2 position) {
  // A plain scan over all registered points, so lessons resolve once and keep a handle. Entries
  // whose point is gone are skipped.
  auto* grid = ZelG::ZelGame::GetMgr<GridMgr>();
  if (!grid) return nullptr;
  for (const auto& [key, handle] : grid->allPoints.entries()) {
    GridPoint* point = handle.Get();
    if (!point) continue;
    const platform::Vector2 d = point->posInGrid() - position;
    if (d.x * d.x + d.y * d.y < kSameSquared) return point;
  }
  return nullptr;
}

PolyUIMgr* TutorialLesson::Hud() { return OptionalMgr<PolyUIMgr>(); }

// The style is set even when the button has no btn to click, and after the click, so it is the
// last change made here.
void TutorialLesson::Select(UI::PolyUIBtn* button) {
  if (!button) return;
  if (button->btn) button->onClick().Invoke();
  if (PolyUIMgr* hud = Hud()) hud->SetBtnStyle(button);
}

void TutorialLesson::ClearSelection() {
  if (PolyUIMgr* hud = Hud()) hud->SetBtnStyle(nullptr);
}

void TutorialLesson::SetShown(UI::PolyUICaption* control, bool shown) {
  if (control) control->Owner().SetActive(shown);
}

void TutorialLesson::SetAutoConnect(bool on) {
  PolyUIMgr* hud = Hud();
  if (hud && hud->autoConnectToggle) hud->autoConnectToggle->SetIsOn(on);
}

// Runs the toggle's listeners with `on` but does not set the toggle itself; SetAutoConnect does
// that. A lesson that needs both calls both.
void TutorialLesson::NotifyAutoConnect(bool on) {
  PolyUIMgr* hud = Hud();
  if (hud && hud->autoConnectToggle && hud->autoConnectToggle->toggle)
    hud->autoConnectToggle->onValueChanged().Invoke(on);
}

UI::GridPointView* TutorialLesson::ViewOf(GridPoint* point) {
  BarCreatorUIMgr* creator = Creator();
  return creator && point ? creator->GetView(point) : nullptr;
}

// Follows the editor's current end point, wherever the drag has left it, while ViewOf serves a
// point the lesson has resolved.
UI::GridPointView* TutorialLesson::EndPointView() {
  BarCreatorUIMgr* creator = Creator();
  return creator ? creator->GetView(creator->curEndPoint.Get()) : nullptr;
}

void TutorialLesson::StartBar(GridPoint* point) const {
  if (BarCreatorUIMgr* creator = Creator()) creator->StartCreate(ViewOf(point), evt(), 0);
}

void TutorialLesson::FinishBar(UI::GridPointView* view) const {
  if (BarCreatorUIMgr* creator = Creator()) creator->EndCreate(view, evt(), false, false);
}

// Closes the edit that StartBar opened, with both flags set where FinishBar clears them, and hands
// over the first point's view instead of the end's.
void TutorialLesson::CancelBar(GridPoint* point1) const {
  if (BarCreatorUIMgr* creator = Creator()) creator->EndCreate(ViewOf(point1), evt(), true, true);
}

// Moves only the scene node of the editor's end point. It has to run before FinishBar, so that the
// bar is finished with its end already on the target.
void TutorialLesson::SnapEndTo(GridPoint* point) {
  BarCreatorUIMgr* creator = Creator();
  GridPoint* end = creator ? creator->curEndPoint.Get() : nullptr;
  if (end && point) end->Transform().SetPosition(point->Transform().Position());
}

void TutorialLesson::ZoomTo(float fov) {
  if (auto* camera = OptionalMgr<CameraMgr>()) camera->DoFov(fov, kZoomSeconds);
}

void TutorialLesson::ZoomBack() {
  if (auto* camera = OptionalMgr<CameraMgr>()) camera->BackFov(kZoomBackSeconds);
}

// Steps are numbered from 1 but Item counts from 0, so Bind(3, ...) reaches Item(2). A null target
// still returns the step, so callers can attach callbacks to it; the result is null only when Item
// finds no step.
TutorialStep* TutorialLesson::Bind(int number, platform::Transform* target) {
  TutorialStep* step = Item(number - 1);
  if (step && target) step->target = H(target);
  return step;
}

TutorialStep* TutorialLesson::Bind(int number, platform::Component* target) {
  // The conditional has the type Transform*, so a null component also goes to the other overload
  // and does not call this one again.
  return Bind(number, target ? &target->Transform() : nullptr);
}

TutorialStep* TutorialLesson::Place(int number, platform::Vector3 position) {
  TutorialStep* step = Item(number - 1);
  if (step) step->worldPos = position;
  return step;
}

// The graph is asked once, at binding. If the points are not joined by then, step 2 keeps its
// asset target and gets no callback.
void TutorialLesson::BindDestroyStep(GridPoint* a, GridPoint* b) {
  auto* graph = ZelG::ZelGame::GetMgr<UI::SupportsMgr>();
  Supports* member = nullptr;
  if (!a || !b || !graph || !graph->TryGetConnection(*a, *b, member) || !member) return;
  TutorialStep* step = Bind(2, member);
  if (!step) return;
  // The member can be destroyed before the step completes, so the callback keeps a handle and does
  // nothing when it comes back empty.
  const platform::Handle<Supports> held(member);
  step->onActionDone = [held] {
    BarCreatorUIMgr* creator = Creator();
    if (Supports* m = held.Get(); creator && m) {
      creator->OnDoubleClickDestroySupport(m);
    }
  };
}

// ---- one member snapped between two points ----

void SnappedBarLesson::Describe(platform::Type<SnappedBarLesson>& type) {
  type.Field("point1Pos", &SnappedBarLesson::point1Pos)
      .Field("point2Pos", &SnappedBarLesson::point2Pos)
      .Field("point3Pos", &SnappedBarLesson::point3Pos);
}

// Steps 1 to 3 choose the material, start the bar and finish it. point3 is resolved with the
// others but no step is bound to it here.
void SnappedBarLesson::BindSnappedBarSteps(UI::PolyUIBtn* material) {
  point1 = H(ResolvePoint(point1Pos));
  point2 = H(ResolvePoint(point2Pos));
  point3 = H(ResolvePoint(point3Pos));
  // The callbacks live on the steps, not in the lesson, so they reach the lesson through a handle
  // that they check on each run.
  const platform::Handle<SnappedBarLesson> self(this);
  if (TutorialStep* step = Bind(1, material)) {
    const platform::Handle<UI::PolyUIBtn> button(material);
    step->onActionDone = [button] { Select(button.Get()); };
  }
  if (TutorialStep* step = Bind(2, point1.Get())) {
    step->onActionDone = [self] {
      if (auto* lesson = self.Get()) lesson->StartBar(lesson->point1.Get());
    };
  }
  if (TutorialStep* step = Bind(3, point2.Get())) {
    step->onActionDone = [self] {
      auto* lesson = self.Get();
      if (!lesson) return;
      // The order matters: the end is put on the second point first, then the bar is finished with
      // that point's view, and only then does the camera return.
      SnapEndTo(lesson->point2.Get());
      lesson->FinishBar(ViewOf(lesson->point2.Get()));
      ZoomBack();
    };
    step->onActionFail = [self] {
      if (auto* lesson = self.Get()) lesson->CancelBar(lesson->point1.Get());
    };
  }
}

// ---- the road ----

namespace {
// The controls the road lesson keeps out of reach.
void LockRoadLesson(PolyUIMgr* hud) {
  if (!hud) return;
  // The road and start buttons are left out of this list because steps 1 and 5 need them. Init and
  // OnBack share it, so both hide the same controls.
  for (UI::PolyUICaption* c : std::initializer_list<UI::PolyUICaption*>{
           hud->ropeBtn.Get(), hud->woodBtn.Get(), hud->steelBtn.Get(), hud->prestepBtn.Get(), hud->clearAllBtn.Get(),
           hud->autoConnectToggle.Get(), hud->gridToggle.Get(), hud->descriptionBtn.Get()}) {
    if (c) c->Owner().SetActive(false);
  }
}
}  // namespace

void Tutorial_level1::Init() {
  TutorialLesson::Init();
  SetAutoConnect(true);
  ClearSelection();
  PolyUIMgr* hud = Hud();
  LockRoadLesson(hud);
  // Without a HUD the point steps are still bound; step 1 then keeps its asset target, and its
  // callback selects nothing.
  BindSnappedBarSteps(hud ? hud->roadBtn.Get() : nullptr);
  ZoomTo(30);
  // Step 4 is not bound here and stays as the asset has it. Completing step 5 presses the start
  // button for the player.
  if (TutorialStep* step = Bind(5, hud ? hud->StartBtn.Get() : nullptr)) {
    step->onActionDone = [] {
      PolyUIMgr* h = Hud();
      if (h && h->StartBtn && h->StartBtn->btn) h->StartBtn->onClick().Invoke();
    };
  }
}

// Only hides the controls again; the step bindings, auto-connect and the zoom are left as they
// are.
void Tutorial_level1::OnBack() { LockRoadLesson(Hud()); }

// ---- the budget, destroying, moving a joint, auto-connect ----

void Tutorial_Level2::Describe(platform::Type<Tutorial_Level2>& type) {
  type.Field("barToDestroyedPoint1Pos", &Tutorial_Level2::barToDestroyedPoint1Pos)
      .Field("barToDestroyedPoint2Pos", &Tutorial_Level2::barToDestroyedPoint2Pos)
      .Field("pointToMovePos", &Tutorial_Level2::pointToMovePos)
      .Field("pointToMovePosEnd", &Tutorial_Level2::pointToMovePosEnd);
}

// Shows the press progress at the point being moved. Callers pass kRingHidden instead of a time to
// put the ring away.
void Tutorial_Level2::UpdatePv(float timer) const {
  BarCreatorUIMgr* creator = Creator();
  GridPoint* point = pointToMove.Get();
  if (!creator || !point) return;
  creator->UpdatePv(timer, point->posInGrid());
}

void Tutorial_Level2::EndMove() const {
  BarCreatorUIMgr* creator = Creator();
  if (!creator) return;
  creator->EndMove(ViewOf(pointToMove.Get()), evt(), false);
}

// Step 1 points at the budget, 2 destroys a member, 3 picks up a joint, 4 drops it at its new
// place and 5 switches auto-connect. Points are resolved first because the bindings below read
// them.
void Tutorial_Level2::Init() {
  TutorialLesson::Init();
  SetAutoConnect(false);
  ClearSelection();
  pointToMove = H(ResolvePoint(pointToMovePos));
  barToDestroyedPoint1 = H(ResolvePoint(barToDestroyedPoint1Pos));
  barToDestroyedPoint2 = H(ResolvePoint(barToDestroyedPoint2Pos));
  BindDestroyStep(barToDestroyedPoint1.Get(), barToDestroyedPoint2.Get());
  PolyUIMgr* hud = Hud();
  Bind(1, hud && hud->budgetText ? &hud->budgetText->Transform() : nullptr);
  const platform::Handle<Tutorial_Level2> self(this);
  if (GridPoint* point = pointToMove.Get()) Place(3, Flat(point->posInGrid()));
  // Item(2) is step 3, the one Place(3, ...) has just positioned, and Item(3) below is step 4.
  if (TutorialStep* step = Item(2)) {
    step->onActionDone = [self] {
      auto* lesson = self.Get();
      BarCreatorUIMgr* creator = Creator();
      GridPoint* point = lesson ? lesson->pointToMove.Get() : nullptr;
      if (!creator || !point) return;
      // Step 4 finds the moved point through curEndPoint, so it has to be set here, when the move
      // starts.
      creator->curEndPoint = H(point);
      creator->StartMove(ViewOf(point), lesson->evt(), 0);
      // Taken before step 4 changes the point's position, so the snapshot holds the bridge as it
      // was before the move.
      if (auto* snapshots = ZelG::ZelGame::GetMgr<UI::SnapshotMgr>()) snapshots->Snapshot();
      lesson->UpdatePv(kRingHidden);
    };
    step->onActionFail = [self] {
      if (auto* lesson = self.Get()) lesson->UpdatePv(kRingHidden);
    };
    step->onActionPressing = [self](float timer) {
      if (auto* lesson = self.Get()) lesson->UpdatePv(timer);
    };
  }
  if (TutorialStep* step = Item(3)) {
    // The asset's target is cleared, which leaves the step with only the stored position of the
    // destination.
    step->target = {};
    step->worldPos = Flat(pointToMovePosEnd);
    step->onActionDone = [self] {
      auto* lesson = self.Get();
      BarCreatorUIMgr* creator = Creator();
      auto* grid = ZelG::ZelGame::GetMgr<GridMgr>();
      GridPoint* end = creator ? creator->curEndPoint.Get() : nullptr;
      if (!lesson || !end) return;
      // The point moves first, because the loop below redraws each member from the scene positions
      // of its points.
      if (grid) grid->TryChangePointPosition(*end, lesson->pointToMovePosEnd);
      const auto members = end->connectedSupports();
      for (Supports* member : members) {
        if (!member || member->IsDestroyed()) continue;
        GridPoint* a = member->startPoint.Get();
        GridPoint* b = member->endPoint.Get();
        // Both ends are read afresh, since the moved point may be the start of one member and the
        // end of another.
        if (a && b) member->UpdateCreatedBar(a->Transform().Position(), b->Transform().Position());
      }
      lesson->EndMove();
    };
    step->onActionFail = [self] {
      auto* lesson = self.Get();
      if (!lesson) return;
      lesson->EndMove();
      if (auto* snapshots = ZelG::ZelGame::GetMgr<UI::SnapshotMgr>()) snapshots->PreStop();
      // Resolved again by its starting position after the snapshot manager has acted, so a retry
      // works with the point that stands there then.
      lesson->pointToMove = H(ResolvePoint(lesson->pointToMovePos));
    };
  }
  if (TutorialStep* step = Bind(5, hud ? hud->autoConnectToggle.Get() : nullptr)) {
    step->onActionDone = [] {
      PolyUIMgr* h = Hud();
      // Passes the opposite of the toggle's present state: if it is still off, as Init left it,
      // the listeners get true.
      if (h && h->autoConnectToggle) NotifyAutoConnect(!h->autoConnectToggle->isOn());
    };
  }
}

// ---- the rope ----

void Tutorial_level3::Init() {
  TutorialLesson::Init();
  ClearSelection();
  PolyUIMgr* hud = Hud();
  // Steel is the only control hidden here, and auto-connect is left in whatever state it has.
  if (hud) SetShown(hud->steelBtn.Get(), false);
  BindSnappedBarSteps(hud ? hud->ropeBtn.Get() : nullptr);
  ZoomTo(35);
}

void Tutorial_level3::OnBack() {
  if (PolyUIMgr* hud = Hud()) SetShown(hud->steelBtn.Get(), false);
}

// ---- steel ----

// The steel and wood lessons: choose the material, start at the first point, finish at the second position (at the
// first point's depth) where the bar editor's end stands.
template <class Lesson>
void TutorialLesson::BindBarSteps(Lesson& lesson, UI::PolyUIBtn* material, bool withCallbacks, bool logged) {
  // Used only by the two steel lessons and the wood lesson. The second end stays a bare position
  // with no point behind it, so the lessons have no point2 handle.
  lesson.point1 = platform::Handle<GridPoint>(TutorialLesson::ResolvePoint(lesson.point1Pos));
  lesson.point3 = platform::Handle<GridPoint>(TutorialLesson::ResolvePoint(lesson.point3Pos));
  const platform::Handle<Lesson> self(&lesson);
  TutorialStep* step1 = lesson.Bind(1, material);
  TutorialStep* step2 = lesson.Bind(2, lesson.point1.Get());
  // Depth falls back to 0 when the first point is not found. A point2Pos of (4, 1) with a first
  // point at depth 2 places step 3 at (4, 1, 2).
  const float z = lesson.point1 ? lesson.point1->Transform().Position().z : 0;
  TutorialStep* step3 = lesson.Place(3, Flat(lesson.point2Pos, z));
  // The targets are already set at this point, so a lesson without callbacks still guides the
  // player but edits nothing.
  if (!withCallbacks) return;
  if (step1) {
    const platform::Handle<UI::PolyUIBtn> button(material);
    step1->onActionDone = [button] { Select(button.Get()); };
  }
  if (step2) {
    step2->onActionDone = [self] {
      if (auto* l = self.Get()) l->StartBar(l->point1.Get());
    };
  }
  if (step3) {
    step3->onActionDone = [self, logged] {
      auto* l = self.Get();
      if (!l) return;
      if (logged) platform::Console::Info("done");
      // Nothing is snapped here, unlike in the snapped lessons: the bar ends at the editor's own
      // end point.
      l->FinishBar(EndPointView());
      ZoomBack();
    };
    step3->onActionFail = [self, logged] {
      auto* l = self.Get();
      if (!l) return;
      if (logged) platform::Console::Info("fail");
      l->CancelBar(l->point1.Get());
    };
  }
}

void Tutorial_level4::Describe(platform::Type<Tutorial_level4>& type) {
  type.Field("point1Pos", &Tutorial_level4::point1Pos)
      .Field("point2Pos", &Tutorial_level4::point2Pos)
      .Field("point3Pos", &Tutorial_level4::point3Pos);
}

void Tutorial_level4::Init() {
  TutorialLesson::Init();
  SetAutoConnect(true);
  // Setting the toggle and running its listeners are separate calls, and this lesson makes both,
  // so the listeners get true whether or not the toggle was already on.
  NotifyAutoConnect(true);
  ClearSelection();
  PolyUIMgr* hud = Hud();
  BindBarSteps(*this, hud ? hud->steelBtn.Get() : nullptr, true, false);
  ZoomTo(45);
}

void Tutorial_level5::Describe(platform::Type<Tutorial_level5>& type) {
  type.Field("point1Pos", &Tutorial_level5::point1Pos)
      .Field("point2Pos", &Tutorial_level5::point2Pos)
      .Field("point3Pos", &Tutorial_level5::point3Pos);
}

void Tutorial_level5::Init() {
  TutorialLesson::Init();
  SetAutoConnect(true);
  ClearSelection();
  PolyUIMgr* hud = Hud();
  // With no callbacks ZoomBack is not called either, so the view set below is not undone by these
  // steps.
  BindBarSteps(*this, hud ? hud->steelBtn.Get() : nullptr, false, false);
  ZoomTo(45);
}

// ---- wood ----

void Tutorial2_level2::Describe(platform::Type<Tutorial2_level2>& type) {
  type.Field("point1Pos", &Tutorial2_level2::point1Pos)
      .Field("point2Pos", &Tutorial2_level2::point2Pos)
      .Field("point3Pos", &Tutorial2_level2::point3Pos);
}

namespace {
void LockWoodLesson(PolyUIMgr* hud) {
  if (!hud) return;
  // Wood is left out because step 1 needs it. The auto-connect, grid and description controls are
  // not in the list either; Init and OnBack set those themselves.
  for (UI::PolyUICaption* c : std::initializer_list<UI::PolyUICaption*>{
           hud->ropeBtn.Get(), hud->steelBtn.Get(), hud->prestepBtn.Get(), hud->clearAllBtn.Get()}) {
    if (c) c->Owner().SetActive(false);
  }
}
}  // namespace

void Tutorial2_level2::Init() {
  TutorialLesson::Init();
  SetAutoConnect(true);
  ClearSelection();
  PolyUIMgr* hud = Hud();
  LockWoodLesson(hud);
  // Shown explicitly, since an earlier lesson's lock may have hidden it.
  if (hud) SetShown(hud->autoConnectToggle.Get(), true);
  NotifyAutoConnect(true);
  if (hud) {
    SetShown(hud->gridToggle.Get(), true);
    SetShown(hud->descriptionBtn.Get(), false);
  }
  BindBarSteps(*this, hud ? hud->woodBtn.Get() : nullptr, true, true);
  ZoomTo(35);
}

// Repeats the visibility part of Init and nothing else: the toggle's state, the selection, the
// steps and the zoom stay.
void Tutorial2_level2::OnBack() {
  PolyUIMgr* hud = Hud();
  if (!hud) return;
  LockWoodLesson(hud);
  SetShown(hud->autoConnectToggle.Get(), true);
  SetShown(hud->gridToggle.Get(), true);
  SetShown(hud->descriptionBtn.Get(), false);
}

// ---- destroying within the budget ----

void Tutorial2_Level3::Describe(platform::Type<Tutorial2_Level3>& type) {
  type.Field("barToDestroyedPoint1Pos", &Tutorial2_Level3::barToDestroyedPoint1Pos)
      .Field("barToDestroyedPoint2Pos", &Tutorial2_Level3::barToDestroyedPoint2Pos);
}

namespace {
void LockDestroyLesson(PolyUIMgr* hud) {
  if (!hud) return;
  // The grid toggle and the wood button are not in this list and keep the visibility they had.
  for (UI::PolyUICaption* c : std::initializer_list<UI::PolyUICaption*>{
           hud->ropeBtn.Get(), hud->steelBtn.Get(), hud->prestepBtn.Get(), hud->clearAllBtn.Get(),
           hud->autoConnectToggle.Get(), hud->descriptionBtn.Get()}) {
    if (c) c->Owner().SetActive(false);
  }
}
}  // namespace

void Tutorial2_Level3::Init() {
  TutorialLesson::Init();
  SetAutoConnect(false);
  ClearSelection();
  PolyUIMgr* hud = Hud();
  LockDestroyLesson(hud);
  // These come before BindDestroyStep, which needs both points and a member already joining them.
  barToDestroyedPoint1 = H(ResolvePoint(barToDestroyedPoint1Pos));
  barToDestroyedPoint2 = H(ResolvePoint(barToDestroyedPoint2Pos));
  BindDestroyStep(barToDestroyedPoint1.Get(), barToDestroyedPoint2.Get());
  Bind(1, hud && hud->budgetText ? &hud->budgetText->Transform() : nullptr);
}

void Tutorial2_Level3::OnBack() { LockDestroyLesson(Hud()); }

// ---- undo, clear-all, the description and auto-connect ----

namespace {
void LockRevealLesson(PolyUIMgr* hud) {
  if (!hud) return;
  // The undo button is left out, as it is the first link of the chain: it reveals clear-all, which
  // reveals the description, which reveals auto-connect.
  for (UI::PolyUICaption* c :
       std::initializer_list<UI::PolyUICaption*>{hud->ropeBtn.Get(), hud->steelBtn.Get(), hud->clearAllBtn.Get(),
                                                 hud->autoConnectToggle.Get(), hud->descriptionBtn.Get()}) {
    if (c) c->Owner().SetActive(false);
  }
}
}  // namespace

void Tutorial2_Level4::Init() {
  TutorialLesson::Init();
  SetAutoConnect(false);
  PolyUIMgr* hud = Hud();
  // Runs before the lock, so wood is already the selected material when the other controls
  // disappear.
  if (hud) Select(hud->woodBtn.Get());
  LockRevealLesson(hud);
  // Every step of this lesson aims at a HUD control, so without a HUD there is nothing to bind.
  if (!hud) return;
  // Builds a callback that shows one control. It keeps the handle by value, so it stays valid
  // after Init returns and finds the control only when the step completes.
  const auto reveal = [](platform::Handle<UI::PolyUICaption> control) {
    return [control] { SetShown(control.Get(), true); };
  };
  if (TutorialStep* step = Bind(1, hud->prestepBtn.Get())) {
    step->onActionDone = reveal(platform::Handle<UI::PolyUICaption>(hud->clearAllBtn.Get()));
  }
  if (TutorialStep* step = Bind(2, hud->clearAllBtn.Get())) {
    step->onActionDone = reveal(platform::Handle<UI::PolyUICaption>(hud->descriptionBtn.Get()));
  }
  if (TutorialStep* step = Bind(3, hud->descriptionBtn.Get())) {
    step->onActionDone = reveal(platform::Handle<UI::PolyUICaption>(hud->autoConnectToggle.Get()));
  }
  // The last link has nothing left to reveal; it runs the toggle's listeners with true, after Init
  // had switched the toggle off.
  if (TutorialStep* step = Bind(4, hud->autoConnectToggle.Get())) step->onActionDone = [] { NotifyAutoConnect(true); };
}

// Does not call LockRevealLesson, so clear-all, the description and auto-connect keep the
// visibility the steps have given them.
void Tutorial2_Level4::OnBack() {
  SetAutoConnect(false);
  if (PolyUIMgr* hud = Hud()) {
    SetShown(hud->ropeBtn.Get(), false);
    SetShown(hud->steelBtn.Get(), false);
  }
}

}  // namespace RaruzaDevi::QoVedeRedodu
