/*
 * Walks the gesture groups once per update, lets each gesture judge the touch list and passes a
 * recognised one to its group's callbacks. The gesture's state carries over between updates:
 * Invalid, Starting, Running, Ending and back to Invalid. Recognition moves it forward, and a
 * failed recognition after Running leads to one closing report. Registration changes the callback
 * lists that this walk reads.
 */
#include "map/view/input/gesture_manager.h"

#include <algorithm>
#include <array>
#include <memory>

#include "platform/core/run_local.h"
#include "platform/scene/frame_loop.h"

namespace HRX::Map {
namespace {

// Two parallel lists, both in the order of the GestureType values. The order of the groups decides
// which gesture is asked first, and mGestures is indexed by the type's number, so a new type needs
// its entry at the matching place.
struct GestureMgrState {
  bool mEnable = true;
  std::vector<GestureManager::GestureGroup> mGestureGroups{
      GestureManager::GestureGroup(GestureType::kOneFingerTap), GestureManager::GestureGroup(GestureType::LongTap),
      GestureManager::GestureGroup(GestureType::DoubleClick), GestureManager::GestureGroup(GestureType::Drag)};
  std::array<std::unique_ptr<Gesture>, 4> mGestures{
      std::make_unique<OneFingerTapGesture>(), std::make_unique<LongTapGesture>(),
      std::make_unique<DoubleClickGesture>(), std::make_unique<DragGesture>()};
};

platform::RunLocal<GestureMgrState> gGestures;

// For the process: the facade installs it once, as its library loads.
GestureManager::ListenerRaycast gListenerRaycast = nullptr;

GestureManager::GestureGroup* FindGroup(GestureType type) {
  for (auto& group : gGestures->mGestureGroups) {
    if (group.type == type) return &group;
  }
  return nullptr;
}

}  // namespace

// Does nothing when the callback is not in the list.
void GestureManager::GestureGroup::RemoveGestureCallback(const Callback& callback) {
  const auto found = std::find(gestureCallbacks.begin(), gestureCallbacks.end(), callback);
  if (found != gestureCallbacks.end()) gestureCallbacks.erase(found);
}

void GestureManager::InstallListenerRaycast(ListenerRaycast raycast) { gListenerRaycast = raycast; }

bool GestureManager::HasPointerListenerAt(const platform::Vector3& worldPosition) {
  return gListenerRaycast && gListenerRaycast(worldPosition);
}

// A type without a group is ignored, and the callback is dropped.
void GestureManager::RegisterGestureListener(GestureType gestureType, Callback callback) {
  if (GestureGroup* group = FindGroup(gestureType)) group->AddGestureCallback(std::move(callback));
}

void GestureManager::UnregisterGestureListener(GestureType type, const Callback& callback) {
  if (GestureGroup* group = FindGroup(type)) group->RemoveGestureCallback(callback);
}

void GestureManager::SetEnable(bool enable) { gGestures->mEnable = enable; }

void GestureManager::Update(const std::vector<ITouch*>& touches) {
  GestureMgrState& s = *gGestures;
  // Gesture states are left as they are, so a gesture that was Running is still Running when
  // updates resume.
  if (!s.mEnable) return;
  for (std::size_t i = 0; i < s.mGestureGroups.size(); ++i) {
    // A gesture without listeners is not updated either, so it sees none of the touches that pass
    // meanwhile.
    if (!s.mGestureGroups[i].HasListener()) continue;
    // The groups after the reporting one are not updated in this frame. LongTapGesture notices
    // such gaps by counting its own updates.
    if (UpdateGestureGroup(s.mGestureGroups[i], touches)) return;
  }
}

bool GestureManager::UpdateGestureGroup(GestureGroup& group, const std::vector<ITouch*>& touches) {
  Gesture& gesture = *gGestures->mGestures[static_cast<std::size_t>(group.type)];
  // An Ending gesture is reported without asking it again. If a gesture was last recognised in
  // frame 10, Update fails in frame 11 and sets Ending without a report; frame 12 comes here,
  // calls the listeners with Ending and then returns the gesture to Invalid.
  if (gesture.state() != GestureState::Ending) {
    if (!gesture.Update(touches)) {
      if (gesture.state() == GestureState::Running) {
        gesture.setState(GestureState::Ending);
      } else {
        gesture.setState(GestureState::Invalid);
        gesture.Reset();
      }
      // Returning false lets later groups have this frame, even when the gesture has just gone to
      // Ending.
      return false;
    }
    if (gesture.state() == GestureState::Invalid) gesture.setState(GestureState::Starting);
  }
  // Over the callbacks registered now: a callback may change the group. One that an earlier callback unregistered
  // (its owner perhaps gone) is not called; one registered meanwhile waits for the next frame.
  const std::vector<Callback> callbacks = group.gestureCallbacks;
  for (const Callback& callback : callbacks) {
    const auto& current = group.gestureCallbacks;
    if (std::find(current.begin(), current.end(), callback) == current.end()) continue;
    try {
      callback(gesture);
    } catch (...) {
      // One failing listener must not keep the gesture from the others.
      platform::FrameLoop::ReportCallbackError("map gesture listener");
    }
  }
  // The state moves on after the loop, so that the listeners called in one frame are all given the
  // report before Starting becomes Running or Ending becomes Invalid.
  if (gesture.state() == GestureState::Ending) {
    gesture.setState(GestureState::Invalid);
    gesture.Reset();
  } else if (gesture.state() == GestureState::Starting) {
    gesture.setState(GestureState::Running);
  }
  return true;
}

}  // namespace HRX::Map
