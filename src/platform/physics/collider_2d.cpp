/*
 * Holds the 2D shapes' data, answers whether a point lies in a shape and cuts polygon paths into
 * triangles. A collider enters the 2D world on construction and leaves it on destruction. Polygon
 * paths go through TriangulatePath, whose counter-clockwise output is what InTriangle needs, so
 * the point test works on the same pieces that Triangles hands out. Setting paths, edge points or
 * the edge radius moves a version count on, by which a reader can tell that its copy of the shape
 * is old.
 */
#include "platform/physics/collider_2d.h"

#include <algorithm>
#include <cmath>

#include "platform/core/error.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody_2d.h"

namespace platform {

HRX_REGISTER(Collider2D);
HRX_REGISTER(BoxCollider2D);
HRX_REGISTER(CircleCollider2D);
HRX_REGISTER(PolygonCollider2D);
HRX_REGISTER(EdgeCollider2D);

namespace {

float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

// Shoelace sum, positive for a counter-clockwise path; the modulo closes it from the last point to
// the first. The default square gives 1.
float SignedArea(const std::vector<Vector2>& path) {
  float area = 0;
  for (std::size_t i = 0; i < path.size(); ++i) area += Cross(path[i], path[(i + 1) % path.size()]);
  return area * 0.5f;
}

// Holds only for a counter-clockwise a, b, c; a point on an edge counts as inside.
bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
  const float d1 = Cross(b - a, p - a);
  const float d2 = Cross(c - b, p - b);
  const float d3 = Cross(a - c, p - c);
  return d1 >= 0 && d2 >= 0 && d3 >= 0;
}

}  // namespace

std::vector<std::array<Vector2, 3>> TriangulatePath(const std::vector<Vector2>& input) {
  std::vector<Vector2> path;
  for (const Vector2& p : input) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return {};
    if (path.empty() || glm::length(p - path.back()) > 1e-6f) path.push_back(p);
  }
  while (path.size() > 1 && glm::length(path.front() - path.back()) <= 1e-6f) path.pop_back();
  if (path.size() < 3) return {};
  const float area = SignedArea(path);
  // Negated so that a NaN area, from sums that overflow, is turned away too.
  if (!(std::abs(area) > 0)) return {};
  // From here on a positive turn means a convex corner, whichever winding came in.
  if (area < 0) std::reverse(path.begin(), path.end());
  std::vector<std::size_t> left(path.size());
  for (std::size_t i = 0; i < left.size(); ++i) left[i] = i;
  std::vector<std::array<Vector2, 3>> triangles;
  // Each pass clips one ear; a pass that finds none means the path crosses itself, and what is left has no shape.
  while (left.size() > 3) {
    bool clipped = false;
    for (std::size_t i = 0; i < left.size(); ++i) {
      const Vector2 a = path[left[(i + left.size() - 1) % left.size()]];
      const Vector2 b = path[left[i]];
      const Vector2 c = path[left[(i + 1) % left.size()]];
      const float turn = Cross(b - a, c - b);
      if (turn < 0) continue;  // a reflex corner
      if (turn == 0) {         // a straight corner adds nothing
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
        clipped = true;
        break;
      }
      bool empty = true;
      for (std::size_t j = 0; j < left.size() && empty; ++j) {
        const Vector2 p = path[left[j]];
        // Compared by value, not by index: a path may pass the same place twice, and a point that
        // coincides with one of the ear's corners must not block it.
        if (p == a || p == b || p == c) continue;
        empty = !InTriangle(p, a, b, c);
      }
      if (!empty) continue;
      // The default square is first clipped at its first corner, giving (-0.5, 0.5), (-0.5, -0.5),
      // (0.5, -0.5); the three points left make the second triangle.
      triangles.push_back({a, b, c});
      left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
      clipped = true;
      break;
    }
    if (!clipped) return triangles;
  }
  const Vector2 a = path[left[0]];
  const Vector2 b = path[left[1]];
  const Vector2 c = path[left[2]];
  if (Cross(b - a, c - b) > 0) triangles.push_back({a, b, c});
  return triangles;
}

Collider2D::Collider2D() { detail::PhysicsWorld2DAdd(*this); }

Collider2D::~Collider2D() { detail::PhysicsWorld2DRemove(*this); }

void Collider2D::Describe(Type<Collider2D>& type) {
  type.Field("enabled", &Collider2D::enabled)
      .Field("isTrigger", &Collider2D::isTrigger)
      .Field("offset", &Collider2D::offset);
}

