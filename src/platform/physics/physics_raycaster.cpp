/*
 * Casts the camera's ray for a screen point into the 3D world and reports the object hit with its
 * distance along the ray. The event system has it among its raycasters from OnEnable to OnDisable.
 */
#include "platform/physics/physics_raycaster.h"

#include "platform/physics/physics.h"
#include "platform/render/camera.h"

namespace platform {

HRX_REGISTER(PhysicsRaycaster);

void PhysicsRaycaster::Describe(Type<PhysicsRaycaster>& type) { type.Field("eventMask", &PhysicsRaycaster::eventMask); }

Camera* PhysicsRaycaster::eventCamera() const { return Owner().GetComponent<Camera>(); }

std::optional<WorldRaycastHit> PhysicsRaycaster::RaycastWorld(Vector2 screenPoint) const {
  const Camera* camera = eventCamera();
  if (!camera || !camera->IsActiveAndEnabled()) return std::nullopt;
  const Ray ray = camera->ScreenPointToRay({screenPoint.x, screenPoint.y, 0});
  // A layer must be set in both masks: 0b0110 and 0b0011 leave only layer 1.
  const auto hit = Physics::Raycast(ray, camera->farClipPlane, eventMask & camera->cullingMask);
  if (!hit) return std::nullopt;
  platform::Transform* hitTransform = hit->transform();
  // Without a transform there is no object to name, so the hit counts as a miss.
  if (!hitTransform) return std::nullopt;
  return WorldRaycastHit{&hitTransform->Owner(), hit->distance};
}

void PhysicsRaycaster::OnEnable() {
  EventSystem::Enable();
  EventSystem::AddWorldRaycaster(*this);
}
void PhysicsRaycaster::OnDisable() { EventSystem::RemoveWorldRaycaster(*this); }

}  // namespace platform
