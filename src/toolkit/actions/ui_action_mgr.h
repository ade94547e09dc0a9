// The static runner of timed UI actions: the actions run since the last frame step, the running ones by target
// scene object in run order, and those ended in the current step. The boot makes the lists once before it asks the
// entrance; the updatable logic runs the actions and calls Update once a frame. Main thread.
#pragma once

#include <memory>

#include "platform/scene/scene_object.h"
#include "toolkit/actions/ui_action.h"

namespace HRX::UI {

struct UIActionItem {
  platform::Handle<platform::SceneObject> target;
  std::shared_ptr<UIAction> action;
};

class UIActionMgr {
 public:
  // Makes the three lists anew; whatever they held is dropped.
  static void Init();
  // Starts the action on the target at once; it takes its first step in the next frame step. Nothing without a
  // target or an action.
  static void RunAction(platform::SceneObject* target, std::shared_ptr<UIAction> ac);
  // Appends the item to its target's list.
  static void AddAction(const UIActionItem& item);
  // Takes the first item holding this very action out of the list of the target the action is bound to.
  static void RemoveAction(const std::shared_ptr<UIAction>& ac);
  // Pauses every action of the target; they are dropped at the end of the next frame step (of the running one when
  // called from inside it) without advancing.
  static void RemoveTargetAllAction(platform::SceneObject* target);
  static void PauseAction(platform::SceneObject* target);
  static void ContinueAction(platform::SceneObject* target);
  // The frame step: the ready actions join their targets' lists, every listed action takes one step of the scaled
  // (or, with its unscaled flag, unscaled) frame time, and those that ended or lost their target are dropped.
  static void Update();

  // The actions listed for the target now, in run order (those run since the last step not yet among them).
  static std::size_t ActionCount(platform::SceneObject* target);
};

}  // namespace HRX::UI
