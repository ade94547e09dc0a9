// The record of a collision between two colliders, as the physics libraries hand it to the behaviours of both
// objects (trigger contacts name the other collider alone). 2D contacts leave z at 0.
#pragma once

#include <vector>

#include "platform/math/math.h"
#include "platform/scene/object.h"

namespace platform {

class Component;

// One point where two colliders touch.
struct ContactPoint {
  Vector3 point{0, 0, 0};   // world space
  Vector3 normal{0, 0, 0};  // from the other collider towards the one that hears it
  float separation = 0;     // distance between the surfaces there; below 0 where they overlap
  Handle<Component> thisCollider;
  Handle<Component> otherCollider;
};

struct Collision {
  Handle<Component> collider;       // the other object's collider
  Handle<Component> ownCollider;    // the collider of the object that hears it
  Vector3 point{0, 0, 0};           // a contact point, in world space
  Vector3 normal{0, 0, 0};          // from the other collider towards this one
  Vector3 relativeVelocity{0, 0, 0};
  // Every point of the contact in this step (the first is `point`), and, for 3D contacts, the impulse the step spent
  // to keep the two apart, pushing the hearer (newton seconds).
  std::vector<ContactPoint> contacts;
  Vector3 impulse{0, 0, 0};
};

}  // namespace platform
