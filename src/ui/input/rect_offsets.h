// Edge offsets and positions of UI rects in the terms the keyboard adaptation uses: the lower-left and upper-right
// offsets of a rect from its anchors, and local or world positions turned into anchored positions, since the UI
// layout puts each rect where its anchors say once a frame. Main thread only.
#pragma once

#include "platform/math/math.h"
#include "platform/scene/scene_object.h"

namespace HRX::UI {

platform::Vector2 OffsetMin(const platform::UiRect& rect);
platform::Vector2 OffsetMax(const platform::UiRect& rect);
// Moves the one edge pair, keeping the other where it is.
void SetOffsetMin(platform::UiRect& rect, platform::Vector2 value);
void SetOffsetMax(platform::UiRect& rect, platform::Vector2 value);
// Places the rect's pivot at the local (world) position by moving its anchored position; z is kept as given.
void SetUiLocalPosition(platform::UiRect& rect, platform::Vector3 local);
void SetUiPosition(platform::UiRect& rect, platform::Vector3 world);

}  // namespace HRX::UI
