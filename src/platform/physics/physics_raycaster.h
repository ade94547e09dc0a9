// Lets pointer events reach objects of the 3D world: placed on a camera's object, it casts each pointer position
// from that camera into the physics world while it is enabled, and the event system hands the object of the nearest
// collider hit (within the camera's far plane, on the layers of both its event mask and the camera's culling mask)
// the events that a UI element would get where no UI element is hit. Main thread only.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/reflect/type.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/event_system.h"

namespace platform {

class Camera;

class PhysicsRaycaster : public Behaviour, public WorldRaycaster {
  HRX_OBJECT(PhysicsRaycaster, Behaviour, "platform::PhysicsRaycaster")

 public:
  static void Describe(Type<PhysicsRaycaster>& type);

  std::uint32_t eventMask = 0xffffffffu;  // layers whose colliders hear pointers

  // The camera on this object; null without one.
  Camera* eventCamera() const;
  std::optional<WorldRaycastHit> RaycastWorld(Vector2 screenPoint) const override;

 private:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace platform
