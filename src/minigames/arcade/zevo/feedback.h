// The game's reach into the feedback sequences of its templates (a player on the ground, the ball and each wall):
// a player is any component whose type describes "PlayFeedbacks" (and "Initialization"); one that is missing, or
// lacks the method, is skipped. Main thread only.
#pragma once

#include <string_view>

#include "platform/scene/scene_object.h"

namespace RaruzaDevi::Zevo {

// Calls the component's described method without arguments; false when there is no such component or method.
bool CallFeedback(platform::Component* player, std::string_view method);
inline bool PlayFeedbacks(platform::Component* player) { return CallFeedback(player, "PlayFeedbacks"); }
// The object's first component whose type describes "PlayFeedbacks"; null when there is none.
platform::Component* FindFeedbackPlayer(const platform::SceneObject& object);
// The first component of the object whose type, or a base of it, has that short name; null when there is none.
platform::Component* FindComponentNamed(const platform::SceneObject& object, std::string_view shortName);

}  // namespace RaruzaDevi::Zevo
