/*
 * Scrolls a content rect inside a view and keeps scrollbars in step with it. Drags, the wheel, bar
 * listeners and the late-frame glide all work out a wanted position and pass it to
 * SetContentPosition, which moves the content, refreshes the bars and then fires the change event.
 * Offset supplies the correction back to the view's edges that the movement types build on. A drag
 * only records state and moves the content; OnLateFrame measures its speed and, once the drag
 * ends, glides or springs from that speed.
 */
#include "platform/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/frame_loop.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_geometry.h"

namespace platform {

HRX_REGISTER(Scrollbar);
HRX_REGISTER(ScrollRect);

namespace {

// The camera the canvas above `t` sees pointers through (null for an overlay).
const Camera* EventCameraAbove(const Transform& t) {
  // The walk goes on to the root and overwrites earlier finds, so the outermost enabled canvas
  // supplies the camera.
  const Canvas* canvas = nullptr;
  for (const Transform* p = &t; p; p = p->Parent()) {
    if (auto* c = p->Owner().GetComponent<Canvas>(); c && c->Enabled()) canvas = c;
  }
  return canvas ? canvas->EventCamera() : nullptr;
}

float Finite01(float v) { return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f; }

// How far an elastic content gives when pulled `overStretching` past its edge in a view of `viewSize`.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  // The give grows ever more slowly and stays below the view's size: in a view of 100, a pull of
  // 100 gives about 35.5. The sign follows the pull.
  return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize * (overStretching < 0 ? -1.f : 1.f);
}

// A critically damped spring from `current` towards `target` over about `smoothTime` seconds.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2 / smoothTime;
  const float x = omega * dt;
  // Approximates e^-x by a polynomial. It stays between 0 and 1 however long the frame, so a slow
  // frame cannot make the spring blow up.
  const float exp = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * exp;
  float result = target + (change + temp) * exp;
  // Never past the target.
  if ((target - current > 0) == (result > target)) {
    result = target;
    velocity = dt > 0 ? (result - target) / dt : 0;
  }
  return result;
}

}  // namespace

void Scrollbar::Describe(Type<Scrollbar>& type) {
  type.Field("handleRect", &Scrollbar::handleRect)
      .Property("value", &Scrollbar::Value, &Scrollbar::SetValue)
      .Property("size", &Scrollbar::Size, &Scrollbar::SetSize);
}

void Scrollbar::SetValue(float value) {
  const float v = Finite01(value);
  // An unchanged value ends here, so listeners hear of real changes only. The comparison comes
  // after the clamp: setting 1.5 on a bar already at 1 fires nothing.
  if (v == value_) return;
  value_ = v;
  UpdateVisuals();
  onValueChanged.Invoke(value_);
}

// ScrollRect::UpdateBars reports the content's position through this, so that showing a position
// does not come back as a request to scroll.
void Scrollbar::SetValueWithoutNotify(float value) {
  value_ = Finite01(value);
  UpdateVisuals();
}

void Scrollbar::SetSize(float size) {
  size_ = Finite01(size);
  UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
  UiRect* handle = handleRect.Get();
  if (!handle) return;
  const int axis = Vertical() ? 1 : 0;
  const bool reversed = direction == ScrollbarDirection::kRightToLeft || direction == ScrollbarDirection::kTopToBottom;
  const float value = reversed ? 1 - value_ : value_;
  // The handle travels over what its size leaves free: value 0.25 and size 0.2 put it from 0.2 to
  // 0.4 of the bar, or from 0.6 to 0.8 when reversed.
  const float start = value * (1 - size_);
  Vector2 min = handle->AnchorMin();
  Vector2 max = handle->AnchorMax();
  min[axis] = start;
  max[axis] = start + size_;
  handle->SetAnchorMin(min);
  handle->SetAnchorMax(max);
}

