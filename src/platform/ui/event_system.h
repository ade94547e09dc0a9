// Pointer events on the UI. After the frame's touches are read, each touch is cast against the canvases (topmost
// canvas and element first; only raycast targets, inside their masks, outside groups that do not block) and the
// first object from the hit upwards that handles an event receives it:
//   down and up, click (up on the object that got the down), begin-drag, drag and end-drag (after the pointer moved
//   kDragThreshold pixels), drop (on the object under a dragged pointer when it is lifted), scroll (mouse wheel at
//   the mouse position), and select / deselect (the selected object changes on each down).
// A handler is a component of the object that derives from the handler interface; behaviours count while they are
// active and enabled. Errors raised by handlers are logged and counted.
// Beside these, the objects that the world casters meet under the first touch (the left mouse button is touch 0) hear
// the behaviour moments OnMouseEnter, OnMouseOver (each frame), OnMouseExit, OnMouseDown, OnMouseDrag (each frame
// after a press on them), OnMouseUp (wherever the touch ends) and OnMouseUpAsButton (lifted over the object it
// pressed); these come while pointer events are switched off too. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/core/event.h"
#include "platform/math/math.h"
#include "platform/scene/scene_object.h"

namespace platform {

class Graphic;

// What select and deselect carry: the object selected now.
struct BaseEventData {
  bool used = false;
  Handle<SceneObject> selectedObject;
};

// Touches are all kLeft; a mouse may press the others.
enum class PointerButton { kLeft = 0, kRight = 1, kMiddle = 2 };

struct PointerEventData {
  int pointerId = 0;
  PointerButton button = PointerButton::kLeft;
  Vector2 position{0, 0};
  Vector2 delta{0, 0};
  Vector2 pressPosition{0, 0};
  Vector2 scrollDelta{0, 0};
  int clickCount = 0;
  double clickTime = 0;  // real seconds of the last click
  bool dragging = false;
  bool eligibleForClick = false;
  bool used = false;
  Handle<SceneObject> pointerEnter;           // under the pointer now
  Handle<SceneObject> pointerPress;           // got the down
  Handle<SceneObject> rawPointerPress;        // was hit at the down, handler or not
  Handle<SceneObject> pointerDrag;            // is dragged
  Handle<SceneObject> pointerCurrentRaycast;  // the hit graphic's object now
  Handle<SceneObject> pointerPressRaycast;    // the hit graphic's object at the down
};

struct PointerDownHandler {
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& data) = 0;
};
struct PointerUpHandler {
  virtual ~PointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& data) = 0;
};
struct PointerClickHandler {
  virtual ~PointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& data) = 0;
};
struct BeginDragHandler {
  virtual ~BeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& data) = 0;
};
struct DragHandler {
  virtual ~DragHandler() = default;
  virtual void OnDrag(PointerEventData& data) = 0;
};
struct EndDragHandler {
  virtual ~EndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& data) = 0;
};
struct DropHandler {
  virtual ~DropHandler() = default;
  virtual void OnDrop(PointerEventData& data) = 0;
};
struct ScrollHandler {
  virtual ~ScrollHandler() = default;
  virtual void OnScroll(PointerEventData& data) = 0;
};
struct PointerEnterHandler {
  virtual ~PointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& data) = 0;
};
struct PointerExitHandler {
  virtual ~PointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& data) = 0;
};
struct SelectHandler {
  virtual ~SelectHandler() = default;
  virtual void OnSelect(BaseEventData& data) = 0;
};
struct DeselectHandler {
  virtual ~DeselectHandler() = default;
  virtual void OnDeselect(BaseEventData& data) = 0;
};

class Camera;

// Asked by the raycast for a graphic on its object or below it (while the filter's behaviour is active and
// enabled): false makes the graphic let the pointer through at that point.
struct RaycastFilter {
  virtual ~RaycastFilter() = default;
  virtual bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const = 0;
};

struct RaycastHit {
  Graphic* graphic = nullptr;
  SceneObject* object = nullptr;
};

// What a caster into the world behind the canvases met: the object and its distance from the caster's camera.
struct WorldRaycastHit {
  SceneObject* object = nullptr;
  float distance = 0;
};

// Casts a screen point into the 3D world (the physics raycaster of a camera). Where no UI element is hit, the
// pointer is over the nearest object that any enabled caster meets. A caster adds itself while it is enabled.
struct WorldRaycaster {
  virtual ~WorldRaycaster() = default;
  virtual std::optional<WorldRaycastHit> RaycastWorld(Vector2 screenPoint) const = 0;
};

class EventSystem {
 public:
  // Pixels a pointer must move from its press before a drag begins.
  static constexpr float kDragThreshold = 10;
  // Clicks on one object within this time count up the click count.
  static constexpr double kMultiClickSeconds = 0.3;

  // Starts listening to input in this run (canvases do it when they are enabled).
  static void Enable();
  // Graphics under a screen point, topmost first.
  static std::vector<RaycastHit> RaycastAll(Vector2 screenPoint);
  // Casters into the world; each stays listed until removed, so a caster removes itself before it goes.
  static void AddWorldRaycaster(WorldRaycaster& caster);
  static void RemoveWorldRaycaster(WorldRaycaster& caster);
  // The nearest object the world casters meet at the point.
  static std::optional<WorldRaycastHit> RaycastWorld(Vector2 screenPoint);
  // Whether the pointer is over a UI raycast target: a finger id, or -1 for the mouse.
  static bool IsPointerOverUI(int pointerId = -1);
  static SceneObject* CurrentSelected();
  // Deselects the old object and selects the new one (either may be null).
  static void SetSelected(SceneObject* object);
  // The pointer data of a finger that is down, or null.
  static const PointerEventData* Pointer(int pointerId);
  // False stops every pointer event (a modal pause); on by default.
  static bool Enabled();
  static void SetEnabled(bool enabled);

  // The first object from `start` upwards with an active handler of type H, or null.
  template <typename H>
  static SceneObject* FindHandler(SceneObject* start) {
    for (SceneObject* o = start; o; o = o->Transform().Parent() ? &o->Transform().Parent()->Owner() : nullptr) {
      if (HandlerOn<H>(*o)) return o;
    }
    return nullptr;
  }
  template <typename H>
  static H* HandlerOn(SceneObject& object) {
    for (const auto& c : object.Components()) {
      if (c->IsDestroyed()) continue;
      auto* h = dynamic_cast<H*>(c.get());
      if (!h) continue;
      auto* b = dynamic_cast<Behaviour*>(c.get());
      if (b && !b->IsActiveAndEnabled()) continue;
      return h;
    }
    return nullptr;
  }
  // Calls every active handler H on the object; false when there is none.
  template <typename H>
  static bool Execute(SceneObject* object, const std::function<void(H&)>& call) {
    if (!object || object->IsDestroyed()) return false;
    bool any = false;
    std::vector<Handle<Component>> handlers;
    for (const auto& c : object->Components()) {
      if (dynamic_cast<H*>(c.get())) handlers.emplace_back(c.get());
    }
    for (auto& handle : handlers) {
      Component* c = handle.Get();
      if (!c) continue;
      auto* b = dynamic_cast<Behaviour*>(c);
      if (b && !b->IsActiveAndEnabled()) continue;
      any = true;
      // The handler's object has code on the stack: destroying it at once keeps its memory until the call returns.
      const detail::Raising raising(c);
      Guard([&] { call(*dynamic_cast<H*>(c)); });
    }
    return any;
  }

  // Reads this frame's pointers; called after the input update.
  static void Process();

 private:
  static void Guard(const std::function<void()>& call);
};

}  // namespace platform
