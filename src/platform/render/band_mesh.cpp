#include "platform/render/band_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/render/camera.h"

namespace platform {
namespace {

// A mitred corner is at most this many times wider than the band; sharper turns are cut short.
constexpr float kMaxMiter = 3;

// Zero for a vector too short to have a direction.
Vector3 Unit(Vector3 v) {
  const float length = Magnitude(v);
  return length > 1e-6f ? v / length : Vector3(0);
}

// The unit vector across a segment of direction `along`, in the plane that faces the camera; zero when the segment
// has no length or runs along the view.
Vector3 Across(Vector3 along, Vector3 forward) { return Unit(Cross(forward, along)); }

// Any direction across the view, for a band whose segments give none.
Vector3 AnyAcross(Vector3 forward) {
  const Vector3 side = Across(Vector3(0, 1, 0), forward);
  return side == Vector3(0) ? Across(Vector3(1, 0, 0), forward) : side;
}

}  // namespace

Vector3 BandViewForward() {
  Camera* camera = Camera::Main();
  return camera ? camera->Transform().Forward() : Vector3(0, 0, 1);
}

void BuildBand(Mesh& mesh, std::span<const BandPoint> points, bool join, Vector3 forward, const Matrix4& toWorld) {
  mesh.Clear();
  const std::size_t count = points.size();
  if (count < 2) return;
  const Matrix4 toLocal = glm::inverse(toWorld);
  // An object scaled to nothing has no space to put the band in.
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      if (!std::isfinite(toLocal[c][r])) return;
    }
  }
  const auto at = [&](std::size_t k) { return points[k].position; };

  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  std::vector<Vector2> uvs;
  std::vector<Color32> colors;
  vertices.reserve(count * 2);
  normals.reserve(count * 2);
  uvs.reserve(count * 2);
  colors.reserve(count * 2);
  const Vector3 facing = Unit(MultiplyVector(toLocal, -forward));
  for (std::size_t k = 0; k < count; ++k) {
    // The segments before and after the point; joined ends wrap round the first point.
    Vector3 before(0);
    Vector3 after(0);
    if (k > 0) {
      before = Across(at(k) - at(k - 1), forward);
    } else if (join) {
      before = Across(at(0) - at(count - 2), forward);
    }
    if (k + 1 < count) {
      after = Across(at(k + 1) - at(k), forward);
    } else if (join) {
      after = Across(at(1) - at(0), forward);
    }
    if (before == Vector3(0)) before = after;
    if (after == Vector3(0)) after = before;
    Vector3 side = Unit(before + after);
    float miter = 1;
    if (side == Vector3(0)) {
      side = after == Vector3(0) ? AnyAcross(forward) : after;  // a turn right back, or no segments at all
    } else {
      miter = std::min(1 / std::max(Dot(side, after), 1e-6f), kMaxMiter);
    }
    const Vector3 offset = side * (points[k].width * 0.5f * miter);
    for (const float sign : {1.0f, -1.0f}) {
      vertices.push_back(MultiplyPoint(toLocal, at(k) + offset * sign));
      normals.push_back(facing);
      uvs.emplace_back(points[k].u, sign > 0 ? 0.0f : 1.0f);
      colors.push_back(points[k].color);
    }
  }

  // Two triangles a segment, each wound to face the camera (clockwise on the screen).
  std::vector<std::uint32_t> triangles;
  triangles.reserve((count - 1) * 6);
  auto add = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const auto world = [&](std::uint32_t i) { return MultiplyPoint(toWorld, vertices[i]); };
    const bool facesAway = Dot(Cross(world(b) - world(a), world(c) - world(a)), forward) > 0;
    triangles.insert(triangles.end(), {a, facesAway ? c : b, facesAway ? b : c});
  };
  for (std::uint32_t k = 0; k + 1 < count; ++k) {
    const std::uint32_t left = 2 * k;
    add(left, left + 2, left + 1);
    add(left + 1, left + 2, left + 3);
  }
  mesh.SetVertices(std::move(vertices));
  mesh.SetNormals(std::move(normals));
  mesh.SetUvs(std::move(uvs));
  mesh.SetColors(std::move(colors));
  mesh.SetTriangles(std::move(triangles));
}

}  // namespace platform