void Scrollbar::FollowPointer(const PointerEventData& data) {
  if (!IsInteractable() || !Transform().IsUiRect()) return;
  const auto& rect = static_cast<const UiRect&>(Transform());
  const auto local = ScreenPointToLocalPointInRectangle(rect, data.position, EventCameraAbove(rect));
  if (!local) return;
  const int axis = Vertical() ? 1 : 0;
  const Rect area = rect.LocalRect();
  // The track is the distance the handle can travel. On a bar 200 long with size 0.2 it is 160,
  // and a pointer 100 from the start gives (100 - 20) / 160 = 0.5. A handle that fills the bar has
  // no track and ignores the pointer.
  const float track = area.Size()[axis] * (1 - size_);
  if (track <= 0) return;
  // The handle's centre follows the pointer.
  float t = ((*local)[axis] - area.Min()[axis] - area.Size()[axis] * size_ / 2) / track;
  if (direction == ScrollbarDirection::kRightToLeft || direction == ScrollbarDirection::kTopToBottom) t = 1 - t;
  SetValue(t);
}

void ScrollRect::Describe(Type<ScrollRect>& type) {
  type.Field("content", &ScrollRect::content)
      .Field("viewport", &ScrollRect::viewport)
      .Field("horizontal", &ScrollRect::horizontal)
      .Field("vertical", &ScrollRect::vertical)
      .Field("movementType", &ScrollRect::movementType)
      .Field("elasticity", &ScrollRect::elasticity)
      .Field("inertia", &ScrollRect::inertia)
      .Field("decelerationRate", &ScrollRect::decelerationRate)
      .Field("scrollSensitivity", &ScrollRect::scrollSensitivity)
      .Field("horizontalScrollbar", &ScrollRect::horizontalScrollbar)
      .Field("verticalScrollbar", &ScrollRect::verticalScrollbar);
}

UiRect* ScrollRect::View() const {
  if (UiRect* v = viewport.Get()) return v;
  return Transform().IsUiRect() ? &static_cast<UiRect&>(Transform()) : nullptr;
}

Rect ScrollRect::ViewBounds() const {
  UiRect* view = View();
  return view ? view->LocalRect() : Rect{};
}

Rect ScrollRect::ContentBounds() const {
  UiRect* c = content.Get();
  if (!c) return {};
  c->ApplyAnchors();
  Rect r = c->LocalRect();
  const Vector3 p = c->LocalPosition();
  // Moves the rect from the content's own space into its parent's, where it is compared with the
  // view's local rect. This holds for content directly under the view, without scale or rotation,
  // since neither is accounted for.
  r.x += p.x;
  r.y += p.y;
  // Content smaller than the view stands where its pivot puts it within a view-sized box.
  const Rect view = ViewBounds();
  const Vector2 pivot = c->Pivot();
  if (r.width < view.width) {
    // For a view 300 wide and content 100 wide with pivot 0.5, a left edge at -50 becomes -150 and
    // the width 300, so centred content counts as filling a centred view.
    r.x -= (view.width - r.width) * pivot.x;
    r.width = view.width;
  }
  if (r.height < view.height) {
    r.y -= (view.height - r.height) * pivot.y;
    r.height = view.height;
  }
  return r;
}

// Returns the shift that would bring the content, once moved by delta, back to covering the view;
// zero on an axis that is covered or switched off. With a view from 0 to 100 and content from 0 to
// 300, a delta of 20 opens a gap at the low edge and the answer is -20.
Vector2 ScrollRect::Offset(Vector2 delta) const {
  Vector2 offset{0, 0};
  if (movementType == MovementType::kUnrestricted) return offset;
  const Rect content = ContentBounds();
  const Rect view = ViewBounds();
  for (int axis = 0; axis < 2; ++axis) {
    if (axis == 0 ? !horizontal : !vertical) continue;
    const float min = content.Min()[axis] + delta[axis];
    const float max = content.Max()[axis] + delta[axis];
    const float minOffset = view.Min()[axis] - min;
    const float maxOffset = view.Max()[axis] - max;
    if (minOffset < -0.001f) {
      offset[axis] = minOffset;
    } else if (maxOffset > 0.001f) {
      offset[axis] = maxOffset;
    }
  }
  return offset;
}

void ScrollRect::SetContentPosition(Vector2 position) {
  UiRect* c = content.Get();
  if (!c) return;
  Vector2 current = c->AnchoredPosition();
  if (!horizontal) position.x = current.x;
  if (!vertical) position.y = current.y;
  // Stopping on an unchanged position keeps the event quiet and ends any loop in which a listener
  // sets the same position again. A non-finite coordinate on either axis drops the whole move.
  if (!std::isfinite(position.x) || !std::isfinite(position.y) || position == current) return;
  c->SetAnchoredPosition(position);
  c->ApplyAnchors();
  // The bars are brought up to date before the event, so listeners find them matching the content.
  UpdateBars();
  onValueChanged.Invoke(NormalizedPosition());
}

