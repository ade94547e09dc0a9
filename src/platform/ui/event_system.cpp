/*
 * Turns the touches and the mouse wheel of a frame into calls on handler components. Enable hooks
 * Process to the input update; Process first raises the mouse moments of world objects and then,
 * if events are enabled, runs Press, Move or Release for each touch. These find the object under
 * the pointer with TopHit, look upwards from it for a handler, and call it through Execute, which
 * guards each call. What must last between frames, such as each finger's PointerEventData, the
 * selection and the last click, is held in the run's EventState.
 */
#include "platform/ui/event_system.h"

#include <algorithm>
#include <map>

#include "platform/core/run_local.h"
#include "platform/input/input.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/moments.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_system.h"

namespace platform {

namespace {

struct EventState {
  bool hooked = false;
  bool enabled = true;
  Delegate<void()> listener;
  // Keyed by finger id; an entry is made when Process first meets the finger and erased once its
  // release was handled.
  std::map<int, PointerEventData> pointers;
  Handle<SceneObject> selected;
  // The last click, for counting clicks that follow each other.
  Handle<SceneObject> lastClicked;
  double lastClickAt = -1;
  int lastClickCount = 0;
  std::vector<WorldRaycaster*> worldCasters;
  // The pointer moments on world objects: the object under the first touch, and the one it pressed.
  Handle<SceneObject> mouseOver;
  Handle<SceneObject> mousePressed;
};
RunLocal<EventState> g_events;

void RaiseMouse(const Handle<SceneObject>& object, const char* where, void (Behaviour::*moment)()) {
  // Resolved at the moment of the call, so an object that an earlier moment destroyed is passed
  // over.
  if (SceneObject* o = object.Get()) RaiseMoment(*o, where, [moment](Behaviour& b) { (b.*moment)(); });
}

// The mouse moments of the objects the world casters meet, from the first touch (the left mouse button is touch 0).
void ProcessMouseMoments(EventState& s) {
  // With the casters gone this still runs while an object is hovered or pressed, so that it can
  // get its exit and its up.
  if (s.worldCasters.empty() && !s.mouseOver && !s.mousePressed) return;
  const auto touches = Input::Touches();
  const Touch* touch = touches.empty() ? nullptr : &touches.front();
  Handle<SceneObject> under;
  if (touch) {
    if (const auto hit = EventSystem::RaycastWorld(touch->position)) under = hit->object;
  }
  if (under != s.mouseOver) {
    const Handle<SceneObject> left = s.mouseOver;
    // Stored before the moments are raised, so the change is complete whatever their code does.
    // With no touch `under` is empty, and the old object just hears its exit.
    s.mouseOver = under;
    RaiseMouse(left, "OnMouseExit", &Behaviour::OnMouseExit);
    RaiseMouse(under, "OnMouseEnter", &Behaviour::OnMouseEnter);
  }
  RaiseMouse(s.mouseOver, "OnMouseOver", &Behaviour::OnMouseOver);
  if (!touch) return;
  switch (touch->phase) {
    case TouchPhase::kBegan:
      s.mousePressed = under;
      RaiseMouse(s.mousePressed, "OnMouseDown", &Behaviour::OnMouseDown);
      break;
    case TouchPhase::kMoved:
    case TouchPhase::kStationary:
      // Goes to the object that was pressed, even when the touch has moved off it.
      RaiseMouse(s.mousePressed, "OnMouseDrag", &Behaviour::OnMouseDrag);
      break;
    case TouchPhase::kEnded:
    case TouchPhase::kCanceled: {
      const Handle<SceneObject> pressed = s.mousePressed;
      s.mousePressed = {};
      RaiseMouse(pressed, "OnMouseUp", &Behaviour::OnMouseUp);
      // Two empty handles would compare equal, so `pressed` is tested by itself; it may also have
      // been destroyed in OnMouseUp.
      if (pressed && pressed == under && touch->phase == TouchPhase::kEnded) {
        RaiseMouse(pressed, "OnMouseUpAsButton", &Behaviour::OnMouseUpAsButton);
      }
      break;
    }
  }
}

// Whether a raycast filter on the graphic's object or above it lets the pointer through at the point.
bool FilteredOut(const Graphic& graphic, Vector2 point, const Camera* camera) {
  for (const Transform* t = &graphic.Transform(); t; t = t->Parent()) {
    for (const auto& c : t->Owner().Components()) {
      if (c->IsDestroyed()) continue;
      auto* filter = dynamic_cast<const RaycastFilter*>(c.get());
      if (!filter) continue;
      auto* b = dynamic_cast<const Behaviour*>(c.get());
      // A filter that is switched off has no say. One that is no behaviour has no such switch and
      // is always asked.
      if (b && !b->IsActiveAndEnabled()) continue;
      if (!filter->IsRaycastLocationValid(point, camera)) return true;
    }
  }
  return false;
}

// The UI is in front of the world: the world casters are asked only where no UI element is hit.
SceneObject* TopHit(Vector2 point) {
  const auto hits = EventSystem::RaycastAll(point);
  if (!hits.empty()) return hits.front().object;
  const auto world = EventSystem::RaycastWorld(point);
  return world ? world->object : nullptr;
}

template <typename H>
void Send(SceneObject* object, PointerEventData& data, void (H::*method)(PointerEventData&)) {
  // H follows from the method passed in. A null object, or one without an active handler of that
  // type, simply gets no call, so callers need not check.
  EventSystem::Execute<H>(object, [&](H& h) { (h.*method)(data); });
}

// The pointer came over an object: its enter handler hears it, unless the object it was over has the same one.
void Enter(PointerEventData& d, SceneObject* now) {
  SceneObject* before = d.pointerEnter.Get();
  if (!now || before == now) return;
  SceneObject* enter = EventSystem::FindHandler<PointerEnterHandler>(now);
  // Moving from a button's label to its icon finds the same handler for both, so the button hears
  // no second enter. The caller must update pointerEnter only afterwards, since it is read here as
  // the previous object.
  if (enter && enter != EventSystem::FindHandler<PointerEnterHandler>(before)) {
    Send(enter, d, &PointerEnterHandler::OnPointerEnter);
  }
}

void Press(PointerEventData& d, Vector2 position) {
  d.position = d.pressPosition = position;
  d.delta = {0, 0};
  d.eligibleForClick = true;
  d.dragging = false;
  SceneObject* hit = TopHit(position);
  d.pointerCurrentRaycast = hit;
  d.pointerPressRaycast = hit;
  Enter(d, hit);
  d.pointerEnter = hit;
  SceneObject* press = EventSystem::FindHandler<PointerDownHandler>(hit);
  if (press) Send(press, d, &PointerDownHandler::OnPointerDown);
  // An object that handles clicks but no downs, like a row of a drop-down list, still becomes the
  // pressed one; otherwise Release could not click it.
  if (!press) press = EventSystem::FindHandler<PointerClickHandler>(hit);
  d.pointerPress = press;
  d.rawPointerPress = hit;
  // Only a candidate: the drag begins in Move, once the threshold is reached.
  d.pointerDrag = EventSystem::FindHandler<DragHandler>(hit);
  // A hit without a select handler passes null, so pressing empty space clears the selection.
  EventSystem::SetSelected(EventSystem::FindHandler<SelectHandler>(hit));
}

// The pointer left the object it was over: its exit handler hears it, unless the new object has the same one.
void Leave(PointerEventData& d, SceneObject* now) {
  SceneObject* before = d.pointerEnter.Get();
  if (!before || before == now) return;
  SceneObject* exit = EventSystem::FindHandler<PointerExitHandler>(before);
  // `now` is null when the finger is lifted; no handler is found for it, so the exit is sent.
  if (exit && exit != EventSystem::FindHandler<PointerExitHandler>(now)) {
    Send(exit, d, &PointerExitHandler::OnPointerExit);
  }
}

void Move(PointerEventData& d, Vector2 position) {
  // Must come before the next line, which overwrites the old position.
  d.delta = position - d.position;
  d.position = position;
  SceneObject* hit = TopHit(position);
  d.pointerCurrentRaycast = hit;
  Leave(d, hit);
  Enter(d, hit);
  d.pointerEnter = hit;
  SceneObject* drag = d.pointerDrag.Get();
  if (!drag) return;
  // From a press at (100, 100), a move to (106, 108) is exactly 10 pixels away and already begins
  // the drag.
  if (!d.dragging && Distance(d.pressPosition, position) >= EventSystem::kDragThreshold) {
    Send(drag, d, &BeginDragHandler::OnBeginDrag);
    d.dragging = true;
    // A drag takes the pointer from the pressed object: it hears its up now and gets no click.
    if (SceneObject* press = d.pointerPress.Get(); press && press != drag) {
      Send(press, d, &PointerUpHandler::OnPointerUp);
      d.pointerPress = nullptr;
    }
    // Also covers an object that is both pressed and dragged: it keeps its press and hears its up
    // in Release, but no click.
    d.eligibleForClick = false;
  }
  // Runs in the frame that begins the drag too. The handle is read again because the handlers
  // called above may have destroyed the object; a finger at rest sends nothing.
  if (d.dragging && (d.delta.x != 0 || d.delta.y != 0)) Send(d.pointerDrag.Get(), d, &DragHandler::OnDrag);
}

void Release(EventState& s, PointerEventData& d, Vector2 position, bool canceled) {
  d.delta = position - d.position;
  d.position = position;
  SceneObject* hit = TopHit(position);
  d.pointerCurrentRaycast = hit;
  SceneObject* press = d.pointerPress.Get();
  // The up goes to the pressed object wherever the pointer ended, and after a cancel as well;
  // click and drop need a real lift.
  if (press) Send(press, d, &PointerUpHandler::OnPointerUp);
  if (!canceled) {
    SceneObject* clickTarget = EventSystem::FindHandler<PointerClickHandler>(hit);
    if (press && d.eligibleForClick && clickTarget == press) {
      const double now = Time::RealSinceStartup();
      // Clicks on one object at 1.0, 1.2 and 1.6 seconds count 1, 2 and 1: the second follows
      // within 0.3 seconds, the third comes 0.4 after it.
      const bool follows = s.lastClicked.Get() == press && now - s.lastClickAt < EventSystem::kMultiClickSeconds;
      d.clickCount = follows ? s.lastClickCount + 1 : 1;
      d.clickTime = now;
      s.lastClicked = press;
      s.lastClickAt = now;
      s.lastClickCount = d.clickCount;
      Send(press, d, &PointerClickHandler::OnPointerClick);
    } else if (d.dragging) {
      Send(EventSystem::FindHandler<DropHandler>(hit), d, &DropHandler::OnDrop);
    }
  }
  // Comes after the drop, and also when the touch was canceled, so a drag that began gets its end
  // as long as its object lives.
  if (d.dragging && d.pointerDrag) Send(d.pointerDrag.Get(), d, &EndDragHandler::OnEndDrag);
  d.dragging = false;
  d.pointerPress = nullptr;
  d.pointerDrag = nullptr;
  // A lifted finger is over nothing any more.
  Leave(d, nullptr);
  // Cleared only after Leave, which reads it to find who hears the exit.
  d.pointerEnter = nullptr;
  d.eligibleForClick = false;
}

}  // namespace

void EventSystem::Guard(const std::function<void()>& call) {
  try {
    // An exception stops here, so the remaining handlers and touches of the frame are still
    // served.
    call();
  } catch (...) {
    FrameLoop::ReportCallbackError("pointer event");
  }
}

void EventSystem::Enable() {
  auto& s = *g_events;
  // Enabled canvases and added casters may all call this; without the check Process would run
  // several times a frame.
  if (s.hooked) return;
  s.hooked = true;
  s.listener = [] { Process(); };
  Input::Updated().Add(s.listener);
}

bool EventSystem::Enabled() { return g_events->enabled; }
void EventSystem::SetEnabled(bool enabled) { g_events->enabled = enabled; }

std::vector<RaycastHit> EventSystem::RaycastAll(Vector2 point) {
  std::vector<RaycastHit> hits;
  for (Canvas* canvas : ui_detail::CanvasesTopFirst()) {
    canvas->Place();
    const Camera* camera = canvas->EventCamera();
    const std::vector<ui_detail::Entry> entries = ui_detail::Walk(*canvas);
    // Backwards through the entries, so that what lies on top comes first in the hits.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
      if (it->kind == ui_detail::EntryKind::kMaskUndo) continue;
      Graphic* g = it->graphic;
      if (!g->raycastTarget || !it->blocks || !g->HitTest(point, camera)) continue;
      bool inside = true;
      // `parentMask` is an index into `entries`, negative where no mask encloses the entry. An
      // entry in mask 4, itself in mask 1, must have the point inside 4 and then 1.
      for (int m = it->parentMask; m >= 0 && inside; m = entries[std::size_t(m)].parentMask) {
        inside = entries[std::size_t(m)].graphic->HitTest(point, camera);
      }
      if (inside && !FilteredOut(*g, point, camera)) hits.push_back({g, &g->Owner()});
    }
  }
  return hits;
}

