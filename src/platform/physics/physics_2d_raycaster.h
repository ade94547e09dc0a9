// Lets pointer events reach the colliders of the 2D world: placed on a camera's object, it casts each pointer
// position from that camera onto the plane z = 0 while it is enabled, and the event system hands the object of the
// 2D collider there (within the camera's far plane, on the layers of both its event mask and the camera's culling
// mask; of several there, the one whose object stands nearest the camera) the events that a UI
// element would get where no UI element is hit. So a behaviour on a collider's object that handles pointer down and
// up hears the press of a pointer on its collider and, wherever the pointer is then, its release. Main thread only.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/reflect/type.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/event_system.h"

namespace platform {

class Camera;

class Physics2DRaycaster : public Behaviour, public WorldRaycaster {
  HRX_OBJECT(Physics2DRaycaster, Behaviour, "platform::Physics2DRaycaster")

 public:
  static void Describe(Type<Physics2DRaycaster>& type);

  std::uint32_t eventMask = 0xffffffffu;  // layers whose colliders hear pointers

  // The camera on this object; null without one.
  Camera* eventCamera() const;
  std::optional<WorldRaycastHit> RaycastWorld(Vector2 screenPoint) const override;

 private:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace platform