Vector2 ScrollRect::NormalizedPosition() const {
  const Rect content = ContentBounds();
  const Rect view = ViewBounds();
  Vector2 result{0, 0};
  for (int axis = 0; axis < 2; ++axis) {
    const float room = content.Size()[axis] - view.Size()[axis];
    if (room <= 0) {
      // Nothing to scroll: the position says which side of the view the content is pulled past.
      result[axis] = view.Min()[axis] > content.Min()[axis] ? 1.f : 0.f;
      continue;
    }
    // 0 shows the content's left or bottom end and 1 its right or top. With a view from 0 to 100
    // and content from -50 to 250 the result is 50 / 200 = 0.25. Content pulled past an edge gives
    // values outside 0 to 1.
    result[axis] = (view.Min()[axis] - content.Min()[axis]) / room;
  }
  return result;
}

void ScrollRect::SetNormalizedPosition(Vector2 position) {
  SetNormalizedOnAxis(0, position.x);
  SetNormalizedOnAxis(1, position.y);
}

void ScrollRect::SetNormalizedOnAxis(int axis, float value) {
  UiRect* c = content.Get();
  if (!c || !std::isfinite(value)) return;
  const Rect content = ContentBounds();
  const Rect view = ViewBounds();
  const float room = content.Size()[axis] - view.Size()[axis];
  // Inverts NormalizedPosition: 0.25 with a room of 200 and the view's low edge at 0 wants the
  // content's low edge at -50. The value is not clamped here.
  const float wantedMin = view.Min()[axis] - value * room;
  const float shift = wantedMin - content.Min()[axis];
  // A shift below 0.01 units counts as already there, and the axis then keeps its velocity.
  if (std::fabs(shift) < 0.01f) return;
  Vector2 position = c->AnchoredPosition();
  position[axis] += shift;
  const bool was = axis == 0 ? horizontal : vertical;
  // Setting the position from code moves an axis the user may not drag.
  (axis == 0 ? horizontal : vertical) = true;
  SetContentPosition(position);
  (axis == 0 ? horizontal : vertical) = was;
  // Stops a glide that would otherwise carry the content away from the position just set.
  velocity_[axis] = 0;
}

void ScrollRect::UpdateBars() {
  const Rect content = ContentBounds();
  const Rect view = ViewBounds();
  const Vector2 position = NormalizedPosition();
  if (Scrollbar* bar = horizontalScrollbar.Get()) {
    // The handle shows the visible share: a view of 100 over content of 400 gives 0.25.
    // ContentBounds widens small content to the view, so such content gives a full handle.
    bar->SetSize(content.width > 0 ? view.width / content.width : 1);
    bar->SetValueWithoutNotify(position.x);
  }
  if (Scrollbar* bar = verticalScrollbar.Get()) {
    bar->SetSize(content.height > 0 ? view.height / content.height : 1);
    bar->SetValueWithoutNotify(position.y);
  }
}

void ScrollRect::OnEnable() {
  horizontalBarListener_ = [this](float v) { SetHorizontalNormalizedPosition(v); };
  verticalBarListener_ = [this](float v) { SetVerticalNormalizedPosition(v); };
  if (Scrollbar* bar = horizontalScrollbar.Get(); bar && !bar->onValueChanged.Contains(horizontalBarListener_)) {
    bar->onValueChanged.Add(horizontalBarListener_);
  }
  if (Scrollbar* bar = verticalScrollbar.Get(); bar && !bar->onValueChanged.Contains(verticalBarListener_)) {
    bar->onValueChanged.Add(verticalBarListener_);
  }
  UpdateBars();
}

