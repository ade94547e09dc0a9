// Marks an event area on the world map: a plane object stretched over the area (the root's descendant "Area", a
// plane of 10 by 10 units at scale 1) and a red rectangle of the territory layer under the event's own group id, so
// that the layer outlines the area; and hides both again. The root and its plane belong to the scene; the game
// logic places the root (EventAreaRoot setter) before the first area. Main thread only.
#pragma once

#include <cstdint>

#include "platform/math/math.h"
#include "platform/scene/scene_object.h"

class ChronicleEventAreaMgr {
 public:
  // The territory group of event areas, its colour, and the rectangle's creation time (older than the claims of
  // players, so that it takes the cells it covers) and kind.
  static constexpr std::int64_t kEventGroupId = 1234456789;
  static constexpr platform::Color kEventColor{1, 0, 0, 1};
  static constexpr std::int64_t kEventCreateTime = 100;
  static constexpr std::int32_t kEventRectType = 10;
  static constexpr float kPlaneSize = 10;  // world units across at scale 1

  // The plane, found under the root (made as "LayerEventArea" when there is none) by the name "Area" and moved
  // directly under it, and hidden; null when the root holds no such object.
  static platform::Transform* EventAreaRoot();
  static void SetEventAreaRoot(platform::Transform* root);
  static platform::Transform* EventAreaRootPlane();

  // Shows the area between pos1 and pos2 (x and z), entering its rectangle unless the centre lies in another
  // group's territory; or hides it, removing the event group's rectangle at that centre.
  static void SetEventArea(const platform::Vector3& pos1, const platform::Vector3& pos2, bool visible);
};
