// Scene-object utilities shared by the battle presentation and the framework.
#pragma once

#include "platform/scene/scene_object.h"

namespace HRX::Act {

class GameObjectUtils {
 public:
  // Makes `child` a child of `parent`, keeping its world placement; with `resetPos` it then sits at the parent's
  // origin with unit scale and no rotation of its own. Nothing when either is absent or both are the same.
  static void SetParent(platform::Transform* child, platform::Transform* parent, bool resetPos);
};

}  // namespace HRX::Act
