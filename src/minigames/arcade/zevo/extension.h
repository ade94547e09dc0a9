// Component helpers of the hole-shot game, on an object or on a component's object.
#pragma once

#include "minigames/toolkit/arcade/zel.h"
#include "platform/scene/scene_object.h"

namespace RaruzaDevi::Zevo::ZevoExtension {

// The object's T, or a new T added to it.
template <class T>
T& GetOrAddComponent(platform::SceneObject& object) {
  if (T* found = object.GetComponent<T>()) return *found;
  return object.AddComponent<T>();
}
template <class T>
T& GetOrAddComponent(const platform::Component& component) {
  return GetOrAddComponent<T>(component.Owner());
}

// Removes the object's T, at the end of the frame while playing.
template <class T>
void GetAndDestroComponent(platform::SceneObject& object) {
  if (T* found = object.GetComponent<T>()) ZelG::ZelGame::DestroyZel(found);
}
template <class T>
void GetAndDestroComponent(const platform::Component& component) {
  GetAndDestroComponent<T>(component.Owner());
}

}  // namespace RaruzaDevi::Zevo::ZevoExtension
