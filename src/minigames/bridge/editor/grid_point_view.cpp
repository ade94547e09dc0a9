/*
 * Runs a touch on a grid point's handle through a string-keyed state machine and hands drawing and
 * moving to BarCreatorUIMgr. Pointer callbacks and the frame timers lead to triggers; the work is
 * done in Enter, which the machine calls on each transition. TryFire queues triggers, so Enter may
 * itself fire the next one. The press data kept in eventData serves from the press until the
 * return to "default", while OnLateFrame keeps the handle over its bound point.
 */
#include "minigames/bridge/editor/grid_point_view.h"

#include "minigames/bridge/editor/bar_creator_ui_mgr.h"
#include "minigames/bridge/game/later.h"
#include "minigames/bridge/grid/grid_mgr.h"
#include "platform/core/console.h"
#include "platform/tween/tween.h"

namespace RaruzaDevi::QoVedeRedodu::UI {

HRX_REGISTER(GridPointView);

namespace {

using platform::Value;

BarCreatorUIMgr* Creator() { return OptionalMgr<BarCreatorUIMgr>(); }

}  // namespace

void GridPointView::Describe(platform::Type<GridPointView>& type) {
  type.Field("pointImg", &GridPointView::pointImg).Field("rotateImg", &GridPointView::rotateImg);
  type.Method("Bind", [](GridPointView& self, std::span<const Value> args) {
    // No argument, or an object that is not a GridPoint, ends as null, which unbinds the handle.
    platform::Object* object = args.empty() ? nullptr : platform::Object::Resolve(args[0].As<platform::ObjectId>());
    self.Bind(dynamic_cast<GridPoint*>(object));
    return Value();
  });
  type.Method("curState", [](GridPointView& self, std::span<const Value>) { return Value(self.curState()); });
}

void GridPointView::Bind(GridPoint* point) {
  gridPoint = platform::Handle<GridPoint>(point);
  if (!point) return;
  platform::Tweens::PlaceWorld(Transform(), point->Transform().Position());
  platform::Vector3 local = Transform().LocalPosition();
  // Whatever depth the world placement gave, the handle is put back into its parent's plane.
  local.z = 0;
  Transform().SetLocalPosition(local);
  if (point->notStatic) {
    if (pointImg) pointImg->color = kPlayerPoint;
    SetRoate(false);
    return;
  }
  if (pointImg) pointImg->color = kAnchorPoint;
  const auto& members = point->connectedSupports();
  // Null and destroyed members do not count as attached, so an anchor whose list is empty or holds
  // only dead entries shows the mark.
  SetRoate(std::none_of(members.begin(), members.end(), [](Supports* s) { return s && !s->IsDestroyed(); }));
}

void GridPointView::SetRoate(bool isRotate) {
  if (rotateImg) rotateImg->color.a = isRotate ? 1.0f : 0.0f;
}

void GridPointView::MakeFsm() {
  // Both OnFirstFrame and TryFire come here, so a touch ahead of the first frame already finds a
  // machine.
  if (fsm) return;
  fsm = std::make_unique<Fsm>("default");
  fsm->Configure("default").Permit("tClickDown", "down");
  fsm->Configure("down").Permit("tPress", "pressing").Permit("tDragBegin", "dragging").Permit("tClickUp", "default");
  fsm->Configure("pressing").Permit("tHoldLong", "move").Permit("tClickUp", "default").Permit("tDragBegin", "dragging");
  fsm->Configure("dragging").Permit("tHoldLong", "move").Permit("tClickUp", "dragEnd");
  fsm->Configure("dragEnd").Permit("tNext", "default");
  fsm->Configure("move").Permit("tClickUp", "moveEnd");
  fsm->Configure("moveEnd").Permit("tNext", "default");
  platform::Handle<GridPointView> self(this);
  fsm->OnTransitioned([self](const Fsm::Transition& t) {
    GridPointView* view = self.Get();
    if (!view) return;
    view->Enter(t.Destination);
    platform::Console::Info(t.Source + " -> " + t.Destination + "   |      t:" + t.Trigger);
  });
  fsm->Activate();
}

// Enter runs inside fsm->TryFire and fires "tNext" from "dragEnd" and "moveEnd". Such a nested
// call only queues its trigger, and the outer loop fires it once the current transition is
// finished.
void GridPointView::TryFire(const std::string& trigger) {
  MakeFsm();
  queued_.push_back(trigger);
  if (firing_) return;
  firing_ = true;
  platform::Handle<GridPointView> self(this);
  // The handle is tested on each turn because a transition can destroy this view, after which its
  // members must not be touched.
  while (self && !queued_.empty()) {
    const std::string next = queued_.front();
    queued_.erase(queued_.begin());
    fsm->TryFire(next);
  }
  if (self) firing_ = false;
}

void GridPointView::HideRing() {
  if (BarCreatorUIMgr* creator = Creator(); creator && gridPoint)
    creator->UpdatePv(kRingHidden, gridPoint->posInGrid());
}

void GridPointView::Enter(const std::string& state) {
  BarCreatorUIMgr* creator = Creator();
  const platform::PointerEventData* data = eventData ? &*eventData : nullptr;
  if (state == "down") {
    timer = 0;
    pressingTimer = 0;
  } else if (state == "pressing") {
    // The count starts at 0.35 rather than 0: a long press spends 0.25 s in "down" and about 0.75
    // s more here to pass 1.1, roughly one second in all.
    pressingTimer = kRingThreshold;
  } else if (state == "dragging") {
    HideRing();
    if (creator) creator->StartCreate(this, data, BarCreatorUIMgr::kDrawOffset);
  } else if (state == "move") {
    HideRing();
    if (creator) creator->StartMove(this, data, kMoveOffset);
  } else if (state == "dragEnd") {
    // `data` points into eventData, which entering "default" resets, so the creator must be done
    // with it before "tNext" is handled.
    if (creator) creator->EndCreate(this, data, false, true);
    TryFire("tNext");
  } else if (state == "moveEnd") {
    if (creator) creator->EndMove(this, data, false);
    TryFire("tNext");
  } else if (state == "default") {
    eventData.reset();
    timer = 0;
    pressingTimer = 0;
    HideRing();
  }
}

void GridPointView::OnPointerDown(platform::PointerEventData& data) {
  eventData = data;
  // With a creator present the choice of trigger is left to it; without one the handle fires its
  // own.
  if (BarCreatorUIMgr* creator = Creator()) {
    creator->OnPointerDownGridPointView(*this, data);
  } else {
    TryFire("tClickDown");
  }
}

void GridPointView::OnPointerUp(platform::PointerEventData& data) {
  if (BarCreatorUIMgr* creator = Creator()) {
    creator->OnPointerUpGridPointView(*this, data);
  } else {
    TryFire("tClickUp");
  }
}

void GridPointView::OnPointerClick(platform::PointerEventData& data) {
  if (BarCreatorUIMgr* creator = Creator()) creator->OnPointerClick(data);
}

void GridPointView::OnBeginDrag(platform::PointerEventData&) { TryFire("tDragBegin"); }

void GridPointView::OnFirstFrame() { MakeFsm(); }

void GridPointView::OnFrame() {
  const std::string state = curState();
  const float dt = platform::Time::Delta();
  if (state == "down") {
    timer += dt;
    if (timer > kPressAfter) {
      TryFire("tPress");
      timer = 0;
    }
    return;
  }
  if (state != "pressing" || !gridPoint) return;
  auto* grid = ZelG::ZelGame::GetMgr<GridMgr>();
  GridPoint* registered = grid ? grid->allPoints.Get(gridPoint->posInGrid()) : nullptr;
  // The count advances only for a point that is registered in the grid and not static, so holding
  // an anchor never reaches "move" from here.
  if (!registered || !registered->notStatic) return;
  pressingTimer += dt;
  if (BarCreatorUIMgr* creator = Creator()) creator->UpdatePv(pressingTimer, gridPoint->posInGrid());
  if (pressingTimer > kHoldLongAt) {
    HideRing();
    TryFire("tHoldLong");
    pressingTimer = 0;
  }
}

void GridPointView::OnLateFrame() {
  GridPoint* point = gridPoint.Get();
  if (!point) return;
  platform::Tweens::PlaceWorld(Transform(), point->Transform().Position());
  platform::Vector3 local = Transform().LocalPosition();
  local.z = 0;
  Transform().SetLocalPosition(local);
  const bool active = point->Owner().ActiveInHierarchy();
  if (Owner().ActiveSelf() != active) Owner().SetActive(active);
}

}  // namespace RaruzaDevi::QoVedeRedodu::UI
