// Recognises the map's gestures once a frame and tells the listeners the game logic registered per gesture type.
// Groups run in type order (tap, long tap, double click, drag); groups without listeners are skipped, and the first
// group that reports ends the walk, so at most one gesture is reported a frame. A gesture recognised in a frame is
// reported with Starting (then Running while it goes on) and once more with Ending two frames after it was last
// recognised. Listeners may register and unregister listeners while they are called. Main thread only.
#pragma once

#include <vector>

#include "map/view/input/gestures.h"
#include "platform/core/event.h"
#include "platform/math/math.h"

namespace HRX::Map {

class GestureManager {
 public:
  using Callback = platform::Delegate<void(Gesture&)>;

  class GestureGroup {
   public:
    explicit GestureGroup(GestureType groupType) : type(groupType) {}
    // The same callback may be added twice; removing takes off its first occurrence.
    void AddGestureCallback(Callback callback) { gestureCallbacks.push_back(std::move(callback)); }
    void RemoveGestureCallback(const Callback& callback);
    bool HasListener() const { return !gestureCallbacks.empty(); }

    GestureType type;
    std::vector<Callback> gestureCallbacks;
  };

  // Whether a world object under the ground point carries a pointer listener: the map facade installs its physics
  // ray cast here. Without one, nothing counts as such an object.
  using ListenerRaycast = bool (*)(const platform::Vector3& worldPosition);
  static void InstallListenerRaycast(ListenerRaycast raycast);
  static bool HasPointerListenerAt(const platform::Vector3& worldPosition);

  static void RegisterGestureListener(GestureType gestureType, Callback callback);
  static void UnregisterGestureListener(GestureType type, const Callback& callback);
  // While off, Update changes nothing.
  static void SetEnable(bool enable);
  static void Update(const std::vector<ITouch*>& touches);

 private:
  static bool UpdateGestureGroup(GestureGroup& group, const std::vector<ITouch*>& touches);
};

}  // namespace HRX::Map
