// The drawn box of a scene renderer and the test of a box against a camera's clip volume, shared by the renderer's
// on-screen test and the pipeline's culling.
#pragma once

#include <optional>

#include "platform/math/math.h"
#include "platform/math/shapes.h"

namespace platform {

class Renderer;

namespace render_bounds {

// Whether the renderer's kind has a drawn box of its own: mesh and sprite renderers do; particles, lines and skinned
// meshes do not.
bool HasLocalBounds(const Renderer& r);

// The renderer's drawn box in its own space, or nothing for a mesh or sprite renderer with nothing to draw; a renderer
// of another kind is taken as the point at its origin.
std::optional<Bounds> LocalBounds(const Renderer& r);

// Whether a box, carried into clip space by `toClip`, is not wholly beyond one plane of the clip volume.
bool BoxInClipVolume(const Bounds& local, const Matrix4& toClip);

}  // namespace render_bounds
}  // namespace platform
