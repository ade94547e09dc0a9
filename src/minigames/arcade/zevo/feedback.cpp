/*
 * Reaches feedback components through the platform's type descriptions instead of their C++
 * classes, so this code needs no header of theirs. Both lookups pass over destroyed components.
 */
#include "minigames/arcade/zevo/feedback.h"

#include <vector>

namespace RaruzaDevi::Zevo {

bool CallFeedback(platform::Component* player, std::string_view method) {
  if (!player || player->IsDestroyed()) return false;
  const platform::MethodInfo* info = player->GetType().FindMethod(method);
  if (!info) return false;
  std::vector<platform::Value> args;
  info->invoke(player, args);
  return true;
}

platform::Component* FindFeedbackPlayer(const platform::SceneObject& object) {
  for (const auto& component : object.Components()) {
    if (!component->IsDestroyed() && component->GetType().FindMethod("PlayFeedbacks")) return component.get();
  }
  return nullptr;
}

platform::Component* FindComponentNamed(const platform::SceneObject& object, std::string_view shortName) {
  for (const auto& component : object.Components()) {
    if (component->IsDestroyed()) continue;
    // Climbing from the component's own type through its bases lets a derived class answer to its
    // base's short name; the walk ends when a type has no base.
    for (const platform::TypeInfo* t = &component->GetType(); t; t = t->base) {
      if (t->ShortName() == shortName) return component.get();
    }
  }
  return nullptr;
}

}  // namespace RaruzaDevi::Zevo
