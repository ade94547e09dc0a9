#include "minigames/action/gunflip/body_ops.h"

#include "platform/scene/frame_loop.h"

namespace mq::ZedozeVezu {

// The bodies of this game turn in the plane only; their inertia about z is taken as their mass, which the gun's
// tuning was made against.
void AddTorqueImpulseZ(platform::Rigidbody& body, float impulse) {
  const float inertia = body.mass > 0 ? body.mass : 1;
  platform::Vector3 w = body.AngularVelocity();
  w.z += impulse / inertia;
  body.SetAngularVelocity(w);
}

void AddAngularAccelerationZ(platform::Rigidbody& body, float acceleration) {
  platform::Vector3 w = body.AngularVelocity();
  w.z += acceleration * platform::Time::FixedDelta();
  body.SetAngularVelocity(w);
}

void AddExplosionForce(platform::Rigidbody& body, float force, platform::Vector3 centre, float radius) {
  const platform::Vector3 away = body.Position() - centre;
  const float distance = glm::length(away);
  if (radius <= 0 || distance >= radius) return;
  const platform::Vector3 direction = distance > 1e-5f ? away / distance : platform::Vector3(0, 1, 0);
  body.AddForce(direction * (force * (1 - distance / radius)), platform::ForceMode::kImpulse);
}

}  // namespace mq::ZedozeVezu
