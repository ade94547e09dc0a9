// The flat band that lines and trails draw: a strip through points in world space, each with its own width and
// colour, turned to face the camera, with mitred corners. Main thread only.
#pragma once

#include <span>

#include "platform/math/math.h"
#include "platform/render/mesh.h"

namespace platform {

struct BandPoint {
  Vector3 position;  // world space
  float width = 1;
  Color32 color{255, 255, 255, 255};
  float u = 0;  // texture coordinate along the band
};

// Rebuilds `mesh` (in the space of an object placed by `toWorld`) as the band through the points, seen along
// `forward`. With `join` the ends meet like the corner of a loop (the last point repeats the first). Fewer than two
// points, or an object scaled to nothing, leave the mesh empty.
void BuildBand(Mesh& mesh, std::span<const BandPoint> points, bool join, Vector3 forward, const Matrix4& toWorld);

// The main camera's forward direction, or +z without a main camera.
Vector3 BandViewForward();

}  // namespace platform