void EventSystem::AddWorldRaycaster(WorldRaycaster& caster) {
  // World casters thus work in a scene without a canvas.
  Enable();
  auto& casters = g_events->worldCasters;
  if (std::find(casters.begin(), casters.end(), &caster) == casters.end()) casters.push_back(&caster);
}

void EventSystem::RemoveWorldRaycaster(WorldRaycaster& caster) { std::erase(g_events->worldCasters, &caster); }

std::optional<WorldRaycastHit> EventSystem::RaycastWorld(Vector2 point) {
  std::optional<WorldRaycastHit> nearest;
  for (const WorldRaycaster* caster : g_events->worldCasters) {
    const auto hit = caster->RaycastWorld(point);
    // The comparison is strict, so of two hits at the same distance the caster added first wins.
    if (hit && hit->object && (!nearest || hit->distance < nearest->distance)) nearest = hit;
  }
  return nearest;
}

bool EventSystem::IsPointerOverUI(int pointerId) {
  // The mouse has no entry in `pointers`, so its position is cast afresh.
  if (pointerId < 0) return !RaycastAll(Input::MousePosition()).empty();
  const PointerEventData* d = Pointer(pointerId);
  // What the pointer is over may be an object of the world; only a UI element counts.
  return d && d->pointerCurrentRaycast && !RaycastAll(d->position).empty();
}