// Looks at the collider's own object only; unlike the 3D lookup, it does not climb to the parents.
Rigidbody2D* Collider2D::AttachedRigidbody() const { return Owner().GetComponent<Rigidbody2D>(); }

bool Collider2D::OverlapPoint(Vector2 point) const {
  const platform::Transform& transform = Transform();
  // With the object's own z the point has no depth relative to it, so a tilted object does not
  // turn a depth difference into local x or y.
  const Vector3 local3 = transform.InverseTransformPoint({point.x, point.y, transform.Position().z});
  const Vector2 local = Vector2{local3.x, local3.y} - offset;
  if (const auto* box = dynamic_cast<const BoxCollider2D*>(this)) {
    return std::abs(local.x) <= std::abs(box->size.x) * 0.5f && std::abs(local.y) <= std::abs(box->size.y) * 0.5f;
  }
  if (const auto* circle = dynamic_cast<const CircleCollider2D*>(this)) {
    // The radius scales with the larger of the two axes, as the world's shape does.
    const Vector3 scale = glm::abs(transform.LossyScale());
    const Vector2 world = Vector2{local.x * scale.x, local.y * scale.y};
    return glm::length(world) <= circle->radius * std::max(scale.x, scale.y);
  }
  if (const auto* polygon = dynamic_cast<const PolygonCollider2D*>(this)) {
    for (const auto& t : polygon->Triangles()) {
      // Triangles() has already added the offset, so the one taken off above goes back on.
      if (InTriangle(local + offset, t[0], t[1], t[2])) return true;
    }
  }
  if (const auto* edge = dynamic_cast<const EdgeCollider2D*>(this)) {
    const auto& points = edge->Points();
    for (std::size_t i = 1; i < points.size(); ++i) {
      const Vector2 a = points[i - 1];
      const Vector2 ab = points[i] - a;
      const float span = glm::dot(ab, ab);
      // Nearest point of the segment, held between its ends: from (-0.5, 0) to (0.5, 0), the point
      // (2, 0) gives 2.5, held to 1, so the distance is 1.5. A segment of no length uses its
      // start, which avoids dividing by zero.
      const float t = span > 0 ? std::clamp(glm::dot(local - a, ab) / span, 0.0f, 1.0f) : 0.0f;
      if (glm::length(local - (a + ab * t)) <= edge->EdgeRadius()) return true;
    }
  }
  return false;
}

void EdgeCollider2D::Describe(Type<EdgeCollider2D>& type) {}

void EdgeCollider2D::SetPoints(std::vector<Vector2> points) {
  points_ = std::move(points);
  ++version_;
}

void EdgeCollider2D::SetEdgeRadius(float radius) {
  edgeRadius_ = radius;
  ++version_;
}

void BoxCollider2D::Describe(Type<BoxCollider2D>& type) { type.Field("size", &BoxCollider2D::size); }

void CircleCollider2D::Describe(Type<CircleCollider2D>& type) { type.Field("radius", &CircleCollider2D::radius); }

void PolygonCollider2D::Describe(Type<PolygonCollider2D>& type) {}

void PolygonCollider2D::SetPathCount(std::size_t count) {
  paths_.resize(count);
  ++version_;
}

const std::vector<Vector2>& PolygonCollider2D::GetPath(std::size_t index) const {
  if (index >= paths_.size()) throw IndexError("path index out of range");
  return paths_[index];
}

void PolygonCollider2D::SetPath(std::size_t index, std::vector<Vector2> points) {
  // Setting index 2 on a collider with one path leaves three, the middle one empty.
  if (index >= paths_.size()) paths_.resize(index + 1);
  paths_[index] = std::move(points);
  ++version_;
}

const std::vector<Vector2>& PolygonCollider2D::Points() const {
  // Static, so the returned reference outlives the call.
  static const std::vector<Vector2> kNone;
  return paths_.empty() ? kNone : paths_.front();
}

std::size_t PolygonCollider2D::TotalPointCount() const {
  std::size_t count = 0;
  for (const auto& path : paths_) count += path.size();
  return count;
}

std::vector<std::array<Vector2, 3>> PolygonCollider2D::Triangles() const {
  std::vector<std::array<Vector2, 3>> all;
  for (const auto& path : paths_) {
    for (auto triangle : TriangulatePath(path)) {
      // The loop variable is a copy, so the offset never reaches the stored paths.
      for (Vector2& p : triangle) p += offset;
      all.push_back(triangle);
    }
  }
  return all;
}

}  // namespace platform
