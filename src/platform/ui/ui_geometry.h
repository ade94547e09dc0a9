// Screen points and UI rects: a screen point (pixels from the bottom-left corner) seen through a camera (null for an
// overlay canvas, whose world units are screen pixels) meets a rect's plane at a point of the rect's own space.
#pragma once

#include <optional>

#include "platform/math/math.h"
#include "platform/render/camera.h"
#include "platform/scene/scene_object.h"

namespace platform {

// The point of the rect's local space under the screen point; empty when the view ray runs along the rect's plane
// or meets it behind the camera.
std::optional<Vector2> ScreenPointToLocalPointInRectangle(const UiRect& rect, Vector2 screenPoint,
                                                          const Camera* camera);
// The world point on the rect's plane under the screen point; empty as above.
std::optional<Vector3> ScreenPointToWorldPointInRectangle(const UiRect& rect, Vector2 screenPoint,
                                                          const Camera* camera);
bool RectangleContainsScreenPoint(const UiRect& rect, Vector2 screenPoint, const Camera* camera);
// Where a world point shows on the screen: through the camera, or as it is for an overlay.
Vector2 WorldToScreenPoint(const Camera* camera, Vector3 world);

}  // namespace platform