SceneObject* EventSystem::CurrentSelected() { return g_events->selected.Get(); }

void EventSystem::SetSelected(SceneObject* object) {
  auto& s = *g_events;
  SceneObject* old = s.selected.Get();
  if (old == object) return;
  // Set before the handlers run, so CurrentSelected already gives them the new object, in
  // OnDeselect too.
  s.selected = object;
  BaseEventData data;
  data.selectedObject = object;
  if (old) Execute<DeselectHandler>(old, [&](DeselectHandler& h) { h.OnDeselect(data); });
  if (object) Execute<SelectHandler>(object, [&](SelectHandler& h) { h.OnSelect(data); });
}

const PointerEventData* EventSystem::Pointer(int pointerId) {
  auto& p = g_events->pointers;
  auto it = p.find(pointerId);
  // Points into the map: valid until the finger's release is processed, so it is not for keeping
  // across frames.
  return it == p.end() ? nullptr : &it->second;
}

void EventSystem::Process() {
  auto& s = *g_events;
  // Stands before the `enabled` check because these moments go on while pointer events are off.
  ProcessMouseMoments(s);
  if (!s.enabled) return;
  for (const Touch& t : Input::Touches()) {
    PointerEventData& d = s.pointers[t.fingerId];
    d.pointerId = t.fingerId;
    d.used = false;
    switch (t.phase) {
      case TouchPhase::kBegan:
        Press(d, t.position);
        break;
      case TouchPhase::kMoved:
      case TouchPhase::kStationary:
        Move(d, t.position);
        break;
      case TouchPhase::kEnded:
      case TouchPhase::kCanceled:
        Release(s, d, t.position, t.phase == TouchPhase::kCanceled);
        // `d` refers to this entry, so it is erased only after Release is through with it.
        s.pointers.erase(t.fingerId);
        break;
    }
  }
  const Vector2 scroll = Input::MouseScrollDelta();
  if (scroll.x != 0 || scroll.y != 0) {
    // Fresh data for each scroll, so the wheel leaves the state of the fingers untouched.
    PointerEventData d;
    d.pointerId = -1;
    d.position = Input::MousePosition();
    d.scrollDelta = scroll;
    SceneObject* hit = TopHit(d.position);
    d.pointerCurrentRaycast = hit;
    Send(FindHandler<ScrollHandler>(hit), d, &ScrollHandler::OnScroll);
  }
}

}  // namespace platform