std::optional<Vector2> ScrollRect::LocalPointer(const PointerEventData& data) const {
  UiRect* view = View();
  if (!view) return std::nullopt;
  return ScreenPointToLocalPointInRectangle(*view, data.position, EventCameraAbove(*view));
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
  if (!IsActiveAndEnabled() || !content.Get()) return;
  const auto local = LocalPointer(data);
  if (!local) return;
  // Pointer and content positions are kept from the start of the drag, and OnDrag works from them
  // each time, so neither rounding nor edge corrections add up over the drag.
  pointerStart_ = *local;
  contentStart_ = content.Get()->AnchoredPosition();
  velocity_ = {0, 0};
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& data) {
  if (!dragging_ || !IsActiveAndEnabled() || !content.Get()) return;
  const auto local = LocalPointer(data);
  if (!local) return;
  Vector2 position = contentStart_ + (*local - pointerStart_);
  const Vector2 current = content.Get()->AnchoredPosition();
  const Vector2 offset = Offset(position - current);
  // Adding the offset stops the content at the edge; the elastic branch then gives part of the
  // pull back. Pulled 100 past the low edge of a view of 100, the offset is -100 and the content
  // rests about 35.5 past the edge.
  position = position + offset;
  if (movementType == MovementType::kElastic) {
    const Rect view = ViewBounds();
    for (int axis = 0; axis < 2; ++axis) {
      if (offset[axis] != 0) position[axis] -= RubberDelta(offset[axis], view.Size()[axis]);
    }
  }
  SetContentPosition(position);
}

// The velocity is left standing, as OnLateFrame starts the glide from it.
void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnScroll(PointerEventData& data) {
  UiRect* c = content.Get();
  if (!c || !IsActiveAndEnabled()) return;
  Vector2 delta = data.scrollDelta;
  // A wheel scrolls the one axis there is.
  if (!vertical && horizontal && std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
  if (!horizontal && vertical && std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
  // Turning the wheel down shows what is below: the content moves up.
  Vector2 position = c->AnchoredPosition() + Vector2{-delta.x, delta.y} * scrollSensitivity;
  // Only clamped content is held at the edge here; elastic content may be wheeled past it, and
  // OnLateFrame springs it back.
  if (movementType == MovementType::kClamped) position = position + Offset(position - c->AnchoredPosition());
  SetContentPosition(position);
}

void ScrollRect::OnLateFrame() {
  UiRect* c = content.Get();
  if (!c) return;
  // Unscaled time keeps scrolling independent of the game's time scale.
  const float dt = Time::UnscaledDelta();
  const Vector2 offset = Offset({0, 0});
  Vector2 position = c->AnchoredPosition();
  if (!dragging_ && dt > 0 && (offset != Vector2{0, 0} || velocity_ != Vector2{0, 0})) {
    for (int axis = 0; axis < 2; ++axis) {
      if (movementType == MovementType::kElastic && offset[axis] != 0) {
        float speed = velocity_[axis];
        // The target is the edge itself, and the spring takes over the current velocity, so a
        // fling past the edge slows down and returns without a jump.
        position[axis] = SmoothDamp(position[axis], position[axis] + offset[axis], speed, elasticity, dt);
        if (std::fabs(speed) < 1) speed = 0;
        velocity_[axis] = speed;
      } else if (inertia) {
        // The rate is the fraction of speed left after one second, whatever the frame rate: at
        // 0.135 a speed of 1000 falls to 135. Speeds below 1 unit a second are cut to zero so that
        // the glide ends.
        velocity_[axis] *= std::pow(std::clamp(decelerationRate, 0.f, 1.f), dt);
        if (std::fabs(velocity_[axis]) < 1) velocity_[axis] = 0;
        position[axis] += velocity_[axis] * dt;
      } else {
        velocity_[axis] = 0;
      }
    }
    if (movementType == MovementType::kClamped) {
      const Vector2 clamp = Offset(position - c->AnchoredPosition());
      position = position + clamp;
      for (int axis = 0; axis < 2; ++axis) {
        // Having hit the edge, the axis loses its speed; otherwise it would go on pushing against
        // the edge in later frames.
        if (clamp[axis] != 0) velocity_[axis] = 0;
      }
    }
    SetContentPosition(position);
  }
  if (dragging_ && inertia && dt > 0 && hasPrevious_) {
    const Vector2 now = (c->AnchoredPosition() - previousPosition_) * (1 / dt);
    // Blends towards the measured speed, by about a sixth per frame at 60 frames a second. Jitter
    // is smoothed, and a pointer held still lets the speed die away before release.
    velocity_ = Lerp(velocity_, now, dt * 10);
  }
  // Recorded in every frame with content, dragging or not, so that a drag's first measurement
  // spans one frame. hasPrevious_ prevents measuring before any position was recorded.
  previousPosition_ = c->AnchoredPosition();
  hasPrevious_ = true;
}

}  // namespace platform
