// The scene's drawn surfaces as something that projects onto them sees them: the plain mesh renderers that are
// active, and their boxes in world space. Main thread only.
#pragma once

#include <vector>

#include "platform/math/shapes.h"
#include "platform/render/renderers.h"

namespace platform {

// Every renderer that is a plain MeshRenderer (not a line, trail, particle or terrain drawn through one) on an
// object active in the hierarchy, in the order made.
std::vector<MeshRenderer*> ActiveMeshRenderers();
// The box in world space around the renderer's mesh as it is placed now; a box of no size at the renderer's position
// when it has no mesh.
Bounds WorldBounds(const MeshRenderer& renderer);
// For each renderer, whether its world box (as WorldBounds gives it) meets `box`, faces and edges included. Siblings
// that follow each other in the list share their parent's placement, worked out once for them.
std::vector<bool> Overlapping(const std::vector<MeshRenderer*>& renderers, const Bounds& box);

}  // namespace platform
