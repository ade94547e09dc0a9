/*
 * Finds the 2D object under a screen point by cutting the camera's ray with the plane z = 0 and
 * asking the 2D world which colliders hold the cut. Enabling and disabling the behaviour add it to
 * and take it from the event system's raycasters.
 */
#include "platform/physics/physics_2d_raycaster.h"

#include <cmath>

#include "platform/physics/physics_2d.h"
#include "platform/render/camera.h"

namespace platform {

HRX_REGISTER(Physics2DRaycaster);

void Physics2DRaycaster::Describe(Type<Physics2DRaycaster>& type) {
  type.Field("eventMask", &Physics2DRaycaster::eventMask);
}

Camera* Physics2DRaycaster::eventCamera() const { return Owner().GetComponent<Camera>(); }

std::optional<WorldRaycastHit> Physics2DRaycaster::RaycastWorld(Vector2 screenPoint) const {
  const Camera* camera = eventCamera();
  if (!camera || !camera->IsActiveAndEnabled()) return std::nullopt;
  const Ray ray = camera->ScreenPointToRay({screenPoint.x, screenPoint.y, 0});
  // A ray almost parallel to the plane has no usable crossing, and the division below would blow
  // up.
  if (std::abs(ray.direction.z) < 1e-6f) return std::nullopt;
  const float distance = -ray.origin.z / ray.direction.z;
  // An origin at z = -10 with a direction z of 0.5 gives 20; a plane behind the camera gives a
  // negative value. The negated test turns NaN away too.
  if (!(distance >= 0) || distance > camera->farClipPlane) return std::nullopt;
  const Vector3 point = ray.GetPoint(distance);
  const auto found = Physics2D::OverlapPointAll({point.x, point.y}, eventMask & camera->cullingMask);
  // The collider whose object stands nearest the camera; the first found among equals.
  const Collider2D* best = nullptr;
  float bestDepth = 0;
  for (const Collider2D* collider : found) {
    // Depth runs along the ray to the object's position, since the cut itself is the same point
    // for all candidates.
    const float depth = glm::dot(collider->Transform().Position() - ray.origin, ray.direction);
    if (!best || depth < bestDepth) {
      best = collider;
      bestDepth = depth;
    }
  }
  if (!best) return std::nullopt;
  return WorldRaycastHit{&best->Owner(), distance};
}

void Physics2DRaycaster::OnEnable() {
  EventSystem::Enable();
  EventSystem::AddWorldRaycaster(*this);
}
void Physics2DRaycaster::OnDisable() { EventSystem::RemoveWorldRaycaster(*this); }

}  // namespace platform
