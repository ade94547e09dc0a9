/*
 * Turns clicks and drags into showing, moving and animating scene objects. The click components
 * find or add a button in their first frame and attach a listener; each click then acts on state
 * kept from the last one, such as an index, a flag or the arrow's current turn. The drag component
 * instead keeps the grab point from the start of a drag, and on each step places the panel freely,
 * reads from that placement which edges it passed, and places it again at those edges.
 */
#include "ui/controls/small_controls.h"

#include <span>

#include "platform/core/console.h"
#include "platform/core/error.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_geometry.h"

namespace HRX::UI {

HRX_REGISTER(DropDownList);
HRX_REGISTER(BtnDropDown);
HRX_REGISTER(BtnGiftController);
HRX_REGISTER(DragHandler);
HRX_REGISTER(ImageIndex);
HRX_REGISTER(UIMainMenuTest);

namespace {

using platform::Handle;
using platform::SceneObject;
using platform::Vector2;

// Adds a button where the object has none, so objects set up without one can still be wired for
// clicks.
platform::Button& ButtonOf(SceneObject& object) {
  if (auto* button = object.GetComponent<platform::Button>()) return *button;
  return object.AddComponent<platform::Button>();
}

void SetActive(const Handle<SceneObject>& object, bool active) {
  if (SceneObject* o = object.Get()) o->SetActive(active);
}

// Moves the rect's pivot to `at` in its parent's space, through the anchored position that the layout keeps.
void PlaceAt(platform::UiRect& rect, Vector2 at) {
  rect.ApplyAnchors();
  const platform::Vector3 now = rect.LocalPosition();
  // The anchored position is shifted by the distance still to go: with it at (10, 0), the pivot at
  // (110, 50) and a target of (130, 50), it becomes (30, 0).
  rect.SetAnchoredPosition(rect.AnchoredPosition() + at - Vector2(now.x, now.y));
  rect.ApplyAnchors();
  rect.SetLocalPosition({at.x, at.y, 0});
}

// The bottom-left and top-right corners of a rect in world space.
std::pair<platform::Vector3, platform::Vector3> WorldCorners(const platform::UiRect& rect) {
  // Two opposite corners are enough for comparing edges by x and y as long as the rects are not
  // rotated.
  const platform::Rect r = rect.LocalRect();
  return {rect.TransformPoint({r.x, r.y, 0}), rect.TransformPoint({r.xMax(), r.yMax(), 0})};
}

}  // namespace

// ---- DropDownList ----

void DropDownList::Describe(platform::Type<DropDownList>& type) {
  type.Field("btnDropDowns", &DropDownList::btnDropDowns)
      .Field("listViews", &DropDownList::listViews)
      .Field("btnHideUps", &DropDownList::btnHideUps)
      .Field("defaultListViewIndex", &DropDownList::defaultListViewIndex);
}

void DropDownList::OnFirstFrame() {
  const std::size_t n = btnDropDowns.size();
  if (listViews.size() != n || btnHideUps.size() != n) {
    throw platform::IndexError("drop-down list " + Owner().Name() + ": its buttons and lists differ in number");
  }
  // Empty lists fail here too, since even the default index 0 is not below a length of 0. The sign
  // is tested before the cast, which would turn a negative index into a huge one.
  if (defaultListViewIndex < 0 || static_cast<std::size_t>(defaultListViewIndex) >= n) {
    throw platform::IndexError("drop-down list " + Owner().Name() + ": default list " +
                               std::to_string(defaultListViewIndex) + " out of range");
  }
  currentActiveIndex = defaultListViewIndex;
  // The listeners hold a handle instead of `this`, so a click that arrives after the component is
  // gone finds null and does nothing.
  const Handle<DropDownList> self(this);
  for (std::size_t i = 0; i < n; ++i) {
    const int at = static_cast<int>(i);
    if (SceneObject* open = btnDropDowns[i].Get()) {
      ButtonOf(*open).onClick.Add([self, at] {
        if (DropDownList* list = self.Get()) list->OpenList(at);
      });
    }
    if (SceneObject* close = btnHideUps[i].Get()) {
      ButtonOf(*close).onClick.Add([self, at] {
        if (DropDownList* list = self.Get()) list->CloseList(at);
      });
    }
    SetActive(btnDropDowns[i], true);
    SetActive(btnHideUps[i], false);
    SetActive(listViews[i], false);
  }
  const auto d = static_cast<std::size_t>(defaultListViewIndex);
  SetActive(btnDropDowns[d], false);
  SetActive(btnHideUps[d], true);
  // The current index already equals the default here, so this call closes that list and opens it
  // again, ending with the list and its hide-up button active.
  OpenList(defaultListViewIndex);
}

void DropDownList::OpenList(int i) {
  if (i < 0 || static_cast<std::size_t>(i) >= listViews.size()) return;
  // The old list is closed before the new one is opened. With i equal to the current index the
  // order matters: the other way round the list would end up closed.
  if (currentActiveIndex >= 0 && static_cast<std::size_t>(currentActiveIndex) < listViews.size()) {
    const auto c = static_cast<std::size_t>(currentActiveIndex);
    SetActive(listViews[c], false);
    SetActive(btnDropDowns[c], true);
    SetActive(btnHideUps[c], false);
  }
  const auto at = static_cast<std::size_t>(i);
  SetActive(listViews[at], true);
  SetActive(btnDropDowns[at], false);
  SetActive(btnHideUps[at], true);
  currentActiveIndex = i;
}

// The open index becomes -1 whichever list i names, so i has to be the open one. Clicks keep to
// this, because a hide-up button is active only while its list is open.
void DropDownList::CloseList(int i) {
  if (i < 0 || static_cast<std::size_t>(i) >= listViews.size()) return;
  const auto at = static_cast<std::size_t>(i);
  SetActive(listViews[at], false);
  SetActive(btnDropDowns[at], true);
  SetActive(btnHideUps[at], false);
  currentActiveIndex = -1;
}

// ---- BtnDropDown ----

void BtnDropDown::Describe(platform::Type<BtnDropDown>& type) {
  type.Field("mIsHiden", &BtnDropDown::mIsHiden).Field("ListView", &BtnDropDown::ListView);
}

void BtnDropDown::OnFirstFrame() { ButtonOf(Owner()).onClick.Add(platform::Bind(this, &BtnDropDown::OnClick)); }

void BtnDropDown::OnClick() {
  // The flag is used before it is flipped: when it is true the list is activated and the flag
  // turns false.
  SetActive(ListView, mIsHiden);
  mIsHiden = !mIsHiden;
}

void BtnDropDown::ListShowControl(bool showOrHide) { SetActive(ListView, showOrHide); }

// ---- BtnGiftController ----

void BtnGiftController::OnFirstFrame() {
  _button = &ButtonOf(Owner());
  SceneObject* arrow = SceneObject::Find(kArrowName);
  _arrowTransform = arrow ? &arrow->Transform() : nullptr;
  _button->onClick.Add(platform::Bind(this, &BtnGiftController::OnClick));
}

void BtnGiftController::OnClick() {
  // The turn is relative to the arrow's present rotation, so a second click brings it back to
  // where it began.
  if (platform::Transform* arrow = _arrowTransform.Get()) arrow->Rotate({0, 0, 180});
}

// ---- DragHandler ----

void DragHandler::OnFirstFrame() {
  // Without a canvas above the panel neither handle is set here, and the drag methods return early
  // on an empty one.
  if (auto* canvas = Owner().GetComponentInParent<platform::Canvas>()) {
    canvasRectTransform = dynamic_cast<platform::UiRect*>(&canvas->Transform());
    panelRectTransform = dynamic_cast<platform::UiRect*>(&Transform());
  }
  clampedToLeft = clampedToRight = clampedToTop = clampedToBottom = false;
}

const platform::Camera* DragHandler::EventCamera() const {
  const platform::UiRect* canvasRect = canvasRectTransform.Get();
  const auto* canvas = canvasRect ? canvasRect->Owner().GetComponent<platform::Canvas>() : nullptr;
  return canvas ? canvas->EventCamera() : nullptr;
}

void DragHandler::OnBeginDrag(platform::PointerEventData& data) {
  platform::UiRect* panel = panelRectTransform.Get();
  if (!panel) return;
  panel->SetAsLastSibling();
  // The press position is used, not the present one: a drag is reported only after the pointer has
  // moved a little, and the panel would otherwise jump by that distance.
  if (auto local = platform::ScreenPointToLocalPointInRectangle(*panel, data.pressPosition, EventCamera())) {
    pointerOffset = *local;
  }
}

void DragHandler::OnDrag(platform::PointerEventData& data) {
  platform::UiRect* panel = panelRectTransform.Get();
  platform::UiRect* canvas = canvasRectTransform.Get();
  if (!panel || !canvas) return;
  const auto local = platform::ScreenPointToLocalPointInRectangle(*canvas, data.position, EventCamera());
  if (!local) return;
  // The pointer in canvas space less the grab point gives the pivot's place: pointer (120, 40)
  // with grab point (20, 10) puts it at (100, 30). This must come before the flags are updated,
  // since they are read from where the panel would be without clamping.
  PlaceAt(*panel, *local - pointerOffset);
  UpdateClampFlags();
  const Vector2 canvasSize = canvas->Size();
  const Vector2 panelSize = panel->Size();
  const Vector2 pivot = panel->Pivot();
  float x = panel->LocalPosition().x;
  float y = panel->LocalPosition().y;
  // These positions are measured from the canvas's centre. With a canvas 1000 wide, a panel 200
  // wide and a pivot of 0.5, the right limit is 500 - 100 = 400 and the left one 100 - 500 = -400.
  // If both flags are set, the right one wins.
  if (clampedToRight)
    x = canvasSize.x / 2 - panelSize.x * (1 - pivot.x);
  else if (clampedToLeft)
    x = panelSize.x * pivot.x - canvasSize.x / 2;
  if (clampedToTop)
    y = canvasSize.y / 2 - panelSize.y * (1 - pivot.y);
  else if (clampedToBottom)
    y = panelSize.y * pivot.y - canvasSize.y / 2;
  PlaceAt(*panel, {x, y});
}

void DragHandler::UpdateClampFlags() {
  const auto [canvasLow, canvasHigh] = WorldCorners(*canvasRectTransform);
  const auto [panelLow, panelHigh] = WorldCorners(*panelRectTransform);
  // An edge once past stays clamped until the pointer brings the panel back; in that step the far edge is not tested.
  if (panelHigh.x > canvasHigh.x)
    clampedToRight = true;
  else if (clampedToRight)
    clampedToRight = false;
  else
    clampedToLeft = panelLow.x < canvasLow.x;
  if (panelHigh.y > canvasHigh.y)
    clampedToTop = true;
  else if (clampedToTop)
    clampedToTop = false;
  else
    clampedToBottom = panelLow.y < canvasLow.y;
}

// ---- UIMainMenuTest ----

void UIMainMenuTest::Describe(platform::Type<UIMainMenuTest>& type) {
  type.Field("disable", &UIMainMenuTest::disable)
      .Field("defualtIndex", &UIMainMenuTest::defualtIndex)
      .Field("animName", &UIMainMenuTest::animName)
      .Field("animName1", &UIMainMenuTest::animName1);
}

void UIMainMenuTest::OnFirstFrame() {
  const Handle<UIMainMenuTest> self(this);
  for (std::size_t i = 0; i < disable.size(); ++i) {
    SceneObject* entry = disable[i].Get();
    if (!entry) continue;
    // The entry's place in the list is captured, so skipped empty entries do not shift the numbers
    // of those after them.
    const int at = static_cast<int>(i);
    ButtonOf(*entry).onClick.Add([self, at] {
      if (UIMainMenuTest* strip = self.Get()) strip->Show(at);
    });
  }
}

// From entry 0, Show(2) plays the reverse clip on 0 and the forward clip on 2. An index outside
// the list is still stored but plays nothing, so Show(-1) leaves no entry selected and the next
// call plays only a forward clip.
void UIMainMenuTest::Show(int i) {
  if (i == index) return;
  Play(index, animName1);
  Play(i, animName);
  index = i;
}

void UIMainMenuTest::Play(int entry, const std::string& clip) {
  if (entry < 0 || static_cast<std::size_t>(entry) >= disable.size()) return;
  SceneObject* object = disable[static_cast<std::size_t>(entry)].Get();
  if (!object) return;
  const platform::Value argument(clip);
  // The player is found by its described method name, not by its type, so different animation
  // components will do. The search ends at the first match, and a clip is never started on two
  // components of one entry.
  for (const auto& component : object->Components()) {
    if (component->IsDestroyed()) continue;
    const platform::MethodInfo* play = component->GetType().FindMethod("Play");
    if (!play) continue;
    play->invoke(component.get(), std::span<const platform::Value>(&argument, 1));
    return;
  }
  platform::Console::Warning("main menu entry " + object->Name() + " has nothing to play " + clip + " with");
}

}  // namespace HRX::UI
