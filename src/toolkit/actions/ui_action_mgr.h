// The static runner of timed UI actions: the actions run since the last frame step, the running ones by target
// scene object in run order, and those ended in the current step. The boot makes the lists once before it asks the
// entrance; the updatable logic runs the actions. Main thread.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/scene/object.h"
#include "platform/scene/scene_object.h"

namespace HRX::UI {

class UIAction;

struct UIActionItem {
  platform::Handle<platform::SceneObject> target;
  std::shared_ptr<UIAction> action;
};

class UIActionMgr {
 public:
  // Makes the three lists anew; whatever they held is dropped.
  static void Init();
};

}  // namespace HRX::UI
