/*
 * Turns a round plate by dragging and shows the view that belongs to the slice it comes to rest
 * on. OnFirstFrame must run first: it sets the screen centre, the slice fraction and the view
 * sizes that the other methods use. A drag turns the plate freely with the pointer, and its end
 * converts the total angle into an index for ShowView, which snaps the plate into position and
 * swaps the active view and label. Button clicks reach ShowView directly with their own index.
 */
#include "ui/controls/roll_plate.h"

#include <cmath>

#include "platform/core/numbers.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_geometry.h"

namespace HRX::UI {

HRX_REGISTER(RollPlate);

namespace {

constexpr float kRadiansToDegrees = 57.29578f;

// Null for a missing object and also for one whose transform is not a UI rectangle, so callers
// test a single result.
platform::UiRect* RectOf(const platform::Handle<platform::SceneObject>& object) {
  platform::SceneObject* o = object.Get();
  return o ? dynamic_cast<platform::UiRect*>(&o->Transform()) : nullptr;
}

platform::SceneObject* ChildOf(const platform::Handle<platform::SceneObject>& object, const std::string& name) {
  platform::SceneObject* o = object.Get();
  platform::Transform* child = o ? o->Transform().Find(name) : nullptr;
  return child ? &child->Owner() : nullptr;
}

}  // namespace

void RollPlate::Describe(platform::Type<RollPlate>& type) {
  type.Field("Buttons", &RollPlate::Buttons)
      .Field("views", &RollPlate::views)
      .Field("rollPlate", &RollPlate::rollPlate)
      .Field("mButtonName", &RollPlate::mButtonName)
      .Field("mButtonIcon", &RollPlate::mButtonIcon)
      .Field("lastIndex", &RollPlate::lastIndex)
      .Field("sizeScale", &RollPlate::sizeScale)
      .Field("BtnHide", &RollPlate::BtnHide)
      .Field("slices", &RollPlate::slices);
}

void RollPlate::OnFirstFrame() {
  PI = 3.1415927f;
  slicesReverse = 1.0f / static_cast<float>(slices);
  // Seen the way the plate's canvas is seen: through its camera, or as it is on an overlay; laid out first, since
  // the layout places elements as the canvas draws and this may be the plate's first frame.
  auto* canvas = Owner().GetComponentInParent<platform::Canvas>();
  if (canvas) canvas->LayOut();
  const platform::Camera* camera = canvas ? canvas->EventCamera() : platform::Camera::Main();
  // Taken once; PointerAngle measures later drags around this point.
  mRollPlateScreenPos = platform::WorldToScreenPoint(camera, Transform().Position());
  mCurrentRollIndex = 1;
  mViewCount = static_cast<int>(views.size());
  // The full size has to be read before the loop below shrinks the views, as HideRollPlate
  // restores it from here.
  if (const platform::UiRect* first = views.empty() ? nullptr : RectOf(views[0])) mBigViewSize = first->SizeDelta();
  mSmallViewSize = mBigViewSize * sizeScale;
  // The click handlers hold a handle rather than a bare pointer, so a button that outlives the
  // plate does nothing when clicked.
  const platform::Handle<RollPlate> self(this);
  for (int i = 0; i < mViewCount; ++i) {
    if (static_cast<std::size_t>(i) < Buttons.size()) {
      platform::SceneObject* button = Buttons[static_cast<std::size_t>(i)].Get();
      if (auto* control = button ? button->GetComponent<platform::Button>() : nullptr) {
        control->onClick.Add([self, i] {
          if (RollPlate* plate = self.Get()) plate->ShowView(i);
        });
      }
    }
    if (platform::UiRect* view = RectOf(views[static_cast<std::size_t>(i)])) view->SetSizeDelta(mSmallViewSize);
  }
  if (static_cast<std::size_t>(mCurrentRollIndex) < Buttons.size()) {
    platform::SceneObject* first = Buttons[static_cast<std::size_t>(mCurrentRollIndex)].Get();
    // Invoking the click opens the starting view through the same path as a real press, which
    // requires the loop above to have added its handler already.
    if (auto* control = first ? first->GetComponent<platform::Button>() : nullptr) control->onClick.Invoke();
  }
  if (platform::Button* hide = BtnHide.Get()) hide->onClick.Add(platform::Bind(this, &RollPlate::HideRollPlate));
}

void RollPlate::OnEnable() { SetViewSizes(mSmallViewSize); }

void RollPlate::SetViewSizes(platform::Vector2 size) {
  for (int i = 0; i < mViewCount && static_cast<std::size_t>(i) < views.size(); ++i) {
    if (platform::UiRect* view = RectOf(views[static_cast<std::size_t>(i)])) view->SetSizeDelta(size);
  }
}

float RollPlate::PointerAngle(platform::Vector2 screen) const {
  // With x passed first, the angle is 0 straight above the centre and grows clockwise: a pointer
  // directly to the right gives PI / 2.
  return std::atan2(screen.x - mRollPlateScreenPos.x, screen.y - mRollPlateScreenPos.y);
}

int RollPlate::RollIndex(float beginDegree, float endDegree) const {
  // Counts slices turned, plus one whole turn that keeps the sum from going negative and drops out
  // in the modulo. With 6 slices and index 1, a drag from 0 to PI / 3 gives 5 steps and index 0; a
  // drag to -PI / 3 gives 7 steps and index 2. Less than half a slice rounds back to the same
  // index.
  const float steps = (beginDegree - endDegree + 2 * PI) / (2 * PI * slicesReverse);
  const int turned = platform::RoundToInt(steps);
  const int n = slices > 0 ? slices : 1;
  return ((mCurrentRollIndex + turned) % n + n) % n;
}

void RollPlate::OnBeginDrag(platform::PointerEventData& data) {
  mBeginDegree = mLastDegree = PointerAngle(data.position);
}

void RollPlate::OnDrag(platform::PointerEventData& data) {
  const float angle = PointerAngle(data.position);
  if (platform::SceneObject* plate = rollPlate.Get()) {
    // Turns by the change since the last event. Where the angle jumps between PI and -PI, the
    // extra 360 degrees leave the plate's orientation unaffected.
    plate->Transform().Rotate({0, 0, (mLastDegree - angle) * kRadiansToDegrees});
  }
  mLastDegree = angle;
}

void RollPlate::OnEndDrag(platform::PointerEventData& data) {
  const int index = RollIndex(mBeginDegree, PointerAngle(data.position));
  mCurrentRollIndex = index;
  // There may be more slices than views; for a slice without one, the plate stays at the angle the
  // drag left.
  if (index < mViewCount) ShowView(index);
}

void RollPlate::ShowView(int index) {
  if (index < 0) return;
  if (platform::SceneObject* plate = rollPlate.Get()) {
    // An absolute angle, so whatever the drag left over is discarded. Index 1 is the unturned
    // position; with 6 slices, index 3 stands at 120 degrees.
    plate->Transform().SetLocalEulerAngles({0, 0, slicesReverse * 360 * static_cast<float>(index - 1)});
  }
  const auto last = static_cast<std::size_t>(lastIndex);
  // The old label and view go off before the new ones come on. In the other order, showing the
  // same index again would leave them hidden.
  if (lastIndex >= 0 && last < Buttons.size()) {
    if (platform::SceneObject* label = ChildOf(Buttons[last], mButtonName)) label->SetActive(false);
  }
  if (lastIndex >= 0 && last < views.size()) {
    if (platform::SceneObject* view = views[last].Get()) view->SetActive(false);
  }
  const auto at = static_cast<std::size_t>(index);
  if (at < Buttons.size()) {
    if (platform::SceneObject* button = Buttons[at].Get()) platform::EventSystem::SetSelected(button);
    if (platform::SceneObject* label = ChildOf(Buttons[at], mButtonName)) label->SetActive(true);
    if (platform::SceneObject* icon = ChildOf(Buttons[at], mButtonIcon)) {
      // Follows the plate's rotation above, so an icon carried round by the plate ends upright.
      icon->Transform().SetRotation(platform::IdentityQuaternion());
    }
  }
  if (at < views.size()) {
    if (platform::SceneObject* view = views[at].Get()) view->SetActive(true);
  }
  lastIndex = index;
}

void RollPlate::HideRollPlate() {
  // Restores the full size before the object goes inactive; OnEnable shrinks the views again when
  // the plate returns.
  SetViewSizes(mBigViewSize);
  Owner().SetActive(false);
}

}  // namespace HRX::UI
