/*
 * Derives a rect's corner offsets from its anchored position, size delta and pivot, and writes
 * them or a position back through those same values.
 */
#include "ui/input/rect_offsets.h"

namespace HRX::UI {

using platform::UiRect;
using platform::Vector2;
using platform::Vector3;

Vector2 OffsetMin(const UiRect& rect) { return rect.AnchoredPosition() - rect.SizeDelta() * rect.Pivot(); }

Vector2 OffsetMax(const UiRect& rect) {
  return rect.AnchoredPosition() + rect.SizeDelta() * (Vector2(1, 1) - rect.Pivot());
}

void SetOffsetMin(UiRect& rect, Vector2 value) {
  const Vector2 offset = value - OffsetMin(rect);
  rect.SetSizeDelta(rect.SizeDelta() - offset);
  rect.SetAnchoredPosition(rect.AnchoredPosition() + offset * (Vector2(1, 1) - rect.Pivot()));
  rect.ApplyAnchors();
}

void SetOffsetMax(UiRect& rect, Vector2 value) {
  const Vector2 offset = value - OffsetMax(rect);
  rect.SetSizeDelta(rect.SizeDelta() + offset);
  rect.SetAnchoredPosition(rect.AnchoredPosition() + offset * rect.Pivot());
  rect.ApplyAnchors();
}

void SetUiLocalPosition(UiRect& rect, Vector3 local) {
  // Without this the local position could be stale and the difference below wrong.
  rect.ApplyAnchors();
  const Vector3 now = rect.LocalPosition();
  rect.SetAnchoredPosition(rect.AnchoredPosition() + Vector2(local.x - now.x, local.y - now.y));
  rect.ApplyAnchors();
  rect.SetLocalPosition({rect.LocalPosition().x, rect.LocalPosition().y, local.z});
}

void SetUiPosition(UiRect& rect, Vector3 world) {
  const platform::Transform* parent = rect.Parent();
  SetUiLocalPosition(rect, parent ? parent->InverseTransformPoint(world) : world);
}

}  // namespace HRX::UI
