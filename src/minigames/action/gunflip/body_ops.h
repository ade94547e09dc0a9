// Pushes on bodies that the game needs beyond plain forces: torque impulses and angular accelerations about z, and
// an explosion's push. Main thread.
#pragma once

#include "platform/math/math.h"
#include "platform/physics/rigidbody.h"

namespace mq::ZedozeVezu {

// The vector at unit length; zero when its length is 1e-5 or less.
inline platform::Vector3 NormalizedOrZero(platform::Vector3 v) {
  const float length = platform::Magnitude(v);
  return length > 1e-5f ? v / length : platform::Vector3(0, 0, 0);
}

// A torque impulse about z (newton-metre seconds).
void AddTorqueImpulseZ(platform::Rigidbody& body, float impulse);
// An angular acceleration about z over one physics step, whatever the mass.
void AddAngularAccelerationZ(platform::Rigidbody& body, float acceleration);
// An impulse of `force` away from `centre`, falling off linearly to nothing at `radius`; nothing beyond it.
void AddExplosionForce(platform::Rigidbody& body, float force, platform::Vector3 centre, float radius);

}  // namespace mq::ZedozeVezu
