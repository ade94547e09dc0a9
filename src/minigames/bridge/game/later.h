// The bridge game's reach into the parts that a game may be assembled without (the camera, the vibration, the
// tutorial and the level backgrounds): each is found among the game root's managers by its short type name, or as a
// component of an object, and called by a method of its type's description. A part that is not there, or lacks the
// method, is skipped: the call does nothing and answers nothing. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/reflect/value.h"
#include "platform/scene/scene_object.h"

namespace RaruzaDevi::QoVedeRedodu {

// The registered manager of that short type name, or null (quietly).
platform::Component* FindMgr(std::string_view shortName);
// The registered manager of that type, or null: quietly, also when a manager of another type holds its name.
template <class T>
T* OptionalMgr() {
  static const std::string name(T::kTypeName.substr(T::kTypeName.rfind(':') + 1));
  platform::Component* found = FindMgr(name);
  if (!found) return nullptr;
  // Asked every frame by the members: the manager's own description answers without a cast across libraries.
  if (found->GetType().IsA(platform::TypeOf<T>())) return static_cast<T*>(found);
  return dynamic_cast<T*>(found);
}
// The manager's method called with the arguments; nothing when either is missing.
std::optional<platform::Value> CallMgr(std::string_view shortName, std::string_view method,
                                       std::vector<platform::Value> args = {});
// The method of the first component of that short type name on the object; nothing when there is none.
std::optional<platform::Value> CallOn(platform::SceneObject* object, std::string_view componentShortName,
                                      std::string_view method, std::vector<platform::Value> args = {});
// Whether the manager's named flag (a method without arguments answering true) is set; false when missing.
bool MgrSays(std::string_view shortName, std::string_view method);

// The first component below the object (inactive ones included) whose type, or one of whose bases, has that short
// name; null when there is none.
platform::Component* FindComponentByName(platform::SceneObject& root, std::string_view shortName);
// The scene object a described object field of the component names (a component's object for a component); null
// when the component, the field or its object is missing.
platform::SceneObject* FieldObject(platform::Component* component, std::string_view field);
// The level's tutorial component, or null.
platform::Component* FindTutorialOf(platform::Component& level);
// Unregisters the root's manager of that short type name and destroys its object; false when none is registered.
bool RemoveMgrNamed(std::string_view shortName);

// The haptic presets of the game's vibration.
enum class HapticType {
  None = -1,
  Selection = 0,
  Success = 1,
  Warning = 2,
  Failure = 3,
  LightImpact = 4,
  MediumImpact = 5,
  HeavyImpact = 6,
  RigidImpact = 7,
  SoftImpact = 8
};
// Asks the game's VibrationMgr for the preset.
void Haptic(HapticType type);

}  // namespace RaruzaDevi::QoVedeRedodu
