// A scroll view: a content rect that a drag moves within a viewport rect, along either axis or both.
//   movement   unrestricted, elastic (the content may be pulled past its edges and springs back) or clamped;
//   inertia    after a drag the content coasts on, its speed falling by decelerationRate each second;
//   bars       optional scroll bars show and set the normalised position (0 at the left / bottom, 1 at the right /
//              top) and the share of the content in view.
// The drag entry points are public: other controls (a filter that hands a drag on) call them with the pointer data
// of a drag that began elsewhere. The content is a child of the viewport (the scroll view's own rect when none is
// set). Main thread only.
#pragma once

#include "platform/core/event.h"
#include "platform/ui/event_system.h"
#include "platform/ui/selectable.h"

namespace platform {

enum class ScrollbarDirection { kLeftToRight = 0, kRightToLeft = 1, kBottomToTop = 2, kTopToBottom = 3 };

// A bar whose handle shows a value from 0 to 1 and a size (the share of its track the handle takes); dragging
// the handle, or pressing the track, sets the value.
class Scrollbar : public Selectable, public PointerDownHandler, public BeginDragHandler, public DragHandler {
  HRX_OBJECT(Scrollbar, Selectable, "platform::Scrollbar")

 public:
  static void Describe(Type<Scrollbar>& type);

  Handle<UiRect> handleRect;  // a child of the bar's own rect (its track)
  ScrollbarDirection direction = ScrollbarDirection::kLeftToRight;
  Event<float> onValueChanged;

  float Value() const { return value_; }
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  float Size() const { return size_; }
  void SetSize(float size);
  bool Vertical() const {
    return direction == ScrollbarDirection::kBottomToTop || direction == ScrollbarDirection::kTopToBottom;
  }

 private:
  void OnEnable() override { UpdateVisuals(); }
  void OnPointerDown(PointerEventData& data) override { FollowPointer(data); }
  void OnBeginDrag(PointerEventData& data) override { FollowPointer(data); }
  void OnDrag(PointerEventData& data) override { FollowPointer(data); }
  void FollowPointer(const PointerEventData& data);
  void UpdateVisuals();

  float value_ = 0;
  float size_ = 0.2f;
};

class ScrollRect : public Behaviour, public BeginDragHandler, public DragHandler, public EndDragHandler,
                   public ScrollHandler {
  HRX_OBJECT(ScrollRect, Behaviour, "platform::ScrollRect")

 public:
  enum class MovementType { kUnrestricted = 0, kElastic = 1, kClamped = 2 };

  static void Describe(Type<ScrollRect>& type);

  Handle<UiRect> content;
  Handle<UiRect> viewport;  // the scroll view's own rect when empty
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::kElastic;
  float elasticity = 0.1f;  // seconds the spring takes back, roughly
  bool inertia = true;
  float decelerationRate = 0.135f;  // share of the speed left after a second
  float scrollSensitivity = 1;
  Handle<Scrollbar> horizontalScrollbar;
  Handle<Scrollbar> verticalScrollbar;
  // Fired with the normalised position whenever the content moves.
  Event<Vector2> onValueChanged;

  Vector2 NormalizedPosition() const;
  void SetNormalizedPosition(Vector2 position);
  float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
  void SetHorizontalNormalizedPosition(float value) { SetNormalizedOnAxis(0, value); }
  float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
  void SetVerticalNormalizedPosition(float value) { SetNormalizedOnAxis(1, value); }
  Vector2 Velocity() const { return velocity_; }
  void SetVelocity(Vector2 velocity) { velocity_ = velocity; }
  void StopMovement() { velocity_ = {0, 0}; }
  bool Dragging() const { return dragging_; }

  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnEndDrag(PointerEventData& data) override;
  void OnScroll(PointerEventData& data) override;

 private:
  void OnEnable() override;
  void OnLateFrame() override;
  UiRect* View() const;
  // The content's and the view's rects in the view's space; the content's grows to the view where it is smaller.
  Rect ContentBounds() const;
  Rect ViewBounds() const;
  // How far the content must move to stand inside the view after moving by `delta`; zero when unrestricted.
  Vector2 Offset(Vector2 delta) const;
  void SetContentPosition(Vector2 position);
  void SetNormalizedOnAxis(int axis, float value);
  void UpdateBars();
  std::optional<Vector2> LocalPointer(const PointerEventData& data) const;

  bool dragging_ = false;
  Vector2 pointerStart_{0, 0};
  Vector2 contentStart_{0, 0};
  Vector2 velocity_{0, 0};
  Vector2 previousPosition_{0, 0};
  bool hasPrevious_ = false;
  Delegate<void(float)> horizontalBarListener_;
  Delegate<void(float)> verticalBarListener_;
};

}  // namespace platform
