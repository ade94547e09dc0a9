// Small helpers of the game over the engine: a delayed call run by a routine of a behaviour, a component added when
// missing, and an instance made from a loaded asset (a template or a scene object). Main thread only.
#pragma once

#include <functional>

#include "platform/scene/scene_object.h"

namespace mq::VezOzired {

class EngineExtension {
 public:
  // Runs `action` after `delay` seconds of game time on a routine of `behaviour` (which ends with it); nothing for an
  // empty action.
  static void StartDelayCall(platform::Behaviour& behaviour, float delay, std::function<void()> action);
  template <typename T>
  static T& AddCompIfNull(platform::SceneObject& object) {
    if (T* found = object.GetComponent<T>()) return *found;
    return object.AddComponent<T>();
  }
};

// A new instance of a template asset, or a copy of a scene object, under `parent`; null for anything else.
platform::SceneObject* InstantiateObject(platform::Object* asset, platform::Transform* parent);
// Whether the asset is something InstantiateObject can make an instance of.
bool IsObjectTemplate(const platform::Object* asset);

}  // namespace mq::VezOzired
