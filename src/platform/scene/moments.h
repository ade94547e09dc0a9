// Raising a moment on behaviours: the platform's systems (the application, the renderer, the pointer) call a
// Behaviour virtual on the behaviours of one object or of the whole scene. The behaviours are taken first, as
// handles, so a call may add, remove or destroy any of them (or their objects); each call runs only while its
// behaviour is still active and enabled, and an error it raises is logged and counted on its own, under `where`.
// Main thread only.
#pragma once

#include <functional>

#include "platform/scene/scene_object.h"

namespace platform {

using MomentCall = std::function<void(Behaviour&)>;

// The behaviours of one object, in component order.
void RaiseMoment(SceneObject& object, const char* where, const MomentCall& call);
// The behaviours of every scene object that is active in its hierarchy, roots in the order made, each root's
// objects depth first.
void RaiseMomentOnAll(const char* where, const MomentCall& call);

}  // namespace platform
