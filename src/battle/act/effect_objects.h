// What the effect act kinds share: their objects come from the resource manager's path-keyed instance pool and go
// back to it, live under the effect root while shown, and find bones under an actor's model. Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "platform/math/math.h"
#include "platform/scene/scene_object.h"

namespace platform {
class Animator;
}

namespace HRX::Act {

class Actor;

class EffectObjects {
 public:
  // How long a returned object waits in the pool before it is discarded, in seconds.
  static constexpr float kPoolLife = 5;
  // How long an object that plays its end animation, and a fade-away or end effect, stays in sight before it goes
  // back to the pool, in seconds.
  static constexpr float kEndingSeconds = 3;

  // A pooled instance of the path, or a new one; null for an empty path or a missing asset.
  static platform::SceneObject* Load(const std::string& path);
  // Back to the pool under the path (hidden at once). Nothing for a gone object.
  static void Return(const std::string& path, platform::SceneObject* object);
  // Leaves the object as it is for kEndingSeconds of the game clock, then deactivates and returns it, unless it is
  // gone by then.
  static void ReturnLater(const std::string& path, platform::SceneObject* object);
  // The parent of shown effects: the current map's view root (the actor root), none without a map.
  static platform::Transform* Root();
  // Takes a pooled or new object out under the effect root, keeping its world placement.
  static void PutUnderRoot(platform::SceneObject& object);
  // The bone of that name under the actor's model; null for an empty name, a missing bone or no model.
  static platform::Transform* FindBone(const Actor& actor, std::string_view bone);
  // Forgets the positions of every trail renderer in the object and its children.
  static void ClearTrails(platform::SceneObject& object);
  // The animation controller of the object or its children; null without one.
  static platform::Animator* FindAnimator(platform::SceneObject& object);
  // Plays the state "End" on the base layer of a controller with one layer, on layer 1 of one with two, and not at
  // all with any other count.
  static void PlayEnd(platform::Animator& animator);
  // Each of x, y and z drawn between minus and plus its value.
  static platform::Vector3 RandomWithin(platform::Vector3 extent);
};

}  // namespace HRX::Act
